// The plain label: it sizes itself to its caption (keeping the edge its alignment
// names), draws the caption aligned on its colour or over its parent, and handles '&'.
// The test font makes every size exact: at height -12 a character advances 6 pixels
// and fills columns 0..4 and rows 0..8 of its 12-pixel cell.
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/vcl/VclTestKit.h"

using namespace vcl;

namespace {

class LabelTest : public vcltest::TVclTest {
protected:
    // A blue form ($BBGGRR) with a label at (10, 20) in the test font.
    TLabel* NewLabel(TForm*& form)
    {
        // The form comes back through the reference, so each test can recolour it and capture its
        // window.
        form = vcltest::ShownForm();
        form->SetColor(0xFF0000);
        auto* l = new TLabel(form);
        l->SetParent(form);
        l->Font()->SetName(u"KelTestFont");
        l->Font()->SetHeight(-12);
        l->Font()->SetColor(clBlack);
        l->SetLeft(10);
        l->SetTop(20);
        return l;
    }
};

} // namespace

TEST_F(LabelTest, AutoSizeFollowsCaptionFontAndAlignment)
{
    TForm* f = nullptr;
    TLabel* l = NewLabel(f);
    EXPECT_TRUE(l->AutoSize());
    // Each step builds on the state the previous one left, so the order matters: with 6-pixel
    // advances "abc" is 18 wide and 12 tall, giving Right 10 + 18 = 28 and Bottom 20 + 12 = 32.
    const struct {
        const char* Name;
        std::function<void()> Change;
        rtl::TRect Bounds;
    } steps[] = {
        {"caption", [&] { l->SetCaption(u"abc"); }, {10, 20, 28, 32}},
        {"empty: one space", [&] { l->SetCaption(u""); }, {10, 20, 16, 32}},
        {"'&' draws nothing", [&] { l->SetCaption(u"&ab"); }, {10, 20, 22, 32}},
        {"unless ShowAccelChar is off", [&] { l->SetShowAccelChar(false); }, {10, 20, 28, 32}},
        {"a bigger font", [&] { l->Font()->SetHeight(-20); }, {10, 20, 40, 40}},
        {"right-aligned keeps its right edge", [&] {
             // The Right edge 40 left by the -20 step stays; back at -12, "&ab" counts all three
             // characters (18 wide), so Left becomes 40 - 18 = 22, and "abcdef" (36 wide) later
             // gives 4.
             l->SetAlignment(taRightJustify);
             l->Font()->SetHeight(-12);
         }, {22, 20, 40, 32}},
        {"a longer caption grows to the left", [&] { l->SetCaption(u"abcdef"); }, {4, 20, 40, 32}},
        {"without AutoSize the bounds stay", [&] {
             // With AutoSize off the caption change leaves the 36-wide bounds from "abcdef".
             l->SetAutoSize(false);
             l->SetCaption(u"a");
         }, {4, 20, 40, 32}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Change();
        EXPECT_EQ(l->BoundsRect(), s.Bounds);
    }
}

TEST_F(LabelTest, DrawsTheCaptionAlignedOnItsColourOrOverItsParent)
{
    TForm* f = nullptr;
    TLabel* l = NewLabel(f);
    // AutoSize is off so the fixed 60 x 16 box leaves room to align in: "ab" is 12 wide, so
    // centred starts at (60 - 12) / 2 = 24 and right-aligned at 60 - 12 = 48.
    l->SetAutoSize(false);
    l->SetBounds(10, 20, 60, 16);
    l->SetCaption(u"ab");
    l->SetColor(0x0000FF); // red
    const struct {
        TAlignment Alignment;
        int TextLeft; // the caption's first column in the label
    } cases[] = {{taLeftJustify, 0}, {taCenter, 24}, {taRightJustify, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Alignment));
        l->SetAlignment(c.Alignment);
        RunFor(20);
        // The capture reads $RRGGBB, so the red label colour (0x0000FF as $BBGGRR) reads 0xFF0000
        // and the blue form reads 0x0000FF.
        const gr32::TBitmap32 shot = CaptureWindow(f->Handle());
        const int x = 10 + c.TextLeft, y = 20;
        EXPECT_PIXEL(shot, x, y, 0x000000, 0) << "first glyph";
        EXPECT_PIXEL(shot, x + 6, y + 8, 0x000000, 0) << "second glyph";
        // Column 5 of a cell is blank, because a glyph fills only columns 0..4.
        EXPECT_PIXEL(shot, x + 5, y, 0xFF0000, 0) << "between the glyphs: the label's colour";
        // Right-aligned, 48 + 12 reaches the label's right edge at 60, so the check moves to the
        // column just left of the caption.
        const int beside = c.TextLeft + 12 < 60 ? x + 12 : x - 1;
        EXPECT_PIXEL(shot, beside, y + 2, 0xFF0000, 0) << "beside the caption";
        EXPECT_PIXEL(shot, 9, 20, 0x0000FF, 0) << "the form beside it";
    }

    // The loop ends on right alignment, so the caption still starts at column 48 here.
    l->SetTransparent(true);
    RunFor(20);
    const gr32::TBitmap32 clear = CaptureWindow(f->Handle());
    EXPECT_PIXEL(clear, 10 + 48, 20, 0x000000, 0);
    EXPECT_PIXEL(clear, 10 + 48 + 5, 20, 0x0000FF, 0) << "the form shows between the glyphs";
    // Row 10 of the label lies below the glyph rows 0..8, so the form shows there as well.
    EXPECT_PIXEL(clear, 12, 30, 0x0000FF, 0);

    l->SetColor(clBtnFace);
    l->SetTransparent(false);
    l->SetEnabled(false);
    RunFor(20);
    const gr32::TBitmap32 off = CaptureWindow(f->Handle());
    // The mask drops the alpha byte that Color32 carries, leaving the $RRGGBB the capture
    // compares.
    const uint32_t shadow = gr32::Color32(clBtnShadow) & 0xFFFFFF;
    const uint32_t light = gr32::Color32(clBtnHighlight) & 0xFFFFFF;
    EXPECT_PIXEL(off, 10 + 48, 20, shadow, 0);
    EXPECT_PIXEL(off, 10 + 48 + 5, 21, light, 0) << "the embossed edge, one pixel down and right";
}

TEST_F(LabelTest, TheColourFollowsTheParentUntilSet)
{
    TForm* f = nullptr;
    TLabel* l = NewLabel(f);
    l->SetCaption(u"x");
    EXPECT_TRUE(l->ParentColor());
    EXPECT_EQ(l->Color(), f->Color());
    f->SetColor(0x00FF00);
    EXPECT_EQ(l->Color(), TColor(0x00FF00));
    // Setting a colour clears ParentColor, so the form's next change no longer reaches the label.
    l->SetColor(0x123456);
    EXPECT_FALSE(l->ParentColor());
    f->SetColor(0x0000FF);
    EXPECT_EQ(l->Color(), TColor(0x123456));
}

TEST_F(LabelTest, ALabelOnAPaintBoxIsDrawnOverItsBuffer)
{
    struct TGreenBox : TCustomPaintBox32 {
        using TCustomPaintBox32::TCustomPaintBox32;
        void PaintBuffer() override { Buffer().Clear(0xFF00FF00); }
    };
    TForm* f = vcltest::ShownForm();
    auto* box = new TGreenBox(f);
    box->SetParent(f);
    box->SetBounds(20, 20, 100, 50);
    auto* l = new TLabel(f);
    l->SetParent(box);
    l->SetTransparent(true);
    l->Font()->SetName(u"KelTestFont");
    l->Font()->SetColor(0x0000FF);
    // Zero size, because AutoSize is on by default and the caption sets the size; (10, 10) in the
    // box at (20, 20) puts the caption at (30, 30) on the form.
    l->SetBounds(10, 10, 0, 0);
    l->SetCaption(u"ab");
    RunFor(20);
    const gr32::TBitmap32 shot = CaptureWindow(f->Handle());
    // Font colour 0x0000FF as $BBGGRR is red, read from the capture as 0xFF0000.
    EXPECT_PIXEL(shot, 30, 30, 0xFF0000, 0) << "the label's text";
    EXPECT_PIXEL(shot, 35, 30, 0x00FF00, 0) << "the buffer between the glyphs";

    l->SetCaption(u"b"); // a change of the label alone repaints it over the buffer
    RunFor(20);
    const gr32::TBitmap32 again = CaptureWindow(f->Handle());
    EXPECT_PIXEL(again, 30, 30, 0xFF0000, 0);
    // Column 36 is where "ab" drew its second glyph; the box's green now fills it.
    EXPECT_PIXEL(again, 36, 30, 0x00FF00, 0) << "the second glyph is gone";
}
