// Caption main menu: turns a TMainMenu of the form into a row of caption items drawn in
// the skinned form's caption. Every visible top-level entry gets a record, an ownerless
// TPopupMenu holding copies of its sub-items (drawn by the menu skin when one is set)
// and a TKelSkinNCMenuItem in group 99 that drops the popup down under itself. Moving
// the pointer onto another item while a drop-down is open closes the open one and
// queues the other: the popup list reports the close to the form (KM_MENUCLOSED), whose
// timer 4 opens the queued item 20 ms later.
//
// Click counter of an item: a press moves it from 0 to 1 without opening; the release
// clicks, which opens at 1 and leaves 2 when the menu has closed; then it opens again at
// 4, 7, ... (the press that dismisses a menu is consumed by the menu loop, its release
// still arrives). Timer 4 and the accelerators set it to 1 before they click.
//
// Decisions:
// - The popup-list replacement is installed when a menu is first assigned and released
//   when the menu is cleared (or the object freed with one assigned), so installs and
//   releases always pair up whatever the order of assignments.
// - Build leaves the records alone while one of their drop-downs is open (its loop
//   repaints the caption on every hover); the next caption paint after it closed builds.
// - Freeing the object detaches the caption items first: they keep no pointer to the
//   records or to this object and become inert (invisible, never opening). A drop-down
//   whose loop is running then is handed to its item, which frees it once Popup returns.
// - An item holds itself in use across Popup, so a command that removes it runs to the
//   end and the item is freed afterwards.
// - Assigning Pos and Pictures copies the values.
// - The width is measured on the raw caption, so an "&" counts while painting treats it
//   as a prefix: an item is one character wider than its text.
#pragma once

#include "core/uKelSkinIntf.h"
#include "form/uKelSkinNCButton.h"
#include "platform/vcl/Menus.h"

#include <memory>

namespace kelskin {

class TKelSkinMenu;
class TKelSkinForm;
class TKelSkinNCMenuItem;
class TKelSkinMainMenu;

struct TKelMainMenuData {
    rtl::String Caption;
    vcl::TPopupMenu* PopupMenu = nullptr;
    TKelSkinNCMenuItem* NCMenuItem = nullptr;
    bool Enabled = true;
};
using PKelMainMenuData = TKelMainMenuData*;

class TKelSkinMainMenu : public vcl::TPersistent {
public:
    // The skin form (when given) is told to watch the menu and the menu skin, so that
    // it can clear them when they are freed.
    explicit TKelSkinMainMenu(TKelSkinForm* AKelSkinForm = nullptr);
    ~TKelSkinMainMenu() override;
    TKelSkinMainMenu(const TKelSkinMainMenu&) = delete;
    TKelSkinMainMenu& operator=(const TKelSkinMainMenu&) = delete;

    // One record and drop-down per visible top-level entry (once until Reset).
    void Build();
    // The next caption paint builds again.
    void Reset() { FDone = false; }
    // Reset, then the skin form (when the menu knows one) repaints its caption, so the
    // caption items follow a changed menu at once.
    void Refresh();
    // Frees the drop-downs and the records (last to first); with RemoveItems the
    // caption items leave the form too.
    void ClearMenuList(bool RemoveItems);
    // A copy of Source and its sub-items sharing Source's OnClick.
    vcl::TMenuItem* CopyMenuItem(vcl::TMenuItem* Source);

    vcl::TMainMenu* MainMenu() const { return FMainMenu; }
    void SetMainMenu(vcl::TMainMenu* Value);
    TKelSkinMenu* MenuSkin() const { return FMenuSkin; }
    void SetMenuSkin(TKelSkinMenu* Value);
    vcl::TFont* Font() const { return FFont.get(); }
    void SetFont(vcl::TFont* Value);
    TNCCtrlPos* Pos() const { return FPos.get(); }
    void SetPos(TNCCtrlPos* Value);
    TPngPictures* Pictures() const { return FPictures.get(); }
    void SetPictures(TPngPictures* Value);
    vcl::TColor HotColor() const { return FHotColor; }
    void SetHotColor(vcl::TColor Value) { FHotColor = Value; }
    vcl::TColor PressColor() const { return FPressColor; }
    void SetPressColor(vcl::TColor Value) { FPressColor = Value; }

    // PKelMainMenuData records, in menu order.
    vcl::TList* MenuList() const { return FList.get(); }
    bool Done() const { return FDone; }
    void SetDone(bool Value) { FDone = Value; }
    TKelSkinNCMenuItem* FocusMenu() const { return FLastFocusMenu; }
    void SetFocusMenu(TKelSkinNCMenuItem* Value) { FLastFocusMenu = Value; }
    TKelSkinNCMenuItem* NextFocusMenu() const { return FNextFocusMenu; }
    void SetNextFocusMenu(TKelSkinNCMenuItem* Value) { FNextFocusMenu = Value; }
    TKelSkinForm* KelSkinForm() const { return FKelSkinForm; }
    // The drop-down whose loop is running, nil when none.
    vcl::TPopupMenu* OpenPopup() const { return FOpenPopup; }

private:
    friend class TKelSkinNCMenuItem;
    // An item forgets itself (focus, queue, open drop-down).
    void ItemGone(TKelSkinNCMenuItem* Item);

    vcl::TMainMenu* FMainMenu = nullptr;
    std::unique_ptr<vcl::TList> FList;
    std::unique_ptr<vcl::TFont> FFont;
    std::unique_ptr<TNCCtrlPos> FPos;
    std::unique_ptr<TPngPictures> FPictures;
    TKelSkinMenu* FMenuSkin = nullptr;
    bool FDone = false;
    vcl::TColor FHotColor = 11463932;  // $AEECFC
    vcl::TColor FPressColor = 8184058; // $7CE0FA
    TKelSkinNCMenuItem* FLastFocusMenu = nullptr;
    TKelSkinNCMenuItem* FNextFocusMenu = nullptr;
    TKelSkinForm* FKelSkinForm = nullptr;
    vcl::TPopupMenu* FOpenPopup = nullptr;
    bool FInstalled = false;
};

class TKelSkinNCMenuItem : public TKelSkinNCButton {
public:
    TKelSkinNCMenuItem(vcl::TComponent* AOwner, PKelMainMenuData MenuData, TKelSkinMainMenu* KelSkinMainMenu);
    ~TKelSkinNCMenuItem() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void LMouseDown() override;
    void LMouseUp() override;
    void Paint(gr32::TBitmap32& Canvas) override;
    void Click() override;

    PKelMainMenuData MenuData() const { return FMenuData; }
    TKelSkinMainMenu* KelSkinMainMenu() const { return FKelSkinMainMenu; }
    int ClickCount() const { return FClickCount; }
    void SetClickCount(int Value) { FClickCount = Value; }
    // Forgets the record and the main menu and hides the item.
    void Detach();

private:
    PKelMainMenuData FMenuData;
    TKelSkinMainMenu* FKelSkinMainMenu;
    int FClickCount = 0;
};

} // namespace kelskin
