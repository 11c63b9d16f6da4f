// The text, blur and rectangle helpers of the common drawing module.
#include "core/uKelComm.h"

#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace kelskin;
using rtl::TRect;

namespace {

std::unique_ptr<vcl::TBitmap> White24(int w, int h)
{
    auto b = std::make_unique<vcl::TBitmap>();
    b->SetPixelFormat(vcl::pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) std::memset(b->ScanLine(y), 0xFF, size_t(w) * 3);
    return b;
}

bool IsWhite(const vcl::TBitmap& b, int x, int y)
{
    const uint8_t* p = b.ScanLine(y) + x * 3;
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

} // namespace

TEST(TextHelpers, ColorAndRectangleArithmetic)
{
    uint8_t r, g, b;
    ColorToRGBBytes(0x00332211, r, g, b);
    EXPECT_EQ(r, 0x11);
    EXPECT_EQ(g, 0x22);
    EXPECT_EQ(b, 0x33);
    // A system colour gives its raw bytes, not the colour it stands for.
    ColorToRGBBytes(int32_t(0xFF00000F), r, g, b);
    EXPECT_EQ(r, 0x0F);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);

    TRect rc{3, 4, 13, 24};
    EXPECT_EQ(RectWidth(rc), 10);
    EXPECT_EQ(GetRectWidth(rc), 10);
    EXPECT_EQ(RectHeight(rc), 20);
    EXPECT_EQ(GetRectHeight(rc), 20);
    OffsetRectBy(rc, -3, 6);
    EXPECT_EQ(rc, (TRect{0, 10, 10, 30}));
}

TEST(BoxBlurTest, SinglePixelSpreadsThreeColumnsAndFiveRows)
{
    auto bp = White24(11, 11);
    vcl::TBitmap& b = *bp;
    std::memset(b.ScanLine(5) + 5 * 3, 0, 3);
    BoxBlur(b, 1, 1);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool inside = x >= 4 && x <= 6 && y >= 3 && y <= 7;
            EXPECT_EQ(!IsWhite(b, x, y), inside) << x << "," << y;
        }
    // Grey everywhere: the three colour bytes agree.
    const uint8_t* p = b.ScanLine(5) + 5 * 3;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST(BoxBlurTest, RadiusZeroOrLessChangesNothingNotEvenTheColour)
{
    for (int radius : {0, -2}) {
        auto bp = White24(4, 3);
    vcl::TBitmap& b = *bp;
        uint8_t* p = b.ScanLine(1) + 3;
        p[0] = 10, p[1] = 200, p[2] = 90;
        BoxBlur(b, radius, 4);
        p = b.ScanLine(1) + 3;
        EXPECT_EQ(p[0], 10);
        EXPECT_EQ(p[1], 200);
        EXPECT_EQ(p[2], 90);
    }
}

TEST(BoxBlurTest, FlatGreyStaysExactlyTheSameForAnyRadius)
{
    for (int radius : {1, 3, 40}) {
        auto bp = White24(9, 5);
        vcl::TBitmap& b = *bp;
        for (int y = 0; y < 5; ++y) std::memset(b.ScanLine(y), 200, 9 * 3);
        BoxBlur(b, radius, 4);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9 * 3; ++x) ASSERT_EQ(b.ScanLine(y)[x], 200) << radius << ": " << x << "," << y;
    }
}

// Random pictures against the filter's definition, pass by pass: each output the
// integer mean of the 2 x radius + 1 samples around it, the window clamped to the
// edge pixels; Passes across, Passes + 1 down, then grey. Narrow pictures, wide
// radii (past the vector path's limit) and both pixel formats.
TEST(BoxBlurTest, EveryPixelFollowsTheDefinition)
{
    std::mt19937 rng(3);
    const struct { int w, h, radius, passes; bool wide; } cases[] = {
        {37, 11, 1, 4, false}, {1, 9, 2, 1, false}, {5, 1, 3, 2, false}, {4, 6, 7, 1, true},
        {70, 13, 5, 0, false}, {9, 9, 8, 2, false}, {33, 17, 1, 3, true}, {3, 40, 6, 4, false},
    };
    for (const auto& c : cases) {
        vcl::TBitmap b;
        b.SetPixelFormat(c.wide ? vcl::pf32bit : vcl::pf24bit);
        b.SetSize(c.w, c.h);
        const int bpp = c.wide ? 4 : 3;
        std::vector<std::vector<int>> px(size_t(c.h), std::vector<int>(size_t(c.w) * 3));
        std::vector<uint8_t> fourth(size_t(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                for (int k = 0; k < 3; ++k) b.ScanLine(y)[x * bpp + k] = uint8_t(px[size_t(y)][size_t(x) * 3 + k] = int(rng() & 0xFF));
                if (c.wide) b.ScanLine(y)[x * 4 + 3] = fourth[size_t(y) * c.w + x] = uint8_t(rng());
            }
        BoxBlur(b, c.radius, c.passes);
        const int n = 2 * c.radius + 1;
        const auto pass = [&](bool across) {
            auto out = px;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    for (int k = 0; k < 3; ++k) {
                        int sum = 0;
                        for (int d = -c.radius; d <= c.radius; ++d) {
                            const int xx = across ? std::clamp(x + d, 0, c.w - 1) : x;
                            const int yy = across ? y : std::clamp(y + d, 0, c.h - 1);
                            sum += px[size_t(yy)][size_t(xx) * 3 + k];
                        }
                        out[size_t(y)][size_t(x) * 3 + k] = sum / n;
                    }
            px = out;
        };
        for (int i = 0; i < c.passes; ++i) pass(true);
        for (int i = 0; i < c.passes + 1; ++i) pass(false);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int g = (px[size_t(y)][size_t(x) * 3] + px[size_t(y)][size_t(x) * 3 + 1] + px[size_t(y)][size_t(x) * 3 + 2]) / 3;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(b.ScanLine(y)[x * bpp + k], g) << c.w << "x" << c.h << " radius " << c.radius << " at " << x << "," << y;
                if (c.wide) {
                    ASSERT_EQ(b.ScanLine(y)[x * 4 + 3], fourth[size_t(y) * c.w + x]) << "the fourth byte stays";
                }
            }
    }
}

TEST(BoxBlurTest, OneRowOneColumnAndEmptyPictures)
{
    // One row: only the horizontal pass has room to spread.
    auto rowp = White24(7, 1);
    vcl::TBitmap& row = *rowp;
    std::memset(row.ScanLine(0) + 3 * 3, 0, 3);
    BoxBlur(row, 1, 1);
    EXPECT_TRUE(IsWhite(row, 1, 0));
    EXPECT_FALSE(IsWhite(row, 2, 0));
    EXPECT_FALSE(IsWhite(row, 4, 0));
    EXPECT_TRUE(IsWhite(row, 5, 0));

    auto columnp = White24(1, 9);
    vcl::TBitmap& column = *columnp;
    std::memset(column.ScanLine(4), 0, 3);
    BoxBlur(column, 1, 1);
    EXPECT_TRUE(IsWhite(column, 0, 1));
    EXPECT_FALSE(IsWhite(column, 0, 2));
    EXPECT_FALSE(IsWhite(column, 0, 6));
    EXPECT_TRUE(IsWhite(column, 0, 7));

    vcl::TBitmap empty;
    EXPECT_NO_THROW(BoxBlur(empty, 1, 4));
}

class TextGlowTest : public testkit::TDesktopTest {};

TEST_F(TextGlowTest, GlowCoversTheTextAndLeavesTheRestAlone)
{
    gr32::TBitmap32 pic;
    pic.SetSize(120, 40);
    pic.FillRectS(0, 0, 120, 40, 0xFF203040);
    vcl::TCanvas& canvas = *pic.Canvas();
    canvas.Font()->SetName(rtl::String(text::TestFontName));
    canvas.Font()->SetHeight(-12);
    // "AB" at (10, 10): boxes over columns 10..15 and 17..22, rows 10..18.
    DrawTextGlow(canvas, TRect{10, 10, 110, 34}, u"AB", 0x00FFFFFF, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE);
    const uint32_t bg = 0x203040;
    EXPECT_FALSE(testkit::PixelIs(pic, 12, 14, bg, 40)); // under a stroke: towards white
    EXPECT_FALSE(testkit::PixelIs(pic, 9 + 1, 9 + 1, bg, 2));
    for (const auto& p : std::vector<std::pair<int, int>>{{60, 20}, {100, 30}, {5, 5}, {12, 30}})
        EXPECT_PIXEL(pic, p.first, p.second, bg, 0) << p.first << "," << p.second;

    // A blank text and an empty rectangle draw nothing.
    gr32::TBitmap32 before;
    before.Assign(pic);
    DrawTextGlow(canvas, TRect{40, 10, 110, 34}, u"   ", 0x00FFFFFF, 0);
    DrawTextGlow(canvas, TRect{40, 10, 40, 34}, u"AB", 0x00FFFFFF, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(pic.Pixel(x, y), before.Pixel(x, y));
}

TEST_F(TextGlowTest, OneRowRectangleAndGlowOfTheBackgroundColour)
{
    gr32::TBitmap32 pic;
    pic.SetSize(60, 20);
    pic.FillRectS(0, 0, 60, 20, 0xFF808080);
    vcl::TCanvas& canvas = *pic.Canvas();
    canvas.Font()->SetName(rtl::String(text::TestFontName));
    EXPECT_NO_THROW(DrawTextGlow(canvas, TRect{0, 5, 60, 6}, u"Hi", 0x00000000, 0));
    EXPECT_FALSE(testkit::PixelIs(pic, 2, 5, 0x808080, 10));
    EXPECT_PIXEL(pic, 2, 4, 0x808080, 0);
    EXPECT_PIXEL(pic, 2, 6, 0x808080, 0);

    pic.FillRectS(0, 0, 60, 20, 0xFF808080);
    DrawTextGlow(canvas, TRect{0, 0, 60, 20}, u"Hi", 0x00808080, 0);
    EXPECT_PIXEL(pic, 2, 2, 0x808080, 1);
}

// The mixing step is glow + ((background - glow) x m) >> 8 per colour byte. A tall
// box of the test font leaves the mask at 85 in its core and 255 far from it.
TEST_F(TextGlowTest, GlowMixesWithItsOwnArithmetic)
{
    const auto run = [](uint32_t background, uint32_t glow, uint32_t& core, uint32_t& far) {
        gr32::TBitmap32 pic;
        pic.SetSize(120, 90);
        pic.FillRectS(0, 0, 120, 90, 0xFF000000 | background);
        vcl::TCanvas& canvas = *pic.Canvas();
        canvas.Font()->SetName(rtl::String(text::TestFontName));
        canvas.Font()->SetHeight(-60);
        DrawTextGlow(canvas, TRect{10, 10, 110, 80}, u"A", vcl::TColor((glow & 0xFF) << 16 | (glow & 0xFF00) | glow >> 16),
                     win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE);
        core = pic.Pixel(25, 35) & 0xFFFFFF;
        far = pic.Pixel(100, 75) & 0xFFFFFF;
        EXPECT_EQ(pic.Pixel(5, 5) & 0xFFFFFF, background) << "outside the rectangle";
    };
    uint32_t core = 0, far = 0;
    run(0x0A0A0A, 0xC8C8C8, core, far);
    EXPECT_EQ(core, 0x888888u) << "background 10, glow 200, m 85 gives 136";
    EXPECT_EQ(far, 0x0A0A0Au);
    run(0xC8C8C8, 0x0A0A0A, core, far);
    EXPECT_EQ(far, 0xC7C7C7u) << "where the mask stays white, $C8 under glow $0A becomes $C7";
    EXPECT_EQ(core, 0x494949u) << "10 + (190 x 85 >> 8) = 73";
}

// Masks are kept between draws: drawing something else and then the first text again
// gives the first result; every part of the key makes a different glow.
TEST_F(TextGlowTest, KeptMasksBelongToTheirTextFontFormatAndSize)
{
    struct TDraw {
        const char16_t* Text;
        int Height;
        bool Bold;
        unsigned Format;
        int Right;
    };
    // Right-aligned, so a narrower rectangle moves the text.
    const TDraw base{u"AB", -12, false, win::DT_RIGHT | win::DT_TOP | win::DT_SINGLELINE, 110};
    const TDraw others[] = {
        {u"A", -12, false, base.Format, 110},
        {u"AB", -14, false, base.Format, 110},
        {u"AB", -12, false, win::DT_CENTER | win::DT_TOP | win::DT_SINGLELINE, 110},
        {u"AB", -12, false, base.Format, 90},
    };
    const auto draw = [](const TDraw& d, rtl::String fontName) {
        gr32::TBitmap32 pic;
        pic.SetSize(120, 40);
        pic.FillRectS(0, 0, 120, 40, 0xFF203040);
        vcl::TCanvas& canvas = *pic.Canvas();
        canvas.Font()->SetName(fontName);
        canvas.Font()->SetHeight(d.Height);
        if (d.Bold) canvas.Font()->SetStyle(vcl::TFontStyles{vcl::fsBold});
        DrawTextGlow(canvas, TRect{10, 10, d.Right, 34}, d.Text, 0x00FFFFFF, d.Format);
        return std::vector<uint32_t>(pic.Bits(), pic.Bits() + 120 * 40);
    };
    const rtl::String test(text::TestFontName);
    const auto first = draw(base, test);
    EXPECT_EQ(draw(base, test), first) << "drawn again from the kept mask";
    for (const TDraw& d : others) {
        const auto other = draw(d, test);
        EXPECT_TRUE(other != first) << rtl::StringToUtf8(d.Text) << " height " << d.Height << " right " << d.Right;
        EXPECT_EQ(draw(base, test), first) << "after " << rtl::StringToUtf8(d.Text);
        EXPECT_EQ(draw(d, test), other);
    }
    // The test face has no bold; a real face does.
    const auto face = draw(base, u"DejaVu Sans");
    EXPECT_TRUE(face != first) << "another face";
    TDraw bold = base;
    bold.Bold = true;
    EXPECT_TRUE(draw(bold, u"DejaVu Sans") != face) << "bold";
    EXPECT_EQ(draw(base, test), first);
}

TEST_F(TextGlowTest, MeasuringCountsEveryLine)
{
    const win::HDC dc = win::CreateCompatibleDC(nullptr);
    const win::HFONT font = testkit::CreateTestFont(-12);
    const auto old = win::SelectObject(dc, font);
    EXPECT_EQ(GetTextWidth(dc, u""), 0);
    EXPECT_EQ(GetTextWidth(dc, u"abc"), 3 * 6);
    EXPECT_EQ(GetTextWidth(dc, u"ab\r\nabcd"), 4 * 6);
    EXPECT_EQ(GetTextHeight(dc, u"ab\r\nabcd"), 2 * 12);
    TRect r{0, 0, 100, 100};
    EXPECT_EQ(DrawTextWide(dc, u"ab", r, win::DT_CALCRECT), 12);
    win::SelectObject(dc, old);
    win::DeleteObject(font);
    win::DeleteDC(dc);
}

TEST_F(TextGlowTest, AlphaFillRectBlendsAtConstantOpacity)
{
    gr32::TBitmap32 pic;
    pic.SetSize(20, 20);
    pic.FillRectS(0, 0, 20, 20, 0xFF000000);
    const win::HDC dc = win::CreateBitmap32DC(&pic);
    AlphaFillRect(dc, TRect{5, 5, 15, 15}, 0x000000FF, 128);
    AlphaFillRect(dc, TRect{0, 0, 0, 10}, 0x00FFFFFF, 255); // no area: nothing
    win::DeleteDC(dc);
    EXPECT_PIXEL(pic, 10, 10, 0x800000, 1);
    EXPECT_PIXEL(pic, 4, 10, 0x000000, 0);
    EXPECT_PIXEL(pic, 0, 5, 0x000000, 0);
}

// More passes blend the halo in further; none draws nothing; a huge count ends at the
// blend's fixed point (reached within 255 passes) instead of running all of them.
TEST_F(TextGlowTest, PassesStrengthenTheHaloUpToItsFixedPoint)
{
    const auto run = [](int passes) {
        gr32::TBitmap32 pic;
        pic.SetSize(120, 90);
        pic.FillRectS(0, 0, 120, 90, 0xFFC8C8C8);
        vcl::TCanvas& canvas = *pic.Canvas();
        canvas.Font()->SetName(rtl::String(text::TestFontName));
        canvas.Font()->SetHeight(-60);
        DrawTextGlow(canvas, TRect{10, 10, 110, 80}, u"A", 0x000A0A0A, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE,
                     passes);
        return std::vector<uint32_t>(pic.Bits(), pic.Bits() + 120 * 90);
    };
    const auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * 120 + x] & 0xFFFFFF; };
    const auto none = run(0), one = run(1), two = run(2);
    for (int x : {25, 100}) EXPECT_EQ(at(none, x, 35), 0xC8C8C8u) << "no pass, no halo";
    EXPECT_EQ(at(one, 25, 35), 0x494949u) << "10 + (190 x 85 >> 8)";
    EXPECT_EQ(at(two, 25, 35), 0x1E1E1Eu) << "10 + (63 x 85 >> 8)";
    EXPECT_EQ(at(two, 100, 75), 0xC6C6C6u) << "where the mask stays white, one step per pass";
    const auto fixed = run(1000);
    EXPECT_EQ(at(fixed, 100, 75), 0x0A0A0Au);
    EXPECT_EQ(run(1 << 30), fixed) << "a huge count stops at the fixed point";
}

// The mask under the halo is the text in red on white, box-blurred with radius 1 and
// the edition's passes (4; 2 in the control-gallery edition), then greyed; every pixel
// of a one-pass glow follows from it: glow + ((background - glow) x m) >> 8.
TEST_F(TextGlowTest, TheMaskIsBlurredWithTheEditionsPasses)
{
    constexpr int W = 60, H = 24;
    const rtl::String text = u"Ab c";
    const unsigned format = win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE;
    const auto font = [](vcl::TFont& f) {
        f.SetName(rtl::String(text::TestFontName));
        f.SetHeight(-12);
    };
    // The picture a glow with a mask blurred `passes` times gives over a flat background.
    const auto expected = [&](int passes) {
        gr32::TBitmap32 red;
        red.SetSize(W, H);
        red.FillRectS(0, 0, W, H, gr32::clWhite32);
        font(*red.Font());
        red.Font()->SetColor(0x0000FF);
        TRect box{0, 0, W, H};
        red.Textout(box, format, text);
        vcl::TBitmap mask;
        mask.Assign(red, vcl::pf24bit);
        BoxBlur(mask, 1, passes);
        std::vector<uint32_t> px;
        const auto mix = [](int b, int g, int m) { return uint32_t(g + ((b - g) * m >> 8)); };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int m = mask.ScanLine(y)[x * 3 + 2];
                px.push_back(mix(0x20, 0xF0, m) << 16 | mix(0x30, 0xE0, m) << 8 | mix(0x40, 0x10, m));
            }
        return px;
    };
    const auto two = expected(2), four = expected(4);
    ASSERT_NE(two, four) << "the passes must show";
    const struct {
        vcl::TEdition Edition;
        const std::vector<uint32_t>* Want;
    } cases[] = {{vcl::TEdition::ZumList, &four}, {vcl::TEdition::KelSkinDemo, &two}, {vcl::TEdition::KelSearchDemo, &four}};
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(vcl::EditionName(c.Edition)));
        vcl::SelectEdition(c.Edition);
        gr32::TBitmap32 pic;
        pic.SetSize(W, H);
        pic.FillRectS(0, 0, W, H, 0xFF203040);
        font(*pic.Canvas()->Font());
        DrawTextGlow(*pic.Canvas(), TRect{0, 0, W, H}, text, 0x0010E0F0, format);
        vcl::ResetEdition();
        std::vector<uint32_t> got;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) got.push_back(pic.Pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(got, *c.Want);
    }
}
