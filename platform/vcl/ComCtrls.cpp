/*
 * Wraps the stock tab window and builds a page control on top of it. TCustomTabControl creates its
 * window with the stock class's procedure and with style bits taken from its position, multi-line
 * and style fields. It fills the items from TabCaptions and keeps the selected index in
 * FSavedTabIndex while no window exists. Selection notifications come back as CN_NOTIFY and become
 * CanChange and Change. TPageControl and TTabSheet share FPages: each change of membership, order,
 * caption or tab visibility rebuilds the items and reselects the active page's tab.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

namespace vcl {

using namespace win;

// ---- TCustomTabControl ----------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // csAcceptsControls makes TWinControl::CreateParams add WS_CLIPCHILDREN and
    // WS_EX_CONTROLPARENT. csDoubleClicks adds CS_DBLCLKS and stops TControl::WndProc from turning
    // double clicks into plain presses.
    ControlStyle = {csAcceptsControls, csDoubleClicks};
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomTabControl::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    WNDCLASS stock;
    // TWinControl::CreateWnd copies this procedure into FDefWndProc, so DefaultHandler hands
    // unhandled messages to the stock tab code. If the stock class is not found, the DefWindowProc
    // set by the base stays.
    if (GetClassInfo(nullptr, WC_TABCONTROL, &stock)) Params.WindowClass.lpfnWndProc = stock.lpfnWndProc;
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
    switch (FTabPosition) {
    case tpTop: break;
    case tpBottom: Params.Style |= TCS_BOTTOM; break;
    case tpLeft: Params.Style |= TCS_VERTICAL; break;
    case tpRight: Params.Style |= TCS_VERTICAL | TCS_RIGHT; break;
    }
    if (FMultiLine) Params.Style |= TCS_MULTILINE;
    // tsButtons and tsFlatButtons both give TCS_BUTTONS. SetStyle recreates nothing, so a new
    // style shows only after the window is next created.
    if (FStyle != tsTabs) Params.Style |= TCS_BUTTONS;
}

void TCustomTabControl::CreateWnd()
{
    TWinControl::CreateWnd();
    if (FTabWidth != 0 || FTabHeight != 0)
        Perform(TCM_SETITEMSIZE, 0, MAKELPARAM(WORD(FTabWidth), WORD(FTabHeight)));
    UpdateTabs();
    // The selection is restored only after UpdateTabs has made the items. The saved value is then
    // cleared, so from now on TabIndex reads the window.
    if (FSavedTabIndex >= 0) Perform(TCM_SETCURSEL, WPARAM(FSavedTabIndex), 0);
    FSavedTabIndex = -1;
}

void TCustomTabControl::DestroyWnd()
{
    // Saves the selection before the window goes, so the RecreateWnd called by SetTabPosition or
    // SetMultiLine keeps the selected tab.
    if (FHandle) FSavedTabIndex = TabIndex();
    TWinControl::DestroyWnd();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value)
{
    if (FTabPosition == Value) return;
    FTabPosition = Value;
    // The position bits are read only at creation, so the window is rebuilt. Realign follows
    // because the display area from TCM_ADJUSTRECT moves with the tabs.
    RecreateWnd();
    Realign();
}

void TCustomTabControl::SetMultiLine(bool Value)
{
    if (FMultiLine == Value) return;
    FMultiLine = Value;
    RecreateWnd();
    Realign();
}

void TCustomTabControl::SetTabHeight(int Value)
{
    if (FTabHeight == Value) return;
    FTabHeight = Value;
    UpdateTabSize();
}

void TCustomTabControl::SetTabWidth(int Value)
{
    if (FTabWidth == Value) return;
    FTabWidth = Value;
    UpdateTabSize();
}

void TCustomTabControl::UpdateTabSize()
{
    if (!HandleAllocated()) return;
    Perform(TCM_SETITEMSIZE, 0, MAKELPARAM(WORD(FTabWidth), WORD(FTabHeight)));
    Realign();
}

int TCustomTabControl::TabIndex()
{
    if (!HandleAllocated()) return FSavedTabIndex;
    return int(Perform(TCM_GETCURSEL));
}

void TCustomTabControl::SetTabIndex(int Value)
{
    if (!HandleAllocated()) {
        FSavedTabIndex = Value;
        return;
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so neither CanChange nor Change
    // runs for a selection set here.
    Perform(TCM_SETCURSEL, WPARAM(Value), 0);
}

int TCustomTabControl::IndexOfTabAt(int X, int Y)
{
    if (!HandleAllocated()) return -1;
    TCHITTESTINFO info;
    info.pt = POINT{X, Y};
    return int(Perform(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

rtl::TRect TCustomTabControl::TabRect(int Index)
{
    RECT r{};
    if (HandleAllocated()) Perform(TCM_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCustomTabControl::UpdateTabs()
{
    if (!HandleAllocated()) return;
    const int cur = int(Perform(TCM_GETCURSEL));
    Perform(TCM_DELETEALLITEMS);
    const std::vector<String> captions = TabCaptions();
    for (size_t i = 0; i < captions.size(); ++i) {
        String text = captions[i];
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        Perform(TCM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // The old index is reused only while it is still in range: with cur 3 and two captions, the
    // window keeps no selection.
    if (cur >= 0 && cur < int(captions.size())) Perform(TCM_SETCURSEL, WPARAM(cur), 0);
    // A new item count can change the number of tab rows in multi-line mode, and with it the
    // display area the children are aligned in.
    Realign();
}

void TCustomTabControl::AdjustClientRect(rtl::TRect& Rect)
{
    if (!HandleAllocated()) return;
    RECT r = Rect;
    // FALSE turns the window rectangle into the display area beside the tabs, which AlignChildren
    // then gives to aligned children such as the pages.
    Perform(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    Rect = r;
}

void TCustomTabControl::PaintWindow(HDC DC)
{
    // The stock procedure paints into the DC passed in WParam. With no window, DefaultHandler
    // falls back to TControl's, which ignores WM_PAINT.
    TMessage m;
    m.Msg = WM_PAINT;
    m.WParam = reinterpret_cast<WPARAM>(DC);
    DefaultHandler(m);
}

bool TCustomTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomTabControl::CNNotify(TMessage& Message)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
    if (!hdr) return;
    // A result of 1 cancels the selection change in the window, so a refusing OnChanging leaves
    // the tab where it was.
    if (hdr->code == TCN_SELCHANGING) Message.Result = CanChange() ? 0 : 1;
    else if (hdr->code == TCN_SELCHANGE) Change();
}

void TCustomTabControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); break;
    case WM_ERASEBKGND: Message.Result = 1; break; // the stock painting covers it
    default: TWinControl::Dispatch(Message); break;
    }
}

// ---- TTabSheet ------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetAlign(alClient);
    ControlStyle.Include(csAcceptsControls);
    ControlStyle.Include(csNoDesignVisible);
    SetColor(clBtnFace);
    SetVisible(false);
}

// TControl::BeforeDestruction runs its teardown only once. Calling it here, while the sheet is
// still whole, lets the overriding ControlTeardown detach the sheet from its page control.
TTabSheet::~TTabSheet() { BeforeDestruction(); }

void TTabSheet::ControlTeardown()
{
    // Detaching first lets RemovePage choose the next active page before the base teardown removes
    // the sheet from its parent.
    SetPageControl(nullptr);
    TWinControl::ControlTeardown();
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (FPageControl == Value) return;
    // RemovePage clears FPageControl and settles the old control's active page before SetParent
    // moves the sheet. InsertPage then appends the sheet last and sets FPageControl.
    if (FPageControl) FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    if (FPageControl) FPageControl->PageTabChanged(this);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (!FPageControl) return;
    auto& pages = FPageControl->FPages;
    const int old = PageIndex();
    Value = std::clamp(Value, 0, int(pages.size()) - 1);
    if (old < 0 || old == Value) return;
    // Erase then insert shifts the pages in between: with A, B, C, moving C to 0 gives C, A, B.
    pages.erase(pages.begin() + old);
    pages.insert(pages.begin() + Value, this);
    FPageControl->PageTabChanged(this);
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible) return -1;
    int v = 0;
    // Counts the visible tabs before this sheet: with A shown, B hidden and C shown, C's index is
    // 1 and B's is -1.
    for (TTabSheet* p : FPageControl->FPages) {
        if (p == this) return v;
        if (p->FTabVisible) ++v;
    }
    return -1;
}

void TTabSheet::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED && FPageControl && FTabVisible) FPageControl->PageTabChanged(this);
}

// ---- TPageControl ---------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() { BeforeDestruction(); }

void TPageControl::ControlTeardown()
{
    // The pages are freed with the other children; they find no page control then.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
    // With each sheet's FPageControl cleared, TTabSheet::ControlTeardown finds
    // SetPageControl(nullptr) unchanged and returns early. Nothing here then refers to the pages
    // that the base teardown frees.
    FPages.clear();
    FActivePage = nullptr;
    TCustomTabControl::ControlTeardown();
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount()) RaiseListIndexError(Index);
    return FPages[Index];
}

std::vector<String> TPageControl::TabCaptions()
{
    std::vector<String> r;
    for (TTabSheet* p : FPages)
        if (p->FTabVisible) r.push_back(p->Caption());
    return r;
}

TTabSheet* TPageControl::PageOfTab(int Index) const
{
    if (Index < 0) return nullptr;
    int v = 0;
    // Walks only sheets with a visible tab: with A hidden and B, C shown, tab 0 is B and tab 1 is
    // C.
    for (TTabSheet* p : FPages) {
        if (!p->FTabVisible) continue;
        if (v == Index) return p;
        ++v;
    }
    return nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    UpdateTabs();
    // When there is no active page, the first sheet with a visible tab becomes active. Otherwise
    // the active page's tab is reselected after the rebuild, and -1 clears the selection when that
    // tab is hidden.
    if (!FActivePage && Page->FTabVisible) ChangeActivePage(Page);
    else if (FActivePage) SetTabIndex(FActivePage->TabIndex());
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    TTabSheet* next = nullptr;
    if (FActivePage == Page) {
        // The successor is found while Page is still in FPages, because FindNextPage starts from
        // its PageIndex. Page itself comes back when it is the only sheet with a visible tab,
        // which leaves no active page.
        next = FindNextPage(Page, true, true);
        if (next == Page) next = nullptr;
    }
    FPages.erase(it);
    Page->FPageControl = nullptr;
    UpdateTabs();
    if (FActivePage == Page) {
        FActivePage = nullptr;
        ChangeActivePage(next);
    } else if (FActivePage) {
        SetTabIndex(FActivePage->TabIndex());
    }
}

void TPageControl::PageTabChanged(TTabSheet* Page)
{
    (void)Page;
    UpdateTabs();
    // Only two cases act. An active page with a visible tab is reselected; with no active page,
    // the first sheet with a visible tab becomes active. An active page whose tab is hidden stays
    // active and untouched.
    if (FActivePage && FActivePage->TabIndex() >= 0) SetTabIndex(FActivePage->TabIndex());
    else if (!FActivePage)
        for (TTabSheet* p : FPages)
            if (p->FTabVisible) {
                ChangeActivePage(p);
                break;
            }
}

void TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this) return;
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    if (Page) {
        // BringToFront puts the sheet last in the parent's list and on top of the window order.
        // SetVisible then lets AlignChildren, which skips hidden controls, size the sheet to the
        // display area.
        Page->BringToFront();
        Page->SetVisible(true);
        if (Page->TabIndex() >= 0) SetTabIndex(Page->TabIndex());
    }
    if (old && old != Page && old->FPageControl == this) old->SetVisible(false);
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this) return;
    ChangeActivePage(Page);
}

void TPageControl::SetActivePageIndex(int Value)
{
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible)
{
    const int n = PageCount();
    if (n == 0) return nullptr;
    int start = CurPage ? CurPage->PageIndex() : -1;
    if (start < 0) start = GoForward ? n - 1 : 0;
    int i = start;
    for (int k = 0; k < n; ++k) {
        // The loop makes n steps, so CurPage itself is the last candidate: with three pages and
        // CurPage at 2, going forward tries 0, 1, then 2. Without a current page, a forward search
        // starts at n-1, so index 0 is tried first.
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* p = FPages[i];
        if (!CheckTabVisible || p->FTabVisible) return p;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (!page || page == FActivePage || !CanChange()) return;
    ChangeActivePage(page);
    Change();
}

// Reached from TCN_SELCHANGE and from SelectNextPage. In the second case ChangeActivePage has
// already moved the tab, so PageOfTab finds FActivePage and only OnChange runs.
void TPageControl::Change()
{
    // The window's selection has moved: the page follows it.
    if (TTabSheet* page = PageOfTab(TabIndex()); page && page != FActivePage) ChangeActivePage(page);
    TCustomTabControl::Change();
}

void TPageControl::CMDialogKey(TMessage& Message)
{
    const bool inside = HandleAllocated() && (Focused() || IsChild(Handle(), GetFocus()));
    if (inside && Message.WParam == WPARAM(VK_TAB) && GetKeyState(VK_CONTROL) < 0) {
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        // A nonzero result stops TWinControl::Broadcast at this control and makes CNKeyDown treat
        // the key as used.
        Message.Result = 1;
        return;
    }
    TCustomTabControl::Dispatch(Message);
}

void TPageControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGKEY) CMDialogKey(Message);
    else TCustomTabControl::Dispatch(Message);
}

} // namespace vcl
