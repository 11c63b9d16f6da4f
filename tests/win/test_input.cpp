// Mouse routing, capture, double clicks, mouse activation, leave tracking, the
// keyboard and its translation, focus and activation.
#include "tests/support/TestKit.h"

#include <functional>
#include <string>

using namespace win;
using namespace testkit;

namespace {

class MouseKeys : public TDesktopTest {};

// A handler answering one hit code everywhere.
THandler HitCode(int code)
{
    return [code](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST) return code;
        return std::nullopt;
    };
}

std::vector<UINT> Only(const TMessageLog& log, HWND h, std::vector<UINT> which)
{
    return log.Messages(h, which);
}

const std::vector<UINT> MouseMsgs = {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                     WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN,
                                     WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};

} // namespace

TEST_F(MouseKeys, ClientClickGoesThroughHitTestActivationAndCursorFirst)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Bounds({300, 300, 400, 400}));
    HWND b = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 200}).Log(&log));
    SetActiveWindow(a);
    log.Clear();
    Input().MoveTo(130, 140).Press().Release();
    RunFor(10);
    EXPECT_EQ(Only(log, b, MouseMsgs),
              (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_MOUSEACTIVATE, WM_SETCURSOR,
                                 WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONUP}));
    EXPECT_EQ(GetActiveWindow(), b);
    const auto* hit = log.Last(WM_NCHITTEST, b);
    EXPECT_EQ(hit->LParam, MAKELPARAM(130, 140)); // screen coordinates
    const auto* cur = log.Last(WM_SETCURSOR, b);
    EXPECT_EQ(cur->WParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(cur->LParam, MAKELPARAM(HTCLIENT, WM_LBUTTONUP));
    const auto* down = log.Last(WM_LBUTTONDOWN, b);
    EXPECT_EQ(down->LParam, MAKELPARAM(30, 40)); // client coordinates
    EXPECT_EQ(down->WParam, MK_LBUTTON);
    EXPECT_EQ(log.Last(WM_LBUTTONUP, b)->WParam, 0u);
    // Activation came between WM_MOUSEACTIVATE and the press.
    EXPECT_TRUE(log.HasSequence({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}, b));
    EXPECT_EQ(log.Last(WM_ACTIVATE, b)->WParam, WA_CLICKACTIVE);
}

TEST_F(MouseKeys, NonClientCodesGiveNonClientMessagesWithScreenPoints)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 200}).Log(&log).Handler(HitCode(HTBORDER)));
    HWND n = CreateTestWindow(TWindowSpec().Bounds({300, 100, 400, 200}).Log(&log).Handler(HitCode(HTNOWHERE)));
    Input().Click(110, 120).Click(310, 120);
    RunFor(10);
    const auto* down = log.Last(WM_NCLBUTTONDOWN, h);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->WParam, static_cast<WPARAM>(HTBORDER));
    EXPECT_EQ(down->LParam, MAKELPARAM(110, 120));
    EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(log.Last(WM_SETCURSOR, h)->LParam, MAKELPARAM(HTBORDER, WM_LBUTTONUP));
    // HTNOWHERE still reports the press, as non-client messages the default ignores.
    ASSERT_NE(log.Last(WM_NCLBUTTONDOWN, n), nullptr);
    EXPECT_EQ(log.Last(WM_NCLBUTTONDOWN, n)->WParam, static_cast<WPARAM>(HTNOWHERE));
    EXPECT_TRUE(IsWindow(n));
}

TEST_F(MouseKeys, TransparentHitPassesToTheWindowBelow)
{
    TMessageLog log;
    HWND parent = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Log(&log));
    HWND below = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Bounds({10, 10, 110, 110}).Log(&log));
    HWND glass = CreateTestWindow(TWindowSpec()
                                      .Style(WS_CHILD | WS_VISIBLE)
                                      .Parent(parent)
                                      .Bounds({0, 0, 60, 60})
                                      .Log(&log)
                                      .Handler(HitCode(HTTRANSPARENT)));
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    log.Clear();
    Input().Click(130, 130).Click(105, 105);
    RunFor(10);
    // Over both children: the sibling below gets it; over the glass alone: the parent.
    ASSERT_NE(log.Last(WM_LBUTTONDOWN, below), nullptr);
    EXPECT_EQ(log.Last(WM_LBUTTONDOWN, below)->LParam, MAKELPARAM(20, 20));
    ASSERT_NE(log.Last(WM_LBUTTONDOWN, parent), nullptr);
    EXPECT_EQ(log.Last(WM_LBUTTONDOWN, parent)->LParam, MAKELPARAM(5, 5));
    EXPECT_EQ(log.Count(WM_LBUTTONDOWN, glass), 0u);
    EXPECT_EQ(log.Count(WM_NCHITTEST, glass), 6u); // asked for every event of both clicks
}

TEST_F(MouseKeys, CaptureTakesEveryMouseMessageInItsCoordinates)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 200}).Log(&log));
    HWND b = CreateTestWindow(TWindowSpec().Bounds({300, 100, 400, 200}).Log(&log));
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    log.Clear();
    Input().MoveTo(350, 150).Press().Release();
    RunFor(10);
    EXPECT_EQ(Only(log, nullptr, MouseMsgs), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(log.Last(WM_MOUSEMOVE, a)->LParam, MAKELPARAM(250, 50));
    EXPECT_EQ(log.Count(WM_NCHITTEST, b), 0u);
    log.Clear();
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(log.Count(WM_CAPTURECHANGED), 1u);
    EXPECT_EQ(log.Last(WM_CAPTURECHANGED, a)->LParam, reinterpret_cast<LPARAM>(b));
    ReleaseCapture();
    EXPECT_EQ(log.Last(WM_CAPTURECHANGED, b)->LParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

// A window that goes out of sight, loses the activation or is disabled gives up the
// capture held by it or by one of its children (WM_CAPTURECHANGED), so the next click
// goes where the pointer is; a capture elsewhere stays. Disabling sends WM_CANCELMODE
// first, which ends only the disabled window's own capture.
TEST_F(MouseKeys, HidingMinimisingDeactivatingOrDisablingEndsTheCaptureInside)
{
    struct TCase {
        const char* What;
        std::function<void(HWND top, HWND other)> Act;
        bool ChildHolds;     // the capture is on a child of the top-level window
        bool Released;
    };
    const TCase cases[] = {
        {"hidden", [](HWND top, HWND) { ShowWindow(top, SW_HIDE); }, true, true},
        {"minimised", [](HWND top, HWND) { ShowWindow(top, SW_MINIMIZE); }, true, true},
        {"deactivated", [](HWND, HWND other) { SetActiveWindow(other); }, true, true},
        {"the application deactivated", [](HWND, HWND) { SetActiveWindow(nullptr); }, true, true},
        {"disabled", [](HWND top, HWND) { EnableWindow(top, FALSE); }, false, true},
        {"disabled, a child holds it", [](HWND top, HWND) { EnableWindow(top, FALSE); }, true, false},
        {"another window hidden", [](HWND, HWND other) { ShowWindow(other, SW_HIDE); }, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TMessageLog log;
        HWND top = CreateTestWindow(TWindowSpec().Style(WS_OVERLAPPEDWINDOW | WS_VISIBLE).Bounds({100, 100, 300, 300}).Log(&log));
        HWND child = CreateTestWindow(
            TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(top).Bounds({10, 10, 60, 60}).Log(&log));
        HWND other = CreateTestWindow(TWindowSpec().Style(WS_OVERLAPPEDWINDOW | WS_VISIBLE).Bounds({400, 100, 500, 200}));
        SetActiveWindow(top);
        const HWND holder = c.ChildHolds ? child : top;
        SetCapture(holder);
        log.Clear();
        c.Act(top, other);
        EXPECT_EQ(GetCapture(), c.Released ? nullptr : holder);
        EXPECT_EQ(log.Count(WM_CAPTURECHANGED, holder), c.Released ? 1u : 0u);
        if (std::string(c.What).rfind("disabled", 0) == 0) {
            EXPECT_EQ(log.Count(WM_CANCELMODE, top), 1u);
            EXPECT_LT(log.IndexOf(WM_CANCELMODE, top), log.IndexOf(WM_ENABLE, top));
        }
        ReleaseCapture();
        DestroyWindow(other);
        DestroyWindow(top);
    }
}

// The activation that moves (to another window of the program, or away from it when
// another program takes the foreground) ends what holds the mouse outside the window
// that now has it: after the old window heard it goes inactive, the capture window and
// every drop-down that shows (a list dropped from the active form) hear WM_CANCELMODE,
// and a capture still held outside is released. What the window activated holds (the
// drop-down that is itself activated, a drag inside it) stays.
TEST_F(MouseKeys, ActivationMovingAwayEndsWhatHoldsTheMouseOutsideTheNewWindow)
{
    enum TWho { Nobody, List, Third, InsideOther };
    struct TCase {
        const char* What;
        TWho Holds;         // who holds the capture before
        TWho Activated;     // Nobody: the application loses the activation
        bool ListCancelled;
        bool CaptureStays;
    };
    const TCase cases[] = {
        {"another program, the list holds the capture", List, Nobody, true, false},
        {"another program, the pointer over the list", Nobody, Nobody, true, false},
        {"another window of the program", List, InsideOther, true, false},
        {"another window, a third one holds the capture", Third, InsideOther, true, false},
        {"another window, a drag inside it", InsideOther, InsideOther, true, true},
        {"the list itself", List, List, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TMessageLog log;
        HWND form = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}).Log(&log));
        HWND list = CreateTestWindow(TWindowSpec()
                                         .Style(WS_POPUP)
                                         .ExStyle(WS_EX_NOACTIVATE | WS_EX_TOPMOST)
                                         .Bounds({120, 200, 300, 400})
                                         .Parent(form)
                                         .Log(&log));
        SetWindowDropDown(list, true);
        ShowWindow(list, SW_SHOWNOACTIVATE);
        HWND third = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({0, 500, 50, 550}).Log(&log));
        ShowWindow(third, SW_SHOWNOACTIVATE);
        HWND other = CreateTestWindow(TWindowSpec().Bounds({500, 100, 700, 300}).Log(&log));
        HWND inside =
            CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(other).Bounds({10, 10, 50, 50}).Log(&log));
        SetActiveWindow(form);
        const auto window = [&](TWho who) { return who == List ? list : who == Third ? third : who == InsideOther ? inside : nullptr; };
        const HWND holder = window(c.Holds);
        if (holder) SetCapture(holder);
        log.Clear();

        SetActiveWindow(c.Activated == InsideOther ? other : window(c.Activated));
        EXPECT_EQ(log.Count(WM_CANCELMODE, list), c.ListCancelled ? 1u : 0u);
        if (c.ListCancelled) {
            EXPECT_LT(log.IndexOf(WM_ACTIVATE, form), log.IndexOf(WM_CANCELMODE, list)) << "after the form went inactive";
        }
        if (holder) {
            EXPECT_EQ(GetCapture(), c.CaptureStays ? holder : nullptr);
            EXPECT_EQ(log.Count(WM_CAPTURECHANGED, holder), c.CaptureStays ? 0u : 1u);
            if (holder != list) {
                EXPECT_EQ(log.Count(WM_CANCELMODE, holder), c.CaptureStays ? 0u : 1u);
            }
        }
        ReleaseCapture();
        for (HWND h : {other, third, list, form}) DestroyWindow(h);
    }
}

// A drop-down that closes on the word that it goes inactive (hidden or destroyed as
// it hears WM_NCACTIVATE or WM_ACTIVATE, or on the WM_CANCELMODE that follows) hands
// the activation to nobody: it goes where it was going, to another window or out of the
// program, never back to the form the drop-down came from.
TEST_F(MouseKeys, ADropDownClosingAsItLosesTheActivationHandsItToNobody)
{
    struct TCase {
        const char* What;
        UINT On;
        bool Destroy;
    };
    const TCase closings[] = {
        {"hidden on WM_NCACTIVATE", WM_NCACTIVATE, false},
        {"destroyed on WM_ACTIVATE", WM_ACTIVATE, true},
        {"hidden on WM_CANCELMODE", WM_CANCELMODE, false},
    };
    for (const TCase& c : closings) {
        for (const bool toOther : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (toOther ? ", another window activated" : ", another program activated"));
            HWND chat = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}));
            HWND other = CreateTestWindow(TWindowSpec().Bounds({500, 100, 700, 300}));
            bool closing = false;
            HWND picker = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({150, 200, 300, 300}).Parent(chat).Handler(
                [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                    const bool deactivating = (m == WM_NCACTIVATE && !w) || (m == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) ||
                                              m == WM_CANCELMODE;
                    if (m != c.On || !deactivating || closing) return std::nullopt;
                    closing = true;
                    if (c.Destroy) DestroyWindow(h);
                    else ShowWindow(h, SW_HIDE);
                    return m == WM_NCACTIVATE ? std::optional<LRESULT>(TRUE) : std::optional<LRESULT>(0);
                }));
            SetActiveWindow(chat);
            ShowWindow(picker, SW_SHOW);
            SetWindowDropDown(picker, true);
            ASSERT_EQ(GetActiveWindow(), picker);

            SetActiveWindow(toOther ? other : nullptr);
            EXPECT_TRUE(closing);
            EXPECT_EQ(GetActiveWindow(), toOther ? other : nullptr);
            EXPECT_EQ(GetFocus(), toOther ? other : nullptr);
            if (IsWindow(picker)) DestroyWindow(picker);
            DestroyWindow(other);
            DestroyWindow(chat);
        }
    }
}

// A press outside every window of the program (on the bare desktop, or delivered by a
// display to none of the program's windows) while a drop-down shows and nothing holds
// the capture goes to the drop-down, in its client coordinates, without activating
// it: it closes on it as on a press its capture took. Its release follows; a motion
// outside goes nowhere, and without a drop-down (or with a disabled one) the press
// reaches nobody.
TEST_F(MouseKeys, APressOutsideTheProgramGoesToTheDropDownThatShows)
{
    TMessageLog log;
    HWND form = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}).Log(&log));
    HWND picker = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({150, 200, 300, 300}).Parent(form).Log(&log));
    SetActiveWindow(form);
    const std::vector<UINT> mouse = {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
    for (const bool delivered : {false, true}) {
        SCOPED_TRACE(delivered ? "delivered to none of the program's windows" : "the bare desktop");
        const auto pressOutside = [&] {
            Input().MoveTo(600, 500);
            if (delivered) Input().PressOn(nullptr).Release();
            else Input().Press().Release();
            RunFor(10);
        };
        ShowWindow(picker, SW_SHOWNOACTIVATE);
        log.Clear();
        pressOutside();
        EXPECT_EQ(log.Messages(nullptr, mouse).size(), 0u) << "not a drop-down yet";

        SetWindowDropDown(picker, true);
        log.Clear();
        pressOutside();
        EXPECT_EQ(log.Messages(nullptr, mouse), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
        ASSERT_NE(log.Last(WM_LBUTTONDOWN, picker), nullptr);
        EXPECT_EQ(log.Last(WM_LBUTTONDOWN, picker)->LParam, MAKELPARAM(450, 300));
        EXPECT_EQ(GetActiveWindow(), form);

        EnableWindow(picker, FALSE);
        log.Clear();
        pressOutside();
        EXPECT_EQ(log.Messages(nullptr, mouse).size(), 0u) << "disabled";
        EnableWindow(picker, TRUE);
        ShowWindow(picker, SW_HIDE);
        log.Clear();
        pressOutside();
        EXPECT_EQ(log.Messages(nullptr, mouse).size(), 0u) << "hidden";
        SetWindowDropDown(picker, false);
    }
}

TEST_F(MouseKeys, DoubleClicksByClassStyleTimeAndDistance)
{
    // Three clicks: the second Gap ms and Dx pixels after the first, the third 100 ms
    // after the second at the same place.
    struct TCase {
        const char* Name;
        UINT ClassStyle;
        uint64_t Gap;
        int Dx;
        UINT Second, Third;
    } cases[] = {
        {"in time", CS_DBLCLKS, 200, 0, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
        {"no class style", 0, 200, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
        {"too late", CS_DBLCLKS, GetDoubleClickTime() + 1, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"too far", CS_DBLCLKS, 200, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
        {"near enough", CS_DBLCLKS, 200, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
    };
    for (const auto& c : cases) {
        ResetDesktop();
        TMessageLog log;
        HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 200}).Log(&log).ClassStyle(c.ClassStyle));
        Input().Click(150, 150).Wait(c.Gap).Click(150 + c.Dx, 150).Wait(100).Click(150 + c.Dx, 150);
        RunFor(c.Gap + 200);
        EXPECT_EQ(log.Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
                  (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.Second, WM_LBUTTONUP, c.Third, WM_LBUTTONUP}))
            << c.Name;
    }
}

TEST_F(MouseKeys, NonClientDoubleClicksNeedNoClassStyle)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 200, 200}).Log(&log).Handler(HitCode(HTBORDER)));
    Input().Click(150, 150).Wait(100).Click(150, 150);
    RunFor(200);
    EXPECT_EQ(log.Messages(h, {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, WM_NCLBUTTONUP}));
}

TEST_F(MouseKeys, MouseActivationAnswersAndNoActivateWindows)
{
    struct TCase {
        LRESULT Answer;
        DWORD ExStyle;
        bool Activated;
        bool PressDelivered;
    } cases[] = {
        {MA_ACTIVATE, 0, true, true},
        {MA_NOACTIVATE, 0, false, true},
        {MA_ACTIVATEANDEAT, 0, true, false},
        {MA_NOACTIVATEANDEAT, 0, false, false},
        {MA_ACTIVATE, WS_EX_NOACTIVATE, false, true},
    };
    for (const auto& c : cases) {
        ResetDesktop();
        TMessageLog log;
        HWND other = CreateTestWindow(TWindowSpec().Bounds({300, 300, 400, 400}));
        HWND h = CreateTestWindow(TWindowSpec()
                                      .Bounds({100, 100, 200, 200})
                                      .ExStyle(c.ExStyle)
                                      .Style(WS_POPUP)
                                      .Log(&log)
                                      .Handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                          if (m == WM_MOUSEACTIVATE) return c.Answer;
                                          return std::nullopt;
                                      }));
        ShowWindow(h, SW_SHOWNA);
        SetActiveWindow(other);
        Input().Click(150, 150);
        RunFor(10);
        EXPECT_EQ(GetActiveWindow() == h, c.Activated) << c.Answer;
        EXPECT_EQ(log.Count(WM_LBUTTONDOWN, h) == 1, c.PressDelivered) << c.Answer;
        EXPECT_EQ(log.Count(WM_LBUTTONUP, h), 1u);
    }
}

TEST_F(MouseKeys, LeaveTrackingForClientAndNonClientAreas)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec()
                                  .Bounds({100, 100, 200, 200})
                                  .Log(&log)
                                  .Handler([](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                                      if (m == WM_NCHITTEST) // a 10-pixel band at the top is non-client
                                          return GET_Y_LPARAM(l) < 110 ? HTCAPTION : HTCLIENT;
                                      if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
                                          TRACKMOUSEEVENT t;
                                          t.dwFlags = TME_LEAVE | (m == WM_NCMOUSEMOVE ? TME_NONCLIENT : 0);
                                          t.hwndTrack = h;
                                          TrackMouseEvent(&t);
                                      }
                                      return std::nullopt;
                                  }));
    Input().MoveTo(150, 150).Wait(10).MoveTo(150, 105).Wait(10).MoveTo(150, 300);
    RunFor(50);
    EXPECT_EQ(log.Messages(h, {WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_MOUSELEAVE, WM_NCMOUSELEAVE}),
              (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE, WM_NCMOUSEMOVE, WM_NCMOUSELEAVE}));
    // Asking while the mouse is elsewhere reports the leave at once.
    log.Clear();
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = h;
    EXPECT_TRUE(TrackMouseEvent(&t));
    ProcessMessages();
    EXPECT_EQ(log.Count(WM_MOUSELEAVE, h), 1u);
}

TEST_F(MouseKeys, WheelGoesToTheFocusWindowAndUpToItsParent)
{
    TMessageLog log;
    HWND top = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Log(&log));
    HWND child =
        CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(top).Bounds({0, 0, 50, 50}).Log(&log));
    SetFocus(child);
    Input().MoveTo(250, 250).KeyDown(VK_SHIFT).Wheel(-240);
    RunFor(10);
    const auto* w = log.Last(WM_MOUSEWHEEL, child);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w->WParam), -240);
    EXPECT_EQ(LOWORD(w->WParam), MK_SHIFT);
    EXPECT_EQ(w->LParam, MAKELPARAM(250, 250));
    ASSERT_NE(log.Last(WM_MOUSEWHEEL, top), nullptr); // the default passes it up
}

// ---- Keyboard --------------------------------------------------------------------

namespace {

struct TKeyRun {
    TMessageLog Log;
    HWND Wnd = nullptr;
    std::vector<std::pair<UINT, WPARAM>> Chars() const
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const auto& e : Log.Entries())
            if (e.Msg == WM_CHAR || e.Msg == WM_SYSCHAR) out.push_back({e.Msg, e.WParam});
        return out;
    }
};

} // namespace

TEST_F(MouseKeys, KeyTranslationTable)
{
    using TChars = std::vector<std::pair<UINT, WPARAM>>;
    struct TCase {
        const char* Name;
        std::function<void(TInputScript&)> Script;
        TChars Want;
    } cases[] = {
        {"a", [](TInputScript& s) { s.Key('A'); }, {{WM_CHAR, 'a'}}},
        {"Shift+a", [](TInputScript& s) { s.KeyDown(VK_SHIFT).Key('A').KeyUp(VK_SHIFT); }, {{WM_CHAR, 'A'}}},
        {"Caps Lock a, Shift+a", [](TInputScript& s) { s.Key(VK_CAPITAL).Key('A').KeyDown(VK_LSHIFT).Key('A'); },
         {{WM_CHAR, 'A'}, {WM_CHAR, 'a'}}},
        {"Ctrl+C, Ctrl+Z", [](TInputScript& s) { s.KeyDown(VK_CONTROL).Key('C').Key('Z').KeyUp(VK_CONTROL); },
         {{WM_CHAR, 3}, {WM_CHAR, 26}}},
        {"Backspace Enter Esc Tab", [](TInputScript& s) { s.Key(VK_BACK).Key(VK_RETURN).Key(VK_ESCAPE).Key(VK_TAB); },
         {{WM_CHAR, 8}, {WM_CHAR, 13}, {WM_CHAR, 27}, {WM_CHAR, 9}}},
        {"Shift+1 and 1", [](TInputScript& s) { s.KeyDown(VK_SHIFT).Key('1').KeyUp(VK_SHIFT).Key('1'); },
         {{WM_CHAR, '!'}, {WM_CHAR, '1'}}},
        {"Alt+F", [](TInputScript& s) { s.KeyDown(VK_MENU).Key('F').KeyUp(VK_MENU); }, {{WM_SYSCHAR, 'f'}}},
        {"arrows give nothing", [](TInputScript& s) { s.Key(VK_LEFT).Key(VK_F1); }, {}},
        {"text outside the BMP", [](TInputScript& s) { s.Type(u"x\U0001F600"); },
         {{WM_CHAR, 'x'}, {WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}},
        // Keys a real display translated by its own layout: one character each, the
        // display's, whatever the US layout would give; nothing when it says nothing.
        {"display layout: a key typing é", [](TInputScript& s) { s.KeyDownTyping(0xDF, U'é').KeyUp(0xDF); },
         {{WM_CHAR, u'é'}}},
        {"display layout: Shift+2 typing \"", [](TInputScript& s) {
             s.KeyDown(VK_SHIFT).KeyDownTyping('2', U'"').KeyUp('2').KeyUp(VK_SHIFT);
         }, {{WM_CHAR, '"'}}},
        {"display layout: AltGr (Ctrl+Alt) + Q typing @", [](TInputScript& s) {
             s.KeyDown(VK_LCONTROL).KeyDown(VK_RMENU).KeyDownTyping('Q', U'@').KeyUp('Q').KeyUp(VK_RMENU).KeyUp(VK_LCONTROL);
         }, {{WM_CHAR, '@'}}},
        {"display layout: a key beyond the BMP", [](TInputScript& s) { s.KeyDownTyping(0xDF, U'\U0001F600'); },
         {{WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}},
        {"display layout: a key typing nothing", [](TInputScript& s) { s.KeyDownTyping('A', 0).KeyUp('A'); }, {}},
        // The server's word on the modifiers over the keys this program saw: an Alt
        // whose release went elsewhere, a Shift and a Caps Lock set elsewhere, and
        // AltGr, which the display reports as Ctrl+Alt.
        {"server: Alt released elsewhere", [](TInputScript& s) { s.KeyDown(VK_MENU).Modifiers(0).Key('S'); },
         {{WM_CHAR, 's'}}},
        {"server: Shift held", [](TInputScript& s) { s.Modifiers(display::modShift).Key('A'); }, {{WM_CHAR, 'A'}}},
        {"server: Caps Lock on, then off", [](TInputScript& s) {
             s.Modifiers(display::modCapsLock).Key('A').Modifiers(0).Key('A');
         }, {{WM_CHAR, 'A'}, {WM_CHAR, 'a'}}},
        {"server: AltGr held", [](TInputScript& s) {
             s.KeyDown(VK_LCONTROL).KeyDown(VK_RMENU).Modifiers(display::modControl | display::modAlt)
                 .KeyDownTyping('Q', U'@').KeyUp('Q').KeyUp(VK_RMENU).KeyUp(VK_LCONTROL);
         }, {{WM_CHAR, '@'}}},
    };
    for (const auto& c : cases) {
        ResetDesktop();
        TKeyRun run;
        run.Wnd = CreateTestWindow(TWindowSpec().Log(&run.Log));
        SetFocus(run.Wnd);
        auto script = Input();
        c.Script(script);
        RunFor(10);
        EXPECT_EQ(run.Chars(), c.Want) << c.Name;
    }
}

TEST_F(MouseKeys, KeyMessagesKeyDataAndKeyState)
{
    TMessageLog log;
    std::vector<short> shiftSeen;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN || m == WM_KEYUP) shiftSeen.push_back(GetKeyState(VK_SHIFT));
        return std::nullopt;
    }));
    SetFocus(h);
    log.Clear();
    Input().KeyDown(VK_LSHIFT).KeyDown('A').KeyDown('A').KeyUp('A').KeyUp(VK_LSHIFT).KeyDown(VK_MENU).Key('X').KeyUp(
        VK_MENU);
    RunFor(10);
    std::vector<TLoggedMessage> keys;
    for (const auto& e : log.Entries())
        if (e.Msg >= WM_KEYDOWN && e.Msg <= WM_SYSKEYUP && e.Msg != WM_CHAR && e.Msg != WM_SYSCHAR) keys.push_back(e);
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys[0].Msg, WM_KEYDOWN);
    EXPECT_EQ(keys[0].WParam, static_cast<WPARAM>(VK_SHIFT)); // the generic key, whichever side
    EXPECT_EQ(keys[1].WParam, 'A');
    EXPECT_EQ(keys[1].LParam & (1 << 30), 0);                  // first press
    EXPECT_NE(keys[2].LParam & (1 << 30), 0);                  // auto-repeat
    EXPECT_EQ(keys[3].Msg, WM_KEYUP);
    EXPECT_NE(static_cast<uint64_t>(keys[3].LParam) & (1u << 31), 0u);
    EXPECT_EQ(keys[5].Msg, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[6].Msg, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[6].WParam, 'X');
    EXPECT_NE(keys[6].LParam & (1 << 29), 0);                  // Alt held
    EXPECT_EQ(keys[7].Msg, WM_SYSKEYUP);
    EXPECT_EQ(keys[8].Msg, WM_SYSKEYUP);                       // Alt itself
    ASSERT_GE(shiftSeen.size(), 5u);
    EXPECT_LT(shiftSeen[1], 0);
    EXPECT_GE(shiftSeen[4], 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    Input().MoveTo(10, 10).Press(display::TMouseButton::Right);
    RunFor(5);
    EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

// The server's word on the modifiers sets GetKeyState and GetAsyncKeyState alike,
// sides with their generic key, and sends no key message.
TEST_F(MouseKeys, TheDisplaysWordOnTheModifiersSetsTheKeyStateSilently)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log));
    SetFocus(h);
    Input().KeyDown(VK_RMENU).KeyDown(VK_LCONTROL);
    RunFor(5);
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    log.Clear();
    Input().Modifiers(display::modShift | display::modNumLock);
    RunFor(5);
    for (const int vk : {VK_MENU, VK_RMENU, VK_LMENU, VK_CONTROL, VK_LCONTROL}) {
        EXPECT_GE(GetKeyState(vk), 0) << vk;
        EXPECT_GE(GetAsyncKeyState(vk), 0) << vk;
    }
    for (const int vk : {VK_SHIFT, VK_LSHIFT}) {
        EXPECT_LT(GetKeyState(vk), 0) << vk;
        EXPECT_LT(GetAsyncKeyState(vk), 0) << vk;
    }
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    EXPECT_TRUE(log.Entries().empty());
    // A modifier the server still has down keeps the side this program saw.
    Input().KeyDown(VK_RSHIFT).Modifiers(display::modShift);
    RunFor(5);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    Input().Modifiers(0);
    RunFor(5);
    EXPECT_GE(GetKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// ---- Focus and activation --------------------------------------------------------

TEST_F(MouseKeys, SetFocusSendsKillThenSetAndActivatesTheTopLevelWindow)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}).Log(&log));
    HWND b = CreateTestWindow(TWindowSpec().Bounds({200, 0, 300, 100}).Log(&log));
    HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(a).Bounds({0, 0, 10, 10}).Log(&log));
    HWND focusDuringKill = nullptr;
    SetActiveWindow(b);
    EXPECT_EQ(GetFocus(), b);
    log.Clear();
    EXPECT_EQ(SetFocus(child), b);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), a);
    // b loses the activation, a gains it, then the focus moves into a's child.
    EXPECT_TRUE(log.HasSequence({WM_NCACTIVATE, WM_ACTIVATE}, b));
    EXPECT_TRUE(log.HasSequence({WM_NCACTIVATE, WM_ACTIVATE}, a));
    const auto* kill = log.Last(WM_KILLFOCUS);
    const auto* set = log.Last(WM_SETFOCUS, child);
    ASSERT_TRUE(kill && set);
    EXPECT_EQ(set->WParam, reinterpret_cast<WPARAM>(kill->Wnd));
    EXPECT_EQ(kill->WParam, reinterpret_cast<WPARAM>(child));
    EXPECT_LT(log.IndexOf(WM_KILLFOCUS, kill->Wnd), log.IndexOf(WM_SETFOCUS, child));

    // Inside WM_KILLFOCUS the new window already has the focus; a bad window is refused.
    HWND other = CreateTestWindow(TWindowSpec()
                                      .Style(WS_CHILD | WS_VISIBLE)
                                      .Parent(a)
                                      .Bounds({20, 0, 30, 10})
                                      .Handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                          if (m == WM_KILLFOCUS) focusDuringKill = GetFocus();
                                          return std::nullopt;
                                      }));
    SetFocus(other);
    SetFocus(child);
    EXPECT_EQ(focusDuringKill, child);
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(0x999)), nullptr);
    EXPECT_EQ(GetFocus(), child);
    EnableWindow(other, FALSE);
    EXPECT_EQ(SetFocus(other), nullptr);
    EXPECT_EQ(GetFocus(), child);

    // A window inside a disabled top-level window (a form under a modal box) takes
    // neither the focus nor the activation from the box.
    EnableWindow(other, TRUE);
    SetActiveWindow(b);
    EnableWindow(a, FALSE);
    log.Clear();
    EXPECT_EQ(SetFocus(other), nullptr);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(log.Count(WM_ACTIVATE), 0u);
}

TEST_F(MouseKeys, ActivationMessagesAndTheApplicationBoundary)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({0, 0, 100, 100}).Log(&log));
    HWND b = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({200, 0, 300, 100}).Log(&log));
    ShowWindow(a, SW_SHOWNA);
    ShowWindow(b, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    log.Clear();
    SetActiveWindow(a);
    const std::vector<UINT> act = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP};
    EXPECT_EQ(log.Messages(a, act), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}));
    EXPECT_EQ(log.Messages(b, act), (std::vector<UINT>{WM_ACTIVATEAPP}));
    EXPECT_EQ(log.Last(WM_ACTIVATEAPP, b)->WParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(log.Last(WM_NCACTIVATE, a)->WParam, static_cast<WPARAM>(TRUE));
    log.Clear();
    EXPECT_EQ(SetForegroundWindow(b) ? GetForegroundWindow() : nullptr, b);
    EXPECT_EQ(log.Messages(nullptr, act), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATE}));
    EXPECT_EQ(log.Entries()[static_cast<size_t>(log.IndexOf(WM_NCACTIVATE, a))].WParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(LOWORD(log.Last(WM_ACTIVATE, a)->WParam), WA_INACTIVE);
    EXPECT_EQ(log.Last(WM_ACTIVATE, a)->LParam, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(log.Last(WM_ACTIVATE, b)->LParam, reinterpret_cast<LPARAM>(a));
    log.Clear();
    SetActiveWindow(nullptr); // another program takes the foreground
    EXPECT_EQ(log.Messages(b, act), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP}));
    EXPECT_EQ(log.Last(WM_ACTIVATEAPP, a)->WParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(MouseKeys, HidingOrDestroyingTheActiveWindowActivatesItsOwner)
{
    HWND owner = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}));
    HWND other = CreateTestWindow(TWindowSpec().Bounds({300, 0, 400, 100}));
    HWND dialog = CreateTestWindow(TWindowSpec().Bounds({50, 50, 150, 150}).Parent(owner));
    EXPECT_EQ(GetActiveWindow(), dialog);
    ShowWindow(dialog, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), other);
}

// A window whose owner cannot take the activation (hidden) gives it back, when it
// goes, to the window it took it from, not to the topmost one.
TEST_F(MouseKeys, HidingTheActiveWindowGivesTheActivationBackToTheWindowItCameFrom)
{
    HWND hiddenOwner = CreateTestWindow(TWindowSpec().Bounds({0, 0, 50, 50}));
    ShowWindow(hiddenOwner, SW_HIDE);
    HWND chat = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}));
    HWND topmost = CreateTestWindow(TWindowSpec().Bounds({300, 0, 400, 100}).ExStyle(WS_EX_TOPMOST));
    SetActiveWindow(chat);
    HWND picker = CreateTestWindow(TWindowSpec().Bounds({50, 50, 150, 150}).Parent(hiddenOwner));
    ASSERT_EQ(GetActiveWindow(), picker);
    ShowWindow(picker, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), chat);
    ShowWindow(picker, SW_SHOW);
    DestroyWindow(chat);
    ShowWindow(picker, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), topmost) << "without the window it came from: the topmost";
}

// Activating a window brings it to the top of its band, the windows it owns above it,
// whichever road activated it; one already on top is left where it is (no
// WM_WINDOWPOSCHANGING). A click where it overlaps the window it came over then goes
// to it.
TEST_F(MouseKeys, ActivationBringsTheWindowToTheTopWithItsOwnedWindows)
{
    TMessageLog log;
    HWND topmost = CreateTestWindow(TWindowSpec().Bounds({600, 0, 700, 100}).ExStyle(WS_EX_TOPMOST));
    HWND owner = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}).Log(&log));
    HWND owned = CreateTestWindow(TWindowSpec().Bounds({150, 150, 300, 300}).Parent(owner));
    HWND over = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 400}).Log(&log));
    auto order = [] {
        std::vector<HWND> out;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
        return out;
    };
    const std::vector<HWND> behind = {topmost, over, owned, owner};
    const std::vector<HWND> raised = {topmost, owned, owner, over};
    ASSERT_EQ(order(), behind);

    const std::pair<const char*, std::function<void()>> roads[] = {
        {"a click on what shows of it", [&] { Input().Click(50, 50); RunFor(10); }},
        {"a click on its caption", [&] { Input().Click(50, 3); RunFor(10); }},
        {"SetActiveWindow", [&] { SetActiveWindow(owner); }},
        {"SetForegroundWindow", [&] { SetForegroundWindow(owner); }},
        {"the display's focus",
         [&] { display::DispatchWindowEvent({display::TWindowEventKind::GotFocus, reinterpret_cast<uintptr_t>(owner), {}, {}}); }},
    };
    for (const auto& [what, activate] : roads) {
        SCOPED_TRACE(what);
        SetActiveWindow(over);
        ASSERT_EQ(order(), behind) << "the window it came over came back up";
        activate();
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_EQ(order(), raised);
        log.Clear();
        Input().Click(120, 120);
        RunFor(10);
        EXPECT_EQ(log.Count(WM_LBUTTONDOWN, owner), 1u);
        EXPECT_EQ(log.Count(WM_LBUTTONDOWN, over), 0u);
    }

    // Already on top: activated again without a move in the z-order.
    SetActiveWindow(nullptr);
    log.Clear();
    SetActiveWindow(owner);
    EXPECT_EQ(order(), raised);
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGING, owner), 0u);
    // The owned window activated comes up over its owner's band, the owner stays.
    SetActiveWindow(over);
    SetActiveWindow(owned);
    EXPECT_EQ(order(), (std::vector<HWND>{topmost, owned, over, owner}));
}

// A real display names the top-level window a press landed on: the press goes there
// (to its child under the point) whatever this z-order holds above it, to nobody when
// it landed on none of the program's windows or on a disabled one.
TEST_F(MouseKeys, APressGoesToTheWindowTheDisplayDeliveredItTo)
{
    TMessageLog log;
    HWND below = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}).Log(&log));
    HWND child = CreateTestWindow(
        TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(below).Bounds({100, 100, 150, 150}).Log(&log));
    HWND above = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Log(&log));
    const std::pair<HWND, HWND> cases[] = {{below, child}, {above, above}, {nullptr, nullptr}};
    for (const auto& [delivered, expected] : cases) {
        SCOPED_TRACE(delivered == below ? "below" : delivered == above ? "above" : "none");
        SetActiveWindow(above);
        log.Clear();
        Input().MoveTo(120, 120).PressOn(delivered).Release();
        RunFor(10);
        for (HWND h : {below, child, above})
            EXPECT_EQ(log.Count(WM_LBUTTONDOWN, h), h == expected ? 1u : 0u) << h;
        if (expected) {
            EXPECT_EQ(GetActiveWindow(), GetAncestor(expected, GA_ROOT));
        }
    }
    SetActiveWindow(above);
    EnableWindow(below, FALSE);
    log.Clear();
    Input().MoveTo(120, 120).PressOn(below).Release();
    RunFor(10);
    EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(log.Count(WM_MOUSEACTIVATE), 0u);
    EXPECT_EQ(GetActiveWindow(), above);
}

// A modal box under the window it disables (another client raised that one over it):
// a press on the disabled window, as the point finds it or as a display delivered it,
// reaches nothing and brings the box back on top, active.
TEST_F(MouseKeys, APressOnADisabledWindowBringsItsModalBoxForward)
{
    for (const bool delivered : {false, true}) {
        SCOPED_TRACE(delivered ? "delivered by the display" : "found by the point");
        TMessageLog log;
        HWND owner = CreateTestWindow(TWindowSpec().Bounds({0, 0, 300, 300}).Log(&log));
        HWND box = CreateTestWindow(TWindowSpec().Bounds({50, 50, 200, 200}).Parent(owner).Log(&log));
        EnableWindow(owner, FALSE);
        ASSERT_EQ(GetActiveWindow(), box);
        display::DispatchWindowEvent({display::TWindowEventKind::Restacked, 0, {},
                                      {reinterpret_cast<uintptr_t>(owner), reinterpret_cast<uintptr_t>(box)}});
        ASSERT_EQ(GetTopWindow(nullptr), owner);
        log.Clear();
        Input().MoveTo(100, 100);
        if (delivered) Input().PressOn(owner).Release();
        else Input().Press().Release();
        RunFor(10);
        EXPECT_EQ(log.Count(WM_LBUTTONDOWN) + log.Count(WM_NCLBUTTONDOWN), 0u);
        EXPECT_EQ(log.Count(WM_MOUSEACTIVATE), 0u);
        EXPECT_EQ(GetTopWindow(nullptr), box);
        EXPECT_EQ(GetActiveWindow(), box);
        DestroyWindow(box);
        DestroyWindow(owner);
    }
}

TEST_F(MouseKeys, AnswerZeroToDeactivationKeepsTheCaptionActive)
{
    auto keepActive = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCACTIVATE && !w) return 0;
        return std::nullopt;
    };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    HWND plain = CreateTestWindow(TWindowSpec().Style(style).Bounds({0, 0, 200, 100}).Fill(Rgb(0xFFFFFF)));
    HWND stubborn =
        CreateTestWindow(TWindowSpec().Style(style).Bounds({300, 0, 500, 100}).Fill(Rgb(0xFFFFFF)).Handler(keepActive));
    SetActiveWindow(plain);
    SetActiveWindow(stubborn);
    SetActiveWindow(plain);
    RunFor(10);
    auto rgb = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    const auto screen = Screen();
    EXPECT_PIXEL(screen, 100, 10, rgb(GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_PIXEL(screen, 400, 10, rgb(GetSysColor(COLOR_ACTIVECAPTION)), 0); // still drawn active
    EXPECT_EQ(GetActiveWindow(), plain);
    SetActiveWindow(stubborn);
    RunFor(10);
    EXPECT_PIXEL(Screen(), 100, 10, rgb(GetSysColor(COLOR_INACTIVECAPTION)), 0);
}
