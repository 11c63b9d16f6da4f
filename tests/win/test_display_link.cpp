// What the window system tells a display about its windows (the layers' popup, topmost,
// owner and title; the cursor shape) and what it does with the display's window
// events (moves, close requests, focus).
#include "platform/display/Headless.h"
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;
using display::TCursorShape;
using display::TWindowEvent;
using display::TWindowEventKind;

namespace {

// The headless desktop that also keeps what a real display is told.
class TRecordingDesktop : public display::THeadlessDesktop {
public:
    void SetCursorShape(TCursorShape shape) override { Shapes.push_back(shape); }
    void LayersChanged() override { ++Changes; }
    void CaptureChanged(uintptr_t Id) override { Captures.push_back(Id); }
    std::vector<TCursorShape> Shapes;
    int Changes = 0;
    std::vector<uintptr_t> Captures;
};

struct TSeenLayer {
    bool Popup = false;
    display::TLayerKind Kind = display::TLayerKind::Normal;
    bool Topmost = false;
    uintptr_t Owner = 0;
    std::u16string Title;
    bool HasTitle = false;
    rtl::TRect Bounds;
};

class DisplayLink : public TDesktopTest {
protected:
    void SetUp() override
    {
        TDesktopTest::SetUp();
        auto d = std::make_unique<TRecordingDesktop>();
        FRec = d.get();
        display::SetCurrent(std::move(d));
    }

    // The layer the display reads for h (ADD_FAILURE when h does not show).
    TSeenLayer Layer(HWND h)
    {
        TSeenLayer out;
        bool found = false;
        display::EnumLayers([&](const display::TLayer& l) {
            if (l.Id != reinterpret_cast<uintptr_t>(h)) return;
            found = true;
            out = {l.Popup, l.Kind, l.Topmost, l.Owner, l.Title ? *l.Title : std::u16string(), l.Title != nullptr, l.Bounds};
        });
        if (!found) ADD_FAILURE() << "the window is not among the layers";
        return out;
    }

    static void Send(TWindowEventKind kind, HWND h, rtl::TRect bounds = {})
    {
        display::DispatchWindowEvent({kind, reinterpret_cast<uintptr_t>(h), bounds, {}});
    }

    TRecordingDesktop* FRec = nullptr;
};

uintptr_t Id(HWND h) { return reinterpret_cast<uintptr_t>(h); }

} // namespace

TEST_F(DisplayLink, LayersCarryPopupTopmostOwnerAndTitle)
{
    HWND form = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Title(u"Zoë — 表"));
    HWND borderless = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE));
    HWND owned = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Parent(form));
    HWND stayOnTop = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_TOPMOST).Style(WS_POPUP | WS_VISIBLE));
    HWND tip = CreateTestWindow(
        TWindowSpec().ExStyle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST).Style(WS_POPUP | WS_BORDER | WS_VISIBLE).Parent(form));
    HWND toolForm = CreateTestWindow(
        TWindowSpec().ExStyle(WS_EX_TOOLWINDOW).Style(WS_POPUP | WS_CAPTION | WS_VISIBLE));
    HWND sizingTool = CreateTestWindow(
        TWindowSpec().ExStyle(WS_EX_TOOLWINDOW).Style(WS_POPUP | WS_THICKFRAME | WS_VISIBLE));
    HWND menu = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60,
                               form, nullptr, nullptr, nullptr);
    ASSERT_NE(menu, nullptr);
    // Forms a menu-like watch keeps as drop-downs: a list that never takes the
    // activation, a picker that does.
    HWND list = CreateTestWindow(
        TWindowSpec().ExStyle(WS_EX_NOACTIVATE | WS_EX_TOPMOST).Style(WS_POPUP | WS_VISIBLE).Parent(form));
    HWND picker = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE).Parent(form));
    SetWindowDropDown(list, true);
    SetWindowDropDown(picker, true);

    using display::TLayerKind;
    struct Case {
        const char* Name;
        HWND Wnd;
        bool Popup, Topmost;
        HWND Owner;
        TLayerKind Kind;
    };
    const Case cases[] = {
        {"form", form, false, false, nullptr, TLayerKind::Normal},
        {"borderless form", borderless, false, false, nullptr, TLayerKind::Normal},
        {"owned form", owned, false, false, form, TLayerKind::Normal},
        {"stay-on-top form", stayOnTop, false, true, nullptr, TLayerKind::Normal},
        {"tip / drop-down", tip, true, true, form, TLayerKind::Tip},
        {"tool window with a caption", toolForm, false, false, nullptr, TLayerKind::Normal},
        {"tool window with a sizing frame", sizingTool, false, false, nullptr, TLayerKind::Normal},
        {"menu window", menu, true, true, form, TLayerKind::Menu},
        {"a list kept as a drop-down", list, true, true, form, TLayerKind::Combo},
        {"a picker kept as a drop-down", picker, true, false, form, TLayerKind::DropDownMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSeenLayer l = Layer(c.Wnd);
        EXPECT_EQ(l.Popup, c.Popup);
        EXPECT_EQ(l.Kind, c.Kind);
        EXPECT_EQ(l.Topmost, c.Topmost);
        EXPECT_EQ(l.Owner, Id(c.Owner));
        EXPECT_TRUE(l.HasTitle);
    }
    EXPECT_EQ(Layer(form).Title, u"Zoë — 表");
    EXPECT_EQ(Layer(owned).Title, u"");

    // The fields follow later changes.
    SetWindowText(owned, u"Options");
    SetWindowPos(borderless, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Layer(owned).Title, u"Options");
    EXPECT_TRUE(Layer(borderless).Topmost);
}

TEST_F(DisplayLink, SetCursorShowsTheStandardShapeOnTheDisplay)
{
    const std::pair<LPCWSTR, TCursorShape> table[] = {
        {IDC_ARROW, TCursorShape::Arrow},       {IDC_IBEAM, TCursorShape::IBeam},
        {IDC_WAIT, TCursorShape::Wait},         {IDC_CROSS, TCursorShape::Cross},
        {IDC_UPARROW, TCursorShape::UpArrow},   {IDC_SIZENWSE, TCursorShape::SizeNWSE},
        {IDC_SIZENESW, TCursorShape::SizeNESW}, {IDC_SIZEWE, TCursorShape::SizeWE},
        {IDC_SIZENS, TCursorShape::SizeNS},     {IDC_SIZEALL, TCursorShape::SizeAll},
        {IDC_NO, TCursorShape::No},             {IDC_HAND, TCursorShape::Hand},
        {IDC_APPSTARTING, TCursorShape::AppStarting}, {IDC_HELP, TCursorShape::Help},
    };
    for (const auto& [idc, shape] : table) {
        FRec->Shapes.clear();
        SetCursor(LoadCursor(nullptr, idc));
        EXPECT_EQ(FRec->Shapes, std::vector<TCursorShape>{shape}) << reinterpret_cast<uintptr_t>(idc);
    }

    // No cursor or a handle that is not a standard cursor leaves the shape alone.
    FRec->Shapes.clear();
    SetCursor(nullptr);
    SetCursor(reinterpret_cast<HCURSOR>(uintptr_t(0x7777)));
    EXPECT_TRUE(FRec->Shapes.empty());

    // The default window procedure's answer to WM_SETCURSOR on a sizing edge reaches it.
    HWND h = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_THICKFRAME | WS_VISIBLE).Bounds({50, 50, 250, 150}));
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTBOTTOMRIGHT, WM_MOUSEMOVE));
    EXPECT_EQ(FRec->Shapes, (std::vector<TCursorShape>{TCursorShape::SizeWE, TCursorShape::SizeNWSE}));
}

TEST_F(DisplayLink, AMoveByTheDisplayMovesTheWindowWithoutActivatingOrEchoing)
{
    TMessageLog log;
    HWND other = CreateTestWindow(TWindowSpec().Bounds({0, 0, 50, 50}));
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Log(&log));
    SetActiveWindow(other);
    const HWND top = GetTopWindow(nullptr);
    log.Clear();

    const rtl::TRect to = rtl::Rect(400, 300, 620, 420);
    Send(TWindowEventKind::Moved, h, to);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(h, &r));
    EXPECT_EQ(r, to);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetTopWindow(nullptr), top) << "the z-order stays";
    ASSERT_EQ(log.Count(WM_WINDOWPOSCHANGING, h), 1u);
    EXPECT_TRUE(log.HasSequence({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, h));
    // What the display reads next is where it said the window is: nothing to move back.
    EXPECT_EQ(Layer(h).Bounds, to);

    // The same rectangle again (the display reporting what it already has) does nothing.
    log.Clear();
    const int changes = FRec->Changes;
    Send(TWindowEventKind::Moved, h, to);
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGING, h), 0u);
    EXPECT_EQ(FRec->Changes, changes);
}

// The server's stacking of the windows that show is taken over among them, in their
// places: a window it leaves out (hidden) keeps its place, nothing is activated and
// nothing goes back as a move; what lies under a point follows.
TEST_F(DisplayLink, TheServersStackingIsTakenOverWithoutEcho)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}).Log(&log));
    HWND hidden = CreateTestWindow(TWindowSpec().Bounds({0, 0, 50, 50}));
    ShowWindow(hidden, SW_HIDE);
    HWND b = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 300}).Log(&log));
    HWND c = CreateTestWindow(TWindowSpec().Bounds({500, 0, 600, 100}).Log(&log));
    auto order = [] {
        std::vector<HWND> out;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
        return out;
    };
    ASSERT_EQ(order(), (std::vector<HWND>{c, b, hidden, a}));
    ASSERT_EQ(WindowFromPoint({150, 150}), b);
    log.Clear();
    auto id = [](HWND h) { return reinterpret_cast<uintptr_t>(h); };
    display::DispatchWindowEvent({TWindowEventKind::Restacked, 0, {}, {id(a), id(c), id(b)}});
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, hidden, b}));
    EXPECT_EQ(WindowFromPoint({150, 150}), a);
    EXPECT_EQ(GetActiveWindow(), c);
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGING), 0u);
    EXPECT_EQ(log.Count(WM_ACTIVATE), 0u);
    // Windows it does not know, or names twice, change nothing more.
    display::DispatchWindowEvent({TWindowEventKind::Restacked, 0, {}, {id(b), 12345, id(b), id(a)}});
    EXPECT_EQ(order(), (std::vector<HWND>{b, c, hidden, a}));
}

// The display hears which top-level window holds the capture, wherever inside it it is
// held, and when nobody does any more: released, or its holder destroyed.
TEST_F(DisplayLink, TheDisplayHearsWhereTheCaptureIs)
{
    HWND top = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}));
    HWND child = CreateTestWindow(TWindowSpec().Style(WS_CHILD | WS_VISIBLE).Parent(top).Bounds({10, 10, 50, 50}));
    HWND other = CreateTestWindow(TWindowSpec().Bounds({300, 0, 400, 100}));
    const uintptr_t t = reinterpret_cast<uintptr_t>(top), o = reinterpret_cast<uintptr_t>(other);
    SetCapture(child);
    SetCapture(other);
    ReleaseCapture();
    ReleaseCapture(); // nobody held it: nothing to tell
    SetCapture(child);
    DestroyWindow(child);
    EXPECT_EQ(FRec->Captures, (std::vector<uintptr_t>{t, o, 0, t, 0}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DisplayLink, ACloseRequestClosesTheWindowThroughItsSystemCommand)
{
    TMessageLog log;
    bool refuse = true;
    HWND h = CreateTestWindow(TWindowSpec().Log(&log).Handler([&](HWND, UINT msg, WPARAM, LPARAM) {
        return msg == WM_CLOSE && refuse ? std::optional<LRESULT>(0) : std::nullopt;
    }));
    Send(TWindowEventKind::CloseRequest, h);
    EXPECT_EQ(log.Count(WM_SYSCOMMAND, h), 0u) << "posted, not sent from inside the display's input";
    ProcessMessages();
    EXPECT_TRUE(log.HasSequence({WM_SYSCOMMAND, WM_CLOSE}, h));
    EXPECT_EQ(log.Last(WM_SYSCOMMAND, h)->WParam & 0xFFF0, WPARAM(SC_CLOSE));
    EXPECT_TRUE(IsWindow(h)) << "a window that refuses to close stays";

    refuse = false;
    Send(TWindowEventKind::CloseRequest, h);
    ProcessMessages();
    EXPECT_FALSE(IsWindow(h));

    // Events for windows that are gone, or for no window of ours, are ignored.
    Send(TWindowEventKind::CloseRequest, h);
    Send(TWindowEventKind::Moved, h, rtl::Rect(0, 0, 10, 10));
    Send(TWindowEventKind::GotFocus, reinterpret_cast<HWND>(uintptr_t(0xBAD)));
    EXPECT_EQ(ProcessMessages(), 0);
}

TEST_F(DisplayLink, FocusFromTheDisplayActivatesAndDeactivates)
{
    TMessageLog log;
    HWND a = CreateTestWindow(TWindowSpec().Log(&log));
    HWND b = CreateTestWindow(TWindowSpec().Log(&log));
    SetActiveWindow(a);
    log.Clear();

    Send(TWindowEventKind::GotFocus, b);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(log.Count(WM_ACTIVATE, b), 1u);

    // Focus leaving a window that is not the active one changes nothing.
    Send(TWindowEventKind::LostFocus, a);
    EXPECT_EQ(GetActiveWindow(), b);

    // Gained again while active: no second activation.
    Send(TWindowEventKind::GotFocus, b);
    EXPECT_EQ(log.Count(WM_ACTIVATE, b), 1u);

    Send(TWindowEventKind::LostFocus, b);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ASSERT_NE(log.Last(WM_ACTIVATE, b), nullptr);
    EXPECT_EQ(LOWORD(log.Last(WM_ACTIVATE, b)->WParam), WA_INACTIVE);
}

// Windows that never take activation are not activated by a focus the display still
// gives them; a drop-down the program activated borrows the keyboard of the window
// below, and goes inactive when that window loses the focus to another program.
TEST_F(DisplayLink, FocusOfWindowsThatNeverTakeTheKeyboard)
{
    HWND main = CreateTestWindow(TWindowSpec());
    HWND list = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_NOACTIVATE));
    HWND picker = CreateTestWindow(TWindowSpec());
    SetWindowDropDown(picker, true);
    SetActiveWindow(main);

    Send(TWindowEventKind::GotFocus, list);
    Send(TWindowEventKind::GotFocus, picker);
    EXPECT_EQ(GetActiveWindow(), main);

    SetActiveWindow(picker);
    Send(TWindowEventKind::LostFocus, main);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(DisplayLink, AResetPutsTheWindowSystemsHandlerBack)
{
    int seen = 0;
    display::SetWindowEventHandler([&](const TWindowEvent&) { ++seen; });
    HWND h = CreateTestWindow(TWindowSpec());
    Send(TWindowEventKind::CloseRequest, h);
    EXPECT_EQ(seen, 1);
    ProcessMessages();
    EXPECT_TRUE(IsWindow(h)) << "a replaced handler is the only one";

    display::SetWindowEventHandler(nullptr);
    ResetWindowSystem();
    h = CreateTestWindow(TWindowSpec());
    Send(TWindowEventKind::CloseRequest, h);
    ProcessMessages();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(seen, 1);
}

// A maximise or restore the display reports goes through the window's own command (a
// window whose handler refuses it stays as it is), and the layer tells the display
// the state the window system settled on.
TEST_F(DisplayLink, MaximiseAndRestoreRequestsGoThroughTheWindowsCommand)
{
    TMessageLog log;
    bool refuse = false;
    const rtl::TRect normal = rtl::Rect(100, 100, 400, 300);
    HWND h = CreateTestWindow(TWindowSpec()
                                  .Style(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE)
                                  .Bounds(normal)
                                  .Log(&log)
                                  .Handler([&](HWND, UINT msg, WPARAM w, LPARAM) {
                                      return msg == WM_SYSCOMMAND && refuse && (w & 0xFFF0) == SC_MAXIMIZE
                                                 ? std::optional<LRESULT>(0)
                                                 : std::nullopt;
                                  }));
    auto layerMaximized = [&] {
        bool maximized = false;
        display::EnumLayers([&](const display::TLayer& l) {
            if (l.Id == Id(h)) maximized = l.Maximized;
        });
        return maximized;
    };
    const rtl::TRect work = display::THeadlessDesktop::DefaultMonitor().Work;
    Send(TWindowEventKind::MaximizeRequest, h);
    EXPECT_EQ(log.Last(WM_SYSCOMMAND, h)->WParam, WPARAM(SC_MAXIMIZE)) << "sent at once, before what follows";
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_TRUE(layerMaximized());
    EXPECT_EQ(Layer(h).Bounds, work);
    log.Clear();
    Send(TWindowEventKind::MaximizeRequest, h);
    EXPECT_EQ(log.Count(WM_SYSCOMMAND, h), 0u) << "already maximised";
    Send(TWindowEventKind::UnmaximizeRequest, h);
    EXPECT_EQ(log.Last(WM_SYSCOMMAND, h)->WParam, WPARAM(SC_RESTORE));
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_FALSE(layerMaximized());
    EXPECT_EQ(Layer(h).Bounds, normal);
    refuse = true;
    Send(TWindowEventKind::MaximizeRequest, h);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_FALSE(layerMaximized()) << "the display hears that the window stayed as it was";
}

// A window's display events are handled one after the other: a restore that comes
// while its minimise is still being handled (the handler runs the pending messages,
// the display's next events among them) waits for the minimise, then restores the
// window, as the display said last. Another window's events are not held up.
TEST_F(DisplayLink, ARestoreThatComesDuringTheMinimiseRestoresAfterIt)
{
    HWND other = CreateTestWindow(TWindowSpec().Style(WS_POPUP | WS_VISIBLE).Bounds(rtl::Rect(0, 0, 50, 50)));
    const rtl::TRect moved = rtl::Rect(10, 10, 60, 60);
    bool inside = false, otherMovedAtOnce = false;
    HWND h = CreateTestWindow(
        TWindowSpec()
            .Style(WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE)
            .Bounds(rtl::Rect(100, 100, 400, 300))
            .Handler([&](HWND self, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                if (msg != WM_SYSCOMMAND || (w & 0xFFF0) != SC_MINIMIZE || inside) return std::nullopt;
                inside = true;
                Send(TWindowEventKind::RestoreRequest, self);
                Send(TWindowEventKind::Moved, other, moved);
                RECT r;
                GetWindowRect(other, &r);
                otherMovedAtOnce = rtl::TRect(r) == moved;
                return std::nullopt;
            }));
    Send(TWindowEventKind::MinimizeRequest, h);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(otherMovedAtOnce);
    EXPECT_TRUE(IsIconic(h)) << "the minimise is carried out first";
    ProcessMessages();
    EXPECT_FALSE(IsIconic(h)) << "then the restore that came meanwhile";
    EXPECT_TRUE(IsWindowVisible(h));
}

// A window the program hid is not shown by the display's requests: its own restore
// command would show it with its owner still an icon. A maximised form that went with
// the application window to the task bar stays hidden while a pager toggles its
// state; one that was an icon of its own before (a dialog minimised, then the whole
// program) comes back through its owner.
TEST_F(DisplayLink, MaximiseAndRestoreRequestsLeaveAHiddenWindowHidden)
{
    TMessageLog log;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE;
    HWND owner = CreateTestWindow(TWindowSpec().Style(style).Log(&log));
    HWND form = CreateTestWindow(TWindowSpec().Style(style).Parent(owner).Log(&log));
    auto hideWithOwner = [&](int show) {
        ShowWindow(owner, SW_RESTORE);
        ShowWindow(form, SW_SHOWNORMAL);
        ShowWindow(form, show);
        ShowWindow(owner, SW_MINIMIZE);
        SetWindowPos(form, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ProcessMessages();
        log.Clear();
    };
    const struct {
        int Show;
        TWindowEventKind Kind;
        bool OwnerRestores;
    } cases[] = {
        {SW_MAXIMIZE, TWindowEventKind::UnmaximizeRequest, false},
        {SW_MAXIMIZE, TWindowEventKind::MaximizeRequest, false},
        {SW_MAXIMIZE, TWindowEventKind::RestoreRequest, true},
        {SW_MINIMIZE, TWindowEventKind::RestoreRequest, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shown " << c.Show << ", request " << int(c.Kind));
        hideWithOwner(c.Show);
        Send(c.Kind, form);
        ProcessMessages();
        EXPECT_EQ(log.Count(WM_SYSCOMMAND, form), 0u);
        const TLoggedMessage* m = log.Last(WM_SYSCOMMAND, owner);
        if (c.OwnerRestores) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->WParam, WPARAM(SC_RESTORE));
        } else {
            EXPECT_EQ(m, nullptr);
            EXPECT_FALSE(IsWindowVisible(form));
        }
    }
}

// A new work area: maximised windows cover it with their normal placement kept, others
// stay, and every top-level window hears of it as a work-area setting change.
TEST_F(DisplayLink, AWorkAreaChangeRefitsMaximisedWindowsAndTellsEveryWindow)
{
    TMessageLog log;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_VISIBLE;
    const rtl::TRect normal = rtl::Rect(100, 100, 400, 300);
    HWND maximized = CreateTestWindow(TWindowSpec().Style(style).Bounds(normal).Log(&log));
    HWND plain = CreateTestWindow(TWindowSpec().Style(style).Bounds(normal).Log(&log));
    HWND hidden = CreateTestWindow(TWindowSpec().Style(style & ~WS_VISIBLE).Bounds(normal).Log(&log));
    ShowWindow(maximized, SW_MAXIMIZE);
    const rtl::TRect work = rtl::Rect(0, 40, 1280, 800);
    FRec->SetMonitors({{rtl::Rect(0, 0, 1280, 800), work}});
    log.Clear();
    display::DispatchWindowEvent({TWindowEventKind::WorkAreaChanged, 0, {}, {}});
    RECT r{};
    GetWindowRect(maximized, &r);
    EXPECT_EQ(rtl::TRect(r), work);
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(maximized, &wp);
    EXPECT_EQ(rtl::TRect(wp.rcNormalPosition), normal);
    GetWindowRect(plain, &r);
    EXPECT_EQ(rtl::TRect(r), normal);
    for (HWND h : {maximized, plain, hidden}) {
        const TLoggedMessage* m = log.Last(WM_SETTINGCHANGE, h);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->WParam, WPARAM(SPI_SETWORKAREA));
    }
}
