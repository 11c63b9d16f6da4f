// A skinned form with its caption buttons on the tests' X server: the undecorated
// window it becomes, its pixels against the headless desktop's rendering of the same
// scene, and what a person's pointer does to it (drag the caption, press close).
// The real clock runs here, so every wait pumps with a deadline.
// The library's headers first: Xlib's macros (None, Bool, ...) would spoil their names.
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "platform/display/Compose.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "X11LibraryTest.h"
#include "WmStandIn.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <thread>

using namespace win;
using x11test::X11LibraryTest;

namespace {

constexpr int FormX = 50, FormY = 50, FormW = 400, FormH = 300;

class X11SkinFormTest : public X11LibraryTest {
protected:
    // A sizeable 400 x 300 form at (50, 50) with a default skin and the close, maximise
    // and minimise buttons, shown (`form`, when given, is the form to skin).
    vcl::TForm* ShowSkinnedForm(vcl::TForm* form = nullptr)
    {
        if (!form) form = vcl::CreateForm<vcl::TForm>(vcl::Application);
        form->SetBorderStyle(vcl::bsSizeable);
        form->SetBounds(FormX, FormY, FormW, FormH);
        new kelskin::TKelSkinForm(form);
        new kelskin::TKelSkinSystemButton(form);
        for (auto kind : {kelskin::bkMaximize, kelskin::bkMinimize})
            (new kelskin::TKelSkinSystemButton(form))->SetKind(kind);
        form->Show();
        return form;
    }

    // A skinned form that is not the main form (a main form of its own is made, never
    // shown: closing the main form would only end the application), counting its
    // closes in `closes` and freed by them; shown and on the server.
    vcl::TForm* ShowClosableForm(int& closes)
    {
        vcl::CreateForm<vcl::TForm>(vcl::Application);
        vcl::TForm* form = ShowSkinnedForm();
        form->OnClose = [&closes](vcl::TObject*, vcl::TCloseAction& action) {
            ++closes;
            action = vcl::caFree;
        };
        const HWND h = form->Handle();
        EXPECT_TRUE(PumpUntil([&] { return XWin(h) != 0; }, 2000));
        PumpFor(50);
        return form;
    }

    void Button(bool down)
    {
        XTestFakeButtonEvent(Check(), 1, down ? True : False, CurrentTime);
        XFlush(Check());
    }
    // Whether the second connection still knows the X window.
    bool XWindowExists(Window w)
    {
        XSync(Check(), False);
        auto old = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        XWindowAttributes a{};
        const bool exists = XGetWindowAttributes(Check(), w, &a) != 0;
        XSync(Check(), False);
        XSetErrorHandler(old);
        return exists;
    }

};

// Pixels whose RGB channels differ by more than `tolerance`, outside the corner squares
// of `corner` pixels (where the rounded region meets different backgrounds).
::testing::AssertionResult CloseOutsideCorners(const gr32::TBitmap32& expected, const gr32::TBitmap32& actual,
                                               int corner, int tolerance)
{
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    const int W = expected.Width(), H = expected.Height();
    int count = 0, fx = -1, fy = -1, compared = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if ((x < corner || x >= W - corner) && (y < corner || y >= H - corner)) continue;
            ++compared;
            const auto e = expected.Pixel(x, y), a = actual.Pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((e >> shift) & 0xFF) - int((a >> shift) & 0xFF)) > tolerance) {
                    if (count++ == 0) {
                        fx = x;
                        fy = y;
                    }
                    break;
                }
        }
    if (count == 0) return ::testing::AssertionSuccess() << compared << " pixels compared";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d pixels differ; the first at (%d, %d): expected %06X, read %06X", count, fx,
                  fy, expected.Pixel(fx, fy) & 0xFFFFFF, actual.Pixel(fx, fy) & 0xFFFFFF);
    return ::testing::AssertionFailure() << buf;
}

// Pumps the headless desktop's virtual clock `ms` forward, stopping at every due timer.
void SettleHeadless(display::THeadlessDesktop& desktop, uint64_t ms)
{
    const uint64_t target = desktop.Now() + ms;
    for (;;) {
        ProcessPendingMessages();
        auto next = NextTimerDue();
        if (next && *next <= target) {
            if (*next > desktop.Now()) desktop.SetNow(*next);
            continue;
        }
        if (target > desktop.Now()) desktop.SetNow(target);
        ProcessPendingMessages();
        return;
    }
}

} // namespace

TEST_F(X11SkinFormTest, AppearsUndecoratedInPlaceWithTheHeadlessDesktopsPixels)
{
    vcl::TForm* form = ShowSkinnedForm();
    const HWND h = form->Handle();
    ASSERT_TRUE(PumpUntil([&] { return XWin(h) != 0; }, 2000));
    // Let the caption buttons register and paint (they arrive by posted message and timer).
    PumpFor(150);
    const Window xw = XWin(h);
    const rtl::TRect bounds = rtl::Bounds(FormX, FormY, FormW, FormH);
    EXPECT_EQ(XGeometry(xw), bounds);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(Check(), xw, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.border_width, 0);
    EXPECT_FALSE(a.override_redirect);
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(Check(), xw, XInternAtom(Check(), "_MOTIF_WM_HINTS", False), 0, 5, False,
                                     AnyPropertyType, &type, &format, &count, &after, &data),
                  Success);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(count, 5u);
        const long* hints = reinterpret_cast<const long*>(data);
        EXPECT_TRUE(hints[0] & 2) << "decorations are given";
        EXPECT_EQ(hints[2], 0) << "and there are none";
        XFree(data);
    }

    // The server shows exactly what the window system composed (shape included).
    const gr32::TBitmap32 onX = ReadScreen(bounds);
    EXPECT_TRUE(x11test::SameRgb(display::ComposeLayers(bounds, 0xFF000000), onX));
    // Not a blank window: the skin painted a frame, a caption and buttons.
    int distinct = 0;
    for (int x = 1; x < FormW; ++x) distinct += onX.Pixel(x, 10) != onX.Pixel(x - 1, 10);
    EXPECT_GT(distinct, 10) << "the caption row is nearly uniform";

    // The same scene on the headless desktop, in this process.
    vcl::ShutDown();
    FStarted = false;
    FDisplay = nullptr;
    testkit::ResetDesktop();
    auto* desktop = display::CurrentHeadless();
    ASSERT_NE(desktop, nullptr);
    desktop->SetCursorPos({1200, 780});
    StartLibrary();
    ShowSkinnedForm();
    SettleHeadless(*desktop, 200);
    const gr32::TBitmap32 headless = desktop->Capture(bounds);
    EXPECT_TRUE(CloseOutsideCorners(headless, onX, 8, 2));
}

TEST_F(X11SkinFormTest, DraggingTheCaptionMovesTheWindowByTheDragDistance)
{
    vcl::TForm* form = ShowSkinnedForm();
    const HWND h = form->Handle();
    ASSERT_TRUE(PumpUntil([&] { return XWin(h) != 0; }, 2000));
    PumpFor(50);
    const Window xw = XWin(h);
    ASSERT_EQ(XGeometry(xw), rtl::Bounds(FormX, FormY, FormW, FormH));

    // Mid-caption, away from the buttons and the sizing edge.
    const int x0 = FormX + 150, y0 = FormY + 14, dx = 120, dy = 70;
    PointerTo(x0, y0);
    PumpFor(30);
    // The press comes from another connection, which the server may serve before this
    // one's motion: the drag starts once the program has seen the pointer arrive.
    ASSERT_TRUE(PumpUntil([&] { return X().CursorPos() == rtl::TPoint{x0, y0}; }, 2000));
    // A person's hand: the drag comes from its own connection and thread at a person's
    // pace, since the press starts the window system's move loop, which keeps this
    // thread inside until the release (and a skinned form drains the queue before that
    // loop starts, so input queued ahead would be spent before it).
    std::atomic<bool> released{false};
    std::atomic<bool> arrived{false}; // the window has reached the end of the drag
    std::thread hand([&] {
        ::Display* d = XOpenDisplay(x11test::SharedXvfb().Name().c_str());
        if (!d) {
            released = true;
            return;
        }
        auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XFlush(d);
        pause(80);
        for (int i = 1; i <= 6; ++i) {
            XTestFakeMotionEvent(d, 0, x0 + dx * i / 6, y0 + dy * i / 6, CurrentTime);
            XFlush(d);
            pause(15);
        }
        // Like a person, let go once the window has caught up with the hand (a loaded
        // machine may take a while to process the motion).
        for (int waited = 0; !arrived && waited < 2000; waited += 5) pause(5);
        pause(30);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XCloseDisplay(d);
        released = true;
    });
    const rtl::TRect moved = rtl::Bounds(FormX + dx, FormY + dy, FormW, FormH);
    RECT r{};
    const bool done = PumpUntil([&] {
        if (GetWindowRect(h, &r) && r == moved) arrived = true;
        return released && r == moved;
    }, 5000);
    hand.join();
    EXPECT_TRUE(done) << "window system " << r.Left << "," << r.Top;
    EXPECT_TRUE(PumpUntil([&] { return XGeometry(xw) == moved; }, 1000))
        << "X " << XGeometry(xw).Left << "," << XGeometry(xw).Top;
    // The release ended the move: further motion leaves the window where it is.
    PointerTo(x0 + dx + 40, y0 + dy + 40);
    PumpFor(60);
    EXPECT_TRUE(PumpUntil([&] { return X().CursorPos() == rtl::TPoint{x0 + dx + 40, y0 + dy + 40}; }, 2000));
    GetWindowRect(h, &r);
    EXPECT_EQ(r, moved);
    EXPECT_EQ(XGeometry(xw), moved);
    EXPECT_EQ(form->Left(), FormX + dx);
    EXPECT_EQ(form->Top(), FormY + dy);
}

TEST_F(X11SkinFormTest, PressingTheCloseButtonClosesTheForm)
{
    int closes = 0;
    vcl::TForm* form = ShowClosableForm(closes);
    ASSERT_NE(vcl::Application->MainForm(), form);
    const HWND h = form->Handle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);

    // The buttons learn the cursor by polling: let them see it before pressing.
    PointerTo(FormX + FormW - 40 + 19, FormY + 9);
    PumpFor(50);
    ASSERT_TRUE(IsWindow(h)) << "hovering closes nothing";
    Button(true);
    PumpFor(50);
    EXPECT_TRUE(IsWindow(h)) << "the press alone closes nothing";
    Button(false);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 2000)) << "the form's window is still there";
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(XWindowExists(xw)) << "the X window is still on the server";
}

// Minimising keeps the X window as an icon (unmapped here, where no window manager
// runs), and it comes back with its pixels: restored by the program (the task-bar
// stand-in, the application window) or mapped by another client, as a window manager
// does, for the main form (which goes with the application window) and for a form
// minimised on its own.
TEST_F(X11SkinFormTest, AMinimisedFormWaitsAsAnIconAndComesBackWithItsPixels)
{
    const rtl::TRect bounds = rtl::Bounds(FormX, FormY, FormW, FormH);
    auto shownLikeTheWindowSystem = [&](Window xw) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(Check(), xw, &a) || a.map_state != IsViewable) return false;
        return bool(x11test::SameRgb(display::ComposeLayers(bounds, 0xFF000000), ReadScreen(bounds)));
    };
    auto unmapped = [&](Window xw) {
        XSync(Check(), False);
        XWindowAttributes a{};
        return XGetWindowAttributes(Check(), xw, &a) && a.map_state == IsUnmapped;
    };

    vcl::TForm* mainForm = nullptr;
    vcl::Application->CreateForm(mainForm);
    ShowSkinnedForm(mainForm);
    ASSERT_EQ(vcl::Application->MainForm(), mainForm);
    const HWND h = mainForm->Handle();
    ASSERT_TRUE(PumpUntil([&] { return XWin(h) != 0; }, 2000));
    PumpFor(150);
    const Window xw = XWin(h);
    ASSERT_TRUE(shownLikeTheWindowSystem(xw));

    // The main form goes with the application window; both roads bring it back.
    for (const bool byAnotherClient : {true, false}) {
        SCOPED_TRACE(byAnotherClient ? "icon mapped by another client" : "restored from the task-bar stand-in");
        SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(IsIconic(vcl::Application->Handle()));
        EXPECT_TRUE(PumpUntil([&] { return unmapped(xw); }, 2000));
        EXPECT_EQ(XWin(h), xw) << "the X window is kept";
        if (byAnotherClient) {
            XMapWindow(Check(), xw);
            XFlush(Check());
        } else {
            SendMessage(vcl::Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        EXPECT_TRUE(PumpUntil([&] { return !IsIconic(vcl::Application->Handle()); }, 2000));
        EXPECT_TRUE(PumpUntil([&] { return shownLikeTheWindowSystem(xw); }, 2000));
    }

    // A form of its own, minimised by command: the icon mapped by another client.
    mainForm->Hide();
    vcl::TForm* form = ShowSkinnedForm();
    const HWND f = form->Handle();
    ASSERT_TRUE(PumpUntil([&] { return XWin(f) != 0; }, 2000));
    PumpFor(150);
    const Window xf = XWin(f);
    SendMessage(f, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(f));
    EXPECT_TRUE(PumpUntil([&] { return unmapped(xf); }, 2000));
    EXPECT_EQ(XWin(f), xf);
    XMapWindow(Check(), xf);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(f); }, 2000)) << "the window system restored the form";
    EXPECT_EQ(form->WindowState(), vcl::wsNormal);
    EXPECT_TRUE(PumpUntil([&] { return shownLikeTheWindowSystem(xf); }, 2000));
}

// Under a window manager the form's maximise goes through it, and the window
// manager's own maximise and restore reach the form as its commands: it drops its frame
// while maximised, takes it back after, and keeps its normal size either way.
TEST_F(X11SkinFormTest, TheWindowManagersMaximiseAndRestoreReachTheSkinnedForm)
{
    x11test::TWmStandIn wm(x11test::SharedXvfb().Name());
    const rtl::TRect work = rtl::Rect(0, 0, 1280, 760);
    wm.SetWorkArea(work);
    wm.Start();
    FOtherClients = [&] { wm.Pump(); };
    vcl::CreateForm<vcl::TForm>(vcl::Application); // the main form, never shown
    vcl::TForm* form = ShowSkinnedForm();
    kelskin::TKelSkinForm* skin = nullptr;
    for (int i = 0; i < form->ComponentCount() && !skin; ++i)
        skin = dynamic_cast<kelskin::TKelSkinForm*>(form->Components(i));
    ASSERT_NE(skin, nullptr);
    const int frame = skin->FramWidth();
    ASSERT_GT(frame, 0);
    const HWND h = form->Handle();
    ASSERT_TRUE(PumpUntil([&] { return XWin(h) != 0; }, 2000));
    const Window xw = XWin(h);
    // A window manager takes a window on when it is mapped: the form is revealed first.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(Check(), xw, &a) && a.map_state == IsViewable;
    }));
    const rtl::TRect normal = rtl::Bounds(FormX, FormY, FormW, FormH);
    struct TCase {
        const char* What;
        std::function<void()> Maximise, Restore;
    };
    const TCase cases[] = {
        {"by the window manager", [&] { wm.Maximize(xw); }, [&] { wm.Restore(xw); }},
        {"by the form's command", [&] { SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
         [&] { SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Maximise();
        EXPECT_TRUE(PumpUntil([&] { return form->WindowState() == vcl::wsMaximized && XGeometry(xw) == work; }));
        EXPECT_TRUE(wm.Maximized(xw));
        EXPECT_EQ(skin->FramWidth(), 0);
        EXPECT_EQ(form->BoundsRect(), work);
        c.Restore();
        EXPECT_TRUE(PumpUntil([&] { return form->WindowState() == vcl::wsNormal && XGeometry(xw) == normal; }));
        EXPECT_FALSE(wm.Maximized(xw));
        EXPECT_EQ(skin->FramWidth(), frame);
        EXPECT_EQ(form->BoundsRect(), normal) << "the normal size is kept";
    }
    FOtherClients = nullptr;
}

// The active form has the keyboard wherever the pointer is (an X server without a
// window manager would send keys to the window under the pointer): Alt+F4 closes it.
TEST_F(X11SkinFormTest, TheActiveFormTakesTheKeyboardSoAltF4ClosesIt)
{
    int closes = 0;
    const HWND h = ShowClosableForm(closes)->Handle();
    ASSERT_NE(XWin(h), 0u);
    ASSERT_EQ(GetActiveWindow(), h);
    auto focusIs = [&](Window w) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(Check(), &focus, &revert);
        return focus == w;
    };
    EXPECT_TRUE(PumpUntil([&] { return focusIs(XWin(h)); }, 1000));
    PointerTo(1200, 780); // far outside the form

    const KeyCode alt = XKeysymToKeycode(Check(), XK_Alt_L), f4 = XKeysymToKeycode(Check(), XK_F4);
    XTestFakeKeyEvent(Check(), alt, True, CurrentTime);
    XTestFakeKeyEvent(Check(), f4, True, CurrentTime);
    XTestFakeKeyEvent(Check(), f4, False, CurrentTime);
    XTestFakeKeyEvent(Check(), alt, False, CurrentTime);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }, 2000)) << "Alt+F4 did not reach the form";
    EXPECT_EQ(closes, 1);
}
