// Sending, posting, queue order, timers, the virtual clock and call-window hooks.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

// Exercises the emulated message system under a virtual clock: nested synchronous sends, the order
// PeekMessage hands out posted, input, quit, paint and timer messages, timer coalescing, killing
// and rearming, GetMessage jumping time to the next due event or throwing when nothing is due,
// scripted input, thread timers, registered message numbers and WH_CALLWNDPROC hooks. Each test
// runs on the TDesktopTest fixture, builds windows through CreateTestWindow and moves time with
// Advance, RunFor and ProcessMessages. DrainIds empties the queue between steps. The hook test
// shares its log with HookProc through gHookLog, which it sets before hooking and resets to null
// at the end.
class Messages : public TDesktopTest {};

// Removes and dispatches queued messages until PeekMessage finds none, returning their ids in
// retrieval order; when timerIds is given, each WM_TIMER's wParam (its timer id) is appended as
// well, so a caller can check which timers ticked and in what order.
std::vector<UINT> DrainIds(std::vector<WPARAM>* timerIds = nullptr)
{
    std::vector<UINT> out;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        out.push_back(m.message);
        if (m.message == WM_TIMER && timerIds) timerIds->push_back(m.wParam);
        // Dispatching runs the handlers, and anything they post is drained by the same loop.
        DispatchMessage(&m);
    }
    return out;
}

} // namespace

TEST_F(Messages, SendIsSynchronousAndReentrant)
{
    TMessageLog log;
    HWND a = nullptr, b = nullptr;
    // a answers WM_USER by sending WM_USER+1 to b with w+1 and adding 1; b then sends WM_USER+2
    // back to a while a is still inside its first call, so a is reentered.
    a = CreateTestWindow(TWindowSpec().Log(&log).Handler([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return 1 + SendMessage(b, WM_USER + 1, w + 1, 0);
        if (m == WM_USER + 2) return 100;
        return std::nullopt;
    }));
    b = CreateTestWindow(TWindowSpec().Log(&log).Handler([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) return static_cast<LRESULT>(w) * 10 + SendMessage(a, WM_USER + 2, 0, 0);
        return std::nullopt;
    }));
    log.Clear();
    // Trace: a gets w=1 and sends b w=2; b returns 2*10 plus a's 100, which is 120; a returns
    // 1+120 = 121.
    EXPECT_EQ(SendMessage(a, WM_USER, 1, 0), 1 + 20 + 100);
    // The expected order is the order the calls were entered, so the nested sends are logged on
    // entry.
    EXPECT_EQ(log.Messages(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
    // A handle that names no window yields 0.
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
}

TEST_F(Messages, RetrievalOrderPostedInputQuitPaintTimer)
{
    HWND h = CreateTestWindow(TWindowSpec().Fill(Rgb(0xFFFFFF)));
    // Timer 7 has a 20 ms period; Advance(30) makes it due without anything retrieving it.
    SetTimer(h, 7, 20, nullptr);
    RunFor(5); // first paint done
    InvalidateRect(h, nullptr, FALSE);
    Advance(30); // the timer is due
    PostMessage(h, WM_USER, 0, 0);
    PostInputMessage(MSG{h, WM_KEYDOWN, 'A', 0, 0, {}});
    // Exit code 3 comes back as the WM_QUIT's wParam.
    PostQuitMessage(3);
    PostMessage(h, WM_USER + 1, 0, 0);
    std::vector<UINT> got;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(m.message);
        if (m.message == WM_QUIT) {
            EXPECT_EQ(m.wParam, 3u);
        }
        DispatchMessage(&m);
        // Caps the loop at 11 messages, so a queue that never empties fails the comparison instead
        // of hanging.
        if (got.size() > 10) break;
    }
    // Posted messages come first in post order, even WM_USER+1 posted after the quit; then input,
    // then the quit, then paint, with the timer last.
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(Messages, TimersCoalesceAndRestartFromRetrieval)
{
    HWND h = CreateTestWindow(TWindowSpec());
    ProcessMessages(); // its first paint
    const uint64_t start = Now();
    SetTimer(h, 1, 10, nullptr);
    Advance(55); // five periods late: still one tick
    EXPECT_EQ(DrainIds(), (std::vector<UINT>{WM_TIMER}));
    // The period restarts from retrieval: the next tick is due at start+55+10, not at the next
    // multiple of 10 after start.
    EXPECT_EQ(NextTimerDue(), start + 55 + 10);
    // Two timers due at once: both tick, in the order they became due.
    SetTimer(h, 2, 30, nullptr);
    // Now start+95: timer 1 was due at start+65 and timer 2, set at start+55 with period 30, at
    // start+85, so 1 ticks before 2.
    Advance(40);
    std::vector<WPARAM> ids;
    DrainIds(&ids);
    EXPECT_EQ(ids, (std::vector<WPARAM>{1, 2}));
}

TEST_F(Messages, KillTimerDropsAWaitingTickAndRearmRestarts)
{
    HWND h = CreateTestWindow(TWindowSpec());
    ProcessMessages();
    SetTimer(h, 5, 20, nullptr);
    Advance(25);
    // Timer 5 is already due at 25 ms; killing it also removes that waiting tick, so the drain
    // finds nothing.
    EXPECT_TRUE(KillTimer(h, 5));
    EXPECT_TRUE(DrainIds().empty());
    // A second kill of the same id, or an id never set, returns FALSE.
    EXPECT_FALSE(KillTimer(h, 5));
    EXPECT_FALSE(KillTimer(h, 99));
    // Re-arming an existing id restarts its period from now.
    const uint64_t t0 = Now();
    SetTimer(h, 6, 50, nullptr);
    Advance(40);
    SetTimer(h, 6, 50, nullptr);
    // Due at t0+90 rather than t0+50, since the second SetTimer restarted the period at t0+40.
    EXPECT_EQ(NextTimerDue(), t0 + 40 + 50);
    // A period below the minimum is raised to it.
    SetTimer(h, 8, 0, nullptr);
    EXPECT_EQ(NextTimerDue(), Now() + USER_TIMER_MINIMUM);
    // A handle that names no window gets timer id 0.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x4321), 1, 10, nullptr), 0u);
}

TEST_F(Messages, VirtualTimeAdvancesExactlyToTheNextTimer)
{
    std::vector<uint64_t> ticks;
    HWND h = CreateTestWindow(TWindowSpec().Handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // GetTickCount reads the virtual clock, so it records when each tick was handled.
        if (m == WM_TIMER) ticks.push_back(GetTickCount());
        return std::nullopt;
    }));
    ProcessMessages();
    const uint64_t start = Now();
    SetTimer(h, 1, 30, nullptr);
    MSG m;
    // With the queue empty, GetMessage moves the virtual clock straight to the next due timer, so
    // the ticks land exactly 30 ms apart.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    }
    EXPECT_EQ(ticks, (std::vector<uint64_t>{start + 30, start + 60, start + 90}));
}

TEST_F(Messages, IdleLoopWithNothingDueFailsInsteadOfHanging)
{
    CreateTestWindow(TWindowSpec());
    RunFor(1);
    MSG m;
    // No timer and no scripted input are pending, so the wait could never end; GetMessage throws
    // display::EIdleDeadlock instead of blocking.
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), display::EIdleDeadlock);
}

TEST_F(Messages, ScriptedInputWakesTheLoopAtItsTime)
{
    HWND h = CreateTestWindow(TWindowSpec());
    ProcessMessages();
    const uint64_t start = Now();
    SetTimer(h, 1, 1000, nullptr);
    std::vector<std::pair<UINT, uint64_t>> seen;
    // The router turns each scripted event into a cursor move plus a posted WM_MOUSEMOVE carrying
    // the event's position.
    SetInputRouter([&](const display::TInputEvent& e) {
        SetCursorPos(e.Pos.X, e.Pos.Y);
        PostInputMessage(MSG{h, WM_MOUSEMOVE, 0, MAKELPARAM(e.Pos.X, e.Pos.Y), 0, e.Pos});
    });
    // Scheduled 500 ms from now, before the 1000 ms timer; GetMessage wakes for each in turn,
    // reading the move at start+500 and the tick at start+1000.
    Input().At(500).MoveTo(40, 50);
    MSG m;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        seen.push_back({m.message, GetTickCount()});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, uint64_t>>{{WM_MOUSEMOVE, start + 500}, {WM_TIMER, start + 1000}}));
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{40, 50}));
}

TEST_F(Messages, InputWithoutRouterMovesTheCursorOnly)
{
    // With no router set, the move at 20 ms and the click at 30 ms only move the cursor.
    Input().At(20).MoveTo(7, 9).At(30).Click(100, 120);
    // At 25 ms the move has run but the click has not.
    RunFor(25);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{7, 9}));
    EXPECT_EQ(Desktop().PendingInputCount(), 3u);
    // Reaching 35 ms runs the click, leaving the cursor at its point and nothing pending.
    RunFor(10);
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{100, 120}));
    EXPECT_EQ(Desktop().PendingInputCount(), 0u);
}

TEST_F(Messages, ThreadTimerCallsItsProcedure)
{
    // Static so the captureless lambda, which must convert to a timer procedure pointer, can reach
    // it; reset so each run starts from zero.
    static int calls = 0;
    calls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 15, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    ASSERT_NE(id, 0u);
    RunFor(50);
    // Ticks at 15, 30 and 45 ms fall within 50 ms: three calls.
    EXPECT_EQ(calls, 3);
    KillTimer(nullptr, id);
    RunFor(50);
    // After KillTimer no further calls arrive.
    EXPECT_EQ(calls, 3);
}

TEST_F(Messages, RegisteredMessagesAvoidTheLibrarysPrivateNumbers)
{
    const UINT first = RegisterWindowMessage(u"KelFirst");
    EXPECT_GE(first, 0xC000u);
    // Lookup ignores case, so the lowercase name returns the same number.
    EXPECT_EQ(RegisterWindowMessage(u"kelfirst"), first);
    // Registers 0x0C00 more names, checking that none gets 0 or falls in 0xCB59..0xCB5B.
    for (int i = 0; i < 0x0C00; ++i) {
        const std::string name = "Msg" + std::to_string(i);
        const UINT n = RegisterWindowMessage(std::u16string(name.begin(), name.end()).c_str());
        ASSERT_NE(n, 0u);
        ASSERT_FALSE(n >= 0xCB59 && n <= 0xCB5B) << std::hex << n;
    }
}

// ---- Hooks -----------------------------------------------------------------------

namespace {

// Record HookProc writes into: each call's (hwnd, message, hook wParam), the hook handle passed on
// to CallNextHookEx, and an optional callback run with each CWPSTRUCT.
struct THookLog {
    std::vector<std::tuple<HWND, UINT, WPARAM>> Calls; // (hwnd, message, hook's wParam)
    HHOOK Hook = nullptr;
    std::function<void(const CWPSTRUCT&)> OnCall;
};
// HookProc dereferences this unchecked, so it must point at a live log while the hook is
// installed.
THookLog* gHookLog = nullptr;

LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // For WH_CALLWNDPROC, lParam points at a CWPSTRUCT; wParam is nonzero when the current thread
    // sent the message, which the test relies on.
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    gHookLog->Calls.emplace_back(cwp->hwnd, cwp->message, wParam);
    if (gHookLog->OnCall) gHookLog->OnCall(*cwp);
    // Passing on keeps later hooks in the chain running.
    return CallNextHookEx(gHookLog->Hook, code, wParam, lParam);
}

int gSecondHookCalls = 0;
HHOOK gSecondHook = nullptr;
// Installed after HookProc, so it runs first; it counts its calls and passes on.
LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam)
{
    ++gSecondHookCalls;
    return CallNextHookEx(gSecondHook, code, wParam, lParam);
}

} // namespace

TEST_F(Messages, HookSeesSystemSendsWithZeroAndCanSubclassTheMenuWindowAtCreate)
{
    THookLog hl;
    gHookLog = &hl;
    std::vector<UINT> subclassSaw;
    WNDPROC old = nullptr;
    // Records each message it receives and forwards it to the procedure saved in old.
    WNDPROC sub = MakeObjectInstance([&](HWND h, UINT m, WPARAM w, LPARAM l) {
        subclassSaw.push_back(m);
        return CallWindowProc(old, h, m, w, l);
    });
    // On the WM_CREATE of a "#32768" window, the hook swaps in the subclass before the window
    // procedure handles that message.
    hl.OnCall = [&](const CWPSTRUCT& c) {
        if (c.message == WM_CREATE && GetClassNameStr(c.hwnd) == u"#32768")
            old = reinterpret_cast<WNDPROC>(SetWindowLong(c.hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    };
    hl.Hook = SetWindowsHookEx(WH_CALLWNDPROC, &HookProc, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hl.Hook);

    HWND menu = CreateWindowEx(WS_EX_TOPMOST, u"#32768", u"", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(menu);
    auto find = [&](UINT msg) {
        for (const auto& [h, m, w] : hl.Calls)
            if (h == menu && m == msg) return std::optional<WPARAM>(w);
        return std::optional<WPARAM>();
    };
    // Messages the system sends while creating the window carry hook wParam 0.
    EXPECT_EQ(find(WM_NCCREATE), WPARAM(0));
    EXPECT_EQ(find(WM_CREATE), WPARAM(0));
    ASSERT_FALSE(subclassSaw.empty());
    EXPECT_EQ(subclassSaw.front(), WM_CREATE) << "the subclass receives the very WM_CREATE the hook saw";

    hl.Calls.clear();
    // Of one send and one post, only the send reaches the hook; the posted WM_USER+1 still reaches
    // the subclass once dispatched.
    SendMessage(menu, WM_USER, 0, 0);
    PostMessage(menu, WM_USER + 1, 0, 0);
    ProcessMessages();
    ASSERT_EQ(hl.Calls.size(), 1u) << "posted messages are not hooked";
    EXPECT_EQ(std::get<1>(hl.Calls[0]), WM_USER);
    EXPECT_NE(std::get<2>(hl.Calls[0]), 0u) << "an application's SendMessage";
    EXPECT_EQ(subclassSaw.back(), WM_USER + 1);

    // A second hook runs first and passes on; unhooking stops the calls.
    gSecondHook = SetWindowsHookEx(WH_CALLWNDPROC, &SecondHook, nullptr, GetCurrentThreadId());
    hl.Calls.clear();
    SendMessage(menu, WM_USER, 0, 0);
    // Each hook sees the send exactly once, so the second one passed the call on to the first.
    EXPECT_EQ(gSecondHookCalls, 1);
    EXPECT_EQ(hl.Calls.size(), 1u);
    EXPECT_TRUE(UnhookWindowsHookEx(gSecondHook));
    EXPECT_TRUE(UnhookWindowsHookEx(hl.Hook));
    // Unhooking a handle a second time returns FALSE.
    EXPECT_FALSE(UnhookWindowsHookEx(hl.Hook));
    hl.Calls.clear();
    SendMessage(menu, WM_USER, 0, 0);
    EXPECT_TRUE(hl.Calls.empty());
    DestroyWindow(menu);
    // Freed only after the window is destroyed, because the window calls through sub until then.
    FreeObjectInstance(sub);
    gHookLog = nullptr;
}
