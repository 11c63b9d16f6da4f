// TForm2: the search program's main form. Category tabs (a skinned toolbar) over a
// search edit and a coloured search button; typing drops the suggestion list
// (TSearchListForm) under the edit without taking the focus from it, Down moves the
// focus into the list, and whatever ends the list's menu-like dialog (a row chosen, a
// click outside, an emptied edit) comes back through ListMouseClickOutside.
//
// Decisions:
// - Item 0 of the edit carries the list-open marker in its Tag (1 while a list is
//   open): the edit stores the number and never reads it.
// - A press on the toolbar off its items leaves ItemIndex alone (the toolbar's
//   rule), and btn2Click names no tab when ItemIndex is out of the items anyway, so
//   the search button never fails.
// - The form carries a menu skin (mnskn1) for the edit's context menu, the one menu
//   of the program: the shared menu is owner-drawn and, as it opens, its items (the
//   edit's) are given to the skin of the form that owns the edit. So the program's
//   menu takes the GDI+ road when the theme or composition is off.
// - ListMouseClickOutside returns when no list exists (the dialog's delayed stop can
//   fire again after the list has gone) and while the form is being destroyed (the
//   form hides itself first, and the open list's dialog takes that for a click
//   outside). It gives the edit the keys again only while the form is active: a list
//   closed because another window took the activation leaves it there.
// - The list drops under the edit, moved left to end at the right edge of the edit's
//   monitor when it would pass it (with several monitors the primary one's width would
//   send a list dropped on another monitor across to the primary one); nothing moves
//   it vertically, and a left edge off the screen stays.
#pragma once

#include "apps/kelsearchdemo/uKelSkinColorButton.h"
#include "apps/kelsearchdemo/uKelSkinToolbar.h"
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinLabel.h"
#include "controls/uKelSkinPanel.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMenu.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/vcl/Forms.h"

namespace kelsearch {

class TForm2 : public vcl::TForm {
public:
    explicit TForm2(vcl::TComponent* AOwner);

    kelskin::TKelSkinForm* sknfrm1 = nullptr;
    kelskin::TKelSkinSystemButton* btn1 = nullptr;
    kelskin::TKelSkinNCLabel* nclbl1 = nullptr;
    kelskin::TKelSkinPanel* pnl2 = nullptr;
    kelskin::TKelSkinToolbar* kelskntlbr1 = nullptr;
    kelskin::TKelSkinPanel* pnl1 = nullptr;
    kelskin::TKelSkinColorButton* btn2 = nullptr;
    kelskin::TKelSkinEdit* edt1 = nullptr;
    kelskin::TKelSkinLabel* lbl1 = nullptr;
    // Skins the edit's context menu.
    kelskin::TKelSkinMenu* mnskn1 = nullptr;

    void btn2Click(vcl::TObject* Sender);
    void edt1Change(vcl::TObject* Sender);
    void edt1KeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void ListMouseClickOutside(vcl::TObject* Sender);

private:
    bool FChangingText = false;
    bool FMovingToList = false;
};

extern TForm2* Form2;

} // namespace kelsearch
