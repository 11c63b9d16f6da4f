// Windows, classes, procedures and subclassing.
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

class Windows : public TDesktopTest {};

// Answers WM_USER with 100 and leaves every other message to DefWindowProc; the subclassing test
// adds to this 100 to trace the chain.
LRESULT CALLBACK_Plain(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER) return 100;
    return DefWindowProc(h, m, w, l);
}

} // namespace

TEST_F(Windows, CreationSendsNcCreateCalcSizeCreateThenSizeAndMove)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Style(WS_POPUP).Bounds({10, 20, 110, 70}).Log(&log));
    ASSERT_TRUE(h);
    // Only the listed messages are compared, in order; WM_NCCREATE is the very first message, and
    // WM_NCCALCSIZE carries wParam FALSE.
    EXPECT_EQ(log.Messages(h, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(log.Entries().front().Msg, WM_NCCREATE);
    EXPECT_EQ(log.Entries()[size_t(log.IndexOf(WM_NCCALCSIZE))].WParam, WPARAM(FALSE));
    const auto* size = log.Last(WM_SIZE);
    // Bounds 10..110 by 20..70 report a size of 100 by 50 in WM_SIZE; without WS_VISIBLE the
    // window stays hidden.
    EXPECT_EQ(GET_X_LPARAM(size->LParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(size->LParam), 50);
    EXPECT_FALSE(IsWindowVisible(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(10, 20, 110, 70));
}

TEST_F(Windows, HandlesAreNeverReused)
{
    std::vector<HWND> seen;
    for (int i = 0; i < 20; ++i) {
        HWND h = CreateTestWindow(TWindowSpec());
        ASSERT_TRUE(h);
        // Each handle is new even after the window that held one died, and after ResetDesktop the
        // next still matches none seen.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0);
        seen.push_back(h);
        DestroyWindow(h);
        EXPECT_FALSE(IsWindow(h));
    }
    ResetDesktop();
    HWND after = CreateTestWindow(TWindowSpec());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), after), 0);
}

TEST_F(Windows, FailedCreationReturnsNullAndCleansUp)
{
    TMessageLog log;
    // WM_NCCREATE refused.
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Handler([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                   if (m == WM_NCCREATE) return FALSE;
                                   return std::nullopt;
                               }));
    // Refusing WM_NCCREATE makes creation return null; WM_NCDESTROY is still sent once, WM_CREATE
    // never.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(log.Count(WM_NCDESTROY), 1u);
    EXPECT_EQ(log.Count(WM_CREATE), 0u);
    // WM_CREATE answers -1: the window is destroyed again.
    log.Clear();
    h = CreateTestWindow(TWindowSpec().Log(&log).Handler([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                              if (m == WM_CREATE) return -1;
                              return std::nullopt;
                          }));
    EXPECT_EQ(h, nullptr);
    // Answering -1 to WM_CREATE returns null after WM_DESTROY and WM_NCDESTROY, and no window is
    // left.
    EXPECT_TRUE(log.HasSequence({WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(WindowCount(), 0u);
    // An unknown class and a child without a parent.
    EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // An unregistered class name fails with ERROR_CANNOT_FIND_WND_CLASS; a WS_CHILD window without
    // a parent fails as well and adds no window.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_EQ(CreateTestWindow(TWindowSpec().Style(WS_CHILD)), nullptr);
    EXPECT_EQ(WindowCount(), 0u);
}

// A procedure that throws never leaves a half-made window or a zombie: creation
// fails and frees the window, destruction completes, and the exception reaches the
// caller in both cases.
TEST_F(Windows, ThrowingProceduresNeitherLeaveHalfMadeWindowsNorZombies)
{
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Throwing from WM_NCCREATE, WM_CREATE or WM_SIZE makes creation throw to the caller;
    // WM_DESTROY follows only once WM_NCCREATE has passed, WM_NCDESTROY comes once either way, and
    // the parent is left without a child.
    for (UINT failing : {UINT(WM_NCCREATE), UINT(WM_CREATE), UINT(WM_SIZE)}) {
        SCOPED_TRACE(failing);
        TMessageLog log;
        HWND parent = CreateTestWindow(TWindowSpec());
        EXPECT_THROW(CreateTestWindow(TWindowSpec().Style(WS_CHILD).Parent(parent).Log(&log).Handler(
                         [failing](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                             if (m == failing) throw Failure("no");
                             return std::nullopt;
                         })),
                     Failure);
        EXPECT_EQ(log.Count(WM_NCDESTROY), 1u);
        EXPECT_EQ(log.Count(WM_DESTROY), failing == WM_NCCREATE ? 0u : 1u);
        EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
        // Only the parent remains, and it is destroyed so each pass starts with no windows.
        EXPECT_EQ(WindowCount(), 1u);
        DestroyWindow(parent);
    }

    // Throwing from the parent's WM_DESTROY or WM_NCDESTROY still destroys both windows and clears
    // focus from the child; the log still shows two WM_DESTROY then two WM_NCDESTROY, and the
    // exception surfaces from DestroyWindow.
    for (UINT failing : {UINT(WM_DESTROY), UINT(WM_NCDESTROY)}) {
        SCOPED_TRACE(failing);
        TMessageLog log;
        HWND parent = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE).Log(&log).Handler(
            [failing](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (m == failing) throw Failure("no");
                return std::nullopt;
            }));
        HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Log(&log));
        SetFocus(child);
        log.Clear();
        EXPECT_THROW(DestroyWindow(parent), Failure);
        EXPECT_FALSE(IsWindow(parent) || IsWindow(child));
        EXPECT_EQ(GetFocus(), nullptr);
        EXPECT_TRUE(log.HasSequence({WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
        EXPECT_EQ(log.Count(WM_NCDESTROY), 2u);
        // A second DestroyWindow fails because the handle is already gone.
        EXPECT_FALSE(DestroyWindow(parent));
        EXPECT_EQ(WindowCount(), 0u);
    }
}

// A paint that throws still validates its window, as BeginPaint would have: the
// failure is seen once, not with every message the loop takes.
TEST_F(Windows, FailingPaintIsValidatedAndNotRepeated)
{
    int paints = 0;
    HWND h = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE).Handler(
        [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_PAINT) {
                ++paints;
                throw std::runtime_error("paint failed");
            }
            return std::nullopt;
        }));
    // Invalidating queues a paint; the handler counts it and then throws.
    InvalidateRect(h, nullptr, TRUE);
    int failures = 0;
    MSG m;
    // Capped at 50 messages, so a paint that kept coming back would end the loop instead of
    // hanging and would show as more than one failure.
    for (int i = 0; i < 50 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        try {
            DispatchMessage(&m);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(paints, 1);
    RECT r;
    // No update region remains after the failed paint.
    EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
    // UpdateWindow's paint goes the same way.
    InvalidateRect(h, nullptr, FALSE);
    // UpdateWindow paints at once and lets the exception through, and the window is still
    // validated.
    EXPECT_THROW(UpdateWindow(h), std::runtime_error);
    EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
}

TEST_F(Windows, DestroyOrderAndWhatDiesWithTheWindow)
{
    TMessageLog log;
    HWND parent = CreateTestWindow(TWindowSpec().Log(&log));
    HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(parent).Log(&log));
    HWND owned = CreateTestWindow(TWindowSpec().Parent(parent).Log(&log));
    ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
    // A timer and a posted message for the parent are pending when it is destroyed; both must go
    // with it.
    SetTimer(parent, 1, 100, nullptr);
    PostMessage(parent, WM_USER, 0, 0);
    log.Clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& e : log.Entries())
        if (e.Msg == WM_DESTROY || e.Msg == WM_NCDESTROY) order.push_back({e.Wnd, e.Msg});
    // Owned windows are fully destroyed first; then the parent gets WM_DESTROY before its child,
    // and the child's WM_NCDESTROY comes before the parent's.
    const std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY},  {owned, WM_NCDESTROY},
                                                         {parent, WM_DESTROY}, {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent) || IsWindow(child) || IsWindow(owned));
    // No timer is due any more, and the queue holds nothing.
    EXPECT_FALSE(NextTimerDue().has_value());
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(Windows, ClassNamesLongsAndBuiltInClasses)
{
    HWND a = CreateTestWindow(TWindowSpec().ClassStyle(CS_DBLCLKS));
    HWND b = CreateTestWindow(TWindowSpec().ClassStyle(CS_DBLCLKS));
    char16_t buf[8];
    // A buffer of 8 takes 7 characters and the terminator, so the name is cut to 'KelTest'; the
    // full name is 'KelTestWindow8'.
    EXPECT_EQ(GetClassName(a, buf, 8), 7);
    EXPECT_EQ(std::u16string(buf), u"KelTest");
    EXPECT_EQ(GetClassNameStr(a), u"KelTestWindow8");
    // Both windows share the class, so a style set through one reads back through the other.
    SetClassLong(a, GCL_STYLE, CS_DBLCLKS | CS_DROPSHADOW);
    EXPECT_EQ(GetClassLong(b, GCL_STYLE), LONG_PTR(CS_DBLCLKS | CS_DROPSHADOW)) << "class-wide";

    // The built-in class #32768 carries CS_DROPSHADOW; the Message class under HWND_MESSAGE stays
    // hidden, and its default handling accepts WM_SETTEXT.
    HWND menu = CreateWindowEx(WS_EX_TOPMOST, u"#32768", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(GetClassLong(menu, GCL_STYLE) & CS_DROPSHADOW);
    HWND hidden = CreateWindowEx(0, u"Message", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(SendMessage(hidden, WM_SETTEXT, 0, LPARAM(u"x")), TRUE);

    WNDCLASS wc;
    wc.lpszClassName = u"KELTESTWINDOW8"; // names compare without case
    // Registering a name that differs only in case fails with ERROR_CLASS_ALREADY_EXISTS.
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(Windows, StyleChangesNotifyButRepaintNothing)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Fill(Rgb(0x00FF00)));
    // Pending creation messages and paints are run off before the log is cleared, so only the
    // style change is measured.
    RunFor(10);
    log.Clear();
    // SetWindowLong returns the old extended style, 0 here; the change sends WM_STYLECHANGING and
    // WM_STYLECHANGED only, and no paint or frame recalculation follows.
    const LONG_PTR old = SetWindowLong(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE), LONG_PTR(WS_EX_TOOLWINDOW));
    EXPECT_EQ(log.Messages(h), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    RunFor(10);
    EXPECT_EQ(log.Count(WM_PAINT) + log.Count(WM_NCCALCSIZE), 0u);
    // GWL_USERDATA keeps any value for the window and returns it unchanged.
    SetWindowLong(h, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 1234);
}

TEST_F(Windows, SubclassingChainsMixPlainAndObjectProcedures)
{
    WNDCLASS wc;
    wc.lpfnWndProc = &CALLBACK_Plain;
    wc.lpszClassName = u"PlainProcClass";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND h = CreateWindowEx(0, u"PlainProcClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 100);

    std::vector<std::string> calls;
    // Before any subclassing, GWL_WNDPROC reads the class procedure back as the window's own.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLong(h, GWL_WNDPROC));
    EXPECT_EQ(original, &CALLBACK_Plain);
    WNDPROC first = nullptr, second = nullptr;
    // Each object procedure records WM_USER, calls the procedure it replaced through
    // CallWindowProc and adds its own amount, 10 for a and 1 for b; first and second are filled in
    // by the SetWindowLong calls below, before any message arrives.
    WNDPROC a = MakeObjectInstance([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) calls.push_back("a");
        return CallWindowProc(first, w, m, wp, lp) + (m == WM_USER ? 10 : 0);
    });
    WNDPROC b = MakeObjectInstance([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) calls.push_back("b");
        return CallWindowProc(second, w, m, wp, lp) + (m == WM_USER ? 1 : 0);
    });
    // Each SetWindowLong returns the procedure it replaced: a's predecessor is the original, and
    // b's is a.
    first = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(a)));
    second = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(b)));
    EXPECT_EQ(first, original);
    EXPECT_EQ(second, a);
    EXPECT_TRUE(IsObjectInstance(a) && !IsObjectInstance(original));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(h, GWL_WNDPROC)), b);
    // The chain runs b, then a, then the original: 100 + 10 + 1 = 111.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 111);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));

    // Unhook in reverse order: b puts a back, a puts the original back.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(second))), b);
    // With a back in place the chain gives 100 + 10 = 110; putting the original back gives 100.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 110);
    SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(first));
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 100);
    // The object procedures are freed only once they are out of the chain.
    FreeObjectInstance(a);
    FreeObjectInstance(b);
    DestroyWindow(h);
    UnregisterClass(u"PlainProcClass", nullptr);
}

TEST_F(Windows, DeliveryReadsTheProcedureAtEachMessage)
{
    // A procedure that replaces itself while handling a message: the next message,
    // even one sent from inside the same handler, goes to the replacement.
    std::vector<std::string> calls;
    WNDPROC replacement = MakeObjectInstance([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m >= WM_USER) calls.push_back("new");
        return 2;
    });
    // On WM_USER the handler logs 'old', installs the replacement and sends WM_USER + 1 to itself;
    // that nested message already reaches the replacement, whose 2 is returned.
    HWND h = CreateTestWindow(TWindowSpec().Handler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        calls.push_back("old");
        SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replacement));
        return SendMessage(w, WM_USER + 1, 0, 0);
    }));
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 2);
    // The second WM_USER goes straight to the replacement.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new", "new"}));
    FreeObjectInstance(replacement);
}

TEST_F(Windows, RelationsParentOwnerAndSiblingOrder)
{
    HWND owner = CreateTestWindow(TWindowSpec());
    // A window with a parent but no WS_CHILD is owned by that window rather than its child.
    HWND popup = CreateTestWindow(TWindowSpec().Parent(owner));
    HWND c1 = CreateTestWindow(TWindowSpec().Style(WS_CHILD).Parent(owner));
    HWND c2 = CreateTestWindow(TWindowSpec().Style(WS_CHILD).Parent(owner));
    EXPECT_EQ(GetParent(popup), owner) << "a popup's parent is its owner";
    EXPECT_EQ(GetParent(c1), owner);
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    // Children come in creation order: c1 first, c2 last, with null after c2.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), c1) << "children keep their creation order";
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDPREV), c1);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), nullptr);
    EXPECT_TRUE(IsChild(owner, c2));
    // An owned popup is not a child, and GA_ROOT climbs from a child to its top-level parent.
    EXPECT_FALSE(IsChild(owner, popup));
    EXPECT_EQ(GetAncestor(c2, GA_ROOT), owner);
    // At the top level the owned popup sits above its owner, which comes right after it.
    EXPECT_EQ(GetTopWindow(nullptr), popup) << "owned windows stay above their owner";
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
}

TEST_F(Windows, TextThroughMessages)
{
    HWND h = CreateTestWindow(TWindowSpec().Title(u"Hello"));
    char16_t buf[4];
    EXPECT_EQ(GetWindowTextLength(h), 5);
    // A 4-unit buffer holds 3 characters and the terminator, so 3 is returned while the length
    // stays 5.
    EXPECT_EQ(GetWindowText(h, buf, 4), 3);
    EXPECT_EQ(std::u16string(buf), u"Hel");
    SetWindowText(h, u"Other");
    EXPECT_EQ(GetWindowTextLength(h), 5);
    // With a null class name, FindWindow matches the window by its new title.
    EXPECT_EQ(FindWindow(nullptr, u"Other"), h);
}
