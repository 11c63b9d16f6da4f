/*
 * Skins a page control and its tab sheets by painting each into a 32-bit bitmap and copying it
 * onto the window's DC. The page control paints its background (the parent's picture when
 * transparent at runtime, else its color) and then the visible tabs. WndProc reshapes the native
 * display and tab rectangles, which TabAt, hot tracking and painting all read. DefaultHandler
 * shifts mouse points back for the stock hit test, and CNNotify records the target sheet in
 * FNewTabSheet before CanChange consults OnKelTabChanging. Sheets tint the page control's
 * background with their color and alpha. TabsBackground hands either class's picture to
 * see-through children.
 */
#include "controls/uKelSkinTabs.h"

#include "controls/uKelSkinCtrls.h"
#include "core/uKelComm.h"
#include "core/uKelParentBackground.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;
using vcl::TMessage;

namespace {

// Tab fills in the designer, which shows no pictures.
constexpr vcl::TColor kDesignActiveTab = 0x00C7F9;
constexpr vcl::TColor kDesignTab = 0xD4CEC1;

// The page control and its sheets give their pictures to see-through children.
bool TabsBackground(vcl::TWinControl* Parent, TKelParentBackground& Background)
{
    // For any other parent nothing is written and false is returned.
    if (auto* pages = dynamic_cast<TKelSkinPageControl*>(Parent)) {
        Background.Picture = pages->BackgroundPicture();
        Background.Offset = rtl::TPoint{0, 0};
        return true;
    }
    if (auto* sheet = dynamic_cast<TKelSkinCustomTabSheet*>(Parent)) {
        Background.Picture = sheet->BackgroundPicture();
        Background.Offset = rtl::TPoint{0, 0};
        return true;
    }
    return false;
}

// A picture of the store by name; nil for the empty name or a name that finds none.
TKelSkinImageRef Picture(const TKelResID& Name)
{
    return Name.empty() ? nullptr : KelSkinResManager()->GetImageByName(Name);
}

// WM_PAINT into the DC of wParam, or between BeginPaint and EndPaint.
template <class F>
void PaintMessage(vcl::TWinControl& Control, TMessage& Message, F Paint)
{
    // A nonzero WParam is used as the target DC as is; BeginPaint is not called, so no update
    // region is validated on this path.
    if (Message.WParam) {
        Paint(reinterpret_cast<HDC>(Message.WParam));
        return;
    }
    if (!Control.HandleAllocated()) return;
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(Control.Handle(), &ps);
    // EndPaint must pair with BeginPaint even when Paint throws, so it runs before the exception
    // is rethrown.
    try {
        Paint(dc);
    } catch (...) {
        EndPaint(Control.Handle(), &ps);
        throw;
    }
    EndPaint(Control.Handle(), &ps);
}

// The control covers its place on the screen: half-transparent pictures blended over
// the background must not leave their alpha in what goes to the window.
void MakeOpaque(gr32::TBitmap32& Picture)
{
    gr32::TColor32* p = Picture.Bits();
    // The count is multiplied in size_t so large pictures cannot overflow int. Each pixel keeps
    // its color and gets alpha 0xFF, e.g. 0x80112233 becomes 0xFF112233.
    const size_t n = size_t(Picture.Width()) * size_t(Picture.Height());
    for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
}

// Source itself is made opaque as a side effect. It is copied at full size to the DC origin, and
// the memory DC is deleted afterwards.
void CopyToDC(gr32::TBitmap32& Source, HDC DC)
{
    MakeOpaque(Source);
    const HDC src = CreateBitmap32DC(&Source);
    BitBlt(DC, 0, 0, Source.Width(), Source.Height(), src, 0, 0, SRCCOPY);
    DeleteDC(src);
}

} // namespace

// ---- TKelSkinPageControl -----------------------------------------------------------------

TKelSkinPageControl::TKelSkinPageControl(vcl::TComponent* AOwner)
    : vcl::TPageControl(AOwner),
      FTabNormalPicture(u"KelSkinTab_button_normal"),
      FTabDownPicture(u"KelSkinTab_button_down"),
      FTabHotPicture(u"KelSkinTab_button_hot"),
      FTabCaptionOffset(std::make_unique<TKelBtnItemOffset>(this)),
      FTabImageOffset(std::make_unique<TKelBtnItemOffset>(this)),
      FTabsOffset(std::make_unique<TKelBtnItemOffset>(this)),
      FCaptionLight(std::make_unique<TKelLightClass>()),
      FFontActive(std::make_unique<vcl::TFont>()),
      FFontHot(std::make_unique<vcl::TFont>())
{
    FTabCaptionOffset->SetX(5);
    FTabCaptionOffset->SetY(5);
    FCaptionLight->SetActive(false);
    // Opaque mode makes drawing the cached background replace the target's pixels instead of
    // blending with them.
    FBgBit.SetDrawMode(gr32::dmOpaque);
    SetColor(vcl::clBtnFace);
    RegisterBackgroundProvider(&TabsBackground);
    if (!Designing()) {
        // Registration happens only at runtime, and FRegistered records it so the destructor
        // removes exactly what was added.
        KelWinControlHelper()->Items().Add(static_cast<vcl::TWinControl*>(this));
        FRegistered = true;
    }
}

TKelSkinPageControl::~TKelSkinPageControl()
{
    if (FRegistered) KelWinControlHelper()->Items().Remove(static_cast<vcl::TWinControl*>(this));
    BeforeDestruction();
}

// Equal values return early, so reassigning the same picture name causes no repaint.
void TKelSkinPageControl::SetTabNormalPicture(const TKelResID& Value)
{
    if (FTabNormalPicture == Value) return;
    FTabNormalPicture = Value;
    Invalidate();
}

void TKelSkinPageControl::SetTabHotPicture(const TKelResID& Value)
{
    if (FTabHotPicture == Value) return;
    FTabHotPicture = Value;
    Invalidate();
}

void TKelSkinPageControl::SetTabDownPicture(const TKelResID& Value)
{
    if (FTabDownPicture == Value) return;
    FTabDownPicture = Value;
    Invalidate();
}

// FDefaultItemHeight is only used by ItemHeight while TabHeight is 0 or less.
void TKelSkinPageControl::SetDefaultItemHeight(int Value)
{
    FDefaultItemHeight = Value;
    SetItemSize(TabWidth(), Value);
    ReAlignSheets();
}

void TKelSkinPageControl::SetTabWidthAutoSize(bool Value)
{
    FTabWidthAutoSize = Value;
    Invalidate();
}

void TKelSkinPageControl::SetTextInHorizontal(bool Value)
{
    FTextInHorizontal = Value;
    Invalidate();
}

void TKelSkinPageControl::SetTransparent(bool Value)
{
    FTransparent = Value;
    FBgValid = false;
    Invalidate();
}

int TKelSkinPageControl::ItemHeight() const { return TabHeight() > 0 ? TabHeight() : FDefaultItemHeight; }

// With auto width, every tab gets the control width divided by the page count, minus one. For
// example, Width 400 with 3 pages gives 132. With no pages the divisor is 1.
void TKelSkinPageControl::SetItemSize(int W, int H)
{
    const int n = PageCount() > 0 ? PageCount() : 1;
    const int width = FTabWidthAutoSize ? Width() / n - 1 : W;
    Perform(TCM_SETITEMSIZE, 0, MAKELPARAM(WORD(width), WORD(H)));
}

void TKelSkinPageControl::ReAlignSheets() { Realign(); }

// Streamed properties are all set by now, so the native item size is applied from them once.
void TKelSkinPageControl::Loaded()
{
    vcl::TPageControl::Loaded();
    UpDateTabs();
}

void TKelSkinPageControl::UpDateTabs()
{
    SetItemSize(TabWidth(), ItemHeight());
    ReAlignSheets();
}

void TKelSkinPageControl::HideTabs()
{
    // FOldTabHeight is -1 while tabs are shown; any other value marks them hidden and holds the
    // height to restore. A second call therefore does nothing.
    if (FOldTabHeight != -1) return;
    bool anyTab = false;
    for (int i = 0; i < PageCount(); ++i) anyTab = anyTab || Pages(i)->TabVisible();
    // Hiding is skipped when no page has a visible tab.
    if (!anyTab) return;
    FHideTabs = true;
    FOldTabPosition = TabPosition();
    FOldMultiLine = MultiLine();
    // Side positions are moved to the top and the row is made single-line, so a height of 1
    // collapses the whole tab strip.
    if (TabPosition() == vcl::tpLeft || TabPosition() == vcl::tpRight) SetTabPosition(vcl::tpTop);
    SetMultiLine(false);
    FOldTabHeight = TabHeight();
    SetTabHeight(1);
    // Clearing the hot tab keeps a stale hot index from being drawn after the tabs return.
    FActiveTab = FActiveTabIndex = -1;
    Invalidate();
}

void TKelSkinPageControl::ShowTabs()
{
    if (FOldTabHeight == -1) return;
    SetTabPosition(FOldTabPosition);
    SetMultiLine(FOldMultiLine);
    // FHideTabs is cleared before the height is restored, so any TCM_ADJUSTRECT handled meanwhile
    // uses the margins for shown tabs.
    FHideTabs = false;
    SetTabHeight(FOldTabHeight);
    // The item size also keeps the shared width of auto-sized tabs.
    SetItemSize(TabWidth(), ItemHeight());
    FOldTabHeight = -1;
    ReAlignSheets();
    Invalidate();
}

void TKelSkinPageControl::RefreshSheets()
{
    // Clearing the flag makes Change refresh each skinned sheet's background again the next time
    // it becomes active. The active sheet is refreshed right away through KM_REFRESH.
    for (int i = 0; i < PageCount(); ++i)
        if (auto* sheet = dynamic_cast<TKelSkinCustomTabSheet*>(Pages(i))) sheet->SetUpdateChanged(false);
    if (ActivePage() && ActivePage()->HandleAllocated()) SendMessage(ActivePage()->Handle(), KM_REFRESH, 0, 0);
}

gr32::TBitmap32* TKelSkinPageControl::BackgroundPicture()
{
    // The cache is rebuilt when marked invalid or when the control's size no longer matches.
    // Negative sizes are clamped to 0.
    if (!FBgValid || FBgBit.Width() != Width() || FBgBit.Height() != Height()) {
        FBgBit.SetSize(std::max(0, Width()), std::max(0, Height()));
        // The parent is drawn behind the control's bounds in parent coordinates. In the designer,
        // or when opaque, a flat fill of Color is used instead.
        if (FTransparent && !Designing())
            DrawParentBackground(this, FBgBit, rtl::TRect{Left(), Top(), Left() + Width(), Top() + Height()});
        else
            FBgBit.Clear(gr32::Color32(Color()));
        FBgValid = true;
    }
    return &FBgBit;
}

rtl::TRect TKelSkinPageControl::GetTabRect(int VisibleIndex)
{
    // Zeroed so that a failed query yields an empty rectangle, which the hit test never matches.
    RECT r{};
    Perform(TCM_GETITEMRECT, WPARAM(VisibleIndex), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Visible indexes count only pages whose tab is visible, matching the native item indexes. If page
// 0 is hidden, a point in the first native tab gives PageIndex 1 and VisibleIndex 0. Right and
// bottom edges are exclusive, and a miss leaves both at -1.
void TKelSkinPageControl::TabAt(int X, int Y, int& PageIndex, int& VisibleIndex)
{
    PageIndex = VisibleIndex = -1;
    int v = 0;
    for (int i = 0; i < PageCount(); ++i) {
        if (!Pages(i)->TabVisible()) continue;
        const rtl::TRect r = GetTabRect(v);
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
            PageIndex = i;
            VisibleIndex = v;
            return;
        }
        ++v;
    }
}

void TKelSkinPageControl::PaintBackground(gr32::TBitmap32& Dest)
{
    if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
    if (!FTransparent || Designing()) {
        Dest.FillRectS(ClientRect(), gr32::Color32(Color()));
        return;
    }
    FBgValid = false; // the parent's picture is taken again at every paint
    BackgroundPicture()->DrawTo(Dest, 0, 0);
}

void TKelSkinPageControl::PaintTabs(gr32::TBitmap32& Dest)
{
    if (FHideTabs || PageCount() == 0) return;
    // TabIndex is compared with the visible index v, not the page index.
    const int selected = TabIndex();
    int v = 0;
    for (int i = 0; i < PageCount(); ++i) {
        vcl::TTabSheet* page = Pages(i);
        // Pages being destroyed or with hidden tabs take no visible index.
        if (page->ComponentState().Contains(vcl::csDestroying) || !page->TabVisible()) continue;
        DrawTab(i, GetTabRect(v), v == selected, v == FActiveTabIndex, Dest);
        ++v;
    }
}

void TKelSkinPageControl::DrawTab(int PageIndex, const rtl::TRect& R, bool Active, bool Hot, gr32::TBitmap32& Dest)
{
    // Empty rectangles and out-of-range pages draw nothing.
    if (FHideTabs || PageIndex >= PageCount() || R.Width() <= 0 || R.Height() <= 0) return;
    vcl::TTabSheet* page = Pages(PageIndex);
    const rtl::String caption = page->Caption();
    gr32::TBitmap32 tab;
    tab.SetSize(R.Width(), R.Height());
    // R is in control coordinates, the same origin as the background picture, so the tab's own
    // section is copied.
    if (FTransparent) BackgroundPicture()->DrawTo(tab, 0, 0, R);
    else tab.Clear(gr32::Color32(Color()));
    if (Designing()) {
        // The designer shows no pictures, so the base is overwritten with a flat state color.
        tab.Clear(gr32::Color32(Active ? kDesignActiveTab : kDesignTab));
    } else {
        auto* sheet = dynamic_cast<TKelSkinCustomTabSheet*>(page);
        // The state picks the picture in the order active (down), hot, normal. Sheet images apply
        // only to skinned sheets.
        TKelResID back = FTabNormalPicture, image;
        if (Active) {
            back = FTabDownPicture;
            if (sheet) image = sheet->TabDownImage();
        } else if (Hot) {
            back = FTabHotPicture;
            if (sheet) image = sheet->TabHotImage();
        } else if (sheet) {
            image = sheet->TabNormalImage();
        }
        if (const TKelSkinImageRef picture = Picture(back)) DrawAutoStretch(*picture, tab, false);
        if (const TKelSkinImageRef picture = Picture(image)) {
            int x = 0, y = 0;
            // With auto width the image is centered before the offset is added; otherwise it sits
            // at the offset alone.
            if (FTabWidthAutoSize) {
                x = (tab.Width() - picture->Width()) / 2;
                y = (tab.Height() - picture->Height()) / 2;
            }
            tab.Draw(x + FTabImageOffset->X(), y + FTabImageOffset->Y(), *picture);
        }
    }
    // The active and hot fonts belong to the control; otherwise the page's own font is used.
    tab.Font()->Assign(Active ? FFontActive.get() : Hot ? FFontHot.get() : page->Font());
    int x = 0, y = 0;
    if (FTabWidthAutoSize) {
        x = (tab.Width() - BufferTextExtent(tab, caption).cx) / 2;
        // The height of "A" is used so vertical centering does not depend on the caption's
        // letters. For a tab of height 24 and text of height 16, y is 4, plus the caption offset
        // 5, giving 9.
        y = (tab.Height() - BufferTextExtent(tab, u"A").cy) / 2;
    }
    x += FTabCaptionOffset->X();
    y += FTabCaptionOffset->Y();
    // The glow is drawn first, so the caption text lands on top of it.
    if (FCaptionLight->Active()) {
        const rtl::TSize extent = BufferTextExtent(tab, caption);
        DrawTextGlow(*tab.Canvas(), rtl::TRect{x, y, x + extent.cx, y + extent.cy}, caption, FCaptionLight->Color(),
                     DT_VCENTER, FCaptionLight->GlowPasses());
    }
    tab.Textout(x, y, caption);
    // The handler receives the finished tab bitmap and can paint over it before it is placed.
    if (OnKelDrawTab) OnKelDrawTab(PageIndex, R, Active, Hot, &tab);
    // Opaque mode copies the tab as is, so picture alpha does not blend with the background
    // already in Dest.
    tab.SetDrawMode(gr32::dmOpaque);
    Dest.Draw(R.Left, R.Top, tab);
}

void TKelSkinPageControl::Paint(HDC DC)
{
    if (ComponentState().Contains(vcl::csDestroying) || Width() <= 0 || Height() <= 0) return;
    gr32::TBitmap32 picture;
    picture.SetSize(Width(), Height());
    PaintBackground(picture);
    // The native item count is checked, so no tabs are drawn before the control holds items.
    if (Perform(TCM_GETITEMCOUNT) > 0) PaintTabs(picture);
    CopyToDC(picture, DC);
}

void TKelSkinPageControl::UpdateHotTab(int X, int Y, bool ByMouseDown)
{
    if (FHideTabs) return;
    // The previous hot tab is kept so a change can be detected.
    FOldActiveTab = FActiveTab;
    FOldActiveTabIndex = FActiveTabIndex;
    TabAt(X, Y, FActiveTab, FActiveTabIndex);
    (void)ByMouseDown; // a press compares the same visible indexes as a move
    if (FOldActiveTabIndex == FActiveTabIndex) return;
    const int selected = TabIndex();
    auto counts = [&](int v) { return v != -1 && v != selected && v < PageCount(); };
    // A repaint happens only if the old or the new hot tab is a real tab other than the selected
    // one. The selected tab shows the down picture either way, so moving from the selected tab to
    // empty space repaints nothing.
    if (counts(FOldActiveTabIndex) || counts(FActiveTabIndex)) Invalidate();
}

void TKelSkinPageControl::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    // The inherited handler runs first, so OnMouseDown and the stock behavior see the event before
    // hot tracking.
    vcl::TPageControl::MouseDown(Button, Shift, X, Y);
    if (FHideTabs || Designing()) return;
    if (Button == vcl::mbLeft) UpdateHotTab(X, Y, true);
}

void TKelSkinPageControl::MouseMove(vcl::TShiftState Shift, int X, int Y)
{
    vcl::TPageControl::MouseMove(Shift, X, Y);
    if (FHideTabs || Designing()) return;
    UpdateHotTab(X, Y, false);
}

void TKelSkinPageControl::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y)
{
    vcl::TPageControl::MouseUp(Button, Shift, X, Y);
    if (FHideTabs || Designing()) return;
    if (Button == vcl::mbLeft) UpdateHotTab(X, Y, false);
}

bool TKelSkinPageControl::CanChange()
{
    // When OnKelTabChanging is assigned it alone decides, and the inherited check is skipped. The
    // sheet passed is null when FNewTabSheet is not a TKelSkinTabSheet.
    if (OnKelTabChanging) {
        bool allow = true;
        OnKelTabChanging(this, dynamic_cast<TKelSkinTabSheet*>(FNewTabSheet), allow);
        return allow;
    }
    return vcl::TPageControl::CanChange();
}

void TKelSkinPageControl::Change()
{
    vcl::TPageControl::Change();
    if (Designing()) return;
    // UpdateChanged marks a sheet whose background was refreshed since RefreshSheets or KM_REFRESH
    // last cleared it, so each activation refreshes at most once.
    if (auto* sheet = dynamic_cast<TKelSkinCustomTabSheet*>(ActivePage()); sheet && !sheet->UpdateChanged()) {
        sheet->SetUpdateChanged(true);
        sheet->RefreshBackground();
    }
}

void TKelSkinPageControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case TCM_ADJUSTRECT: {
        // The native rectangle is computed first, then replaced with fixed margins per tab
        // position, so the sheets fill the client area.
        vcl::TPageControl::WndProc(Message);
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        if (!r) return;
        const int cw = ClientWidth(), ch = ClientHeight();
        switch (TabPosition()) {
        case vcl::tpTop:
            r->Left = 0;
            r->Top -= 7;
            r->Right = cw;
            r->Bottom = ch;
            break;
        case vcl::tpBottom:
            r->Left = 0;
            r->Top = 1;
            r->Right = cw;
            r->Bottom += 3;
            break;
        case vcl::tpLeft:
            // Hidden tabs use 4 instead of 3 on the tab side.
            r->Left -= FHideTabs ? 4 : 3;
            r->Top -= 5;
            r->Right = cw - 1;
            r->Bottom = ch - 1;
            break;
        case vcl::tpRight:
            r->Left -= 3;
            r->Top -= 5;
            r->Right += FHideTabs ? 4 : 3;
            r->Bottom = ch - 1;
            break;
        }
        return;
    }
    case TCM_GETITEMRECT: {
        vcl::TPageControl::WndProc(Message);
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        // A zero result means the native query failed, and the rectangle is left as it is. Only
        // the plain tabs style is reshaped.
        if (!r || !Message.Result || Style() != vcl::tsTabs) return;
        switch (TabPosition()) {
        case vcl::tpTop:
            if (!MultiLine()) {
                r->Left -= 2;
                r->Right -= 2;
                // With auto width, the last tab is stretched to the control's right edge. This
                // closes the gap left by rounding, e.g. 3 × 132 = 396 of 400.
                if (FTabWidthAutoSize && int(Message.WParam) == PageCount() - 1) r->Right = Width();
            }
            r->Top -= 2;
            r->Bottom -= 2;
            break;
        case vcl::tpBottom:
            if (!MultiLine()) {
                r->Left -= 2;
                r->Right -= 2;
            }
            r->Top += 2;
            r->Bottom += 2;
            break;
        case vcl::tpLeft:
            r->Left -= 2;
            r->Right -= 2;
            break;
        case vcl::tpRight:
            r->Left += 2;
            r->Right += 2;
            break;
        }
        // The offset is applied to every tab rectangle at runtime, so painting and TabAt both see
        // the moved tabs.
        if (!Designing()) rtl::OffsetRect(*r, FTabsOffset->X(), FTabsOffset->Y());
        return;
    }
    default: vcl::TPageControl::WndProc(Message); return;
    }
}

void TKelSkinPageControl::DefaultHandler(TMessage& Message)
{
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    if (!press && Message.Msg != WM_NCHITTEST) {
        vcl::TPageControl::DefaultHandler(Message);
        return;
    }
    // The stock control hit-tests its own row: a press on the moved row, and the hit
    // test (screen coordinates) that lets the mouse reach the moved tabs at all, are
    // moved back for it alone (the toolkit's mouse events keep the real point).
    const LPARAM real = Message.LParam;
    const int dx = FTabsOffset->X(), dy = FTabsOffset->Y();
    if ((dx != 0 || dy != 0) && !Designing())
        Message.LParam = MAKELPARAM(WORD(short(LOWORD(real)) - dx), WORD(short(HIWORD(real)) - dy));
    struct TRestore {
        TMessage& M;
        LPARAM L;
        bool& Flag;
        bool Was;
        ~TRestore()
        {
            M.LParam = L;
            Flag = Was;
        }
    } restore{Message, real, FPressing, FPressing};
    // FPressing is true only while the stock control handles a press, so CNNotify can tell that a
    // selection change began with the mouse.
    if (press) FPressing = true;
    vcl::TPageControl::DefaultHandler(Message);
}

void TKelSkinPageControl::CreateWnd()
{
    vcl::TPageControl::CreateWnd();
    // The item size is a native setting, so it is sent again for each new window handle.
    SetItemSize(TabWidth(), ItemHeight());
}

void TKelSkinPageControl::CNNotify(TMessage& Message)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
    // In the designer, or without a header, the notification is left untouched.
    if (!hdr || Designing()) return;
    if (hdr->code == TCN_SELCHANGING) {
        // A result of 1 blocks the change unless CanChange allows it below.
        Message.Result = 1;
        int target = -1;
        if (FPressing) {
            POINT p;
            GetCursorPos(&p);
            const rtl::TPoint c = ScreenToClient(p);
            // The cursor point has the tab offset removed, the same way DefaultHandler does, to
            // find the tab under the press.
            target = IndexOfTabAt(c.X - FTabsOffset->X(), c.Y - FTabsOffset->Y());
        }
        if (target < 0) target = int(Perform(TCM_GETPENDINGSEL));
        // If no page matches the target, FNewTabSheet keeps its previous value.
        if (vcl::TTabSheet* page = PageOfTab(target)) FNewTabSheet = page;
        if (CanChange()) Message.Result = 0;
    } else if (hdr->code == TCN_SELCHANGE) {
        Change();
    }
}

void TKelSkinPageControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case vcl::CN_NOTIFY: CNNotify(Message); break;
    case vcl::CM_DIALOGKEY: {
        const bool inside = HandleAllocated() && (Focused() || IsChild(Handle(), GetFocus()));
        // This handles Ctrl+Tab, or Ctrl+Shift+Tab to go backward, while focus is on the control
        // or inside it. A negative GetKeyState means the key is held.
        if (inside && Message.WParam == WPARAM(VK_TAB) && GetKeyState(VK_CONTROL) < 0) {
            const bool forward = GetKeyState(VK_SHIFT) >= 0;
            // The target is recorded before SelectNextPage, so CanChange sees it when the change
            // is requested.
            FNewTabSheet = FindNextPage(ActivePage(), forward, true);
            SelectNextPage(forward, true);
            Message.Result = 1;
            return;
        }
        vcl::TPageControl::Dispatch(Message);
        break;
    }
    case vcl::CM_MOUSELEAVE:
        vcl::TPageControl::Dispatch(Message);
        // The point (-1, -1) matches no tab, so the hot tab is cleared. This happens only when
        // LParam is 0.
        if (!FHideTabs && Message.LParam == 0) UpdateHotTab(-1, -1, false);
        break;
    case KM_REFRESH: Invalidate(); break;
    case TCM_SETCURSEL:
        vcl::TPageControl::Dispatch(Message);
        if (!Designing()) Invalidate();
        break;
    case WM_ERASEBKGND:
        if (Designing() && Message.WParam) {
            const RECT r = ClientRect();
            const HBRUSH brush = CreateSolidBrush(vcl::ColorToRGB(Color()));
            FillRect(reinterpret_cast<HDC>(Message.WParam), &r, brush);
            DeleteObject(brush);
        }
        // Outside the designer the paint handler covers the whole control, so erasing is skipped.
        // In the designer the color is filled when a DC is given.
        Message.Result = 1;
        break;
    case WM_PAINT: PaintMessage(*this, Message, [this](HDC dc) { Paint(dc); }); break;
    case WM_SIZE:
        vcl::TPageControl::Dispatch(Message);
        // The background cache follows the new size, and auto-width tabs are resized to share the
        // new width.
        FBgBit.SetSize(std::max(0, Width()), std::max(0, Height()));
        FBgValid = false;
        if (FTabWidthAutoSize) SetItemSize(TabWidth(), ItemHeight());
        break;
    default: vcl::TPageControl::Dispatch(Message); break;
    }
}

// ---- TKelSkinCustomTabSheet -------------------------------------------------------------

TKelSkinCustomTabSheet::TKelSkinCustomTabSheet(vcl::TComponent* AOwner) : vcl::TTabSheet(AOwner)
{
    FParentBg.SetDrawMode(gr32::dmOpaque);
    RegisterBackgroundProvider(&TabsBackground);
    if (!Designing()) {
        KelWinControlHelper()->Items().Add(static_cast<vcl::TWinControl*>(this));
        FRegistered = true;
    }
}

TKelSkinCustomTabSheet::~TKelSkinCustomTabSheet()
{
    if (FRegistered) KelWinControlHelper()->Items().Remove(static_cast<vcl::TWinControl*>(this));
    BeforeDestruction();
}

void TKelSkinCustomTabSheet::CreateParams(vcl::TCreateParams& Params)
{
    vcl::TTabSheet::CreateParams(Params);
    // Without these styles a resize does not repaint the whole sheet by itself.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TKelSkinCustomTabSheet::SetAlpha(uint8_t Value)
{
    if (FAlpha == Value) return;
    FAlpha = Value;
    Invalidate();
}

void TKelSkinCustomTabSheet::SetColor(vcl::TColor Value)
{
    // There is no equality check, so every assignment repaints.
    FColor = Value;
    Invalidate();
}

void TKelSkinCustomTabSheet::SetTabNormalImage(const TKelResID& Value)
{
    if (FTabNormalImage == Value) return;
    FTabNormalImage = Value;
    Invalidate();
}

void TKelSkinCustomTabSheet::SetTabDownImage(const TKelResID& Value)
{
    if (FTabDownImage == Value) return;
    FTabDownImage = Value;
    Invalidate();
}

void TKelSkinCustomTabSheet::SetTabHotImage(const TKelResID& Value)
{
    if (FTabHotImage == Value) return;
    FTabHotImage = Value;
    Invalidate();
}

void TKelSkinCustomTabSheet::UpdateParentBackground()
{
    // FBgBitmap takes the sheet's size and FParentBg the page control's. With no page control,
    // FParentBg keeps its old size.
    vcl::TPageControl* pages = PageControl();
    FBgBitmap.SetSize(std::max(0, Width()), std::max(0, Height()));
    if (pages) FParentBg.SetSize(std::max(0, pages->Width()), std::max(0, pages->Height()));
    if (Designing()) return;
    auto* skinned = dynamic_cast<TKelSkinPageControl*>(pages);
    // The parent picture is used only when the sheet is not fully opaque and its page control is
    // skinned and transparent. Otherwise the fill is FColor.
    if (FAlpha != 255 && skinned && skinned->Transparent()) skinned->BackgroundPicture()->DrawTo(FParentBg);
    else FParentBg.Clear(gr32::Color32(FColor));
}

void TKelSkinCustomTabSheet::BuildPicture()
{
    // FParentBg is in page-control coordinates, so it is shifted by the sheet's position. For a
    // sheet at (3, 30), parent pixel (3, 30) lands at (0, 0).
    FParentBg.DrawTo(FBgBitmap, -Left(), -Top());
    // The tint as AlphaFillRect mixes it (Color over every pixel at constant opacity
    // Alpha, the one blend formula), done on the picture's rows without a device
    // context; the picture stays opaque.
    FBgBitmap.FillRectTS(FBgBitmap.ClipRect(), gr32::SetAlpha(gr32::Color32(FColor), FAlpha));
    MakeOpaque(FBgBitmap);
}

gr32::TBitmap32* TKelSkinCustomTabSheet::BackgroundPicture()
{
    // A width of 0 means the picture has not been built yet. Once built, it is reused until
    // PaintSheet rebuilds it.
    if (FBgBitmap.Width() == 0) {
        UpdateParentBackground();
        if (!FBgBitmap.Empty()) BuildPicture();
    }
    return &FBgBitmap;
}

void TKelSkinCustomTabSheet::PaintSheet(HDC DC)
{
    if (Width() <= 0 || Height() <= 0 || !Parent()) return;
    // The picture is rebuilt on every paint, so color, alpha and parent changes show up at once.
    UpdateParentBackground();
    BuildPicture();
    // The frame covers the left, right and bottom edges; the top edge gets no line.
    if (FFrameVisible) {
        const gr32::TColor32 frame = gr32::Color32(FFrameColor);
        const int w = Width(), h = Height();
        FBgBitmap.VertLineS(0, 0, h, frame);
        FBgBitmap.VertLineS(w - 1, 0, h, frame);
        FBgBitmap.HorzLineS(0, h - 1, w, frame);
    }
    CopyToDC(FBgBitmap, DC);
}

void TKelSkinCustomTabSheet::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case KM_REFRESH:
        if (!Designing()) {
            // Clearing the flag lets Change refresh the sheet again on a later activation.
            FUpdateChanged = false;
            RefreshBackground();
        }
        break;
    case WM_ERASEBKGND:
        if (Designing()) vcl::TTabSheet::Dispatch(Message);
        else Message.Result = 1;
        break;
    case WM_PAINT:
        if (ComponentState().Contains(vcl::csDestroying)) break;
        PaintMessage(*this, Message, [this](HDC dc) {
            PaintSheet(dc);
            // Graphic child controls are painted onto the same DC after the sheet.
            PaintControls(dc, nullptr);
        });
        break;
    case WM_SIZE:
        vcl::TTabSheet::Dispatch(Message);
        if (FFrameVisible && vcl::Edition() == vcl::TEdition::KelSkinDemo) Invalidate();
        break;
    default: vcl::TTabSheet::Dispatch(Message); break;
    }
}

} // namespace kelskin
