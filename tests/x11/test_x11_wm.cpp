// The program's windows among other clients of the desktop: what another client or a
// window manager does to a window reaches the window system however it interleaves
// with the program's own requests, and the windows tell the window manager what it
// needs to manage them (size limits, names, class, kind).
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

#include "X11Fixture.h"
#include "WmStandIn.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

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

// Another client raises or lowers one of two overlapping windows while the program is
// painting (what it painted goes out right after the server's news is read, before the
// window system has taken that news): the new order stands on the server and in the
// window system, never turned back to the program's older one.
TEST_F(X11Test, RestacksByAnotherClientStandWhileTheProgramPaints)
{
    HWND a = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Fill(Rgb(0x808080)));
    HWND b = CreateTestWindow(TWindowSpec().Bounds({150, 150, 350, 350}).Fill(Rgb(0x404040)));
    Settle();
    const Window xa = XWin(a), xb = XWin(b);
    ASSERT_NE(xa, 0u);
    ASSERT_NE(xb, 0u);
    // On the server: the window of the two nearer the top.
    auto serverTop = [&] {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        Window top = 0;
        if (XQueryTree(Check(), Root(), &root, &parent, &kids, &n))
            for (unsigned i = 0; i < n; ++i)
                if (kids[i] == xa || kids[i] == xb) top = kids[i];
        if (kids) XFree(kids);
        return top;
    };
    auto programTop = [&] {
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (h == a || h == b) return h;
        return HWND{};
    };
    ASSERT_TRUE(PumpUntil([&] { return serverTop() == xb && programTop() == b; }));
    struct TCase {
        const char* What;
        std::function<void()> Other;
        HWND Top;
    };
    const TCase cases[] = {
        {"the window behind raised", [&] { XRaiseWindow(Check(), xa); }, a},
        {"the window in front lowered", [&] { XLowerWindow(Check(), xa); }, b},
        {"the window in front lowered", [&] { XLowerWindow(Check(), xb); }, a},
        {"the window behind raised", [&] { XRaiseWindow(Check(), xb); }, b},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Painted, and not shown yet when the server's news comes.
        for (HWND h : {a, b}) InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(a);
        UpdateWindow(b);
        usleep(30000);
        c.Other();
        XSync(Check(), False);
        const Window xtop = c.Top == a ? xa : xb;
        EXPECT_TRUE(PumpUntil([&] { return serverTop() == xtop && programTop() == c.Top; }));
        PumpFor(100);
        EXPECT_EQ(serverTop(), xtop);
        EXPECT_EQ(programTop(), c.Top);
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

namespace {

struct TProp {
    Atom Type = None;
    int Format = 0;
    std::vector<unsigned char> Bytes; // format 8
    std::vector<long> Longs;          // format 32
};

TProp Prop(Display* d, Window w, const char* name)
{
    TProp p;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return p;
    p.Type = type;
    p.Format = format;
    if (format == 8) p.Bytes.assign(data, data + count);
    if (format == 32) p.Longs.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return p;
}

std::string Text(const TProp& p) { return std::string(p.Bytes.begin(), p.Bytes.end()); }

// A text property as a client that reads it by ICCCM's rules.
std::string IcccmText(Display* d, Window w, Atom name)
{
    XTextProperty tp{};
    if (!XGetTextProperty(d, w, &tp, name)) return "(none)";
    char** list = nullptr;
    int n = 0;
    std::string out = "(undecodable)";
    if (Xutf8TextPropertyToTextList(d, &tp, &list, &n) == Success && n > 0) out = list[0];
    if (list) XFreeStringList(list);
    XFree(tp.value);
    return out;
}

std::string AtomName(Display* d, Atom a)
{
    if (a == None) return "(none)";
    char* n = XGetAtomName(d, a);
    std::string out = n ? n : "";
    if (n) XFree(n);
    return out;
}

} // namespace

TEST_F(X11Test, NamesMachineProcessLeaderAndIconReachTheWindowManager)
{
    struct TCase {
        std::u16string Title;
        const char* Utf8;
        const char* Encoding; // what an ICCCM client finds in WM_NAME
    };
    const TCase cases[] = {
        {u"Grüße", "Grüße", "STRING"},
        {u"日本語のリスト", "日本語のリスト", "COMPOUND_TEXT"},
    };
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    for (const TCase& c : cases) {
        HWND h = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({40, 40, 240, 160}).Title(c.Title));
        Settle();
        const Window xw = XWin(h);
        ASSERT_NE(xw, 0u);
        for (const char* name : {"WM_NAME", "WM_ICON_NAME"}) {
            EXPECT_EQ(AtomName(Check(), Prop(Check(), xw, name).Type), c.Encoding) << name;
            EXPECT_EQ(IcccmText(Check(), xw, XInternAtom(Check(), name, False)), c.Utf8) << name;
        }
        for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
            const TProp p = Prop(Check(), xw, name);
            EXPECT_EQ(AtomName(Check(), p.Type), "UTF8_STRING") << name;
            EXPECT_EQ(Text(p), c.Utf8) << name;
        }
        EXPECT_EQ(IcccmText(Check(), xw, XA_WM_CLIENT_MACHINE), host);
        EXPECT_EQ(Prop(Check(), xw, "_NET_WM_PID").Longs, std::vector<long>{getpid()});

        // One leader for the program, named by the window group and WM_CLIENT_LEADER.
        const TProp leader = Prop(Check(), xw, "WM_CLIENT_LEADER");
        ASSERT_EQ(leader.Longs.size(), 1u);
        XWMHints* wm = XGetWMHints(Check(), xw);
        ASSERT_NE(wm, nullptr);
        EXPECT_TRUE(wm->flags & WindowGroupHint);
        EXPECT_EQ(static_cast<long>(wm->window_group), leader.Longs[0]);
        XFree(wm);
        EXPECT_EQ(Prop(Check(), static_cast<Window>(leader.Longs[0]), "WM_CLIENT_LEADER").Longs, leader.Longs);

        // The icon: width, height and that many pixels, opaque inside, clear at the corner.
        const TProp icon = Prop(Check(), xw, "_NET_WM_ICON");
        ASSERT_GE(icon.Longs.size(), 2u);
        const long w = icon.Longs[0], hgt = icon.Longs[1];
        ASSERT_EQ(icon.Longs.size(), static_cast<size_t>(2 + w * hgt));
        EXPECT_EQ(static_cast<uint32_t>(icon.Longs[2 + (hgt / 2) * w + w / 2]) >> 24, 0xFFu);
        EXPECT_EQ(static_cast<uint32_t>(icon.Longs[2]) >> 24, 0u);
        DestroyWindow(h);
    }
}

TEST_F(X11Test, WindowTypesTellNormalDialogMenuAndTipApart)
{
    HWND normal = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({40, 40, 240, 160}));
    HWND dialog = CreateTestWindow(TWindowSpec()
                                       .Style(WS_POPUP | WS_CAPTION | WS_VISIBLE)
                                       .ExStyle(WS_EX_DLGMODALFRAME)
                                       .Bounds({60, 60, 160, 120})
                                       .Parent(normal));
    HWND menu = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_VISIBLE, 250, 40, 80,
                               60, normal, nullptr, nullptr, nullptr);
    HWND tip = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_BORDER | WS_VISIBLE).ExStyle(WS_EX_TOOLWINDOW).Bounds({300, 200, 360, 220}));
    Settle();
    auto type = [&](HWND h) {
        const TProp p = Prop(Check(), XWin(h), "_NET_WM_WINDOW_TYPE");
        return p.Longs.size() == 1 ? AtomName(Check(), static_cast<Atom>(p.Longs[0])) : "(none)";
    };
    EXPECT_EQ(type(normal), "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_EQ(type(dialog), "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_EQ(type(menu), "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    EXPECT_EQ(type(tip), "_NET_WM_WINDOW_TYPE_TOOLTIP");

    // A window that shows while the others wait (a modal loop disabled them) is a dialog.
    EnableWindow(normal, FALSE);
    HWND modal = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({80, 80, 200, 150}));
    Settle();
    EXPECT_EQ(type(modal), "_NET_WM_WINDOW_TYPE_DIALOG");
    DestroyWindow(modal);
    EnableWindow(normal, TRUE);
    Settle();
    EXPECT_EQ(type(normal), "_NET_WM_WINDOW_TYPE_NORMAL");
}

// What a window manager reads about taking the keyboard: ICCCM's input hint and
// WM_TAKE_FOCUS, EWMH's user time and window type. A window that never takes
// activation says "no input"; a drop-down is no window manager's at all
// (override-redirect: never focused, listed, moved or framed) and says what kind it is.
TEST_F(X11Test, WindowsThatNeverTakeTheFocusSayItToTheWindowManager)
{
    const DWORD shown = WS_POPUP | WS_VISIBLE;
    HWND normal = CreateTestWindow(TWindowSpec().Style(shown | WS_CAPTION).Bounds({40, 40, 240, 160}));
    HWND noActivate = CreateTestWindow(TWindowSpec().Style(shown).ExStyle(WS_EX_NOACTIVATE).Bounds({40, 200, 140, 260}));
    HWND combo = CreateTestWindow(TWindowSpec().Style(shown).ExStyle(WS_EX_NOACTIVATE).Bounds({200, 200, 300, 260}));
    HWND picker = CreateTestWindow(TWindowSpec().Style(shown).Bounds({350, 200, 450, 260}));
    SetWindowDropDown(combo, true);
    SetWindowDropDown(picker, true);
    Settle();
    const Atom takeFocus = XInternAtom(Check(), "WM_TAKE_FOCUS", False);
    struct TCase {
        const char* Name;
        HWND Wnd;
        bool Input;
        const char* Type;
        bool Unmanaged;
    } cases[] = {
        {"normal", normal, true, "_NET_WM_WINDOW_TYPE_NORMAL", false},
        {"WS_EX_NOACTIVATE", noActivate, false, "_NET_WM_WINDOW_TYPE_NORMAL", false},
        {"a list dropped from an edit", combo, false, "_NET_WM_WINDOW_TYPE_COMBO", true},
        {"a menu-like picker", picker, false, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", true},
    };
    for (const TCase& c : cases) {
        const Window xw = XWin(c.Wnd);
        ASSERT_NE(xw, 0u) << c.Name;
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(Check(), xw, &a)) << c.Name;
        EXPECT_EQ(a.override_redirect != False, c.Unmanaged) << c.Name;
        const TProp type = Prop(Check(), xw, "_NET_WM_WINDOW_TYPE");
        ASSERT_EQ(type.Longs.size(), 1u) << c.Name;
        EXPECT_EQ(AtomName(Check(), static_cast<Atom>(type.Longs[0])), c.Type) << c.Name;
        if (c.Unmanaged) continue;
        XWMHints* wm = XGetWMHints(Check(), xw);
        ASSERT_NE(wm, nullptr) << c.Name;
        EXPECT_TRUE(wm->flags & InputHint) << c.Name;
        EXPECT_EQ(wm->input != False, c.Input) << c.Name;
        XFree(wm);
        Atom* protocols = nullptr;
        int n = 0;
        XGetWMProtocols(Check(), xw, &protocols, &n);
        EXPECT_EQ(std::count(protocols, protocols + n, takeFocus), 0) << c.Name;
        if (protocols) XFree(protocols);
        if (!c.Input) {
            EXPECT_EQ(Prop(Check(), xw, "_NET_WM_USER_TIME").Longs, std::vector<long>{0}) << c.Name;
        }
    }
}

// Each program is its own entry in a task bar: the class is the program's, the instance
// how it was started (RESOURCE_NAME, else its name).
TEST_F(X11Test, WmClassNamesTheProgramAndHowItWasStarted)
{
    struct TCase {
        vcl::TEdition Edition;
        const char* ResourceName; // nullptr: unset
        const char* Instance;
        const char* Class;
    };
    const TCase cases[] = {
        {vcl::TEdition::ZumList, nullptr, program_invocation_short_name, "ZumList"},
        {vcl::TEdition::KelSkinDemo, "gallery", "gallery", "KelSkinDemo"},
        {vcl::TEdition::KelSearchDemo, nullptr, program_invocation_short_name, "KelSearchDemo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        if (c.ResourceName) setenv("RESOURCE_NAME", c.ResourceName, 1);
        else unsetenv("RESOURCE_NAME");
        vcl::SelectEdition(c.Edition);
        vcl::StartUp();
        auto* f = vcl::CreateForm<vcl::TForm>(vcl::Application);
        f->SetBounds(40, 40, 200, 120);
        f->Show();
        const HWND h = f->Handle();
        EXPECT_TRUE(PumpUntil([&] { return XWin(h) != 0; }));
        XClassHint hint{};
        if (XWin(h) && XGetClassHint(Check(), XWin(h), &hint)) {
            EXPECT_STREQ(hint.res_name, c.Instance);
            EXPECT_STREQ(hint.res_class, c.Class);
            XFree(hint.res_name);
            XFree(hint.res_class);
        } else {
            ADD_FAILURE() << "no WM_CLASS";
        }
        vcl::ShutDown();
        unsetenv("RESOURCE_NAME");
    }
}

// A minimise started outside the program (the window manager, a task bar, another
// client) reaches the window system, and so does the restore: without a window
// manager an unmap and a map; with one its WM_STATE or _NET_WM_STATE_HIDDEN and its map.
TEST_F(X11Test, MinimiseAndRestoreStartedOutsideReachTheWindowSystem)
{
    TMessageLog log;
    HWND h = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)).Log(&log));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    Display* d = Check();

    x11test::TWmStandIn wm(x11test::SharedXvfb().Name());

    auto iconicByWmState = [&] {
        const long state[2] = {IconicState, None};
        const Atom a = XInternAtom(d, "WM_STATE", False);
        XChangeProperty(d, xw, a, a, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state), 2);
        XUnmapWindow(d, xw);
    };
    auto iconicByNetState = [&] {
        const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(d, xw, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&hidden), 1);
        XUnmapWindow(d, xw);
    };
    struct TCase {
        const char* What;
        bool WindowManager;
        std::function<void()> Minimise;
    };
    const TCase cases[] = {
        {"no window manager: an unmap", false, [&] { XUnmapWindow(d, xw); }},
        {"window manager: WM_STATE Iconic", true, iconicByWmState},
        {"window manager: _NET_WM_STATE_HIDDEN", true, iconicByNetState},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.WindowManager) wm.Start();
        c.Minimise();
        XSync(d, False);
        EXPECT_TRUE(PumpUntil([&] { return IsIconic(h); }));
        const TLoggedMessage* command = log.Last(WM_SYSCOMMAND, h);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->WParam, static_cast<WPARAM>(SC_MINIMIZE)) << "the window's own minimise command";
        // The outside restore: the window comes back through the window system's own road.
        for (const char* name : {"WM_STATE", "_NET_WM_STATE"}) XDeleteProperty(d, xw, XInternAtom(d, name, False));
        XMapWindow(d, xw);
        XSync(d, False);
        EXPECT_TRUE(PumpUntil([&] { return !IsIconic(h) && IsWindowVisible(h); }));
        PumpFor(30);
        XWindowAttributes a{};
        XGetWindowAttributes(d, xw, &a);
        EXPECT_EQ(a.map_state, IsViewable);
        EXPECT_FALSE(IsIconic(h));
        wm.Stop();
        log.Clear();
    }
}

// The program minimises a window and shows it again before the window manager has
// carried out the iconify it asked for; the window manager does so only then (a busy
// openbox). That iconify is the program's own, answered late: the window stays shown in
// the program and is mapped again, not taken for a user's minimise.
TEST_F(X11Test, AnIconifyTheWindowManagerCarriesOutAfterTheRestoreIsNotAMinimise)
{
    TMessageLog log;
    HWND h = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)).Log(&log));
    x11test::TWmStandIn wm(x11test::SharedXvfb().Name());
    wm.Start();
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    Display* d = Check();
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    auto setWmState = [&](long state) {
        const long v[2] = {state, None};
        XChangeProperty(d, xw, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(v), 2);
    };
    setWmState(NormalState);
    XSync(d, False);
    PumpFor(50);

    ShowWindow(h, SW_MINIMIZE);
    Settle();
    ShowWindow(h, SW_RESTORE);
    Settle();
    ASSERT_FALSE(IsIconic(h));
    log.Clear();
    // The window manager's late iconify: unmapped, then WM_STATE Iconic.
    XUnmapWindow(d, xw);
    setWmState(IconicState);
    XSync(d, False);
    EXPECT_TRUE(PumpUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, xw, &a) && a.map_state == IsViewable;
    })) << "the window was not mapped again";
    setWmState(NormalState);
    XSync(d, False);
    PumpFor(100);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(log.Count(WM_SYSCOMMAND, h), 0u) << "taken for a minimise";

    // A minimise of the window manager's own after that still reaches the program.
    XUnmapWindow(d, xw);
    setWmState(IconicState);
    XSync(d, False);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(h); }));
    wm.Stop();
}

// A window manager that ended without tidying up leaves the root naming its check
// window, which is gone: the program does not wait for it to take a window as an icon
// but unmaps the window itself, as without a window manager.
TEST_F(X11Test, AWindowManagerThatLeftItsWordBehindIsNotAskedToMinimise)
{
    HWND h = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    Display* d = Check();
    const Window gone = XCreateSimpleWindow(d, Root(), 0, 0, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(d, Root(), check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
    XChangeProperty(d, gone, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
    XDestroyWindow(d, gone);
    XSync(d, False);
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, xw, &a) && a.map_state == IsUnmapped;
    }));
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, xw, &a) && a.map_state == IsViewable;
    }));
    XDeleteProperty(d, Root(), check);
    XSync(d, False);
}

// A window manager with several desktops publishes a work area for each; the one in
// force is the current desktop's (desktop 0's for a desktop without an entry), and a
// change of either is seen at once.
TEST_F(X11Test, TheWorkAreaIsTheCurrentDesktopsEntry)
{
    Display* d = Check();
    const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
    const Atom current = XInternAtom(d, "_NET_CURRENT_DESKTOP", False);
    struct TCleanUp {
        Display* D;
        Atom A, B;
        ~TCleanUp()
        {
            XDeleteProperty(D, DefaultRootWindow(D), A);
            XDeleteProperty(D, DefaultRootWindow(D), B);
            XSync(D, False);
        }
    } cleanUp{d, workArea, current};
    const long areas[8] = {0, 24, 1000, 700, 40, 0, 900, 650};
    XChangeProperty(d, Root(), workArea, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(areas),
                    8);
    auto desktop = [&](long n) {
        XChangeProperty(d, Root(), current, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&n),
                        1);
        XSync(d, False);
    };
    struct TCase {
        long Desktop;
        rtl::TRect Work;
    };
    for (const TCase& c : {TCase{1, rtl::Bounds(40, 0, 900, 650)}, TCase{2, rtl::Bounds(0, 24, 1000, 700)},
                           TCase{1, rtl::Bounds(40, 0, 900, 650)}, TCase{0, rtl::Bounds(0, 24, 1000, 700)}}) {
        desktop(c.Desktop);
        EXPECT_TRUE(PumpUntil([&] { return X().Monitors().at(0).Work == c.Work; })) << "desktop " << c.Desktop;
    }
}
