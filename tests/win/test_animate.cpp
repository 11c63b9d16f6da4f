// AnimateWindow's fade on the display clock, the display DC and the default locale.
#include "platform/win/Windows.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

using namespace win;

namespace {

class AnimateTest : public testkit::TDesktopTest {};

BYTE gAlphaAtTick = 0;
bool gVisibleAtTick = false;
void ReadAlpha(HWND h, UINT, UINT_PTR id, DWORD)
{
    KillTimer(h, id);
    GetLayeredWindowAttributes(h, nullptr, &gAlphaAtTick, nullptr);
    gVisibleAtTick = IsWindowVisible(h) != 0;
}

} // namespace

TEST_F(AnimateTest, BlendHideRampsTheLayerAlphaThenHides)
{
    const HWND h = testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({10, 10, 110, 60}).Fill(testkit::Rgb(0xFF0000)));
    RunFor(10);
    SetTimer(h, 1, 250, ReadAlpha);
    const uint64_t start = Now();
    EXPECT_TRUE(AnimateWindow(h, 500, AW_HIDE | AW_BLEND));
    EXPECT_EQ(Now() - start, 500u);
    EXPECT_TRUE(gVisibleAtTick);
    EXPECT_NEAR(gAlphaAtTick, 127, 8);
    EXPECT_FALSE(IsWindowVisible(h));
    // The window's own layering is back as it was.
    EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // Already hidden: nothing to do.
    EXPECT_FALSE(AnimateWindow(h, 500, AW_HIDE | AW_BLEND));
    // Showing fades in and leaves it shown.
    EXPECT_TRUE(AnimateWindow(h, 200, AW_BLEND));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_PIXEL(Screen(), 20, 20, 0xFF0000, 0);
    EXPECT_FALSE(AnimateWindow(nullptr, 100, AW_HIDE));
}

TEST_F(AnimateTest, DisplayDCSeesTheScreen)
{
    testkit::CreateTestWindow(testkit::TWindowSpec().Bounds({10, 10, 110, 60}).Fill(testkit::Rgb(0x00FF00)));
    RunFor(10);
    const HDC dc = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 20, 20), testkit::Rgb(0x00FF00));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(CreateDC(u"PRINTER", nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(CreateDCA("DISPLAY", nullptr, nullptr, nullptr), nullptr);
}

