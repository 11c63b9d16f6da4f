// TKelRichViewEdit: the rich-text editor scrolled through skinned scroll bars. The
// editor keeps its own scrolling and scroll information (pixels; nMax = content - 1,
// nPage = client size); after every change of content or position the information
// is copied into the bound bars (SetRange), a bar the user moves moves the editor
// (VScrollPos / HScrollPos), and the window has no non-client area at all.
//
// Decisions:
// - A bar is bound by its setter: Min 0, Max 0, Position 0, AutoHide (hidden at
//   once), SmallChange 20 and OnChange (replacing whatever handler it had); its
//   BindingWinControl is left alone. The editor and the bars are separate
//   components, each of which may die first: the editor asks the bars for free
//   notification and forgets whichever goes. A bar that is replaced, or that
//   outlives the editor, is unbound: its OnChange is cleared while it is still this
//   editor's, so moving it later never reaches an editor that is gone or no longer
//   scrolls with it.
// - The bars follow DoChange, every vertical position change (ScrollTo, which
//   Format also passes through) and the HScrollPos setter, all skipped while a bar
//   is moving the editor, so the bar is never written back during a drag.
// - Vertically a bar shows while nPage < nMax + 1, horizontally while nPage < nMax.
// - A change of the editor's Enabled refreshes the bars at once.
#pragma once

#include "controls/uKelSkinScrollBar.h"
#include "core/uKelSkinIntf.h"
#include "platform/richview/RichView.h"

namespace kelskin {

class TKelRichViewEdit : public richview::TRichViewEdit {
public:
    // BorderStyle bsNone, 300 x 249.
    explicit TKelRichViewEdit(vcl::TComponent* AOwner);
    ~TKelRichViewEdit() override;

    TKelAboutInfo About = aiKelSkinComponent;

    TKelSkinScrollBar* VScrollBar() const { return FVScrollBar; }
    void SetVScrollBar(TKelSkinScrollBar* Value);
    TKelSkinScrollBar* HScrollBar() const { return FHScrollBar; }
    void SetHScrollBar(TKelSkinScrollBar* Value);

    void UpdateSkinScrollBars();

    void DoChange(bool ClearRedo) override;
    void ScrollTo(int Value, bool Redraw) override;
    void SetHScrollPos(int Value) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Dispatch(vcl::TMessage& Message) override;

protected:
    void VScrollBarChange(vcl::TObject* Sender);
    void HScrollBarChange(vcl::TObject* Sender);

private:
    // The handler a bound bar's OnChange holds; recognisable, so it can be unbound.
    struct TBarLink {
        TKelRichViewEdit* Editor;
        bool Vertical;
        void operator()(vcl::TObject* Sender) const;
    };
    void SetBar(TKelSkinScrollBar*& Field, TKelSkinScrollBar* Value, bool Vertical);
    void UnbindBar(TKelSkinScrollBar* Bar);
    void UpdateBar(TKelSkinScrollBar* Bar, int Kind);
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }

    bool FLockUpdate = false;
    TKelSkinScrollBar* FVScrollBar = nullptr;
    TKelSkinScrollBar* FHScrollBar = nullptr;
};

} // namespace kelskin
