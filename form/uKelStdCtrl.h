// The component that takes over the window procedure of the form it is dropped on.
// The skinned form is its descendant: everything it does to its window happens in
// the WndProc override that this class installs.
//
// Decisions:
// - The hook is taken over once, in the constructor, and only when the component is
//   not being designed and its owner is a form; otherwise nothing is touched and
//   WndProc passes nothing anywhere.
// - The destructor writes the saved procedure back unconditionally, so a hook that
//   another component put on top later is cut out of the chain. Components that hook
//   the same form are expected to go away in the reverse order of their creation.
// - The form's WindowProc is bound to the virtual WndProc, so a descendant's override
//   is what the form calls.
#pragma once

#include "platform/vcl/Forms.h"

namespace kelskin {

class TKelHookWindowProc : public vcl::TComponent {
public:
    explicit TKelHookWindowProc(vcl::TComponent* AOwner);
    ~TKelHookWindowProc() override;

    // The form whose window procedure was taken over (null when none was).
    vcl::TForm* DestForm() const { return FDestForm; }
    // The procedure that was current when this component was created.
    const vcl::TWndMethod& OldWindowProc() const { return FOldWindowProc; }

    // Passes the message to the saved procedure (nothing when none was saved).
    virtual void WndProc(win::TMessage& Message);

protected:
    vcl::TWndMethod FOldWindowProc;
    vcl::TForm* FDestForm = nullptr;
};

} // namespace kelskin
