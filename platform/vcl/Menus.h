// The toolkit's menus: TMenuItem, TMenu, TMainMenu, TPopupMenu, the popup list that
// receives the menu loop's messages, and the shortcut helpers.
//
// Decisions:
// - An item belongs to its owner component (a form, say) like any component, and to
//   its parent item. Freeing an item unlinks it from its parent and frees its own
//   children; Clear and Delete free. A menu's root item (Items) is owned by the menu.
// - Every item has a command id from one pool, unique among live items; WM_COMMAND
//   finds the item by it. The window-system menu (Handle) is built from the items on
//   demand and again after any change; an item carries its TMenuItem* as item data.
//   Hidden items are left out. A menu is owner-drawn when TMenu::OwnerDraw is set.
// - TPopupMenu::Popup(X, Y) runs TrackPopupMenu with the owner PopupList().Window()
//   and returns when the menu closes; the chosen command arrives posted, and Popup
//   dispatches the pending messages of the owner window before it returns, so the
//   chosen item's OnClick has run by then (after the loop, never inside it). A menu
//   may be freed by anything that runs while it is up (its OnPopup, a timer during the
//   loop, the chosen command): Popup then returns without touching it again (no
//   OnClose), so callers need no guard of their own.
// - The popup list is replaceable: SetPopupList(descendant) makes it the current
//   global and moves every live popup menu into it; SetPopupList(nullptr) puts the
//   built-in list back, again with every live menu. So every menu is always in the
//   current list and its commands reach their items whichever list is current. A menu
//   registers with the current list at construction and leaves it at destruction.
//   The caller keeps ownership of a list it installs; freeing it while it is current
//   puts the built-in list back first. The built-in list lives until ShutDown.
// - Measuring: WM_MEASUREITEM pre-fills Width and Height with the toolkit's measure
//   of the item before OnMeasureItem sees them: a separator is SM_CYMENU / 2 high; a
//   text item is max(SM_CYMENU, text height + 4) high and as wide as its caption
//   (prefix removed) plus, with a shortcut, 16 and the shortcut text, plus the image
//   list's width + 4 when the menu has images; all measured in Screen's menu font
//   (the canvas's font is set to it).
// - Drawing: WM_DRAWITEM wraps the DC in a canvas (its state saved and restored) and
//   calls OnAdvancedDrawItem, else OnDrawItem, else draws the item plainly (highlight
//   background when selected, grey text when disabled).
#pragma once

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {

class TMenu;
class TCustomImageList;
class TBitmap;

// A key and its modifiers: scMask bits over a virtual-key code.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Ctrl+Shift+S", "F5", "Del"; "" for scNone or a key without a name.
String ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText (0 for text it does not know).
TShortCut TextToShortCut(const String& Text);

enum TOwnerDrawStateItem {
    odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
    odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// The state of a DRAWITEMSTRUCT's ODS_ bits.
TOwnerDrawState OwnerDrawStateOf(UINT ItemState);

class TMenuItem;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, rtl::TRect ARect, TOwnerDrawState State)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, rtl::TRect ARect, bool Selected)>;

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

// ---------------------------------------------------------------------------
// TMenuItem

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    // A caption of "-" makes a separator.
    bool IsLine() const { return FCaption == u"-"; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    bool Checked() const { return FChecked; }
    // Unchecks the other radio items of the group in the same parent.
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t Value);
    bool AutoCheck = false;
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Made on first use; owned by the item.
    TBitmap* Bitmap();
    int HelpContext = 0;
    String Hint;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EMenuError "Menu index out of range" for a bad index.
    TMenuItem* Items(int Index) const;
    int IndexOf(const TMenuItem* Item) const;
    int MenuIndex() const;
    void SetMenuIndex(int Value);
    TMenuItem* Parent() const { return FParent; }
    // Raises EMenuError when Item already has a parent or is this item or an ancestor.
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Frees the item at Index.
    void Delete(int Index);
    // Takes Item out without freeing it.
    void Remove(TMenuItem* Item);
    // Frees every child.
    void Clear();

    // AutoCheck toggles Checked, then OnClick runs.
    virtual void Click();
    // The item (here or below) with that command id, submenu handle or shortcut.
    TMenuItem* Find(UINT Value, TFindItemKind Kind);
    UINT Command() const { return FCommand; }
    // The window-system popup menu of this item's children (built on demand).
    win::HMENU Handle();

    // The menu for a top-level item, else the parent item.
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    TMenu* GetParentMenu() const;
    TCustomImageList* GetImageList() const;

    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuDrawItemEvent OnDrawItem;

    // The toolkit's own measure of the item (see the header comment).
    virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
    virtual void AdvancedDrawItem(TCanvas* ACanvas, const rtl::TRect& ARect, TOwnerDrawState State);

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    friend class TMenu;
    friend class TMainMenu;
    // Marks the menu's handles stale.
    void MenuChanged();
    void DefaultDraw(TCanvas* ACanvas, const rtl::TRect& ARect, TOwnerDrawState State);

private:
    void FillHandle(win::HMENU Menu);
    void DestroyHandles();

    String FCaption;
    TShortCut FShortCut = 0;
    bool FChecked = false, FEnabled = true, FVisible = true, FRadioItem = false, FDefault = false;
    uint8_t FGroupIndex = 0;
    int FImageIndex = -1;
    std::unique_ptr<TBitmap> FBitmap;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr; // for a menu's root item
    UINT FCommand = 0;
    win::HMENU FHandle = nullptr;
};

class EMenuError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// ---------------------------------------------------------------------------
// TMenu

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    TMenuItem* Items() const { return FItems; }
    // The window-system menu, rebuilt when the items changed since it was made.
    virtual win::HMENU Handle();
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TMenuAutoFlag AutoHotkeys = maAutomatic;
    TMenuAutoFlag AutoLineReduction = maAutomatic;
    TBiDiMode BiDiMode = bdLeftToRight;
    bool IsRightToLeft() const { return BiDiMode != bdLeftToRight; }

    TMenuItem* FindItem(UINT Value, TFindItemKind Kind) { return FItems->Find(Value, Kind); }
    // Runs the item's Click for a WM_COMMAND id; false when no item has it.
    bool DispatchCommand(UINT ACommand);
    // WM_MEASUREITEM / WM_DRAWITEM for one of this menu's items; false when not ours.
    bool MeasureItemMessage(win::MEASUREITEMSTRUCT& Data);
    bool DrawItemMessage(const win::DRAWITEMSTRUCT& Data);
    bool ContainsItem(const TMenuItem* Item) const;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    friend class TMenuItem;
    virtual win::HMENU CreateMenuHandle();
    void Changed() { FStale = true; }
    void DestroyMenuHandle();
    win::HMENU FHandle = nullptr;
    bool FStale = true;

private:
    TMenuItem* FItems = nullptr;
    bool FOwnerDraw = false;
    TCustomImageList* FImages = nullptr;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
    bool AutoMerge = false;

protected:
    win::HMENU CreateMenuHandle() override;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Opens the menu with its top-left corner (by Alignment) at the screen point and
    // returns when it closed, after the chosen item's OnClick.
    virtual void Popup(int X, int Y);
    // The control whose context menu opened it (held weakly).
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { SetComponentReference(this, FPopupComponent, Value); }
    // The point Popup was last called with.
    rtl::TPoint PopupPoint() const { return FPopupPoint; }
    TPopupAlignment Alignment = paLeft;
    bool AutoPopup = true;
    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    virtual void DoPopup(TObject* Sender);

private:
    TComponent* FPopupComponent = nullptr;
    rtl::TPoint FPopupPoint{-1, -1};
    // Cleared by the destructor: Popup's way to see that the menu was freed meanwhile.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ---------------------------------------------------------------------------
// TPopupList

class TPopupList : public TObject {
public:
    TPopupList() = default;
    ~TPopupList() override;
    TPopupList(const TPopupList&) = delete;
    TPopupList& operator=(const TPopupList&) = delete;

    // The hidden window that owns the popup menus (made on demand, again when the
    // window system lost it).
    HWND Window();
    int Count() const { return static_cast<int>(FMenus.size()); }
    TPopupMenu* Items(int Index) const { return FMenus.at(static_cast<size_t>(Index)); }
    void Add(TPopupMenu* Menu);
    void Remove(TPopupMenu* Menu);
    bool Contains(const TPopupMenu* Menu) const;

protected:
    // WM_COMMAND, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR, WM_MEASUREITEM and
    // WM_DRAWITEM for the listed menus; everything else to the default procedure.
    virtual void WndProc(TMessage& Message);

private:
    friend TPopupList* SetPopupList(TPopupList*);
    std::vector<TPopupMenu*> FMenus;
    HWND FWindow = nullptr;
};

// The current global popup list (the built-in one unless replaced).
TPopupList* PopupList();
// Makes Value (null: the built-in list) current, moving every live menu into it;
// returns the list that was current.
TPopupList* SetPopupList(TPopupList* Value);

// NewItem as the toolkit builds menus in code: an item owned by nobody until added.
TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int AHelpContext = 0, const String& AName = u"");
TMenuItem* NewLine();
// A popup menu owned by Owner with the items added to its root.
TPopupMenu* NewPopupMenu(TComponent* Owner, const String& AName, TPopupAlignment Alignment, bool AutoPopup,
                         const std::vector<TMenuItem*>& Items);
// Removes the first single '&' markers ("&&" becomes "&").
String StripHotkey(const String& Text);

} // namespace vcl
