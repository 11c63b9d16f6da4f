// The program's windows among other clients of the desktop: what another client or a
// window manager does to a window reaches the window system however it interleaves
// with the program's own requests, and the windows tell the window manager what it
// needs to manage them (size limits, names, class, kind).
#include "X11Fixture.h"
#include "platform/win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>

using namespace win;
using namespace testkit;
using x11test::X11Test;

TEST_F(X11Test, MovesByAnotherClientAreNeverLostAmongTheProgramsOwn)
{
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    // The program's move is sent to the server (Sync) but its answer is not read yet.
    auto program = [&](int x, int y) {
        SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        X().Sync();
    };
    auto other = [&](int x, int y) {
        XMoveWindow(Check(), xw, x, y);
        XSync(Check(), False);
    };
    auto same = [&] {
        RECT r{};
        return GetWindowRect(h, &r) && r == XGeometry(xw);
    };
    struct TCase {
        const char* What;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        {"back to a place the program asked for before",
         [&] {
             program(10, 10);
             PumpFor(20);
             program(20, 20);
             PumpFor(20);
             other(10, 10);
         }},
        {"while the program's moves are unanswered, to the first of them",
         [&] {
             program(30, 30);
             program(40, 40);
             other(30, 30);
         }},
        {"while the program's move is unanswered, elsewhere",
         [&] {
             program(50, 50);
             other(60, 60);
         }},
        {"away and back to where the window system has it",
         [&] {
             program(70, 70);
             other(80, 80);
             other(70, 70);
         }},
        {"before the program's next move", [&] {
             other(90, 90);
             program(95, 95);
         }},
        {"twice in a row, the second time to the program's earlier place", [&] {
             program(110, 110);
             PumpFor(20);
             other(120, 120);
             other(110, 110);
         }},
    };
    for (const TCase& c : cases) {
        c.Run();
        EXPECT_TRUE(PumpUntil(same)) << c.What;
        PumpFor(30);
        RECT r{};
        GetWindowRect(h, &r);
        EXPECT_EQ(r, XGeometry(xw)) << c.What;
    }
}

namespace {

struct TNormalHints {
    long Flags = 0;
    rtl::TSize Min, Max;
};

TNormalHints NormalHints(Display* d, Window w)
{
    XSizeHints h{};
    long supplied = 0;
    TNormalHints out;
    if (!XGetWMNormalHints(d, w, &h, &supplied)) return out;
    out.Flags = h.flags;
    if (h.flags & PMinSize) out.Min = {h.min_width, h.min_height};
    if (h.flags & PMaxSize) out.Max = {h.max_width, h.max_height};
    return out;
}

} // namespace

TEST_F(X11Test, SizeHintsCarryTheTrackingLimitsAndAProgramsPosition)
{
    int minWidth = 200;
    auto limits = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMinTrackSize = {minWidth, 150};
        mmi->ptMaxTrackSize = {600, 400};
        return 0;
    };
    HWND sizable = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_THICKFRAME | WS_VISIBLE).Bounds({40, 40, 340, 240}).Handler(limits));
    HWND fixed = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({400, 40, 520, 100}));
    Settle();
    const Window xs = XWin(sizable), xf = XWin(fixed);
    ASSERT_TRUE(xs && xf);
    // The limits are known once the window system has sized the window.
    SetWindowPos(sizable, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_EQ(XGeometry(xs), rtl::Rect(40, 40, 240, 190));

    struct TRow {
        Window W;
        rtl::TSize Min, Max;
    };
    auto check = [&](const TRow& row, const char* what) {
        const TNormalHints h = NormalHints(Check(), row.W);
        EXPECT_TRUE(h.Flags & PPosition) << what;
        EXPECT_FALSE(h.Flags & (USPosition | USSize)) << what << ": the user's flags are the user's";
        EXPECT_EQ(h.Min, row.Min) << what;
        EXPECT_EQ(h.Max, row.Max) << what;
    };
    check({xs, {200, 150}, {600, 400}}, "sizing frame");
    check({xf, {120, 60}, {120, 60}}, "no sizing frame");

    // New limits reach the hints when the window system next asks for them; a window
    // that keeps its size is held at its new one.
    minWidth = 250;
    SetWindowPos(sizable, nullptr, 0, 0, 120, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(fixed, nullptr, 0, 0, 150, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_EQ(XGeometry(xs), rtl::Rect(40, 40, 290, 190));
    check({xs, {250, 150}, {600, 400}}, "sizing frame, new limits");
    check({xf, {150, 70}, {150, 70}}, "no sizing frame, new size");

    // A resize by someone who ignores the hints ends at the limit all the same.
    XResizeWindow(Check(), xs, 50, 50);
    XSync(Check(), False);
    EXPECT_TRUE(PumpUntil([&] { return XGeometry(xs) == rtl::Rect(40, 40, 290, 190); }));
    RECT r{};
    GetWindowRect(sizable, &r);
    EXPECT_EQ(r, rtl::Rect(40, 40, 290, 190));
}
