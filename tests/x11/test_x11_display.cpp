// Top-level windows of the window system as X windows: geometry, decorations, pixels,
// shapes, layered transparency, and what the server reports back.
// Codecs.h first: Xlib's macros (None, ...) would spoil its names.
#include "platform/codecs/Codecs.h"

#include "X11Fixture.h"
#include "XProperty.h"

#include "platform/display/Compose.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/gr32/Blend.h"
#include "platform/win/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>

using namespace win;
using namespace testkit;
using x11test::LongProperty;
using x11test::SameRgb;
using x11test::X11Test;

namespace {

// Paints the client area as a grid of 10-pixel cells of different colours, shifted by
// `seed`, so every misplaced or stale pixel shows.
std::optional<LRESULT> PaintGrid(HWND h, UINT msg, const int* seed)
{
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    for (int y = 0; y < client.Bottom; y += 10) {
        for (int x = 0; x < client.Right; x += 10) {
            const uint32_t v = static_cast<uint32_t>((x * 7 + y * 13 + *seed * 29) & 0xFF);
            HBRUSH b = CreateSolidBrush(RGB(static_cast<BYTE>(v), static_cast<BYTE>(255 - v), static_cast<BYTE>(v ^ 0x5A)));
            RECT cell = rtl::Rect(x, y, x + 10, y + 10);
            FillRect(dc, &cell, b);
            DeleteObject(b);
        }
    }
    EndPaint(h, &ps);
    return 0;
}

BOOL Upload(HWND h, int x, int y, const gr32::TBitmap32& pic, BYTE constantAlpha = 255)
{
    HDC src = CreateBitmap32DC(const_cast<gr32::TBitmap32*>(&pic));
    POINT dst{x, y}, origin{0, 0};
    SIZE size{pic.Width(), pic.Height()};
    BLENDFUNCTION bf{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    const BOOL ok = UpdateLayeredWindow(h, nullptr, &dst, &size, src, &origin, 0, &bf, ULW_ALPHA);
    DeleteDC(src);
    return ok;
}

} // namespace

TEST_F(X11Test, TopLevelWindowIsAnUndecoratedXWindowThatFollowsItsBounds)
{
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 120, 400, 320}).Fill(Rgb(0x204080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    EXPECT_EQ(XGeometry(xw), rtl::Rect(100, 120, 400, 320));
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(Check(), xw, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_FALSE(a.override_redirect) << "an ordinary window is left to the window manager";
    EXPECT_EQ(a.border_width, 0);
    const auto motif = LongProperty(Check(), xw, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_TRUE(motif[0] & 2) << "decorations are given";
    EXPECT_EQ(motif[2], 0) << "and there are none";

    // Moves and sizes by the window system move the X window.
    SetWindowPos(h, nullptr, 200, 50, 250, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_EQ(XGeometry(xw), rtl::Rect(200, 50, 450, 200));
    MoveWindow(h, 10, 20, 250, 150, TRUE);
    Settle();
    EXPECT_EQ(XGeometry(xw), rtl::Rect(10, 20, 260, 170));

    // Hidden: no X window; shown again: a new one in the same place.
    ShowWindow(h, SW_HIDE);
    Settle();
    EXPECT_EQ(XWin(h), 0u);
    ShowWindow(h, SW_SHOWNA);
    Settle();
    ASSERT_NE(XWin(h), 0u);
    EXPECT_EQ(XGeometry(XWin(h)), rtl::Rect(10, 20, 260, 170));
}

// A form that appears only once it is skinned shows first fully transparent. Its X
// window waits unmapped until it shows something: mapped, it would show unskinned
// where no compositor applies the opacity, and the X server would give it the clicks
// meant for what lies beneath (another program's window, the desktop).
TEST_F(X11Test, AWindowThatShowsNothingYetIsMappedWhenItFirstShowsSomething)
{
    TMessageLog below;
    CreateTestWindow(TWindowSpec().Bounds({50, 50, 350, 250}).Fill(Rgb(0x204080)).Log(&below));
    HWND h = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP).ExStyle(WS_EX_LAYERED).Bounds({100, 100, 300, 200}).Fill(Rgb(0xC00000)));
    SetLayeredWindowAttributes(h, 0, 0, LWA_ALPHA);
    ShowWindow(h, SW_SHOWNA);
    Settle();
    auto viewable = [&] {
        XWindowAttributes a{};
        return XWin(h) != 0 && XGetWindowAttributes(Check(), XWin(h), &a) && a.map_state == IsViewable;
    };
    EXPECT_FALSE(viewable());
    EXPECT_PIXEL(ReadScreen(rtl::Rect(0, 0, 400, 300)), 150, 150, 0x204080, 0) << "the window beneath shows";
    Display* d = Check();
    XTestFakeMotionEvent(d, 0, 150, 150, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    EXPECT_TRUE(PumpUntil([&] { return below.Count(WM_LBUTTONUP) > 0; }, 2000)) << "the click reaches the window beneath";

    SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA);
    Settle();
    EXPECT_TRUE(viewable());
    EXPECT_PIXEL(ReadScreen(rtl::Rect(0, 0, 400, 300)), 150, 150, 0xC00000, 0);
    // Once shown, a window that goes transparent again keeps its X window (a form
    // hidden by its opacity while it minimises): the window manager keeps its place.
    SetLayeredWindowAttributes(h, 0, 0, LWA_ALPHA);
    Settle();
    EXPECT_TRUE(viewable());
}

class X11Pixels : public X11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(X11Pixels, MatchTheHeadlessCompositionAcrossRepaintsRegionsAndZOrder)
{
    Reconnect(GetParam());
    if (!GetParam()) {
        EXPECT_FALSE(X().UsesSharedMemory());
    }
    int seedA = 1, seedB = 2;
    HWND a = CreateTestWindow(TWindowSpec().Bounds({60, 40, 360, 240}).Handler(
        [&](HWND h, UINT m, WPARAM, LPARAM) { return PaintGrid(h, m, &seedA); }));
    HWND b = CreateTestWindow(TWindowSpec().Bounds({300, 150, 500, 300}).Handler(
        [&](HWND h, UINT m, WPARAM, LPARAM) { return PaintGrid(h, m, &seedB); }));
    SetWindowRgn(b, CreateEllipticRgn(0, 0, 200, 150), TRUE);
    Settle();
    // Xvfb's root is black (-br): the headless composition over black is the truth.
    const rtl::TRect area = rtl::Rect(40, 20, 540, 340);
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area))) << "first frame";

    // A repaint of part of a window uploads the change.
    seedA = 5;
    RECT part = rtl::Rect(30, 20, 130, 90);
    InvalidateRect(a, &part, FALSE);
    UpdateWindow(a);
    Settle();
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area))) << "after a partial repaint";

    // The lower window raised; the shape changed; the window resized.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowRgn(b, CreateRoundRectRgn(0, 0, 200, 150, 60, 60), TRUE);
    Settle();
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area))) << "restacked and reshaped";
    SetWindowRgn(b, nullptr, TRUE);
    SetWindowPos(a, nullptr, 0, 0, 220, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area))) << "unshaped and resized";
}

INSTANTIATE_TEST_SUITE_P(Upload, X11Pixels, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SharedMemory" : "Connection"; });

TEST_F(X11Test, LayeredTransparencyShowsWhatLiesBelowWithoutACompositingManager)
{
    ASSERT_FALSE(X().CompositingManagerRuns());
    HWND below = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 250}).Fill(Rgb(0xFF0000)));
    // Per-pixel alpha: a blue frame around a transparent middle.
    HWND framed = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({0, 0, 10, 10}));
    gr32::TBitmap32 pic(160, 100);
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            const bool edge = x < 20 || y < 20 || x >= 140 || y >= 80;
            pic.SetPixel(x, y, edge ? 0xFF0000FF : 0x00FFFFFF);
        }
    Settle();
    ASSERT_TRUE(Upload(framed, 150, 120, pic));
    // A colour key: the left half of a window painted in the key colour vanishes.
    HWND keyed = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({250, 200, 350, 280}).Handler(
        [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH key = CreateSolidBrush(Rgb(0xFF00FF)), green = CreateSolidBrush(Rgb(0x00C000));
            RECT l = rtl::Rect(0, 0, 50, 80), r = rtl::Rect(50, 0, 100, 80);
            FillRect(dc, &l, key);
            FillRect(dc, &r, green);
            DeleteObject(key);
            DeleteObject(green);
            EndPaint(h, &ps);
            return 0;
        }));
    SetLayeredWindowAttributes(keyed, Rgb(0xFF00FF), 0, LWA_COLORKEY);
    InvalidateRect(keyed, nullptr, TRUE);
    Settle();
    (void)below;

    const auto screen = ReadScreen(rtl::Rect(0, 0, 400, 300));
    EXPECT_PIXEL(screen, 160, 130, 0x0000FF, 0);   // the frame
    EXPECT_PIXEL(screen, 200, 170, 0xFF0000, 0);   // through the middle: the red window
    EXPECT_PIXEL(screen, 270, 210, 0x0000FF, 0);   // through the key colour: the frame below
    EXPECT_PIXEL(screen, 270, 250, 0x000000, 0);   // and the root
    EXPECT_PIXEL(screen, 320, 240, 0x00C000, 0);
    const rtl::TRect area = rtl::Rect(80, 80, 380, 300);
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area)));

    // A new picture moves the transparent part; the shape follows it.
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) pic.SetPixel(x, y, x < 80 ? 0x00000000 : 0xFF00FF00);
    ASSERT_TRUE(Upload(framed, 150, 120, pic));
    Settle();
    EXPECT_TRUE(SameRgb(display::ComposeLayers(area, 0xFF000000), ReadScreen(area))) << "after a new picture";
}

TEST_F(X11Test, ArgbWindowsHoldPremultipliedPixelsWhenACompositingManagerRuns)
{
    if (!X().HasArgbVisual()) GTEST_SKIP() << "the X server offers no 32-bit ARGB visual";
    // Stand in for a compositing manager: own its selection.
    const Window owner = XCreateSimpleWindow(Check(), Root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(Check(), XInternAtom(Check(), "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(Check(), False);
    ASSERT_TRUE(X().CompositingManagerRuns());

    HWND h = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({0, 0, 10, 10}));
    gr32::TBitmap32 pic(40, 20);
    const gr32::TColor32 colours[4] = {0x80FF0000, 0xFF00FF00, 0x00123456, 0x400000FF};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) pic.SetPixel(x, y, colours[x / 10]);
    for (const BYTE master : {BYTE(255), BYTE(128)}) {
        SCOPED_TRACE(static_cast<int>(master));
        ASSERT_TRUE(Upload(h, 300, 200, pic, master));
        Settle();
        const Window xw = XWin(h);
        ASSERT_NE(xw, 0u);
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(Check(), xw, &a));
        EXPECT_EQ(a.depth, 32);
        XImage* img = XGetImage(Check(), xw, 0, 0, 40, 20, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        for (int i = 0; i < 4; ++i) {
            const gr32::TColor32 c = colours[i];
            const uint32_t alpha = gr32::ScaleAlpha(c >> 24, master);
            const uint32_t expected = alpha << 24 | gr32::Div255(((c >> 16) & 0xFF) * alpha) << 16 |
                                      gr32::Div255(((c >> 8) & 0xFF) * alpha) << 8 | gr32::Div255((c & 0xFF) * alpha);
            EXPECT_EQ(static_cast<uint32_t>(XGetPixel(img, i * 10 + 5, 10)), expected) << "column " << i;
        }
        XDestroyImage(img);
    }
    XDestroyWindow(Check(), owner);
}

TEST_F(X11Test, PopupsTopmostAndOwnedWindowsGetTheirHints)
{
    // Layers of our own, the way the window system describes such windows.
    gr32::TBitmap32 pic(50, 40);
    const std::u16string title = u"Grüße";
    auto source = display::GetLayerSource();
    display::SetLayerSource([&](const display::TLayerVisitor& visit) {
        display::TLayer owner;
        owner.Id = 1;
        owner.Surface = &pic;
        owner.Bounds = rtl::Rect(10, 10, 60, 50);
        owner.Title = &title;
        visit(owner);
        display::TLayer owned = owner;
        owned.Title = nullptr;
        owned.Id = 2;
        owned.Owner = 1;
        owned.Topmost = true;
        owned.Bounds = rtl::Rect(70, 10, 120, 50);
        visit(owned);
        display::TLayer popup = owner;
        popup.Id = 3;
        popup.Popup = true;
        popup.Bounds = rtl::Rect(130, 10, 180, 50);
        visit(popup);
    });
    X().LayersChanged();
    X().Sync();
    display::SetLayerSource(source);
    const Window w1 = X().XWindowOf(1), w2 = X().XWindowOf(2), w3 = X().XWindowOf(3);
    ASSERT_TRUE(w1 && w2 && w3);

    Window transientFor = 0;
    EXPECT_FALSE(XGetTransientForHint(Check(), w1, &transientFor));
    ASSERT_TRUE(XGetTransientForHint(Check(), w2, &transientFor));
    EXPECT_EQ(transientFor, w1);
    XTextProperty tp{};
    ASSERT_TRUE(XGetTextProperty(Check(), w1, &tp, XInternAtom(Check(), "_NET_WM_NAME", False)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tp.value), tp.nitems), "Grüße");
    XFree(tp.value);
    const auto state = LongProperty(Check(), w2, "_NET_WM_STATE");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(state[0]), XInternAtom(Check(), "_NET_WM_STATE_ABOVE", False));
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(Check(), w3, &a));
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_TRUE(LongProperty(Check(), w3, "_MOTIF_WM_HINTS").empty()) << "nobody manages a popup";

    // Stacked as the layers: the popup on top.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(Check(), Root(), &root, &parent, &children, &count));
    std::vector<Window> order(children, children + count); // bottom first
    XFree(children);
    std::erase_if(order, [&](Window w) { return w != w1 && w != w2 && w != w3; });
    EXPECT_EQ(order, (std::vector<Window>{w1, w2, w3}));

    // Gone from the layers: gone from the server.
    X().LayersChanged();
    X().Sync();
    EXPECT_EQ(X().XWindowOf(1), 0u);
    EXPECT_EQ(X().XWindowOf(3), 0u);
}

TEST_F(X11Test, TheServersOwnMovesCloseRequestsAndFocusAreReportedBack)
{
    std::vector<display::TWindowEvent> seen;
    display::SetWindowEventHandler([&](const display::TWindowEvent& e) {
        seen.push_back(e);
        // What the window system does with a move it did not make.
        if (e.Kind == display::TWindowEventKind::Moved)
            SetWindowPos(reinterpret_cast<HWND>(e.Id), nullptr, e.Bounds.Left, e.Bounds.Top, e.Bounds.Width(),
                         e.Bounds.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    });
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    // The window system activated it, so it took the keyboard focus: that comes back.
    PumpFor(50);
    seen.clear();

    // Our own moves are not reported back, however many are on their way.
    for (int i = 1; i <= 5; ++i) {
        SetWindowPos(h, nullptr, 100 + 10 * i, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Settle();
    }
    PumpFor(100);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(XGeometry(xw), rtl::Rect(150, 100, 350, 200));

    // Another client (a window manager) moves and sizes it.
    XMoveResizeWindow(Check(), xw, 400, 300, 220, 120);
    XFlush(Check());
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(h, &r) && r == rtl::Rect(400, 300, 620, 420); }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Kind, display::TWindowEventKind::Moved);
    EXPECT_EQ(seen[0].Id, reinterpret_cast<uintptr_t>(h));
    PumpFor(50);
    EXPECT_EQ(XGeometry(xw), rtl::Rect(400, 300, 620, 420)) << "no echo moves it again";
    EXPECT_EQ(seen.size(), 1u);

    // The window manager's close button.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = XInternAtom(Check(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(Check(), "WM_DELETE_WINDOW", False));
    XSendEvent(Check(), xw, False, NoEventMask, &e);
    XFlush(Check());
    auto has = [&](display::TWindowEventKind k) {
        return std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
            return s.Kind == k && s.Id == reinterpret_cast<uintptr_t>(h);
        });
    };
    EXPECT_TRUE(PumpUntil([&] { return has(display::TWindowEventKind::CloseRequest); }));

    // Keyboard focus taken and given.
    XSetInputFocus(Check(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return has(display::TWindowEventKind::LostFocus); }));
    XSetInputFocus(Check(), xw, RevertToPointerRoot, CurrentTime);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return has(display::TWindowEventKind::GotFocus); }));
}

TEST_F(X11Test, TimersFireFromTheEventLoopInRealTime)
{
    HWND h = CreateTestWindow(TWindowSpec().Bounds({0, 0, 50, 50}));
    Settle();
    const uint64_t start = X().Now();
    SetTimer(h, 7, 40, nullptr);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER && m.wParam == 7) break;
        DispatchMessage(&m);
    }
    const uint64_t took = X().Now() - start;
    EXPECT_GE(took, 40u);
    EXPECT_LT(took, 1000u);
    EXPECT_EQ(X().Monitors().size(), 1u);
    EXPECT_EQ(X().Monitors()[0].Monitor, rtl::Rect(0, 0, 1280, 800));
}

TEST_F(X11Test, ScreenshotIsWhatTheServerShowsOfOurWindows)
{
    CreateTestWindow(TWindowSpec().Bounds({30, 40, 230, 140}).Fill(Rgb(0x3366CC)));
    HWND round = CreateTestWindow(TWindowSpec().Bounds({150, 100, 350, 260}).Fill(Rgb(0xCC6633)));
    SetWindowRgn(round, CreateEllipticRgn(0, 0, 200, 160), TRUE);
    Settle();
    const std::string file = ::testing::TempDir() + "x11_screenshot.png";
    display::SaveScreenshot(file);
    gr32::TBitmap32 saved;
    codecs::LoadPictureFile(file, saved);
    std::remove(file.c_str());
    ASSERT_EQ(saved.Width(), 1280);
    ASSERT_EQ(saved.Height(), 800);
    EXPECT_TRUE(SameRgb(saved, ReadScreen(rtl::Rect(0, 0, 1280, 800))));
}
