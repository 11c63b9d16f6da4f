// Layout and drawing geometry with the built-in test font: Height -12 gives a cell of
// 12 rows (ascent 9, descent 3), advance 6, glyph boxes 5 x 9, underline row 10.
#include "platform/gr32/Blend.h"
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"

#include <gtest/gtest.h>

using namespace text;
using rtl::TRect;

namespace {

TFont TestFont(int height = -12, TFontStyles style = 0)
{
    TFont f;
    f.Name = rtl::String(TestFontName);
    f.Height = height;
    f.Style = style;
    return f;
}

std::vector<rtl::String> LineTexts(const TTextLayout& l)
{
    std::vector<rtl::String> r;
    for (const auto& line : l.Lines) r.push_back(line.Text);
    return r;
}

constexpr gr32::TColor32 White = 0xFFFFFFFF;
constexpr gr32::TColor32 Red = 0xFFFF0000;

} // namespace

TEST(TestFont, MetricsFollowTheDocumentedFormulas)
{
    struct Case { int height; int cell, ascent, descent, advance, underline, strike; };
    const Case cases[] = {
        {-12, 12, 9, 3, 6, 10, 4},
        {12, 12, 9, 3, 6, 10, 4},
        {0, 12, 9, 3, 6, 10, 4},
        {-16, 16, 12, 4, 8, 13, 6},
        {-11, 11, 9, 2, 6, 10, 4},
        {1, 1, 1, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto f = ResolveFont(TestFont(c.height));
        EXPECT_TRUE(f->IsTestFont());
        EXPECT_EQ(f->Metrics().Height, c.cell);
        EXPECT_EQ(f->Metrics().Ascent, c.ascent);
        EXPECT_EQ(f->Metrics().Descent, c.descent);
        EXPECT_EQ(f->Advance(U'x'), c.advance);
        EXPECT_EQ(f->Metrics().UnderlineTop, c.underline);
        EXPECT_EQ(f->Metrics().StrikeOutTop, c.strike);
        EXPECT_EQ(f->Advance(U'\n'), 0);
        EXPECT_TRUE(f->Glyph(U' ').Empty());
        EXPECT_EQ(f->Glyph(U'x').Width, c.advance - 1);
        EXPECT_EQ(f->Glyph(U'x').Height, c.ascent);
    }
    // The reserved name is case-blind.
    TFont lower = TestFont();
    lower.Name = u"keltestfont";
    EXPECT_TRUE(ResolveFont(lower)->IsTestFont());
}

TEST(FontDescription, SizeAndHeightConvertAtNinetySixDpi)
{
    struct Case { int size, height; };
    for (const Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{7, -9}}) {
        EXPECT_EQ(HeightFromSize(c.size), c.height) << c.size;
        EXPECT_EQ(SizeFromHeight(c.height), c.size) << c.height;
    }
    TFont f;
    f.SetSize(9);
    EXPECT_EQ(f.Height, -12);
    EXPECT_EQ(f.Size(), 9);
    // MulDiv rounds halves away from zero, in both signs.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(5, 1, -2), -3);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(FontDescription, HeightOutOfRangeRaises)
{
    EXPECT_THROW(ResolveFont(TestFont(-(MaxFontHeight + 1))), rtl::EArgumentOutOfRangeException);
    EXPECT_THROW(TextWidth(TestFont(MaxFontHeight + 1), u"x"), rtl::EArgumentOutOfRangeException);
    TFont real;
    real.Height = -1000000;
    EXPECT_THROW(ResolveFont(real), rtl::EArgumentOutOfRangeException);
}

TEST(Measure, WidthIsTheSumOfAdvancesAndHeightTheCell)
{
    const TFont f = TestFont();
    EXPECT_EQ(TextExtent(f, u""), (rtl::TSize{0, 12}));
    EXPECT_EQ(TextExtent(f, u"Hello"), (rtl::TSize{30, 12}));
    // A surrogate pair is one glyph; a lone surrogate is one replacement glyph.
    EXPECT_EQ(TextWidth(f, u"\U0001F600x"), 12);
    EXPECT_EQ(TextWidth(f, std::u16string(1, char16_t(0xD83D)) + u"x"), 12);
    const std::vector<int> adv = CharAdvances(f, u"a\U0001F600\tb");
    EXPECT_EQ(adv, (std::vector<int>{6, 6, 0, 0, 6}));
}

TEST(DrawTextCalcRect, SetsWidestLineByLinesTimesHeight)
{
    struct Case { const char16_t* text; unsigned format; int width, height; };
    const Case cases[] = {
        {u"Hello", 0, 30, 12},
        {u"Hello", DT_SINGLELINE, 30, 12},
        {u"ab\r\ncde\nf\rgh", 0, 18, 48},                 // CRLF, LF and CR each break once
        {u"ab\r\ncde\nf\rgh", DT_SINGLELINE, 48, 12},     // no breaks; the controls have no width
        {u"a\n", 0, 6, 12},                               // a trailing break adds no line
        {u"\n\n", 0, 0, 24},                              // two empty lines
        {u"", 0, 0, 0},
        {u"", DT_SINGLELINE, 0, 0},
        {u"&File", 0, 24, 12},
        {u"&File", DT_NOPREFIX, 30, 12},
        {u"a&&b", 0, 18, 12},
        {u"\U0001F600x", 0, 12, 12},
        {u"aaa bbb ccc", DT_WORDBREAK, 42, 24},           // breaking uses the rectangle's width (42)
        {u"abcdefghij", DT_END_ELLIPSIS, 60, 12},         // measures the whole text, no cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.text));
        TRect r{5, 7, 47, 100};
        const int h = DrawText(nullptr, TestFont(), c.text, r, c.format | DT_CALCRECT, Red);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(r, (TRect{5, 7, 5 + c.width, 7 + c.height}));
    }
}

TEST(DrawTextCalcRect, DrawsNothing)
{
    gr32::TBitmap32 bmp(50, 20);
    int changes = 0;
    bmp.OnChange = [&](gr32::TBitmap32&) { ++changes; };
    TRect r{0, 0, 50, 20};
    DrawText(&bmp, TestFont(), u"Hello", r, DT_CALCRECT, Red);
    for (int i = 0; i < 50 * 20; ++i) ASSERT_EQ(bmp.Bits()[i], 0u);
    EXPECT_EQ(changes, 0);
}

TEST(DrawTextLayout, HorizontalAndVerticalPlacement)
{
    // "abc" is 18 wide; the rectangle is 100 x 40 at (10, 20).
    struct Case { unsigned format; int x, y, result; };
    const Case cases[] = {
        {DT_LEFT, 10, 20, 12},
        {DT_CENTER, 10 + 41, 20, 12},
        {DT_RIGHT, 110 - 18, 20, 12},
        {DT_SINGLELINE | DT_VCENTER, 10, 20 + 14, 26},
        {DT_SINGLELINE | DT_BOTTOM, 10, 60 - 12, 40},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 51, 34, 26},
        {DT_VCENTER, 10, 20, 12},  // only with DT_SINGLELINE
        {DT_BOTTOM, 10, 20, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const TTextLayout l = LayoutText(TestFont(), u"abc", {10, 20, 110, 60}, c.format);
        ASSERT_EQ(l.Lines.size(), 1u);
        EXPECT_EQ(l.Lines[0].X, c.x);
        EXPECT_EQ(l.Lines[0].Y, c.y);
        EXPECT_EQ(l.Result, c.result);
    }
    // Lines centre one by one; a line wider than its rectangle overhangs by (w - tw) div 2,
    // which truncates toward zero: (11 - 18) div 2 = -3.
    const TTextLayout l = LayoutText(TestFont(), u"abc\na", {0, 0, 11, 40}, DT_CENTER);
    ASSERT_EQ(l.Lines.size(), 2u);
    EXPECT_EQ(l.Lines[0].X, -3);
    EXPECT_EQ(l.Lines[1].X, 2);
    EXPECT_EQ(l.Lines[1].Y, 12);
    // Vertical centring of a line taller than the rectangle truncates the same way.
    EXPECT_EQ(LayoutText(TestFont(), u"a", {0, 0, 10, 5}, DT_SINGLELINE | DT_VCENTER).Lines[0].Y, -3);
}

TEST(DrawTextLayout, CentredTextLandsOnItsPixels)
{
    gr32::TBitmap32 bmp(100, 40);
    bmp.Clear(White);
    TRect r{0, 0, 100, 40};
    EXPECT_EQ(DrawText(&bmp, TestFont(), u"abc", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Red), 26);
    // Boxes at x 41..45, 47..51, 53..57, rows 14..22.
    EXPECT_EQ(bmp.Pixel(40, 14), White);
    EXPECT_EQ(bmp.Pixel(41, 14), Red);
    EXPECT_EQ(bmp.Pixel(45, 22), Red);
    EXPECT_EQ(bmp.Pixel(46, 18), White);   // the gap between boxes
    EXPECT_EQ(bmp.Pixel(57, 18), Red);
    EXPECT_EQ(bmp.Pixel(58, 18), White);
    EXPECT_EQ(bmp.Pixel(41, 13), White);
    EXPECT_EQ(bmp.Pixel(41, 23), White);   // descent rows stay clear
}

TEST(DrawTextPrefix, AmpersandHidesItselfAndMarksTheNextCharacter)
{
    struct Case { const char16_t* text; const char16_t* shown; std::vector<int> underlineX; };
    const Case cases[] = {
        {u"&File", u"File", {0}},
        {u"&&", u"&", {}},
        {u"A&&B&c", u"A&Bc", {18}},
        {u"关闭(&C)", u"关闭(C)", {18}},
        {u"abc&", u"abc", {}},
        {u"&a&b", u"ab", {0, 6}},
        {u"&\U0001F600", u"\U0001F600", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.text));
        const TTextLayout l = LayoutText(TestFont(), c.text, {0, 0, 200, 20}, 0);
        ASSERT_EQ(l.Lines.size(), 1u);
        EXPECT_EQ(l.Lines[0].Text, c.shown);
        std::vector<int> xs;
        for (const TRect& u : l.Lines[0].PrefixUnderlines) {
            xs.push_back(u.Left);
            EXPECT_EQ(u, (TRect{u.Left, 10, u.Left + 6, 11}));
        }
        EXPECT_EQ(xs, c.underlineX);
    }
    const TTextLayout raw = LayoutText(TestFont(), u"&File", {0, 0, 200, 20}, DT_NOPREFIX);
    EXPECT_EQ(raw.Lines[0].Text, u"&File");
    EXPECT_TRUE(raw.Lines[0].PrefixUnderlines.empty());
}

TEST(DrawTextPrefix, UnderlineIsDrawnUnderTheMarkedCharacterOnly)
{
    gr32::TBitmap32 bmp(40, 14);
    bmp.Clear(White);
    TRect r{0, 0, 40, 14};
    DrawText(&bmp, TestFont(), u"&File", r, 0, Red);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(bmp.Pixel(x, 10), Red) << x;
    for (int x = 6; x < 40; ++x) EXPECT_EQ(bmp.Pixel(x, 10), White) << x;
    EXPECT_EQ(bmp.Pixel(22, 0), Red);   // four glyphs: "File"
    EXPECT_EQ(bmp.Pixel(23, 0), White);
    EXPECT_EQ(bmp.Pixel(24, 0), White);
}

TEST(DrawTextWordBreak, BreaksAtSpaces)
{
    struct Case { const char16_t* text; int width; unsigned extra; std::vector<rtl::String> lines; };
    const Case cases[] = {
        {u"aaa bbb ccc", 42, 0, {u"aaa bbb", u"ccc"}},
        {u"aaa bbb ccc", 41, 0, {u"aaa", u"bbb", u"ccc"}},
        {u"aaa    bbb", 24, 0, {u"aaa", u"bbb"}},               // spaces at the break go
        {u"a verylongword b", 30, 0, {u"a", u"verylongword", u"b"}}, // a long word stays whole
        {u"  aa bb", 30, 0, {u"  aa", u"bb"}},                  // leading spaces of a paragraph stay
        {u"aaa bbb\nc", 24, 0, {u"aaa", u"bbb", u"c"}},
        {u"aaa bbb ccc", 42, DT_SINGLELINE, {u"aaa bbb ccc"}},  // single line never breaks
        {u"&aaa b&bb", 24, 0, {u"aaa", u"bbb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.text));
        const TTextLayout l = LayoutText(TestFont(), c.text, {0, 0, c.width, 100}, DT_WORDBREAK | c.extra);
        EXPECT_EQ(LineTexts(l), c.lines);
    }
    // Prefix marks follow their characters onto the next line.
    const TTextLayout l = LayoutText(TestFont(), u"&aaa b&bb", {0, 0, 24, 100}, DT_WORDBREAK);
    ASSERT_EQ(l.Lines.size(), 2u);
    ASSERT_EQ(l.Lines[0].PrefixUnderlines.size(), 1u);
    EXPECT_EQ(l.Lines[0].PrefixUnderlines[0].Left, 0);
    ASSERT_EQ(l.Lines[1].PrefixUnderlines.size(), 1u);
    EXPECT_EQ(l.Lines[1].PrefixUnderlines[0], (TRect{6, 22, 12, 23}));
}

// DT_EDITCONTROL: a word too wide for the line breaks inside it (whole code points, one
// at least a line); the rest of the wrapping is unchanged.
TEST(DrawTextEditControl, BreaksAWordThatDoesNotFitALine)
{
    struct Case { const char16_t* text; int width; std::vector<rtl::String> lines; };
    const Case cases[] = {
        {u"a verylongword b", 30, {u"a", u"veryl", u"ongwo", u"rd b"}},
        {u"abcdefghij", 20, {u"abc", u"def", u"ghi", u"j"}},
        {u"abc", 4, {u"a", u"b", u"c"}},                                // not even one fits: one a line
        {u"aaa bbb ccc", 42, {u"aaa bbb", u"ccc"}},                      // words that fit break as before
        {u"\U0001F600\U0001F600\U0001F600\U0001F600", 12, {u"\U0001F600\U0001F600", u"\U0001F600\U0001F600"}},
        {u"\u641C\u7D22\u641C\u7D22\u641C", 18, {u"\u641C\u7D22\u641C", u"\u7D22\u641C"}},
        {u"ab\n\ncdefg", 18, {u"ab", u"", u"cde", u"fg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.text));
        const TTextLayout l = LayoutText(TestFont(), c.text, {0, 0, c.width, 1000}, DT_WORDBREAK | DT_EDITCONTROL);
        EXPECT_EQ(LineTexts(l), c.lines);
    }
    // 10,000 characters without a space: every line within the width, nothing lost.
    const rtl::String pasted(10000, u'x');
    const TTextLayout l = LayoutText(TestFont(), pasted, {0, 0, 400, 1000000}, DT_WORDBREAK | DT_EDITCONTROL);
    rtl::String joined;
    for (const auto& line : l.Lines) {
        EXPECT_LE(line.Width, 400);
        joined += line.Text;
    }
    EXPECT_EQ(joined, pasted);
    EXPECT_EQ(l.Lines.size(), (10000u + 65) / 66) << "66 characters of 6 px a line";
    // Without the flag the word stays whole.
    EXPECT_EQ(LayoutText(TestFont(), pasted, {0, 0, 400, 100}, DT_WORDBREAK).Lines.size(), 1u);
}

// DT_EDITCONTROL: only whole lines show, and an ellipsis style marks the last of them
// when lines were left out.
TEST(DrawTextEditControl, KeepsTheLinesThatFitAndEndsTheLastWithTheEllipsis)
{
    const char16_t* text = u"aaa bbb ccc ddd eee fff ggg"; // at 54 px: 4 lines
    struct Case { const char* what; int height; unsigned format; std::vector<rtl::String> lines; };
    const Case cases[] = {
        {"every line fits", 48, 0, {u"aaa bbb", u"ccc ddd", u"eee fff", u"ggg"}},
        {"every line fits, an ellipsis style", 48, DT_END_ELLIPSIS, {u"aaa bbb", u"ccc ddd", u"eee fff", u"ggg"}},
        {"two and a half lines high", 30, 0, {u"aaa bbb", u"ccc ddd"}},
        {"the end ellipsis", 30, DT_END_ELLIPSIS, {u"aaa bbb", u"ccc dd..."}},
        {"the word ellipsis", 30, DT_WORD_ELLIPSIS, {u"aaa bbb", u"ccc..."}},
        {"the path ellipsis cuts as the end one", 30, DT_PATH_ELLIPSIS, {u"aaa bbb", u"ccc dd..."}},
        {"lower than one line: the first stays", 5, DT_END_ELLIPSIS, {u"aaa bb..."}},
        {"measuring keeps them all", 30, DT_CALCRECT | DT_END_ELLIPSIS, {u"aaa bbb", u"ccc ddd", u"eee fff", u"ggg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTextLayout l =
            LayoutText(TestFont(), text, {0, 0, 54, c.height}, DT_WORDBREAK | DT_EDITCONTROL | c.format);
        EXPECT_EQ(LineTexts(l), c.lines);
        EXPECT_EQ(l.Height, static_cast<int>(c.lines.size()) * 12);
        for (const auto& line : l.Lines) EXPECT_LE(line.Width, 54);
    }
    // Without the flag a partly visible line is drawn (clipped) and nothing is marked.
    const TTextLayout plain = LayoutText(TestFont(), text, {0, 0, 54, 30}, DT_WORDBREAK | DT_END_ELLIPSIS);
    EXPECT_EQ(LineTexts(plain), (std::vector<rtl::String>{u"aaa bbb", u"ccc ddd", u"eee fff", u"ggg"}));
}

TEST(DrawTextEllipsis, CutPoints)
{
    struct Case { const char16_t* text; int width; unsigned format; const char16_t* shown; };
    const Case cases[] = {
        {u"abcdefghij", 40, DT_END_ELLIPSIS, u"abc..."},
        {u"abcdefghij", 42, DT_END_ELLIPSIS, u"abcd..."},
        {u"abcdefghij", 60, DT_END_ELLIPSIS, u"abcdefghij"},        // fits: untouched
        {u"abcdefghij", 10, DT_END_ELLIPSIS, u"..."},               // nothing but the dots
        {u"C:\\dir\\sub\\file.txt", 100, DT_PATH_ELLIPSIS, u"C:\\d...\\file.txt"},
        {u"C:\\dir\\sub\\file.txt", 100, DT_PATH_ELLIPSIS | DT_END_ELLIPSIS, u"C:\\d...\\file.txt"},
        {u"abcdefghij", 40, DT_PATH_ELLIPSIS | DT_END_ELLIPSIS, u"abc..."}, // no backslash: end style
        {u"abcdefghij", 40, DT_PATH_ELLIPSIS, u"abc..."},
        {u"C:\\a\\verylongname.txt", 60, DT_PATH_ELLIPSIS, u"C:\\a\\ve..."}, // even the tail is too wide
        {u"hello big world", 66, DT_WORD_ELLIPSIS, u"hello..."},
        {u"helloworld", 40, DT_WORD_ELLIPSIS, u"hel..."},           // first word too wide: end style
        {u"&abcdefghij", 40, DT_END_ELLIPSIS, u"abc..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.text));
        const TTextLayout l = LayoutText(TestFont(), c.text, {0, 0, c.width, 20}, c.format | DT_SINGLELINE);
        ASSERT_EQ(l.Lines.size(), 1u);
        EXPECT_EQ(l.Lines[0].Text, c.shown);
        EXPECT_EQ(l.Lines[0].Width, TextWidth(TestFont(), c.shown));
    }
    // A prefix mark survives the cut when its character does, and moves with the tail.
    const TTextLayout kept = LayoutText(TestFont(), u"&abcdefghij", {0, 0, 40, 20}, DT_END_ELLIPSIS);
    ASSERT_EQ(kept.Lines[0].PrefixUnderlines.size(), 1u);
    EXPECT_EQ(kept.Lines[0].PrefixUnderlines[0].Left, 0);
    const TTextLayout gone = LayoutText(TestFont(), u"abcdefg&hij", {0, 0, 40, 20}, DT_END_ELLIPSIS);
    EXPECT_TRUE(gone.Lines[0].PrefixUnderlines.empty());
    const TTextLayout tail = LayoutText(TestFont(), u"C:\\dir\\sub\\&file.txt", {0, 0, 100, 20}, DT_PATH_ELLIPSIS);
    ASSERT_EQ(tail.Lines[0].PrefixUnderlines.size(), 1u);
    EXPECT_EQ(tail.Lines[0].PrefixUnderlines[0].Left, 6 * 8); // "C:\d...\" then f
}

TEST(DrawTextClip, ClipsToTheRectangleUnlessNoClipAndAlwaysToTheCallersClip)
{
    struct Case { unsigned format; bool useClip; bool drawnAt25; bool drawnAt12; };
    const Case cases[] = {
        {0, false, false, true},
        {DT_NOCLIP, false, true, true},
        {DT_NOCLIP, true, false, false},
        {0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format * 2 + c.useClip);
        gr32::TBitmap32 bmp(60, 12);
        bmp.Clear(White);
        TRect r{0, 0, 20, 12};
        const TRect clip{0, 0, 10, 12};
        DrawText(&bmp, TestFont(), u"abcdefgh", r, c.format, Red, c.useClip ? &clip : nullptr);
        EXPECT_EQ(bmp.Pixel(25, 0) == Red, c.drawnAt25);
        EXPECT_EQ(bmp.Pixel(12, 0) == Red, c.drawnAt12);
        EXPECT_EQ(bmp.Pixel(0, 0), Red);
    }
    // Drawing wholly outside the picture is harmless.
    gr32::TBitmap32 small(4, 4);
    TRect far{-1000, -1000, 1000, 1000};
    DrawText(&small, TestFont(), u"abc\ndef", far, DT_NOCLIP, Red);
    gr32::TBitmap32 empty;
    TRect any{0, 0, 10, 10};
    EXPECT_EQ(DrawText(&empty, TestFont(), u"abc", any, 0, Red), 12);
}

TEST(TextOutput, TextOutDrawsAtTheCellTopLeftAndLeavesTouchedPixelsOpaque)
{
    gr32::TBitmap32 bmp(40, 20); // transparent black
    TextOut(bmp, 5, 3, u"a&b\nc", TestFont(-12, fsUnderline | fsStrikeOut), 0x80FF0000);
    // "a", "&", "b", LF (no width), "c": four boxes from x 5, rows 3..11.
    const gr32::TColor32 half = gr32::BlendWeighted(0x80FF0000, 0, 128) | 0xFF000000;
    EXPECT_EQ(bmp.Pixel(5, 3), half);
    EXPECT_EQ(bmp.Pixel(9, 11), half);
    EXPECT_EQ(bmp.Pixel(10, 5), 0u);           // gap
    EXPECT_EQ(bmp.Pixel(5, 2), 0u);
    EXPECT_EQ(bmp.Pixel(27, 5), half);         // the fourth box ends at 27
    EXPECT_EQ(bmp.Pixel(28, 5), 0u);
    // Underline at row 3 + 10 runs the whole 24 pixels; strike-out at row 3 + 4 too,
    // over the gaps as well as (blending again) over the boxes.
    for (int x = 5; x < 29; ++x) EXPECT_EQ(bmp.Pixel(x, 13), half) << x;
    EXPECT_EQ(bmp.Pixel(29, 13), 0u);
    EXPECT_EQ(bmp.Pixel(10, 7), half);
    EXPECT_EQ(bmp.Pixel(28, 7), half);
    EXPECT_EQ(bmp.Pixel(5, 7), gr32::BlendWeighted(0x80FF0000, half, 128) | 0xFF000000);
    EXPECT_EQ(bmp.Pixel(29, 7), 0u);
    for (int i = 0; i < 40 * 20; ++i) {
        const gr32::TColor32 p = bmp.Bits()[i];
        ASSERT_TRUE(p == 0 || (p >> 24) == 255) << i;
    }
}

TEST(TextOutput, RenderTextBlendsAlphaAndRespectsTheClip)
{
    gr32::TBitmap32 bmp(30, 12);
    const TRect clip{0, 0, 8, 12};
    RenderText(bmp, 0, 0, u"ab", TestFont(), 0x80FF0000, &clip);
    EXPECT_EQ(bmp.Pixel(0, 0), gr32::BlendWeighted(0x80FF0000, 0, 128));
    EXPECT_EQ(bmp.Pixel(0, 0) >> 24, 0x40u); // the one formula: alpha blends like a channel
    EXPECT_EQ(bmp.Pixel(6, 0), bmp.Pixel(0, 0));
    EXPECT_EQ(bmp.Pixel(8, 0), 0u); // clipped
    // An opaque colour over an opaque background is the colour itself.
    bmp.Clear(White);
    RenderText(bmp, 0, 0, u"a", TestFont(), Red);
    EXPECT_EQ(bmp.Pixel(2, 2), Red);
}

TEST(TextOutput, DrawTextSignalsOneChange)
{
    gr32::TBitmap32 bmp(60, 40);
    int changes = 0;
    bmp.OnChange = [&](gr32::TBitmap32&) { ++changes; };
    TRect r{0, 0, 60, 40};
    DrawText(&bmp, TestFont(-12, fsUnderline), u"&ab\ncd", r, 0, Red);
    EXPECT_EQ(changes, 1);
}
