#include "platform/vcl/Menus.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UtilWindow.h"

#include <algorithm>
#include <set>

namespace vcl {

using namespace win;

namespace {

// Command ids in use; a new item takes the lowest free one from 1 up.
std::set<UINT>& Commands()
{
    static std::set<UINT> used;
    return used;
}

UINT AllocateCommand()
{
    auto& used = Commands();
    UINT id = 1;
    for (UINT u : used) {
        if (u != id) break;
        ++id;
    }
    used.insert(id);
    return id;
}

struct TKeyName {
    uint16_t Key;
    const char16_t* Name;
};

constexpr TKeyName KeyNames[] = {
    {VK_BACK, u"BkSp"}, {VK_TAB, u"Tab"}, {VK_RETURN, u"Enter"}, {VK_ESCAPE, u"Esc"}, {VK_SPACE, u"Space"},
    {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"}, {VK_END, u"End"}, {VK_HOME, u"Home"}, {VK_LEFT, u"Left"},
    {VK_UP, u"Up"}, {VK_RIGHT, u"Right"}, {VK_DOWN, u"Down"}, {VK_INSERT, u"Ins"}, {VK_DELETE, u"Del"},
};

String KeyName(uint16_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, static_cast<char16_t>(key));
    if (key >= VK_F1 && key <= VK_F1 + 23) return u"F" + rtl::Utf8ToString(std::to_string(key - VK_F1 + 1));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return u"Num " + String(1, static_cast<char16_t>(u'0' + key - VK_NUMPAD0));
    for (const auto& k : KeyNames)
        if (k.Key == key) return k.Name;
    return {};
}

TPopupList*& CurrentList()
{
    static TPopupList* current = nullptr;
    return current;
}

std::unique_ptr<TPopupList>& BuiltInList()
{
    static std::unique_ptr<TPopupList> list;
    return list;
}

bool gListUnitRegistered = false;

} // namespace

// ---------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    if (Key & 0xFF00) return scNone;
    TShortCut r = Key;
    if (Shift.Contains(ssShift)) r |= scShift;
    if (Shift.Contains(ssCtrl)) r |= scCtrl;
    if (Shift.Contains(ssAlt)) r |= scAlt;
    return r;
}

void ShortCutToKey(TShortCut Value, uint16_t& Key, TShiftState& Shift)
{
    Key = Value & 0xFF;
    Shift = {};
    if (Value & scShift) Shift.Include(ssShift);
    if (Value & scCtrl) Shift.Include(ssCtrl);
    if (Value & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut Value)
{
    const String name = KeyName(Value & 0xFF);
    if (name.empty()) return {};
    String r;
    if (Value & scShift) r += u"Shift+";
    if (Value & scCtrl) r += u"Ctrl+";
    if (Value & scAlt) r += u"Alt+";
    return r + name;
}

TShortCut TextToShortCut(const String& Text)
{
    TShortCut mods = 0;
    String rest = Text;
    for (;;) {
        auto starts = [&](const char16_t* p) {
            const String s(p);
            if (rest.size() > s.size() && SameText(rest.substr(0, s.size()), s)) {
                rest.erase(0, s.size());
                return true;
            }
            return false;
        };
        if (starts(u"Shift+")) mods |= scShift;
        else if (starts(u"Ctrl+")) mods |= scCtrl;
        else if (starts(u"Alt+")) mods |= scAlt;
        else break;
    }
    for (uint16_t key = 1; key < 0x100; ++key) {
        const String name = KeyName(key);
        if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(mods | key);
    }
    return scNone;
}

TOwnerDrawState OwnerDrawStateOf(UINT s)
{
    TOwnerDrawState r;
    const std::pair<UINT, TOwnerDrawStateItem> map[] = {
        {ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed},   {ODS_DISABLED, odDisabled},
        {ODS_CHECKED, odChecked},   {ODS_FOCUS, odFocused},   {ODS_DEFAULT, odDefault},
        {ODS_HOTLIGHT, odHotLight}, {ODS_INACTIVE, odInactive}, {ODS_NOACCEL, odNoAccel}};
    for (const auto& [bit, item] : map)
        if (s & bit) r.Include(item);
    return r;
}

String StripHotkey(const String& Text)
{
    String r;
    r.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&' && i + 1 < Text.size()) ++i; // "&x" gives "x", "&&" gives "&"
        r += Text[i];
    }
    return r;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(AllocateCommand()) {}

TMenuItem::~TMenuItem()
{
    if (FParent) FParent->Remove(this);
    // Children go with their parent; one owned elsewhere leaves its owner's list as it dies.
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        child->FParent = nullptr;
        delete child;
    }
    DestroyHandles();
    Commands().erase(FCommand);
}

void TMenuItem::MenuChanged()
{
    if (TMenu* m = GetParentMenu()) m->Changed();
}

void TMenuItem::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value) return;
    FShortCut = Value;
    MenuChanged();
}

void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value) return;
    FChecked = Value;
    if (Value && FRadioItem && FParent)
        for (TMenuItem* other : FParent->FItems)
            if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex) other->FChecked = false;
    MenuChanged();
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value)
{
    if (FRadioItem == Value) return;
    FRadioItem = Value;
    MenuChanged();
}

void TMenuItem::SetGroupIndex(uint8_t Value)
{
    if (FGroupIndex == Value) return;
    FGroupIndex = Value;
    MenuChanged();
}

void TMenuItem::SetDefault(bool Value)
{
    if (FDefault == Value) return;
    if (Value && FParent)
        for (TMenuItem* other : FParent->FItems) other->FDefault = false;
    FDefault = Value;
    MenuChanged();
}

void TMenuItem::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    MenuChanged();
}

TBitmap* TMenuItem::Bitmap()
{
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value)
{
    if (!FParent) return;
    TMenuItem* parent = FParent;
    Value = std::clamp(Value, 0, parent->Count() - 1);
    if (Value == MenuIndex()) return;
    parent->Remove(this);
    parent->Insert(Value, this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item) throw EMenuError(u"Cannot insert a nil menu item");
    if (Item->FParent) throw EMenuError(u"Menu inserted twice");
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw EMenuError(u"Sub-menu is not in menu");
    if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    MenuChanged();
}

void TMenuItem::Delete(int Index)
{
    TMenuItem* item = Items(Index);
    Remove(item);
    delete item;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const int i = IndexOf(Item);
    if (i < 0) throw EMenuError(u"Menu item not found");
    MenuChanged();
    FItems.erase(FItems.begin() + i);
    Item->FParent = nullptr;
    Item->DestroyHandles();
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) Delete(Count() - 1);
}

void TMenuItem::Click()
{
    if (!FEnabled) return;
    if (AutoCheck) SetChecked(!FChecked);
    // A copy runs: the handler may free this item (with its menu) and so its OnClick.
    if (const TNotifyEvent handler = OnClick) handler(this);
}

TMenuItem* TMenuItem::Find(UINT Value, TFindItemKind Kind)
{
    switch (Kind) {
    case fkCommand:
        if (FCommand == Value && FItems.empty()) return this;
        break;
    case fkHandle:
        if (FHandle && reinterpret_cast<uintptr_t>(FHandle) == Value) return this;
        break;
    case fkShortCut:
        if (FShortCut != 0 && FShortCut == Value) return this;
        break;
    }
    for (TMenuItem* child : FItems)
        if (TMenuItem* r = child->Find(Value, Kind)) return r;
    return nullptr;
}

TComponent* TMenuItem::GetParentComponent() const
{
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* p = this;
    while (p->FParent) p = p->FParent;
    return p->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const
{
    TMenu* m = GetParentMenu();
    return m ? m->Images() : nullptr;
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

void TMenuItem::DestroyHandles()
{
    if (FHandle) {
        // Submenus belong to their own items: take them out before the menu goes.
        while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
        DestroyMenu(FHandle);
        FHandle = nullptr;
    }
    for (TMenuItem* child : FItems) child->DestroyHandles();
}

HMENU TMenuItem::Handle()
{
    if (!FHandle) {
        FHandle = CreatePopupMenu();
        FillHandle(FHandle);
    }
    return FHandle;
}

void TMenuItem::FillHandle(HMENU Menu)
{
    TMenu* menu = GetParentMenu();
    const bool ownerDraw = menu && menu->OwnerDraw();
    for (TMenuItem* item : FItems) {
        if (!item->FVisible) continue;
        MENUITEMINFO mii;
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING;
        mii.fType = (item->IsLine() ? MFT_SEPARATOR : 0) | (ownerDraw ? MFT_OWNERDRAW : 0) |
                    (item->FRadioItem ? MFT_RADIOCHECK : 0);
        mii.fState = (item->FChecked ? MFS_CHECKED : 0) | (item->FEnabled ? 0 : MFS_GRAYED) |
                     (item->FDefault ? MFS_DEFAULT : 0);
        mii.wID = item->FCommand;
        mii.dwItemData = reinterpret_cast<ULONG_PTR>(item);
        String label = item->FCaption;
        if (item->FShortCut) label += u"\t" + ShortCutToText(item->FShortCut);
        mii.dwTypeData = label.data();
        mii.cch = static_cast<UINT>(label.size());
        if (!item->FItems.empty()) {
            mii.fMask |= MIIM_SUBMENU;
            mii.hSubMenu = item->Handle();
        }
        InsertMenuItem(Menu, static_cast<UINT>(GetMenuItemCount(Menu)), TRUE, &mii);
    }
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height)
{
    const int cyMenu = GetSystemMetrics(SM_CYMENU);
    if (IsLine()) {
        Width = 0;
        Height = cyMenu / 2;
        return;
    }
    const rtl::TSize caption = ACanvas->TextExtent(StripHotkey(FCaption));
    Width = caption.cx;
    if (FShortCut) Width += 16 + ACanvas->TextWidth(ShortCutToText(FShortCut));
    Height = std::max(cyMenu, caption.cy + 4);
    if (TCustomImageList* images = GetImageList()) {
        Width += images->Width() + 4;
        Height = std::max(Height, images->Height() + 4);
    }
}

void TMenuItem::DefaultDraw(TCanvas* ACanvas, const rtl::TRect& ARect, TOwnerDrawState State)
{
    const bool selected = State.Contains(odSelected);
    ACanvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->FillRect(ARect);
    if (IsLine()) {
        const int y = (ARect.Top + ARect.Bottom) / 2;
        ACanvas->Pen()->SetColor(clBtnShadow);
        ACanvas->MoveTo(ARect.Left + 2, y);
        ACanvas->LineTo(ARect.Right - 2, y);
        return;
    }
    int left = ARect.Left + GetSystemMetrics(SM_CXMENUCHECK) + 4;
    if (TCustomImageList* images = GetImageList()) {
        if (FImageIndex >= 0 && FImageIndex < images->Count())
            images->Draw(ACanvas, ARect.Left + 2, ARect.Top + (ARect.Height() - images->Height()) / 2, FImageIndex,
                         FEnabled);
        left = std::max(left, ARect.Left + images->Width() + 4);
    }
    ACanvas->Brush()->SetStyle(bsClear);
    const bool grey = State.Contains(odDisabled) || State.Contains(odGrayed);
    ACanvas->Font()->SetColor(grey ? clGrayText : selected ? clHighlightText : clMenuText);
    rtl::TRect r = ARect;
    r.Left = left;
    String caption = FCaption;
    ACanvas->TextRect(r, caption, TTextFormat{tfLeft, tfVerticalCenter, tfSingleLine});
    if (FShortCut) {
        String shortcut = ShortCutToText(FShortCut);
        r.Right -= 8;
        ACanvas->TextRect(r, shortcut, TTextFormat{tfRight, tfVerticalCenter, tfSingleLine});
    }
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const rtl::TRect& ARect, TOwnerDrawState State)
{
    if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
    else if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
    else DefaultDraw(ACanvas, ARect, State);
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    FItems = new TMenuItem(this);
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    DestroyMenuHandle();
    // The root goes now, while the menu is whole; it takes its children with it.
    if (TMenuItem* root = FItems) {
        FItems = nullptr;
        root->FMenu = nullptr;
        delete root;
    }
}

void TMenu::DestroyMenuHandle()
{
    if (!FHandle) return;
    if (!FItems || FHandle != FItems->FHandle) {
        while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
        DestroyMenu(FHandle);
    }
    FHandle = nullptr;
    if (FItems) FItems->DestroyHandles();
}

HMENU TMenu::Handle()
{
    if (FHandle && (FStale || !IsMenu(FHandle))) DestroyMenuHandle();
    if (!FHandle) {
        FItems->DestroyHandles();
        FHandle = CreateMenuHandle();
        FStale = false;
    }
    return FHandle;
}

HMENU TMenu::CreateMenuHandle() { return FItems->Handle(); }

void TMenu::SetOwnerDraw(bool Value)
{
    if (FOwnerDraw == Value) return;
    FOwnerDraw = Value;
    Changed();
}

void TMenu::SetImages(TCustomImageList* Value)
{
    SetComponentReference(this, FImages, Value);
    Changed();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (ClearReference(FImages, AComponent, Operation)) Changed();
    if (Operation == opRemove && AComponent == FItems) FItems = nullptr;
}

bool TMenu::ContainsItem(const TMenuItem* Item) const
{
    if (!Item || !FItems) return false;
    for (const TMenuItem* p = Item; p; p = p->FParent)
        if (p == FItems) return true;
    return false;
}

bool TMenu::DispatchCommand(UINT ACommand)
{
    if (!FItems) return false;
    TMenuItem* item = FindItem(ACommand, fkCommand);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenu::MeasureItemMessage(MEASUREITEMSTRUCT& Data)
{
    auto* item = reinterpret_cast<TMenuItem*>(Data.itemData);
    if (Data.CtlType != ODT_MENU || !ContainsItem(item)) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    if (Screen) canvas.Font()->Assign(Screen->MenuFont());
    int width = 0, height = 0;
    try {
        item->MeasureItem(&canvas, width, height);
        if (item->OnMeasureItem) item->OnMeasureItem(item, &canvas, width, height);
    } catch (...) {
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
        throw;
    }
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    Data.itemWidth = static_cast<UINT>(std::max(width, 0));
    Data.itemHeight = static_cast<UINT>(std::max(height, 0));
    return true;
}

bool TMenu::DrawItemMessage(const DRAWITEMSTRUCT& Data)
{
    auto* item = reinterpret_cast<TMenuItem*>(Data.itemData);
    if (Data.CtlType != ODT_MENU || !ContainsItem(item)) return false;
    const int saved = SaveDC(Data.hDC);
    TCanvas canvas;
    canvas.SetHandle(Data.hDC);
    if (Screen) canvas.Font()->Assign(Screen->MenuFont());
    try {
        item->AdvancedDrawItem(&canvas, Data.rcItem, OwnerDrawStateOf(Data.itemState));
    } catch (...) {
        canvas.SetHandle(nullptr);
        RestoreDC(Data.hDC, saved);
        throw;
    }
    canvas.SetHandle(nullptr);
    RestoreDC(Data.hDC, saved);
    return true;
}

HMENU TMainMenu::CreateMenuHandle()
{
    HMENU m = CreateMenu();
    Items()->FillHandle(m);
    return m;
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList()->Add(this); }

TPopupMenu::~TPopupMenu()
{
    *FAlive = false;
    if (TPopupList* list = CurrentList()) list->Remove(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    ClearReference(FPopupComponent, AComponent, Operation);
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y)
{
    const std::shared_ptr<bool> alive = FAlive;
    FPopupPoint = {X, Y};
    DoPopup(this);
    if (!*alive) return;
    const UINT align = Alignment == paRight ? TPM_RIGHTALIGN : Alignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
    const HWND owner = PopupList()->Window();
    TrackPopupMenu(Handle(), align | TPM_RIGHTBUTTON, X, Y, 0, owner, nullptr);
    // The chosen command is posted to the list's window: deliver it now, so the item's
    // OnClick has run when Popup returns. Only locals from here on until the menu is
    // known to be alive: the loop or the command may have freed it.
    MSG msg;
    while (PeekMessage(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessage(&msg);
    if (*alive && OnClose) OnClose(this);
}

// ---------------------------------------------------------------------------
// TPopupList

TPopupList::~TPopupList()
{
    // A replacement freed while current hands its menus back to the built-in list.
    if (CurrentList() == this && BuiltInList().get() != this) SetPopupList(nullptr);
    if (FWindow) DeallocateHWnd(FWindow);
}

HWND TPopupList::Window()
{
    if (!FWindow || !IsWindow(FWindow)) FWindow = AllocateHWnd(TWndMethod(this, &TPopupList::WndProc));
    return FWindow;
}

void TPopupList::Add(TPopupMenu* Menu)
{
    if (Menu && !Contains(Menu)) FMenus.push_back(Menu);
}

void TPopupList::Remove(TPopupMenu* Menu)
{
    auto it = std::find(FMenus.begin(), FMenus.end(), Menu);
    if (it != FMenus.end()) FMenus.erase(it);
}

bool TPopupList::Contains(const TPopupMenu* Menu) const
{
    return std::find(FMenus.begin(), FMenus.end(), Menu) != FMenus.end();
}

void TPopupList::WndProc(TMessage& Message)
{
    // A handler may free menus: walk a copy and check each is still listed.
    const std::vector<TPopupMenu*> menus = FMenus;
    auto live = [this](TPopupMenu* m) { return Contains(m); };
    switch (Message.Msg) {
    case WM_COMMAND:
        if (HIWORD(Message.WParam) == 0 && Message.LParam == 0)
            for (TPopupMenu* m : menus)
                if (live(m) && m->DispatchCommand(LOWORD(Message.WParam))) {
                    Message.Result = 0;
                    return;
                }
        break;
    case WM_INITMENUPOPUP:
        for (TPopupMenu* m : menus)
            if (live(m) && m->Items())
                if (TMenuItem* item = m->FindItem(static_cast<UINT>(Message.WParam), fkHandle)) {
                    if (item != m->Items()) item->Click();
                    Message.Result = 0;
                    return;
                }
        break;
    case WM_MENUSELECT:
        // Nothing to show here; the hook point for descendants.
        Message.Result = 0;
        return;
    case WM_MENUCHAR: {
        // A letter marked with '&' in the menu's items executes that item.
        const char16_t ch = static_cast<char16_t>(LOWORD(Message.WParam));
        const auto menu = reinterpret_cast<HMENU>(Message.LParam);
        for (TPopupMenu* m : menus) {
            if (!live(m) || !m->Items()) continue;
            TMenuItem* parent = m->Handle() == menu ? m->Items() : m->FindItem(reinterpret_cast<uintptr_t>(menu), fkHandle);
            if (!parent) continue;
            int pos = 0;
            for (int i = 0; i < parent->Count(); ++i) {
                TMenuItem* item = parent->Items(i);
                if (!item->Visible()) continue;
                if (IsAccel(static_cast<WPARAM>(ch), item->Caption())) {
                    Message.Result = static_cast<LRESULT>(MAKELPARAM(pos, 2)); // MNC_EXECUTE
                    return;
                }
                ++pos;
            }
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* data = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
        for (TPopupMenu* m : menus)
            if (data && live(m) && m->MeasureItemMessage(*data)) {
                Message.Result = TRUE;
                return;
            }
        break;
    }
    case WM_DRAWITEM: {
        const auto* data = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        for (TPopupMenu* m : menus)
            if (data && live(m) && m->DrawItemMessage(*data)) {
                Message.Result = TRUE;
                return;
            }
        break;
    }
    default: break;
    }
    DefaultWindowMessage(FWindow, Message);
}

TPopupList* PopupList()
{
    if (!CurrentList()) {
        if (!BuiltInList()) BuiltInList() = std::make_unique<TPopupList>();
        CurrentList() = BuiltInList().get();
        if (!gListUnitRegistered) {
            // The built-in list goes with the toolkit's shut-down.
            gListUnitRegistered = true;
            RegisterUnit(u"Menus", nullptr, [] {
                gListUnitRegistered = false;
                if (CurrentList() == BuiltInList().get()) CurrentList() = nullptr;
                BuiltInList().reset();
            });
        }
    }
    return CurrentList();
}

TPopupList* SetPopupList(TPopupList* Value)
{
    TPopupList* old = PopupList();
    TPopupList* next = Value ? Value : (BuiltInList() ? BuiltInList().get() : nullptr);
    if (!next) {
        CurrentList() = nullptr;
        next = PopupList();
    }
    if (next == old) return old;
    for (TPopupMenu* m : old->FMenus) next->Add(m);
    old->FMenus.clear();
    CurrentList() = next;
    return old;
}

// ---------------------------------------------------------------------------
// Building menus in code

TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled, TNotifyEvent AOnClick,
                   int AHelpContext, const String& AName)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(ACaption);
    item->SetShortCut(AShortCut);
    item->SetChecked(AChecked);
    item->SetEnabled(AEnabled);
    item->OnClick = std::move(AOnClick);
    item->HelpContext = AHelpContext;
    if (!AName.empty()) item->SetName(AName);
    return item;
}

TMenuItem* NewLine() { return NewItem(u"-", 0, false, true, nullptr); }

TPopupMenu* NewPopupMenu(TComponent* Owner, const String& AName, TPopupAlignment Alignment, bool AutoPopup,
                         const std::vector<TMenuItem*>& Items)
{
    auto* menu = new TPopupMenu(Owner);
    if (!AName.empty()) menu->SetName(AName);
    menu->Alignment = Alignment;
    menu->AutoPopup = AutoPopup;
    for (TMenuItem* item : Items) menu->Items()->Add(item);
    return menu;
}

} // namespace vcl
