// The hint window: measured, shown without taking the activation, painted, released.
#include "platform/text/DrawText.h"
#include "platform/vcl/HintWindow.h"
#include "tests/vcl/VclTestKit.h"

using namespace vcl;

namespace {

class HintWindowTest : public vcltest::TVclTest {};

TEST_F(HintWindowTest, ShowsAtTheRectWithoutActivationAndReleases)
{
    TForm* form = vcltest::ShownForm(0, 0, 200, 100);
    HWND active = win::GetActiveWindow();
    auto* hint = new THintWindow(Application);
    hint->Font()->SetName(String(text::TestFontName));
    hint->Font()->SetHeight(-12);
    // "abc de" breaks before "de" within 30 pixels: two lines of 12, widest 18.
    rtl::TRect r = hint->CalcHintRect(30, u"abc de");
    EXPECT_EQ(r, rtl::Rect(0, 0, 18 + 6, 24 + 6));
    rtl::OffsetRect(r, 300, 200);
    hint->ActivateHint(r, u"abc de");
    ASSERT_TRUE(hint->HandleAllocated());
    EXPECT_TRUE(win::IsWindowVisible(hint->Handle()));
    win::RECT wr;
    win::GetWindowRect(hint->Handle(), &wr);
    EXPECT_EQ(rtl::TRect(wr), r);
    EXPECT_EQ(win::GetActiveWindow(), active);
    (void)form;
    ProcessMessages();
    const gr32::TBitmap32 screen = Screen();
    // The info background inside the border, the first glyph at the margin.
    EXPECT_TRUE(testkit::PixelIs(screen, 300 + 1, 200 + 1, ColorToColor32(clInfoBk) & 0xFFFFFF, 0));
    EXPECT_TRUE(testkit::PixelIs(screen, 300 + 3, 200 + 3, ColorToColor32(clInfoText) & 0xFFFFFF, 0));
    hint->ReleaseHandle();
    EXPECT_FALSE(hint->HandleAllocated());
    EXPECT_FALSE(hint->Active());
}

} // namespace
