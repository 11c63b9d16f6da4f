// Layered windows and the composed screen of the headless desktop.
#include "platform/gr32/Blend.h"
#include "tests/support/TestKit.h"

using namespace win;
using namespace testkit;

namespace {

class Composition : public TDesktopTest {};

// The colour the composed screen shows wherever no visible window covers it; tests compare it as
// 24-bit RGB, with no alpha byte.
constexpr uint32_t DesktopRgb = 0x3A6EA5;

// Gives a layered window a picture of one straight-alpha colour with UpdateLayeredWindow.
BOOL Upload(HWND h, int x, int y, int w, int ht, gr32::TColor32 colour, BYTE constantAlpha = 255,
            int srcW = -1, int srcH = -1)
{
    // The source picture is w by ht unless srcW or srcH is given; a smaller source lets a test ask
    // for a size the picture cannot fill, which UpdateLayeredWindow must refuse.
    gr32::TBitmap32 pic(srcW < 0 ? w : srcW, srcH < 0 ? ht : srcH);
    // Every pixel gets the same ARGB value; for example 0x800000FF is alpha 0x80 over pure blue.
    std::fill(pic.Bits(), pic.Bits() + pic.Width() * pic.Height(), colour);
    HDC src = CreateBitmap32DC(&pic);
    POINT dst{x, y}, origin{0, 0};
    SIZE size{w, ht};
    // AC_SRC_ALPHA makes the picture's own per-pixel alpha count, with constantAlpha applied on
    // top; the default 255 leaves the per-pixel alpha as it is.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    // Both a destination point and a size are passed, so a successful call also moves and resizes
    // the window. The DC is deleted whatever the result, and the result is returned for the test
    // to check.
    const BOOL ok = UpdateLayeredWindow(h, nullptr, &dst, &size, src, &origin, 0, &bf, ULW_ALPHA);
    DeleteDC(src);
    return ok;
}

// Drops the alpha byte so that a blended ARGB value compares with 24-bit expectations; 0xFFFF0000
// becomes 0xFF0000.
uint32_t Rgb24(gr32::TColor32 c) { return c & 0xFFFFFF; }

} // namespace

TEST_F(Composition, TwoOverlappingWindowsOneLayeredComposeByPixels)
{
    // An opaque red window, and above it a layered window of half-transparent blue
    // that overlaps its right half.
    HWND opaque = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0xFF0000)));
    HWND layered = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({0, 0, 10, 10}));
    ProcessMessages();
    // The upload at (200,150) with size 200x100 gives the rectangle 200,150,400,250, whatever
    // bounds the window was created with.
    ASSERT_TRUE(Upload(layered, 200, 150, 200, 100, 0x800000FF));
    RECT r;
    GetWindowRect(layered, &r);
    EXPECT_EQ(r, rtl::Rect(200, 150, 400, 250)) << "moved and sized by the upload";

    const auto screen = Screen();
    // Expected colours come from the same blend routine over an opaque background (alpha 0xFF), so
    // they follow BlendPixel instead of fixed literals.
    const uint32_t overRed = Rgb24(gr32::BlendPixel(0x800000FF, 0xFF000000 | 0xFF0000));
    const uint32_t overDesktop = Rgb24(gr32::BlendPixel(0x800000FF, 0xFF000000 | DesktopRgb));
    EXPECT_PIXEL(screen, 150, 120, 0xFF0000, 0);       // the red window alone
    EXPECT_PIXEL(screen, 250, 175, overRed, 0);        // both
    EXPECT_PIXEL(screen, 350, 175, overDesktop, 0);    // the layered window over the desktop
    EXPECT_PIXEL(screen, 250, 120, 0xFF0000, 0);       // red above the layered window's top
    EXPECT_PIXEL(screen, 50, 50, DesktopRgb, 0);
    // Rectangles exclude their right and bottom edges: (399,249) is the last covered pixel, and
    // (400,250) lies outside.
    EXPECT_PIXEL(screen, 399, 249, overDesktop, 0);
    EXPECT_PIXEL(screen, 400, 250, DesktopRgb, 0);
    EXPECT_NE(overRed, overDesktop);

    // Raising the opaque window above the layered one hides the overlap's blue.
    SetWindowPos(opaque, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_PIXEL(Screen(), 250, 175, 0xFF0000, 0);
    // The capture of a window's rectangle is the same picture.
    const auto cap = CaptureWindow(layered);
    EXPECT_EQ(cap.Width(), 200);
    EXPECT_PIXEL(cap, 150, 25, overDesktop, 0);
}

TEST_F(Composition, ConstantAlphaAndColourKeyFromLayeredAttributes)
{
    HWND back = CreateTestWindow(TWindowSpec().Bounds({0, 0, 100, 100}).Fill(Rgb(0xFFFFFF)));
    HWND veil = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({0, 0, 50, 100}).Fill(Rgb(0x000000)));
    ProcessMessages();
    EXPECT_PIXEL(Screen(), 10, 10, 0xFFFFFF, 0) << "a layered window shows nothing before its attributes";
    ASSERT_TRUE(SetLayeredWindowAttributes(veil, 0, 128, LWA_ALPHA));
    ProcessMessages();
    // With constant alpha 128, black over white should match a weighted blend of the two at 128.
    const uint32_t half = Rgb24(gr32::BlendWeighted(0xFF000000, 0xFFFFFFFF, 128));
    EXPECT_PIXEL(Screen(), 10, 10, half, 0);
    // x=60 lies right of the veil, which covers 0..50, so only the white window shows there.
    EXPECT_PIXEL(Screen(), 60, 10, 0xFFFFFF, 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(veil, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA);
    // Colour key: the key's pixels let what is below show.
    SetLayeredWindowAttributes(veil, RGB(0, 0, 0), 255, LWA_COLORKEY);
    EXPECT_PIXEL(Screen(), 10, 10, 0xFFFFFF, 0);
    (void)back;
}

TEST_F(Composition, UpdateLayeredWindowRefusesBadCalls)
{
    HWND plain = CreateTestWindow(TWindowSpec());
    EXPECT_FALSE(Upload(plain, 0, 0, 10, 10, 0xFF00FF00)) << "not layered";
    HWND layered = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({5, 5, 15, 15}));
    // A 10x10 source cannot fill a 20x20 size, so the call fails before it touches the rectangle
    // or the surface.
    EXPECT_FALSE(Upload(layered, 0, 0, 20, 20, 0xFF00FF00, 255, 10, 10)) << "source smaller than the size";
    RECT r;
    GetWindowRect(layered, &r);
    EXPECT_EQ(r, rtl::Rect(5, 5, 15, 15)) << "a failed call changes nothing";
    // A layered window has no surface until an upload succeeds; after that, the surface takes the
    // requested size.
    EXPECT_EQ(LayeredSurface(layered), nullptr);
    ASSERT_TRUE(Upload(layered, 0, 0, 20, 20, 0xFF00FF00));
    ASSERT_TRUE(LayeredSurface(layered));
    EXPECT_EQ(LayeredSurface(layered)->Width(), 20);
    // The layered style set later through SetWindowLong works the same way.
    SetWindowLong(plain, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_TRUE(Upload(plain, 0, 0, 10, 10, 0xFF00FF00));
}

TEST_F(Composition, WindowFromPointPassesThroughTransparentLayeredWindows)
{
    HWND back = CreateTestWindow(TWindowSpec().Bounds({0, 0, 200, 200}));
    HWND glass = CreateTestWindow(TWindowSpec().ExStyle(WS_EX_LAYERED).Bounds({0, 0, 10, 10}));
    // Left half transparent, right half opaque.
    gr32::TBitmap32 pic(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) pic.SetPixel(x, y, x < 50 ? 0x00FFFFFF : 0xFF00FF00);
    HDC src = CreateBitmap32DC(&pic);
    // The picture is placed at (50,50): screen x 50..99 shows its transparent columns and x
    // 100..149 its opaque ones. So (60,60) lands on alpha 0 and (120,60) on opaque green.
    POINT dst{50, 50}, origin{0, 0};
    SIZE size{100, 100};
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(glass, nullptr, &dst, &size, src, &origin, 0, &bf, ULW_ALPHA));
    DeleteDC(src);
    EXPECT_EQ(WindowFromPoint({60, 60}), back) << "alpha 0 lets the mouse through";
    EXPECT_EQ(WindowFromPoint({120, 60}), glass);
    SetWindowLong(glass, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(WindowFromPoint({120, 60}), back) << "WS_EX_TRANSPARENT lets everything through";
    EXPECT_PIXEL(Screen(), 120, 60, 0x00FF00, 0) << "while it still shows";
}

TEST_F(Composition, HiddenAndMinimisedWindowsDoNotShow)
{
    HWND h = CreateTestWindow(TWindowSpec().Bounds({10, 10, 60, 60}).Fill(Rgb(0x00FF00)));
    ProcessMessages();
    EXPECT_PIXEL(Screen(), 20, 20, 0x00FF00, 0);
    // A minimised window leaves the screen at once, with no message processing needed, and so does
    // a hidden one.
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_PIXEL(Screen(), 20, 20, DesktopRgb, 0);
    ShowWindow(h, SW_RESTORE);
    ProcessMessages();
    EXPECT_PIXEL(Screen(), 20, 20, 0x00FF00, 0);
    ShowWindow(h, SW_HIDE);
    EXPECT_PIXEL(Screen(), 20, 20, DesktopRgb, 0);
}

TEST_F(Composition, MonitorsAreConfigurableAndValidated)
{
    // The default desktop is a single 1280x800 monitor whose work area ends at y=760.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work, rtl::Rect(0, 0, 1280, 760));

    const display::TMonitor second{rtl::Rect(1280, 0, 2304, 768), rtl::Rect(1280, 0, 2304, 738)};
    // Two lists are refused: an empty one, and one whose work area reaches outside its monitor
    // (5..20 against 0..10).
    EXPECT_THROW(Desktop().SetMonitors({}), rtl::EArgumentException);
    EXPECT_THROW(Desktop().SetMonitors({{rtl::Rect(0, 0, 10, 10), rtl::Rect(5, 5, 20, 20)}}),
                 rtl::EArgumentException);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "a bad list changes nothing";
    Desktop().SetMonitors({display::THeadlessDesktop::DefaultMonitor(), second});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);

    struct Case { POINT p; RECT want; };
    const Case cases[] = {{{100, 100}, rtl::Rect(0, 0, 1280, 760)},
                          {{1300, 10}, second.Work},
                          {{5000, 100}, second.Work},     // nearest
                          {{-50, 790}, rtl::Rect(0, 0, 1280, 760)}};
    for (const auto& c : cases) {
        MONITORINFO mi;
        ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(c.p, MONITOR_DEFAULTTONEAREST), &mi));
        EXPECT_EQ(mi.rcWork, c.want) << c.p.X;
    }
    // With MONITOR_DEFAULTTONULL, a point on no monitor gives no monitor.
    EXPECT_EQ(MonitorFromPoint({5000, 100}, MONITOR_DEFAULTTONULL), nullptr);
    HWND h = CreateTestWindow(TWindowSpec().Style(WS_OVERLAPPEDWINDOW | WS_VISIBLE).Bounds({1500, 100, 1700, 300}));
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_EQ(mi.rcMonitor, second.Monitor);
    // The second monitor is not the primary one, so no flag is set.
    EXPECT_EQ(mi.dwFlags, 0u);
    ShowWindow(h, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(h, &r);
    // Maximising uses the work area of the monitor the window is on, not the first one.
    EXPECT_EQ(r, second.Work) << "maximised onto its own monitor's work area";
    // The composed screen spans the whole virtual screen, 0 to 2304.
    EXPECT_EQ(Screen().Width(), 2304);
}
