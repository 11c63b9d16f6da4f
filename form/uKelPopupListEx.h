// TPopupListEx: the toolkit's popup list with three reports to the active form, so a
// skinned form learns when a drop-down of its caption menu opens and closes. While at
// least one caption main menu holds a menu, it stands in for the toolkit's list.
//
// Reports (to Screen->ActiveForm()->Perform, with the wParam and lParam that came with
// the message; skipped without an active form), each before the toolkit's own handling,
// which is left unchanged:
//   WM_MENUSELECT with lParam 0 and high word $FFFF (the menu closed) -> KM_MENUCLOSED
//   WM_ENTERMENULOOP -> KM_ENTERMENULOOP,  WM_EXITMENULOOP -> KM_EXITMENULOOP
//
// Decisions:
// - InstallPopupListEx counts up and makes a new replacement current at the first
//   install (vcl::SetPopupList moves every live popup menu into it, in list order);
//   ReleasePopupListEx counts down and at 0 makes the saved list current again, which
//   carries every live menu back (also those created meanwhile), and frees the
//   replacement, in every edition. A release without an outstanding install does
//   nothing.
// - A release from inside the replacement's own message handling (a command handler
//   freeing the last skinned form) frees the replacement once that handling returns.
// - The unit's finalization puts the saved list back and frees a replacement still
//   installed (callers that release later find the count at 0). The unit makes sure
//   the toolkit's list outlives it.
#pragma once

#include "platform/vcl/Menus.h"

namespace kelskin {

class TPopupListEx : public vcl::TPopupList {
public:
    TPopupListEx() = default;

protected:
    void WndProc(vcl::TMessage& Message) override;

private:
    void NotifyActiveForm(win::UINT Msg, const vcl::TMessage& Message);
};

extern TPopupListEx* PopupListEx;
extern vcl::TPopupList* SavedPopupList;
extern int PopupListExCount;

void InstallPopupListEx();
void ReleasePopupListEx();

// Registers the unit "uKelPopupListEx" (finalization only).
void RegisterKelPopupListExUnit();

} // namespace kelskin
