// A skinned popup menu on the tests' X server: a person's pointer opens it over a
// skinned form, opens its submenu and picks a command there; each menu window shows
// its layered picture (every pixel the picture does not leave fully transparent, in
// the picture's own colour: Xvfb runs no compositing manager, so transparent pixels
// are shaped away). The real clock runs here, so every wait has a deadline.
// The library's headers first: Xlib's macros (None, Bool, ...) would spoil their names.
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMenu.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include "X11LibraryTest.h"
#include "XvfbServer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace win;
using x11test::X11LibraryTest;

namespace {

class X11SkinMenuTest : public X11LibraryTest {
protected:
    // Pixels the layered picture shows (alpha above 0) whose colour on the screen
    // differs from the picture's.
    ::testing::AssertionResult ShowsItsPicture(HWND menu)
    {
        const gr32::TBitmap32* surface = LayeredSurface(menu);
        if (!surface) return ::testing::AssertionFailure() << "no layered picture";
        RECT r;
        GetWindowRect(menu, &r);
        const gr32::TBitmap32 screen = ReadScreen(r);
        int shown = 0, wrong = 0;
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x) {
                if ((surface->Pixel(x, y) >> 24) == 0) continue;
                ++shown;
                wrong += (surface->Pixel(x, y) & 0xFFFFFF) != (screen.Pixel(x, y) & 0xFFFFFF);
            }
        if (shown == 0 || wrong > 0)
            return ::testing::AssertionFailure() << wrong << " of " << shown << " shown pixels differ";
        return ::testing::AssertionSuccess();
    }

};

// Runs every 50 ms until it answers true.
std::function<bool()> GProbe;

void ProbeProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!GProbe || GProbe()) KillTimer(nullptr, id);
}

} // namespace

TEST_F(X11SkinMenuTest, OpensHighlightsOpensASubmenuAndRunsACommandDrawnFromItsPictures)
{
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsSizeable);
    form->SetBounds(50, 50, 400, 300);
    new kelskin::TKelSkinForm(form);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return XWin(form->Handle()) != 0; }, 2000));
    PumpFor(100);

    auto* menu = new vcl::TPopupMenu(form);
    menu->SetOwnerDraw(true);
    auto item = [&](const char16_t* caption) {
        auto* i = new vcl::TMenuItem(form);
        i->SetCaption(caption);
        return i;
    };
    vcl::TMenuItem* recent = item(u"Recent");
    recent->Add(item(u"a.txt"));
    recent->Add(item(u"b.txt"));
    for (vcl::TMenuItem* i : {item(u"Open"), recent, item(u"Exit")}) menu->Items()->Add(i);
    auto* skin = new kelskin::TKelSkinMenu(form);
    std::atomic<int> clicked{0};
    recent->Items(1)->OnClick = [&](vcl::TObject*) { ++clicked; };

    // The menu opens at (110, 110): its client area at (113, 113), "Recent" 28..53 in it.
    std::atomic<int> subX{0}, subY{0};
    HWND main = nullptr, sub = nullptr;
    bool probed = false;
    std::atomic<bool> menuShown{false};
    GProbe = [&] {
        main = WindowFromPoint(POINT{140, 125});
        if (main && main != form->Handle()) menuShown = true;
        sub = skin->MenuWindowHandle();
        // Once the submenu has drawn both its items.
        if (!main || sub == main || LayeredUpdateCount(sub) < 2) return false;
        X().Sync();
        EXPECT_NE(sub, main) << "the submenu is open";
        EXPECT_NE(XWin(main), 0u);
        EXPECT_NE(XWin(sub), 0u);
        EXPECT_TRUE(ShowsItsPicture(main));
        EXPECT_TRUE(ShowsItsPicture(sub));
        RECT r;
        GetWindowRect(sub, &r);
        subX = r.Left + 20;
        subY = r.Top + 3 + 40; // "b.txt"
        probed = true;
        return true;
    };
    std::thread hand([&] {
        ::Display* d = XOpenDisplay(x11test::SharedXvfb().Name().c_str());
        if (!d) return;
        auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        // A loaded machine may take a while to show the menu and to map its windows on
        // the server: a move or a click that comes before is lost, so each step is
        // repeated until its effect shows.
        for (int waited = 0; !menuShown && waited < 10000; waited += 10) pause(10);
        for (int tries = 0; subX == 0 && tries < 8; ++tries) {
            XTestFakeMotionEvent(d, 0, 140 + tries % 2, 113 + 40, CurrentTime); // onto "Recent": its submenu opens
            XFlush(d);
            for (int waited = 0; subX == 0 && waited < 1000; waited += 10) pause(10);
        }
        for (int tries = 0; subX != 0 && clicked == 0 && tries < 5; ++tries) {
            XTestFakeMotionEvent(d, 0, subX, subY + tries % 2, CurrentTime);
            XFlush(d);
            pause(150);
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XFlush(d);
            pause(30);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XFlush(d);
            for (int waited = 0; clicked == 0 && waited < 1500; waited += 10) pause(10);
        }
        // Whatever went wrong, the menu must end so the test reports it.
        if (clicked == 0) {
            const KeyCode esc = XKeysymToKeycode(d, XK_Escape);
            for (int i = 0; i < 3; ++i) {
                XTestFakeKeyEvent(d, esc, True, CurrentTime);
                XTestFakeKeyEvent(d, esc, False, CurrentTime);
                XFlush(d);
                pause(100);
            }
        }
        XCloseDisplay(d);
    });
    SetTimer(nullptr, 0, 50, ProbeProc);
    menu->Popup(110, 110);
    hand.join();
    GProbe = nullptr;
    EXPECT_TRUE(probed);
    EXPECT_EQ(clicked.load(), 1);
}
