// Balloon tips: placement, painting, the pause and fade, the close button, following
// the control, hiding with the control's form, and a control freed under its tip.
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinEditTips.h"
#include "controls/uKelSkinTips.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class TipsTest : public testkit::TControlsTest {
protected:
    TipsTest() : TControlsTest(vcl::TEdition::ZumList) {}

    void SetUp() override
    {
        TControlsTest::SetUp();
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(0x00FFFFFF);
        Host = new TKelSkinEdit(Form); // any windowed control can carry a tip
        Host->SetParent(Form);
        Host->SetBounds(20, 20, 100, 60);
        Form->Show();
        RunFor(50);
    }
    rtl::TRect WindowRectOf(HWND h)
    {
        rtl::TRect r;
        GetWindowRect(h, &r);
        return r;
    }

    TForm* Form = nullptr;
    TKelSkinEdit* Host = nullptr;
};

} // namespace

TEST_F(TipsTest, NothingWithoutControlOrRectangle)
{
    TKelSkinCustomTips tips(Form);
    EXPECT_EQ(tips.Show(u"t", u"x", nullptr, nullptr), nullptr);
    EXPECT_EQ(tips.TipsCount(), 0);
}

TEST_F(TipsTest, DefaultTipOverTheControlPausesThenFades)
{
    auto* tips = new TKelSkinCustomTips(Form);
    const HWND h = tips->Show(u"Title", u"Some words that wrap", Host, nullptr);
    ASSERT_TRUE(IsWindow(h));
    const rtl::TPoint origin = Host->ClientToScreen(rtl::Point(0, 0));
    const rtl::TRect r = WindowRectOf(h);
    EXPECT_EQ(r.Left, origin.X);
    EXPECT_EQ(r.Top, origin.Y);
    EXPECT_EQ(r.Width(), Host->ClientWidth());
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & WS_POPUP, WS_POPUP);
    EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    RunFor(10);
    // Frame, fill and the close button at the top right.
    const auto shot = CaptureWindow(h);
    EXPECT_PIXEL(shot, 0, 0, 0xE6B00A, 0);
    EXPECT_PIXEL(shot, 2, r.Height() - 2, 0xFFF1B0, 0);
    EXPECT_EQ(tips->TipsWindow(0)->CloseButtonRect(), rtl::Rect(84, 5, 96, 17));

    RunFor(3440);
    EXPECT_TRUE(IsWindow(h));
    RunFor(560);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(TipsTest, MouseOverTheTipRestartsThePause)
{
    auto* tips = new TKelSkinCustomTips(Form);
    const HWND h = tips->Show(u"", u"text", Host, nullptr);
    const rtl::TRect r = WindowRectOf(h);
    RunFor(3000);
    Input().MoveTo(r.Left + 10, r.Top + 5);
    RunFor(3000);
    EXPECT_TRUE(IsWindow(h));
    RunFor(1100);
    EXPECT_FALSE(IsWindow(h));
}

namespace {
TKelSkinCustomTips* gDoomed = nullptr;
void FreeDoomed(HWND h, UINT, UINT_PTR id, DWORD)
{
    KillTimer(h, id);
    delete gDoomed;
    gDoomed = nullptr;
}
} // namespace

TEST_F(TipsTest, TipsFreedDuringTheFade)
{
    gDoomed = new TKelSkinCustomTips(Form);
    const HWND h = gDoomed->Show(u"", u"text", Host, nullptr);
    // 3500 ms pause, then the fade; the component goes 200 ms into it.
    SetTimer(Form->Handle(), 77, 3700, FreeDoomed);
    RunFor(4200);
    EXPECT_EQ(gDoomed, nullptr);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(TipsTest, CloseButtonClosesAtOnce)
{
    auto* tips = new TKelSkinCustomTips(Form);
    const HWND h = tips->Show(u"", u"text", Host, nullptr);
    const rtl::TRect r = WindowRectOf(h);
    Input().MoveTo(r.Left + 88, r.Top + 10).Wait(20).Press().Wait(20).Release();
    RunFor(39);
    EXPECT_TRUE(IsWindow(h));
    RunFor(2);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(TipsTest, TipFollowsItsForm)
{
    auto* tips = new TKelSkinCustomTips(Form);
    tips->SetPauseTime(0);
    const HWND h = tips->Show(u"", u"text", Host, nullptr);
    const rtl::TRect before = WindowRectOf(h);
    Form->SetBounds(Form->Left() + 40, Form->Top() + 30, Form->Width(), Form->Height());
    RunFor(50);
    const rtl::TRect after = WindowRectOf(h);
    EXPECT_EQ(after.Left - before.Left, 40);
    EXPECT_EQ(after.Top - before.Top, 30);
}

TEST_F(TipsTest, ControlFreedUnderItsTip)
{
    auto* tips = new TKelSkinCustomTips(Form);
    tips->SetPauseTime(0);
    const HWND h = tips->Show(u"", u"text", Host, nullptr);
    delete Host;
    Host = nullptr;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(tips->TipsWindow(0)->ParentControl(), nullptr);
    RunFor(200);
}

TEST_F(TipsTest, CustomDirectionWithoutRectangleAnchorsAtTheTop)
{
    auto* tips = new TKelSkinCustomTips(Form);
    const HWND h = tips->Show(u"", u"text", Host, nullptr, hdCustom);
    const rtl::TPoint origin = Host->ClientToScreen(rtl::Point(0, 0));
    EXPECT_EQ(WindowRectOf(h).TopLeft(), origin);
}

TEST_F(TipsTest, LongTextIsDrawnWhole)
{
    auto* tips = new TKelSkinCustomTips(Form);
    tips->SetPauseTime(0);
    tips->SetCloseButtonVisible(false);
    rtl::String text;
    for (int i = 0; i < 120; ++i) text += u"word ";
    Host->SetBounds(20, 20, 360, 60);
    const HWND h = tips->Show(u"", text, Host, nullptr);
    RunFor(10);
    const auto shot = CaptureWindow(h);
    // Text reaches the bottom rows of the box (the last line of a long word-broken run).
    bool inked = false;
    const int y = shot.Height() - 8;
    for (int x = 4; x < shot.Width() - 4 && !inked; ++x) inked = (shot.Pixel(x, y) & 0xFFFFFF) != 0xB0F1FF;
    EXPECT_GT(shot.Height(), 60);
    EXPECT_TRUE(inked);
}

// The text is measured at the width it is drawn in. In the test font "aaaa aaaa" is 54
// pixels wide: the tips below leave it 56 pixels where they used to measure and 50 where
// they draw, so it takes two lines and the tip must be high enough for both.
TEST_F(TipsTest, TheTipIsAsHighAsTheTextWrapsWhereItIsDrawn)
{
    const struct {
        const char* Name;
        bool Close;
        int Width; // the close button's frame is 12 wide
    } cases[] = {{"without close button", false, 60}, {"with close button", true, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* tips = new TKelSkinCustomTips(Form);
        tips->SetPauseTime(0);
        tips->SetCloseButtonVisible(c.Close);
        tips->TipsFont()->SetName(rtl::String(text::TestFontName));
        tips->TipsFont()->SetHeight(-12);
        rtl::TRect r{0, 0, c.Width, 10};
        const HWND h = tips->Show(u"", u"aaaa aaaa", Host, &r);
        RunFor(10);
        const auto shot = CaptureWindow(h);
        // Two 12-pixel lines and 10: the second line's boxes (rows 16 to 24 from the
        // text's top at 4) lie inside, above the frame's last row.
        ASSERT_EQ(shot.Height(), 2 * 12 + 10);
        EXPECT_PIXEL(shot, 5, 5, 0xF26D00, 0) << "first line";
        EXPECT_PIXEL(shot, 5, 24, 0xF26D00, 0) << "the second line, whole";
        EXPECT_PIXEL(shot, 5, 26, 0xFFF1B0, 0) << "below it the tip's fill";
        EXPECT_PIXEL(shot, 5, shot.Height() - 1, 0xE6B00A, 0) << "the frame";
        tips->Free();
    }
}

TEST_F(TipsTest, EditTipRightOfTheEditHidesWithItsForm)
{
    auto* e = new TKelSkinEdit(Form);
    e->SetParent(Form);
    e->SetBounds(100, 50, 120, 26);
    RunFor(20);
    const HWND h = e->Tips()->Show(u"Wrong value");
    ASSERT_TRUE(IsWindow(h));
    const rtl::TPoint p = Form->ScreenToClient(WindowRectOf(h).TopLeft());
    EXPECT_EQ(p.X, 225);
    RunFor(10);
    EXPECT_PIXEL(CaptureWindow(h), 3, 3, 0xD93B4A, 0);
    EXPECT_EQ(e->Tips()->TipsWindow(0)->CloseButtonRect(), rtl::TRect{});

    auto* other = CreateForm<TForm>(Application);
    other->SetBounds(600, 500, 100, 100);
    other->Show();
    RunFor(50);
    EXPECT_FALSE(IsWindowVisible(h));
    Form->SetFocus();
    RunFor(50);
    EXPECT_TRUE(IsWindowVisible(h));
    // Edit tips never time out; a new Show replaces the old tip.
    RunFor(5000);
    EXPECT_TRUE(IsWindow(h));
    const HWND h2 = e->Tips()->Show(rtl::Point(0, 0), u"again");
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(h2));
    EXPECT_EQ(e->Tips()->TipsCount(), 1);
}
