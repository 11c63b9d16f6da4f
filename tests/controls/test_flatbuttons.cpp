// The search program's colour button (fill by state, borders, picture, caption) and the
// link button (hot font, hand cursor, click then focus).
#include "apps/kelsearchdemo/uKelSkinColorButton.h"
#include "controls/uKelSkinButton.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;

namespace {

class FlatButtonTest : public testkit::TControlsTest {
protected:
    FlatButtonTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_flatbtn_") {}

    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(40, 40, 400, 300);
        // The black background is only a default: the borders test repaints the form green, so
        // that a transparent button can be told from its own fill.
        f->SetColor(0x000000);
        return f;
    }
    void Show(TForm* f)
    {
        f->Show();
        // Lets the form run for 100 ms after showing, so the first paint is in Buffer before any
        // pixel is read.
        RunFor(100);
    }
    void MoveTo(TControl* c, int x, int y)
    {
        // Input drives the real pointer in screen space, so client coordinates are converted
        // through the control first.
        const rtl::TPoint p = c->ClientToScreen(rtl::TPoint{x, y});
        Input().MoveTo(p.X, p.Y);
        RunFor(20);
    }
    // The demo's search button: 85 x 42, orange-red at rest, a deeper red when hot.
    TKelSkinColorButton* SearchButton(TForm* f)
    {
        auto* b = new TKelSkinColorButton(f);
        b->SetParent(f);
        b->SetBounds(20, 20, 85, 42);
        // Colours are set in $BBGGRR order, and the buffer reads back as $RRGGBB, so 0x0042FF is
        // checked as 0xFF4200 and 0x002BF5 as 0xF52B00.
        b->SetNormalColor(0x0042FF);
        b->SetHotColor(0x002BF5);
        // Both fonts are white so Glyphs(…, 0xFFFFFF) finds the caption's ink whether the button
        // is at rest or hot.
        UseTestFont(b->Font(), 0xFFFFFF);
        UseTestFont(b->HotFont(), 0xFFFFFF);
        b->SetCaption(u"Go");
        return b;
    }
};

} // namespace

// Defaults are read straight after construction, before the button has a parent or is shown.
TEST_F(FlatButtonTest, ColorButtonDefaults)
{
    TForm* f = NewForm();
    auto* b = new TKelSkinColorButton(f);
    EXPECT_EQ(b->Width(), 80);
    EXPECT_EQ(b->Height(), 30);
    EXPECT_EQ(b->Alpha(), 255);
    EXPECT_EQ(b->NormalColor(), 0x3854FF);
    EXPECT_EQ(b->HotColor(), 0x4343E0);
    EXPECT_EQ(b->BorderColor(), 0xDFCBBB);
    EXPECT_EQ(b->RoundSize(), 3);
    EXPECT_TRUE(b->CaptionVisible());
    EXPECT_EQ(b->Font()->Color(), 0xFFFFFF);
    EXPECT_EQ(b->HotFont()->Color(), 0xFFFFFF);
}

TEST_F(FlatButtonTest, ColorButtonFillsByStateAndMovesItsCaptionWhilePressed)
{
    TForm* f = NewForm();
    auto* b = SearchButton(f);
    Show(f);
    // (2, 2) lies inside the fill but away from the caption, and a tolerance of 0 asks for the
    // exact colour.
    EXPECT_PIXEL(b->Buffer(), 2, 2, 0xFF4200, 0);
    const auto rest = Glyphs(b->Buffer(), 0xFFFFFF);
    ASSERT_FALSE(rest.empty());
    // Centred: as much room left of the caption as right of it (the ink, not the advance).
    int minX = 85, maxX = 0;
    for (const auto& p : rest) minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
    // With a width of 85 the last column is 84, so the room on the right is 84 - maxX; ink from 30
    // to 53 gives 30 on the left against 31 on the right, within 2.
    EXPECT_NEAR(minX, 85 - 1 - maxX, 2);

    // (40, 20) is near the middle of the 85 x 42 button, so the pointer is surely over it.
    MoveTo(b, 40, 20);
    EXPECT_PIXEL(b->Buffer(), 2, 2, 0xF52B00, 0) << "hot";
    Input().Press();
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 2, 2, 0xF52B00, 0) << "pressed";
    const auto pressed = Glyphs(b->Buffer(), 0xFFFFFF);
    ASSERT_EQ(rest.size(), pressed.size());
    // Each ink pixel must move exactly one right and one down, and comparing index by index also
    // needs Glyphs to list both captures in the same order.
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(pressed[i], (rtl::TPoint{rest[i].X + 1, rest[i].Y + 1}));
    Input().Release();
    RunFor(20);
}

TEST_F(FlatButtonTest, DisabledColorButtonStaysGreyWhenHovered)
{
    TForm* f = NewForm();
    auto* b = SearchButton(f);
    b->SetEnabled(false);
    Show(f);
    // The same three checks run before and after hovering, so a disabled button must not react to
    // the pointer.
    for (bool hovered : {false, true}) {
        if (hovered) MoveTo(b, 40, 20);
        EXPECT_PIXEL(b->Buffer(), 2, 2, 0xD3D3D3, 0) << hovered;
        EXPECT_FALSE(Glyphs(b->Buffer(), 0x8C8C8C).empty()) << hovered;
        EXPECT_TRUE(Glyphs(b->Buffer(), 0xFFFFFF).empty()) << hovered;
    }
}

TEST_F(FlatButtonTest, ColorButtonBordersAlphaAndRawColours)
{
    TForm* f = NewForm();
    // A green parent makes the Alpha 0 check below show whether the parent comes through.
    f->SetColor(0x00FF00);
    auto* b = SearchButton(f);
    // With the caption hidden, no ink can land on the probed pixels.
    b->SetCaptionVisible(false);
    b->SetBorderSides({sdLeft, sdBottom});
    b->SetBorderColor(0x0000FF);
    Show(f);
    // Column 0 and row 41, the last of the 42 rows, carry the chosen sides, while column 84 and
    // row 0 keep the fill.
    EXPECT_PIXEL(b->Buffer(), 0, 10, 0xFF0000, 0) << "left line";
    EXPECT_PIXEL(b->Buffer(), 40, 41, 0xFF0000, 0) << "bottom line";
    EXPECT_PIXEL(b->Buffer(), 84, 10, 0xFF4200, 0) << "no right line";
    EXPECT_PIXEL(b->Buffer(), 40, 0, 0xFF4200, 0) << "no top line";

    b->SetRoundFrame(true);
    // After SetRoundFrame the repaint is asked for explicitly, whereas SetAlpha and SetNormalColor
    // below are followed only by RunFor, so those setters must repaint on their own.
    b->Invalidate();
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 0, 10, 0xFF4200, 0) << "no lines with rounded corners";

    b->SetAlpha(0);
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 10, 10, 0x00FF00, 0) << "no fill: the parent shows";

    // A system colour is taken as raw bytes, not resolved.
    b->SetAlpha(255);
    b->SetNormalColor(clBtnFace);
    RunFor(20);
    EXPECT_PIXEL(b->Buffer(), 10, 10, 0x0F0000, 0) << "clBtnFace's low byte as red";
}

TEST_F(FlatButtonTest, LinkButtonTurnsBlueUnderTheMouseAndTakesTheFocusOnClick)
{
    TForm* f = NewForm();
    f->SetColor(0xFFFFFF);
    auto* b = new TKelURLButton(f);
    b->SetParent(f);
    b->SetLeft(30);
    b->SetTop(30);
    UseTestFont(b->Font(), 0x000000);
    // 0xFF0000 in $BBGGRR is blue, so the hot caption is searched for as 0x0000FF.
    UseTestFont(b->FontHot(), 0xFF0000);
    b->Light()->SetActive(false);
    b->SetCaption(u"More");
    EXPECT_EQ(b->Cursor(), crHandPoint);
    std::vector<std::string> log;
    // The handler records whether the button already had the focus when OnClick ran; the log
    // expects "click", and the check after it expects focus, so the focus arrives only after the
    // handler.
    b->OnClick = [&](TObject*) { log.push_back(b->Focused() ? "click focused" : "click"); };
    Show(f);
    EXPECT_TRUE(Glyphs(b->Buffer(), 0x0000FF).empty());
    EXPECT_FALSE(Glyphs(b->Buffer(), 0x000000).empty());
    MoveTo(b, 3, 3);
    EXPECT_TRUE(b->Hot());
    EXPECT_FALSE(Glyphs(b->Buffer(), 0x0000FF).empty()) << "blue while hot";
    Input().Press().Wait(10).Release();
    RunFor(30);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    EXPECT_TRUE(b->Focused());
    // (200, 200) in client coordinates lies well outside the button, so it must stop being hot and
    // lose the blue.
    MoveTo(b, 200, 200);
    EXPECT_FALSE(b->Hot());
    EXPECT_TRUE(Glyphs(b->Buffer(), 0x0000FF).empty());
}

// RoundFrame gives the window a rounded region when it is made, and only then.
TEST_F(FlatButtonTest, RoundFrameRoundsTheWindowOnceItIsMade)
{
    TForm* f = NewForm();
    auto* round = SearchButton(f);
    round->SetRoundFrame(true);
    round->SetRoundSize(12);
    auto* square = SearchButton(f);
    square->SetLeft(200);
    Show(f);
    // An empty region serves as the receiver that GetWindowRgn copies the window's region into.
    win::HRGN rgn = win::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(win::GetWindowRgn(round->Handle(), rgn), win::RGN_ERROR);
    EXPECT_FALSE(win::PtInRegion(rgn, 0, 0)) << "the corner is cut";
    EXPECT_TRUE(win::PtInRegion(rgn, 40, 20));
    // The square button has no window region, so the call reports RGN_ERROR.
    EXPECT_EQ(win::GetWindowRgn(square->Handle(), rgn), win::RGN_ERROR);
    // The region was created here, so it is freed here.
    win::DeleteObject(rgn);
}
