// Update regions, WM_PAINT order, window DCs and their clipping, window regions.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

// Exercises painting on the emulated desktop: the order in which parent and children get WM_PAINT,
// clipping to the parent and by WS_CLIPCHILDREN and WS_CLIPSIBLINGS, hidden children, BeginPaint's
// erase and update area, ValidateRect and UpdateWindow, frame painting through a window DC, and
// window regions. Tests build windows through CreateTestWindow, where Fill gives each a solid
// colour, pump with ProcessMessages, then check logged messages or read screen pixels with
// EXPECT_PIXEL. FillClient draws through GetDC outside WM_PAINT, so the pixels it leaves show what
// that DC's clipping lets through.
class Painting : public TDesktopTest {};

constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF, Green = 0x00FF00, White = 0xFFFFFF;

// Fills the whole client rect with a temporary solid brush through GetDC, then frees the brush and
// releases the DC.
void FillClient(HWND h, uint32_t rgb)
{
    HDC dc = GetDC(h);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(Rgb(rgb));
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
}

} // namespace

TEST_F(Painting, ParentsPaintBeforeChildren)
{
    TMessageLog log;
    HWND parent = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}).Log(&log).Fill(Rgb(Red)));
    HWND child = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Bounds({10, 10, 60, 60}).Log(&log).Fill(Rgb(Blue)));
    HWND grandchild = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(child).Bounds({5, 5, 20, 20}).Log(&log).Fill(Rgb(Green)));
    ProcessMessages();
    log.Clear();
    InvalidateRect(grandchild, nullptr, TRUE);
    InvalidateRect(parent, nullptr, TRUE); // no WS_CLIPCHILDREN: the children are invalid too
    ProcessMessages();
    std::vector<HWND> order;
    for (const auto& e : log.Entries())
        if (e.Msg == WM_PAINT) order.push_back(e.Wnd);
    // The grandchild was invalidated first, yet painting still runs parent, child, grandchild.
    EXPECT_EQ(order, (std::vector<HWND>{parent, child, grandchild}));
    const auto screen = Screen();
    // (5,5) lies only in the parent, (12,12) in the child, and (16,16) in the grandchild, which
    // starts at screen (15,15).
    EXPECT_PIXEL(screen, 5, 5, Red, 0);
    EXPECT_PIXEL(screen, 12, 12, Blue, 0);
    EXPECT_PIXEL(screen, 16, 16, Green, 0);
}

TEST_F(Painting, ChildrenAreClippedToTheirParentAndByClipFlags)
{
    HWND parent = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}).Fill(Rgb(White)));
    // A child reaching past the parent's right edge: only its inside part paints.
    HWND child = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Bounds({80, 10, 140, 30}).Fill(Rgb(Blue)));
    ProcessMessages();
    EXPECT_PIXEL(Screen(), 90, 20, Blue, 0);
    // The parent's right edge is at x 100, so at x 110 the desktop colour shows instead of the
    // child's blue.
    EXPECT_PIXEL(Screen(), 110, 20, 0x3A6EA5, 0) << "the desktop shows past the parent";

    // Without WS_CLIPCHILDREN the parent's DC paints over its child, with it not.
    FillClient(parent, Red);
    EXPECT_PIXEL(Screen(), 90, 20, Red, 0);
    // After WS_CLIPCHILDREN is added, the child is refilled blue and the parent's green fill
    // leaves it alone.
    SetWindowLong(parent, GWL_STYLE, GetWindowLong(parent, GWL_STYLE) | WS_CLIPCHILDREN);
    FillClient(child, Blue);
    FillClient(parent, Green);
    EXPECT_PIXEL(Screen(), 90, 20, Blue, 0);
    EXPECT_PIXEL(Screen(), 50, 50, Green, 0);

    // Overlapping siblings: WS_CLIPSIBLINGS keeps a lower sibling off the upper one.
    HWND upper = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Bounds({10, 50, 40, 80}).Fill(Rgb(Blue)));
    HWND lower = CreateTestWindow(TWindowSpec()
                                      .Style(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)
                                      .Parent(parent)
                                      .Bounds({30, 50, 60, 80})
                                      .Fill(Rgb(Red)));
    ProcessMessages();
    // The overlap is x 30..40; upper is filled first, so (35,60) staying blue shows that lower's
    // DC, with WS_CLIPSIBLINGS, skips it.
    FillClient(upper, Blue);
    FillClient(lower, Red);
    EXPECT_PIXEL(Screen(), 35, 60, Blue, 0) << "the upper sibling keeps the overlap";
    EXPECT_PIXEL(Screen(), 45, 60, Red, 0);
}

TEST_F(Painting, HiddenChildrenGetNoPixelsAndNoPaint)
{
    TMessageLog log;
    HWND parent = CreateTestWindow(TWindowSpec().Fill(Rgb(White)));
    HWND child = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD).Parent(parent).Bounds({0, 0, 50, 50}).Log(&log).Fill(Rgb(Red)));
    ProcessMessages();
    // Invalidating and drawing into the hidden child neither queue WM_PAINT nor reach the screen.
    InvalidateRect(child, nullptr, TRUE);
    FillClient(child, Red);
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_PAINT), 0u);
    EXPECT_PIXEL(Screen(), 10, 10, White, 0);
    // SW_SHOWNA shows it, which brings exactly one WM_PAINT and puts the red fill on screen.
    ShowWindow(child, SW_SHOWNA);
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_PAINT), 1u);
    EXPECT_PIXEL(Screen(), 10, 10, Red, 0);
}

TEST_F(Painting, BeginPaintErasesAndReportsTheUpdateArea)
{
    TMessageLog log;
    PAINTSTRUCT seen;
    LRESULT eraseAnswer = 0;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}).Log(&log).Handler(
        [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // The handler's WM_ERASEBKGND answer; 0 means the background was not erased, so
            // BeginPaint reports fErase TRUE.
            if (m == WM_ERASEBKGND) return eraseAnswer;
            if (m != WM_PAINT) return std::nullopt;
            BeginPaint(w, &seen);
            EndPaint(w, &seen);
            return 0;
        }));
    ProcessMessages();
    log.Clear();
    RECT r{10, 20, 30, 40};
    InvalidateRect(h, &r, TRUE);
    ProcessMessages();
    // WM_ERASEBKGND is sent from inside BeginPaint, so it is logged after WM_PAINT.
    EXPECT_EQ(log.Messages(h), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // rcPaint equals the invalidated rect (10,20)-(30,40).
    EXPECT_EQ(seen.rcPaint, r);
    EXPECT_TRUE(seen.fErase) << "WM_ERASEBKGND answered 0";
    eraseAnswer = 1;
    InvalidateRect(h, &r, TRUE);
    ProcessMessages();
    EXPECT_FALSE(seen.fErase);
    log.Clear();
    // Invalidating with FALSE asks for no erase, so no WM_ERASEBKGND is sent.
    InvalidateRect(h, &r, FALSE);
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_ERASEBKGND), 0u);
    RECT u;
    EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
}

TEST_F(Painting, ValidateAndUpdateWindow)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Fill(Rgb(White)));
    ProcessMessages();
    log.Clear();
    InvalidateRect(h, nullptr, FALSE);
    // ValidateRect cancels the pending invalidation, so no paint follows.
    ValidateRect(h, nullptr);
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_PAINT), 0u);
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h); // sent at once, not queued
    EXPECT_EQ(log.Count(WM_PAINT), 1u);
    ProcessMessages();
    // The sent paint emptied the update region, so no second WM_PAINT is queued.
    EXPECT_EQ(log.Count(WM_PAINT), 1u);
}

TEST_F(Painting, RedrawWindowFrameSendsNcPaintAndWindowDcStartsAtTheFrame)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 160}).Log(&log).Handler(
        [](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            // lParam points at the window rect; shrinking it by 5 on every side gives the 100x60
            // window a 90x50 client area.
            if (m == WM_NCCALCSIZE && l) {
                // A 5-pixel frame on every side.
                RECT* r = reinterpret_cast<RECT*>(l);
                rtl::InflateRect(*r, -5, -5);
                return 0;
            }
            if (m == WM_NCPAINT) {
                // The window DC's origin is the window's top-left, so (0,0)-(100,60) covers both
                // frame and client.
                HDC dc = GetWindowDC(w);
                RECT all{0, 0, 100, 60};
                HBRUSH b = CreateSolidBrush(Rgb(0xFF0000));
                FillRect(dc, &all, b);
                DeleteObject(b);
                ReleaseDC(w, dc);
                return 0;
            }
            return std::nullopt;
        }).Fill(Rgb(0x0000FF)));
    ProcessMessages();
    RECT c;
    GetClientRect(h, &c);
    EXPECT_EQ(c, rtl::Rect(0, 0, 90, 50));
    log.Clear();
    // RDW_FRAME adds the frame to the update and RDW_UPDATENOW sends the paints before returning;
    // the log must show WM_PAINT followed by WM_NCPAINT.
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(log.HasSequence({WM_PAINT, WM_NCPAINT}));
    ProcessMessages(); // the client repaints over the red inside
    const auto s = Screen();
    // The frame is red at 100..104 and from 195 on; the client area spans 105..194 across and
    // 105..154 down, and is blue.
    EXPECT_PIXEL(s, 100, 100, 0xFF0000, 0);
    EXPECT_PIXEL(s, 104, 104, 0xFF0000, 0);
    EXPECT_PIXEL(s, 105, 105, 0x0000FF, 0);
    EXPECT_PIXEL(s, 194, 154, 0x0000FF, 0);
    EXPECT_PIXEL(s, 195, 155, 0xFF0000, 0);
    HDC dc = GetWindowDC(h);
    EXPECT_EQ(WindowFromDC(dc), h);
    POINT org;
    GetDCOrgEx(dc, &org);
    // The window DC's origin is the window's screen top-left (100,100), not the client's.
    EXPECT_EQ(org, (POINT{100, 100}));
    ReleaseDC(h, dc);
}

TEST_F(Painting, WindowRegionClipsShowingAndPainting)
{
    constexpr int W = 60, H = 40;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 100 + W, 100 + H}).Fill(Rgb(Red)));
    // Round-rect region with 4-pixel corners over W+1 by H+1; TRUE asks for a redraw.
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, W + 1, H + 1, 4, 4), TRUE);
    ProcessMessages();
    const auto s = Screen();
    EXPECT_PIXEL(s, 100, 100, 0x3A6EA5, 0) << "the corner pixel is cut off";
    EXPECT_PIXEL(s, 101, 100, Red, 0);
    EXPECT_PIXEL(s, 100, 101, Red, 0);
    EXPECT_PIXEL(s, 100 + W - 1, 100, 0x3A6EA5, 0);
    EXPECT_PIXEL(s, 100 + W - 1, 100 + H - 1, 0x3A6EA5, 0);
    EXPECT_PIXEL(s, 100 + W - 2, 100 + H - 1, Red, 0);
    // x 160 is one past the window, so the desktop shows there.
    EXPECT_PIXEL(s, 100 + W, 120, 0x3A6EA5, 0) << "no wider than the window";

    // GetWindowRgn copies it; the window DC cannot paint the cut corner.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn fills copy from the window's region; the rounded shape reports COMPLEXREGION,
    // and its bounding box comes out W by H.
    EXPECT_EQ(GetWindowRgn(h, copy), COMPLEXREGION);
    RECT box;
    GetRgnBox(copy, &box);
    EXPECT_EQ(box, rtl::Rect(0, 0, W, H));
    DeleteObject(copy);
    HDC dc = GetWindowDC(h);
    // Through the window DC, a pixel outside the region reads CLR_INVALID.
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_NE(GetPixel(dc, 1, 0), CLR_INVALID);
    ReleaseDC(h, dc);
}

TEST_F(Painting, SettingAnEqualRegionSchedulesNoRepaint)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Fill(Rgb(Red)));
    SetWindowRgn(h, CreateRectRgn(0, 0, 50, 50), TRUE);
    ProcessMessages();
    log.Clear();
    HRGN again = CreateRectRgn(0, 0, 50, 50);
    // An equal rect region: SetWindowRgn still returns 1 and takes ownership of it, yet schedules
    // no repaint.
    EXPECT_EQ(SetWindowRgn(h, again, TRUE), 1);
    EXPECT_FALSE(DeleteObject(again)) << "the system owns the region now";
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_PAINT) + log.Count(WM_NCPAINT), 0u);
    // A larger region brings one WM_PAINT.
    SetWindowRgn(h, CreateRectRgn(0, 0, 60, 60), TRUE);
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_PAINT), 1u);
}
