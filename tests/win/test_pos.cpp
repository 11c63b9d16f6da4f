// Position, size, z-order, showing and minimise/maximise.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

class Position : public TDesktopTest {};

std::vector<HWND> TopLevelOrder()
{
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

bool Topmost(HWND h) { return (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

} // namespace

TEST_F(Position, ZOrderBelowAWindowAndIntoTheTopmostBand)
{
    HWND a = CreateTestWindow(TWindowSpec());
    HWND b = CreateTestWindow(TWindowSpec());
    HWND c = CreateTestWindow(TWindowSpec());
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{c, b, a})) << "new windows start on top";

    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{b, a, c})) << "directly below a";

    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(Topmost(a));
    HWND d = CreateTestWindow(TWindowSpec());
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{a, d, b, c})) << "new windows stay below the topmost band";

    // Below a topmost window joins the band; HWND_TOP then stays inside it.
    constexpr UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(c, a, 0, 0, 0, 0, keep);
    EXPECT_TRUE(Topmost(c));
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{a, c, d, b}));
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, keep);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{a, c, b, d}));
    EXPECT_FALSE(Topmost(b));

    // Leaving the band: below a non-topmost window, HWND_NOTOPMOST, HWND_BOTTOM.
    SetWindowPos(a, d, 0, 0, 0, 0, keep);
    EXPECT_FALSE(Topmost(a));
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{c, b, d, a}));
    SetWindowPos(c, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    EXPECT_FALSE(Topmost(c));
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{c, b, d, a})) << "top of the non-topmost windows";
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, keep);
    EXPECT_EQ(TopLevelOrder().back(), c);

    // Without SWP_NOACTIVATE the window is activated, and so goes to the top of the band
    // hWndInsertAfter chose.
    ASSERT_NE(GetActiveWindow(), b);
    SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(TopLevelOrder().front(), b);
}

TEST_F(Position, OwnedWindowsStayAboveTheirOwner)
{
    HWND owner = CreateTestWindow(TWindowSpec());
    HWND owned = CreateTestWindow(TWindowSpec().Parent(owner));
    HWND other = CreateTestWindow(TWindowSpec());
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{other, owned, owner}));
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{owned, owner, other}));
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{other, owned, owner})) << "no lower than directly above its owner";
    // A topmost owner takes its owned windows into the band.
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(Topmost(owned));
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{owned, owner, other}));
}

TEST_F(Position, SetWindowPosMessagesAndWhatTheHandlersMayChange)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({10, 10, 110, 110}).Log(&log).Handler(
        [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_WINDOWPOSCHANGING) {
                auto* wp = reinterpret_cast<WINDOWPOS*>(l);
                if (!(wp->flags & SWP_NOSIZE)) wp->cx = std::min(wp->cx, 150); // caps the width
            }
            if (m == WM_NCCALCSIZE && w) {
                auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
                p->rgrc[0].Top += 20; // a 20-pixel caption
                return 0;
            }
            return std::nullopt;
        }));
    ProcessMessages();
    log.Clear();
    EXPECT_TRUE(SetWindowPos(h, nullptr, 30, 40, 400, 200, SWP_NOZORDER));
    EXPECT_TRUE(log.HasSequence({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT r, c;
    GetWindowRect(h, &r);
    GetClientRect(h, &c);
    EXPECT_EQ(r, rtl::Rect(30, 40, 180, 240));
    EXPECT_EQ(c, rtl::Rect(0, 0, 150, 180));
    const auto* size = log.Last(WM_SIZE);
    EXPECT_EQ(GET_X_LPARAM(size->LParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(size->LParam), 180);
    const auto* move = log.Last(WM_MOVE);
    EXPECT_EQ(GET_Y_LPARAM(move->LParam), 60) << "client origin";
    POINT p{0, 0};
    ClientToScreen(h, &p);
    EXPECT_EQ(p, (POINT{30, 60}));

    // A pure move sends no WM_NCCALCSIZE and no WM_SIZE.
    log.Clear();
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(log.Count(WM_NCCALCSIZE) + log.Count(WM_SIZE), 0u);
    EXPECT_EQ(log.Count(WM_MOVE), 1u);
    // SWP_NOSENDCHANGING skips the handler's veto.
    log.Clear();
    SetWindowPos(h, nullptr, 0, 0, 300, 50, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSENDCHANGING);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGING), 0u);
}

TEST_F(Position, ToleratesReentryFromItsOwnMessages)
{
    int nested = 0;
    HWND h = CreateTestWindow(TWindowSpec().Handler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGED && nested++ < 3) SetWindowPos(w, nullptr, 5 * nested, 0, 50, 50, SWP_NOZORDER);
        if (m == WM_SIZE) MoveWindow(w, 1, 2, 60, 60, TRUE); // a second level of re-entry
        return std::nullopt;
    }));
    EXPECT_TRUE(SetWindowPos(h, nullptr, 100, 100, 80, 80, SWP_NOZORDER));
    EXPECT_TRUE(IsWindow(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.Width(), 60);
    // A window destroyed from inside its own WM_WINDOWPOSCHANGING ends the call cleanly.
    HWND doomed = CreateTestWindow(TWindowSpec().Handler([](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGING) DestroyWindow(w);
        return std::nullopt;
    }));
    EXPECT_FALSE(SetWindowPos(doomed, nullptr, 0, 0, 10, 10, SWP_NOZORDER));
    EXPECT_FALSE(IsWindow(doomed));
}

// A restore that runs inside the minimise's own WM_WINDOWPOSCHANGING (a handler that
// lets pending messages run, a restore among them) stands: the window ends restored at
// its normal place (or maximised), not iconic and not at the minimised place.
TEST_F(Position, ARestoreInsideTheMinimiseStands)
{
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "normal");
        bool restoring = false;
        HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 250}).Handler(
            [&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                const auto* wp = reinterpret_cast<const WINDOWPOS*>(l);
                if (m == WM_WINDOWPOSCHANGING && IsIconic(w) && wp->x == -32000 && !restoring) {
                    restoring = true;
                    ShowWindow(w, SW_RESTORE);
                }
                return std::nullopt;
            }));
        if (maximized) ShowWindow(h, SW_MAXIMIZE);
        RECT before{};
        GetWindowRect(h, &before);
        const rtl::TRect expected = before;
        ShowWindow(h, SW_MINIMIZE);
        EXPECT_TRUE(restoring);
        EXPECT_FALSE(IsIconic(h));
        EXPECT_EQ(IsZoomed(h) != FALSE, maximized);
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(rtl::TRect(r), expected);
        ShowWindow(h, SW_RESTORE);
        GetWindowRect(h, &r);
        EXPECT_EQ(rtl::TRect(r), rtl::TRect(100, 100, 300, 250)) << "the normal place is kept";
        DestroyWindow(h);
    }
}

TEST_F(Position, MinimiseCarriesTheFullFlagSetOthersNever)
{
    std::vector<UINT> flags;
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec()
                                  .Style(WS_OVERLAPPEDWINDOW)
                                  .Bounds({100, 100, 400, 300})
                                  .Log(&log)
                                  .Handler([&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                                      if (m == WM_WINDOWPOSCHANGING)
                                          flags.push_back(reinterpret_cast<WINDOWPOS*>(l)->flags);
                                      return std::nullopt;
                                  }));
    constexpr UINT Minimise = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE;
    static_assert(Minimise == 0x170);
    auto step = [&](int cmd) {
        flags.clear();
        ShowWindow(h, cmd);
        EXPECT_EQ(flags.size(), 1u) << cmd;
        return flags.empty() ? 0u : flags.back();
    };
    EXPECT_NE(step(SW_SHOW) & Minimise, Minimise);
    log.Clear();
    EXPECT_EQ(step(SW_MINIMIZE) & Minimise, Minimise);
    EXPECT_TRUE(IsIconic(h) && !IsZoomed(h) && IsWindowVisible(h));
    EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_MINIMIZE);
    ASSERT_TRUE(log.Last(WM_SIZE));
    EXPECT_EQ(log.Last(WM_SIZE)->WParam, SIZE_MINIMIZED);
    EXPECT_NE(step(SW_RESTORE) & Minimise, Minimise);
    EXPECT_FALSE(IsIconic(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 100, 400, 300));
    EXPECT_NE(step(SW_MAXIMIZE) & Minimise, Minimise);
    EXPECT_TRUE(IsZoomed(h));
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(0, 0, 1280, 760)) << "the work area";
    EXPECT_EQ(log.Last(WM_SIZE)->WParam, SIZE_MAXIMIZED);
    // Minimised from maximised, a restore goes back to maximised, then to normal.
    step(SW_MINIMIZE);
    step(SW_RESTORE);
    EXPECT_TRUE(IsZoomed(h));
    step(SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(100, 100, 400, 300));
}

TEST_F(Position, ShowAndHideSendShowWindowFirst)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Log(&log));
    log.Clear();
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNA));
    EXPECT_TRUE(log.HasSequence({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(log.Entries().front().Msg, WM_SHOWWINDOW);
    EXPECT_EQ(log.Entries().front().WParam, WPARAM(TRUE));
    EXPECT_TRUE(IsWindowVisible(h));
    log.Clear();
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_EQ(log.Entries().front().Msg, WM_SHOWWINDOW);
    EXPECT_EQ(log.Entries().front().WParam, WPARAM(FALSE));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(ShowWindow(h, SW_HIDE));
}

TEST_F(Position, CoordinateMappingThroughChildren)
{
    HWND top = CreateTestWindow(TWindowSpec().Bounds({100, 50, 400, 350}).Handler(
        [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_NCCALCSIZE && l) {
                rtl::InflateRect(*reinterpret_cast<RECT*>(l), -4, -4);
                return 0;
            }
            return std::nullopt;
        }));
    HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(top).Bounds({10, 20, 110, 120}));
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r, rtl::Rect(114, 74, 214, 174));
    POINT pts[2] = {{0, 0}, {5, 5}};
    MapWindowPoints(child, top, pts, 2);
    EXPECT_EQ(pts[0], (POINT{10, 20}));
    EXPECT_EQ(pts[1], (POINT{15, 25}));
    POINT s{120, 80};
    ScreenToClient(child, &s);
    EXPECT_EQ(s, (POINT{6, 6}));
    RECT m{0, 0, 10, 10};
    MapWindowRect(child, nullptr, &m);
    EXPECT_EQ(m, rtl::Rect(114, 74, 124, 84));
}

TEST_F(Position, WindowFromPointRespectsRegionsVisibilityAndChildren)
{
    HWND back = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}));
    HWND front = CreateTestWindow(TWindowSpec().Bounds({50, 50, 150, 150}));
    HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(front).Bounds({10, 10, 40, 40}));
    HWND disabled = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE | WS_DISABLED).Parent(front).Bounds({50, 50, 90, 90}));
    SetWindowRgn(front, CreateRectRgn(0, 0, 80, 80), FALSE);
    struct Case { POINT p; HWND want; };
    const Case cases[] = {
        {{10, 10}, back},      {{70, 70}, child}, {{55, 55}, front}, {{140, 140}, back} /* outside the region */,
        {{110, 110}, front} /* the disabled child's parent */,    {{500, 500}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowFromPoint(c.p), c.want) << c.p.X << "," << c.p.Y;
    (void)disabled;
    ShowWindow(front, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({70, 70}), back);
    EXPECT_EQ(ChildWindowFromPoint(back, {5, 5}), back);
}
