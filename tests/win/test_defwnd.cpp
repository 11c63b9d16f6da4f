// The default window procedure: standard frame, hit codes, cursors, the move and
// size modes, minimise / maximise / restore and the tracking limits.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

class DefProc : public TDesktopTest {};

// WS_VISIBLE shows each window at creation, and WS_OVERLAPPEDWINDOW gives it the caption, sizing
// border, system menu and minimise and maximise buttons that the hit, drag and caption tests below
// rely on.
constexpr DWORD Overlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

// Standard frame sizes with the default metrics.
constexpr int Frame = 4;    // SM_CXFRAME
// With Frame, this places the caption band of a window at top 100 between y 104 and 122 and its
// client origin at (104, 123). The caption points (200, 110) and (200, 113) used below fall inside
// that band.
constexpr int Caption = 19; // SM_CYCAPTION

// This filter keeps only the mode's enter, step and exit messages, in order. Steps of WM_MOVING
// mark a move mode and steps of WM_SIZING mark a size mode.
const std::vector<UINT> SizeMoveMsgs = {WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING, WM_EXITSIZEMOVE};

} // namespace

TEST_F(DefProc, ClientAreaInsetByTheStandardFrameOfTheStyle)
{
    struct TCase {
        DWORD Style, ExStyle;
        // These fields hold frame thicknesses, not a rectangle. For WS_POPUP | WS_CAPTION, {3, 22,
        // 3, 3} puts the client at (103, 122) with a size of 194 x 125.
        RECT Insets; // left, top, right, bottom
    } cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
        {WS_POPUP | WS_THICKFRAME, 0, {4, 4, 4, 4}},
        {WS_POPUP | WS_CAPTION, 0, {3, 3 + Caption, 3, 3}},
        {WS_OVERLAPPEDWINDOW, 0, {Frame, Frame + Caption, Frame, Frame}},
        {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {Frame, Frame + 15, Frame, Frame}},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
        {WS_POPUP | WS_VSCROLL, 0, {0, 0, 17, 0}},
    };
    // Each case builds a fresh 200 x 150 window at (100, 100) and destroys it afterwards, so the
    // windows of earlier cases are gone before the next one is made.
    for (const auto& c : cases) {
        HWND h = CreateTestWindow(TWindowSpec().Style(c.Style).ExStyle(c.ExStyle).Bounds({100, 100, 300, 250}));
        RECT client;
        GetClientRect(h, &client);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        // The client point (0, 0) converted to the screen gives the client origin. The test
        // compares it with the window origin plus the left and top insets. std::hex prints the
        // failing style in hex.
        EXPECT_EQ(o, POINT(100 + c.Insets.Left, 100 + c.Insets.Top)) << std::hex << c.Style;
        EXPECT_EQ(client.Width(), 200 - c.Insets.Left - c.Insets.Right) << std::hex << c.Style;
        EXPECT_EQ(client.Height(), 150 - c.Insets.Top - c.Insets.Bottom) << std::hex << c.Style;
        DestroyWindow(h);
    }
}

TEST_F(DefProc, HitCodesOfTheStandardFrame)
{
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}));
    // These are the window's exclusive right and bottom edges. The points R - 1 and B - 1 are its
    // last pixels.
    const int R = 400, B = 300;
    struct TCase {
        POINT Pt;
        LRESULT Code;
    } cases[] = {
        {{200, 110}, HTCAPTION},       {{200, 200}, HTCLIENT},        {{101, 200}, HTLEFT},
        {{R - 2, 200}, HTRIGHT},       {{200, 101}, HTTOP},           {{200, B - 2}, HTBOTTOM},
        {{101, 101}, HTTOPLEFT},       {{R - 1, 101}, HTTOPRIGHT},    {{101, B - 1}, HTBOTTOMLEFT},
        {{R - 1, B - 1}, HTBOTTOMRIGHT}, {{R - 10, B - 2}, HTBOTTOMRIGHT}, {{R - 2, B - 10}, HTBOTTOMRIGHT},
        {{R - 10, 113}, HTCLOSE},      {{R - 28, 113}, HTMAXBUTTON},  {{R - 44, 113}, HTMINBUTTON},
        {{110, 113}, HTSYSMENU},       {{50, 50}, HTNOWHERE},
    };
    // WM_NCHITTEST takes screen coordinates packed into lParam. The corner cases at R - 10 and B -
    // 10 show that the corner zone reaches beyond the frame thickness along both edges. The button
    // cases show close, maximise and minimise laid out from right to left.
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.Pt.X, c.Pt.Y)), c.Code) << c.Pt.X << "," << c.Pt.Y;
    // A maximised window has no sizing border.
    ShowWindow(h, SW_MAXIMIZE);
    // The maximised window spans the work area from x 0, so x 1 lies on its left edge. There it
    // answers HTBORDER rather than HTLEFT.
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(1, 300)), HTBORDER);
}

TEST_F(DefProc, CursorShapesByHitCode)
{
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}));
    struct TCase {
        int Hit;
        LPCWSTR Shape;
    } cases[] = {
        {HTCLIENT, IDC_ARROW},       {HTLEFT, IDC_SIZEWE},         {HTRIGHT, IDC_SIZEWE},
        {HTTOP, IDC_SIZENS},         {HTBOTTOM, IDC_SIZENS},       {HTTOPLEFT, IDC_SIZENWSE},
        {HTBOTTOMRIGHT, IDC_SIZENWSE}, {HTTOPRIGHT, IDC_SIZENESW}, {HTBOTTOMLEFT, IDC_SIZENESW},
        {HTCAPTION, IDC_ARROW},      {HTCLOSE, IDC_ARROW},
    };
    for (const auto& c : cases) {
        // The wait cursor is set before every case, so a case cannot pass on a cursor left by the
        // case before it.
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // wParam names the window under the pointer, and lParam packs the hit code and the mouse
        // message. A TRUE result means the message was handled.
        EXPECT_TRUE(SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(c.Hit, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.Shape)) << c.Hit;
    }
    // The class cursor is what the client area gets.
    SetClassLong(h, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_IBEAM)));
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    // The class cursor is put back to the arrow. SetClassLong changes a class setting, not one of
    // h alone.
    SetClassLong(h, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_ARROW)));
}

TEST_F(DefProc, ChildForwardsSetCursorToItsParentFirst)
{
    TMessageLog log;
    bool parentTakesIt = true;
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    HWND parent = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Log(&log).Handler(
        [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Returning nullopt hands the message on, as the parent does when parentTakesIt is
            // off. Returning TRUE claims it after setting the hand cursor.
            if (m != WM_SETCURSOR || !parentTakesIt) return std::nullopt;
            SetCursor(hand);
            return TRUE;
        }));
    HWND child = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Bounds({10, 10, 60, 60}).Log(&log));
    // The cursor is cleared, so the hand seen at the end can come only from the parent's handler.
    SetCursor(nullptr);
    log.Clear();
    // The child sits 10 to 60 pixels into the frameless parent, which covers screen x and y 110 to
    // 160. The point (130, 130) is therefore over the child.
    Input().MoveTo(130, 130);
    RunFor(5);
    // Exactly two WM_SETCURSOR messages arrive across all windows. The first goes to the child,
    // and the second is its forward to the parent.
    EXPECT_EQ(log.Messages(nullptr, {WM_SETCURSOR}), (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR}));
    EXPECT_EQ(log.Entries()[static_cast<size_t>(log.IndexOf(WM_SETCURSOR))].Wnd, child);
    const auto* forwarded = log.Last(WM_SETCURSOR, parent);
    ASSERT_NE(forwarded, nullptr);
    EXPECT_EQ(forwarded->WParam, reinterpret_cast<WPARAM>(child)); // unchanged
    EXPECT_EQ(forwarded->LParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), hand);
    // A parent that lets it pass leaves the child's own cursor.
    parentTakesIt = false;
    // Moving by one pixel produces a fresh mouse move, which sends a new WM_SETCURSOR round.
    Input().MoveTo(131, 131);
    RunFor(5);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(DefProc, CaptionDragMovesTheWindowAndConsumesTheRelease)
{
    TMessageLog log;
    int timerTicks = 0;
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Log(&log).Handler(
        [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_TIMER) ++timerTicks;
            return std::nullopt;
        }));
    // A 10 ms timer on h counts WM_TIMER messages, which shows whether the queue keeps being
    // dispatched while the move mode runs.
    SetTimer(h, 1, 10, nullptr);
    log.Clear();
    // Two motions of (+30, +20) from the caption press add up to (60, 40). That moves the 300 x
    // 200 window from (100, 100) to (160, 140).
    Input().MoveTo(200, 110).Press().Wait(30).MoveTo(230, 130).Wait(30).MoveTo(260, 150).Wait(30).Release();
    RunFor(150);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(160, 140, 460, 340));
    EXPECT_EQ(log.Messages(h, SizeMoveMsgs),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}));
    const auto* sc = log.Last(WM_SYSCOMMAND, h);
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->WParam, 0xF012u);
    EXPECT_EQ(sc->LParam, MAKELPARAM(200, 110));
    // The mode takes the release itself, so neither button-up message reaches h.
    EXPECT_EQ(log.Count(WM_NCLBUTTONUP, h) + log.Count(WM_LBUTTONUP, h), 0u);
    EXPECT_GE(timerTicks, 5); // the mode runs on the message queue
    EXPECT_EQ(GetCapture(), nullptr);
}

// The drag measures from the press, not from where the pointer is when the mode starts:
// a window manager may pass the press on late, and a form may pump messages before it
// lets the press through, so the first motion is often gone by then. The window catches
// up with the pointer at once, before its next move.
TEST_F(DefProc, CaptionDragMeasuresFromThePressWhenThePointerMovedBeforeTheModeStarted)
{
    struct TCase {
        const char* Name;
        bool Pump;        // the press handler dispatches what is queued first
        bool SendCommand; // the press handler sends SC_MOVE with no point (lParam 0)
    };
    const TCase cases[] = {
        {"pumps, then the default procedure", true, false},
        {"sends the command with no point", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<RECT> moves; // where each step of the mode puts the window
        HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Handler(
            [&](HWND hw, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                // Every proposed rectangle is recorded before anything else happens, including the
                // steps of a mode that the handler itself starts.
                if (m == WM_MOVING) moves.push_back(*reinterpret_cast<RECT*>(l));
                if (m != WM_NCLBUTTONDOWN || w != HTCAPTION) return std::nullopt;
                // Dispatching what is queued runs the first motion, to (230, 130), before the mode
                // begins. The pointer has therefore already moved when the mode starts.
                if (c.Pump) {
                    MSG msg;
                    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
                }
                if (!c.SendCommand) return std::nullopt;
                // lParam 0 carries no point, so the mode must find the press position by itself.
                // Returning 0 keeps the default procedure from handling the press a second time.
                SendMessage(hw, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
                return 0;
            }));
        // No Wait follows Press, so the first motion is queued together with the press.
        Input().MoveTo(200, 110).Press().MoveTo(230, 130).Wait(30).MoveTo(260, 150).Wait(30).Release();
        RunFor(150);
        // The first step is the catch-up: the press at (200, 110) and the pointer at (230, 130)
        // give an offset of (30, 20). The second step adds another (30, 20).
        EXPECT_EQ(moves, (std::vector<RECT>{rtl::Rect(130, 120, 430, 320), rtl::Rect(160, 140, 460, 340)}));
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r, rtl::Rect(160, 140, 460, 340));
        DestroyWindow(h);
    }
}

TEST_F(DefProc, MovingHandlerMayChangeThePlaceAndRefusingTheCommandKeepsStill)
{
    bool refuse = false;
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Handler(
        [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            // Returning 0 for the caption move command without passing it on keeps any move mode
            // from starting.
            if (m == WM_SYSCOMMAND && w == 0xF012 && refuse) return 0;
            if (m == WM_MOVING) {
                auto* r = reinterpret_cast<RECT*>(l);
                // The offset (37, 62) proposes a left of 137 and a top of 162, which snap to 100
                // and 150. The expected result keeps the size of 300 x 200 and ignores the
                // 10-pixel width.
                r->Left = r->Left / 50 * 50; // snap to a 50-pixel grid, with a wrong width
                r->Top = r->Top / 50 * 50;
                r->Right = r->Left + 10;
            }
            return std::nullopt;
        }));
    Input().MoveTo(200, 110).Press().Wait(10).MoveTo(237, 172).Wait(10).Release();
    RunFor(50);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 150, 400, 350)); // left and top taken, the size kept
    refuse = true;
    // The press at y 160 lands in the caption of the moved window, whose band now runs from 154 to
    // 172.
    Input().MoveTo(200, 160).Press().Wait(10).MoveTo(300, 260).Wait(10).Release();
    RunFor(50);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 150, 400, 350));
}

TEST_F(DefProc, ResizeFromTheCornerStopsAtTheMinimumTrackingSize)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Log(&log));
    log.Clear();
    // The press at (398, 298) is inside the bottom-right corner. The drag first grows the window,
    // then asks for a size far below the minimum at (0, 0).
    Input().MoveTo(398, 298).Press().Wait(10).MoveTo(448, 318).Wait(10).MoveTo(0, 0).Wait(10).Release();
    RunFor(50);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Bounds(100, 100, GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)));
    // The size command adds the WMSZ_ edge code to SC_SIZE. The same code then arrives as the
    // WM_SIZING wParam.
    EXPECT_EQ(log.Last(WM_SYSCOMMAND, h)->WParam, SC_SIZE + WMSZ_BOTTOMRIGHT);
    EXPECT_EQ(log.Messages(h, SizeMoveMsgs),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZING, WM_SIZING, WM_EXITSIZEMOVE}));
    EXPECT_EQ(log.Last(WM_SIZING, h)->WParam, WMSZ_BOTTOMRIGHT);
    // WM_GETMINMAXINFO is asked once when the mode starts (the rest come from SetWindowPos).
    const int start = log.IndexOf(WM_ENTERSIZEMOVE, h);
    // The first WM_GETMINMAXINFO in the log comes before the mode's enter message.
    EXPECT_LT(log.IndexOf(WM_GETMINMAXINFO, h), start);
}

TEST_F(DefProc, ResizeFromTheLeftHonoursTheWindowsOwnLimits)
{
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Handler(
        [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_GETMINMAXINFO) {
                auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
                mmi->ptMinTrackSize = {250, 150};
                mmi->ptMaxTrackSize = {350, 400};
            }
            return std::nullopt;
        }));
    // The press at x 101 is on the left border. Dragging to x 0 would make the window 400 wide, so
    // the 350 limit holds the left edge at 50.
    Input().MoveTo(101, 200).Press().Wait(10).MoveTo(0, 200).Wait(10).Release();
    RunFor(30);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(50, 100, 400, 300)); // at most 350 wide, the right edge fixed
    // The left edge is now at 50, so the press at x 51 is again on the border. A 100-pixel width
    // is raised to the 250 minimum, which puts the left edge at 150.
    Input().MoveTo(51, 200).Press().Wait(10).MoveTo(300, 200).Wait(10).Release();
    RunFor(30);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(150, 100, 400, 300));
    // Programmatic sizes of a sizing window are clamped as well; a plain popup's are not.
    SetWindowPos(h, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.Width(), 250);
    EXPECT_EQ(r.Height(), 150);
    // This popup has no sizing frame, so SetWindowPos gives it exactly 10 x 10.
    HWND popup = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}));
    SetWindowPos(popup, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.Width(), 10);
}

TEST_F(DefProc, MaximiseFillsTheWorkAreaAndRestoreBringsBackTheRectangle)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Log(&log));
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(0, 0, 1280, 760));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_GE(log.Count(WM_GETMINMAXINFO, h), 1u);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 100, 400, 300));
    // Minimised from maximised, restore goes back to maximised, then to normal.
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE | 0x0002, 0); // the low nibble is ignored
    EXPECT_TRUE(IsIconic(h));
    // The first restore returns the window from minimised to maximised. Only the second restore
    // brings back the normal rectangle.
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(h));
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 100, 400, 300));
}

TEST_F(DefProc, MaximisedSizeComesFromMinMaxInfoWithinTheTrackingLimits)
{
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Handler(
        [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_GETMINMAXINFO) {
                auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
                EXPECT_EQ(mmi->ptMaxSize, POINT(1280, 760));
                mmi->ptMaxPosition = {10, 20};
                mmi->ptMaxSize = {2000, 500};
                mmi->ptMaxTrackSize = {900, 900};
            }
            return std::nullopt;
        }));
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RECT r;
    GetWindowRect(h, &r);
    // The position comes from ptMaxPosition. The width of 2000 is cut to the 900 track limit, and
    // the height of 500 already fits.
    EXPECT_EQ(r, rtl::Bounds(10, 20, 900, 500));
}

TEST_F(DefProc, CaptionDoubleClickMaximisesAfterAMoveModeThatDidNotMove)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Log(&log));
    log.Clear();
    // The first press starts a move mode that ends without motion, and the mode takes its release.
    // The second press, 100 ms later, arrives as WM_NCLBUTTONDBLCLK.
    Input().Click(200, 110).Wait(100).Click(200, 110);
    RunFor(200);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(log.Messages(h, {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, WM_ENTERSIZEMOVE,
                               WM_EXITSIZEMOVE, WM_MOVING}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_NCLBUTTONDBLCLK}));
    // The last release lands in the client area of the maximised window.
    EXPECT_EQ(log.Last(WM_LBUTTONUP, h)->LParam, MAKELPARAM(200 - Frame, 110 - Frame - Caption));
    EXPECT_EQ(log.Last(WM_SYSCOMMAND, h)->WParam, SC_MAXIMIZE);
    // Once more: the caption of a maximised window restores it.
    Input().Wait(1000).Click(200, 10).Wait(100).Click(200, 10);
    RunFor(1300);
    EXPECT_FALSE(IsZoomed(h));
}

TEST_F(DefProc, CancelModeEndsAMoveAndCloseDestroys)
{
    TMessageLog log;
    HWND h = nullptr;
    h = CreateTestWindow(TWindowSpec().Style(Overlapped).Bounds({100, 100, 400, 300}).Log(&log).Handler(
        [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_TIMER) {
                // The timer is killed first, so the cancel is sent once.
                KillTimer(h, 1);
                SendMessage(h, WM_CANCELMODE, 0, 0);
            }
            return std::nullopt;
        }));
    // Only the motion to x 210 comes before the 50 ms timer cancels the mode. The later move to x
    // 300 and the release find no mode running.
    Input().MoveTo(200, 110).Press().Wait(10).MoveTo(210, 110).Wait(100).MoveTo(300, 110).Wait(10).Release();
    SetTimer(h, 1, 50, nullptr);
    RunFor(200);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.Left, 110); // the move ended at the cancel
    EXPECT_EQ(log.Count(WM_EXITSIZEMOVE, h), 1u);
    // SC_CLOSE makes the default procedure send WM_CLOSE, and handling that destroys the window.
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(log.Count(WM_CLOSE), 1u);
}

TEST_F(DefProc, CaptionOnlyForWindowsWithTheFullCaptionStyle)
{
    // This turns a COLORREF into the 0xRRGGBB form that EXPECT_PIXEL and Rgb use.
    auto rgb = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    HWND framed = CreateTestWindow(
        TWindowSpec().Style(Overlapped).Bounds({0, 0, 200, 100}).Title(u"Framed").Fill(Rgb(0xFFFFFF)));
    HWND bordered = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_BORDER | WS_VISIBLE).Bounds({300, 0, 500, 100}).Fill(Rgb(0x00FF00)));
    // Activating framed makes its caption draw in COLOR_ACTIVECAPTION.
    SetActiveWindow(framed);
    // Setting the text of a window without WS_CAPTION draws no caption, so the pixel at (450, 5)
    // keeps the green fill.
    SetWindowText(bordered, u"No caption here");
    SetWindowText(framed, u"Renamed");
    RunFor(10);
    const auto screen = Screen();
    EXPECT_PIXEL(screen, 100, Frame + 2, rgb(GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_PIXEL(screen, 100, 1, rgb(GetSysColor(COLOR_ACTIVEBORDER)), 0);
    // The pixel at x 300 is the left border of bordered, painted in COLOR_WINDOWFRAME.
    EXPECT_PIXEL(screen, 300, 50, rgb(GetSysColor(COLOR_WINDOWFRAME)), 0);
    EXPECT_PIXEL(screen, 450, 5, 0x00FF00, 0);
    EXPECT_PIXEL(screen, 100, Frame + Caption + 10, 0xFFFFFF, 0);
}
