// Real fonts through fontconfig and FreeType: substitution, CJK fallback, synthesis,
// and the measuring routes agreeing. These depend on the installed fonts that the
// project's Debian package list names (DejaVu, WenQuanYi Micro Hei).
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace text;

namespace {

TFont Face(const char16_t* name, int height = -12, TFontStyles style = 0)
{
    TFont f;
    f.Name = name;
    f.Height = height;
    f.Style = style;
    return f;
}

// Every pixel is either untouched (0) or opaque; returns how many were touched.
int CountTouchedAndCheckOpaque(const gr32::TBitmap32& bmp)
{
    int touched = 0;
    for (int i = 0; i < bmp.Width() * bmp.Height(); ++i) {
        const gr32::TColor32 p = bmp.Bits()[i];
        if (p == 0) continue;
        ++touched;
        EXPECT_EQ(p >> 24, 255u) << "pixel " << i;
    }
    return touched;
}

} // namespace

TEST(FontLookup, MissingWindowsFacesResolveToTheInstalledSans)
{
    for (const char16_t* name : {u"Tahoma", u"Arial", u"MS Sans Serif", u"宋体", u"微软雅黑", u"Segoe UI", u"Verdana",
                                 u"tahoma"}) {
        SCOPED_TRACE(rtl::StringToUtf8(name));
        const auto f = ResolveFont(Face(name));
        EXPECT_EQ(f->Family(), u"DejaVu Sans");
        EXPECT_FALSE(f->IsTestFont());
        EXPECT_GT(f->Advance(U'W'), 0);
    }
    // A name nobody has still gives an installed face rather than an error.
    const auto unknown = ResolveFont(Face(u"No Such Face 12345"));
    EXPECT_FALSE(unknown->Family().empty());
    EXPECT_GT(unknown->Advance(U'a'), 0);
}

TEST(FontLookup, HeightSignChoosesEmOrCellHeight)
{
    const auto em = ResolveFont(Face(u"Tahoma", -12));
    const TFontMetrics& m = em->Metrics();
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_EQ(m.Height - m.InternalLeading, 12);
    EXPECT_GE(m.Height, 12);
    for (int cell : {10, 14, 20, 33}) {
        const auto f = ResolveFont(Face(u"Tahoma", cell));
        EXPECT_EQ(f->Metrics().Height, cell);
    }
    // Size 9 is Height -12: the same font.
    TFont sized = Face(u"Tahoma");
    sized.SetSize(9);
    EXPECT_EQ(ResolveFont(sized), em);
    // Underline and strike-out rows lie inside the cell.
    EXPECT_GE(m.UnderlineTop, m.Ascent);
    EXPECT_LE(m.UnderlineTop + m.UnderlineHeight, m.Height);
    EXPECT_GT(m.StrikeOutTop, 0);
    EXPECT_LT(m.StrikeOutTop, m.Ascent);
}

TEST(FontLookup, CacheHandsOutTheSameInstanceAndSurvivesClearing)
{
    const auto a = ResolveFont(Face(u"Tahoma", -13));
    EXPECT_EQ(ResolveFont(Face(u"Tahoma", -13, fsUnderline | fsStrikeOut)), a); // no glyph change
    EXPECT_NE(ResolveFont(Face(u"Tahoma", -13, fsBold)), a);
    const int w = a->Advance(U'M');
    ClearFontCache();
    EXPECT_EQ(a->Advance(U'M'), w);         // still usable by whoever holds it
    EXPECT_FALSE(a->Glyph(U'Q').Empty());   // and can still render
    EXPECT_NE(ResolveFont(Face(u"Tahoma", -13)), a);
    EXPECT_EQ(ResolveFont(Face(u"Tahoma", -13))->Advance(U'M'), w);
}

TEST(FontFallback, CjkCharacterComesFromTheCjkFaceAndRenders)
{
    const auto f = ResolveFont(Face(u"Tahoma"));
    EXPECT_EQ(f->FamilyFor(U'关'), u"WenQuanYi Micro Hei");
    EXPECT_EQ(f->FamilyFor(U'A'), u"DejaVu Sans");
    EXPECT_GE(f->Advance(U'关'), 10);
    EXPECT_FALSE(f->Glyph(U'关').Empty());

    gr32::TBitmap32 bmp(40, 20);
    TextOut(bmp, 2, 2, u"关", Face(u"Tahoma"), 0xFF000000 | 0x00FFFFFF);
    EXPECT_GT(CountTouchedAndCheckOpaque(bmp), 20);
}

TEST(FontSynthesis, BoldAndItalicAreMadeWhenTheFaceLacksThem)
{
    // WenQuanYi Micro Hei has one regular style only.
    const auto regular = ResolveFont(Face(u"WenQuanYi Micro Hei", -16));
    const auto bold = ResolveFont(Face(u"WenQuanYi Micro Hei", -16, fsBold));
    const auto italic = ResolveFont(Face(u"WenQuanYi Micro Hei", -16, fsItalic));
    EXPECT_FALSE(regular->SyntheticBold());
    EXPECT_TRUE(bold->SyntheticBold());
    EXPECT_TRUE(italic->SyntheticItalic());
    EXPECT_FALSE(italic->SyntheticBold());
    EXPECT_EQ(bold->Advance(U'l'), regular->Advance(U'l') + 1);
    EXPECT_EQ(italic->Advance(U'l'), regular->Advance(U'l'));
    auto ink = [](const TGlyphMask& m) {
        return std::accumulate(m.Coverage.begin(), m.Coverage.end(), 0);
    };
    EXPECT_GT(ink(bold->Glyph(U'l')), ink(regular->Glyph(U'l')) * 5 / 4);
    // The shear leans the top of an upright stroke to the right.
    const TGlyphMask& up = regular->Glyph(U'l');
    const TGlyphMask& lean = italic->Glyph(U'l');
    EXPECT_GT(lean.Width, up.Width);
    // A bold CJK fallback is synthesised too (the CJK face has no bold).
    const auto tahomaBold = ResolveFont(Face(u"Tahoma", -16, fsBold));
    EXPECT_FALSE(tahomaBold->SyntheticBold()); // DejaVu Sans Bold exists
    EXPECT_EQ(tahomaBold->Advance(U'关'), regular->Advance(U'关') + 1);
}

TEST(FontMeasure, TheThreeRoutesAgree)
{
    const rtl::String texts[] = {u"Hello, World", u"WAVE Tg jq", u"关闭 Close", u"x\U0001F600y", u"iiiiMMMM"};
    for (const TFont& font : {Face(u"Tahoma", -11), Face(u"Tahoma", -12, fsBold), Face(u"Segoe UI", 15),
                              Face(u"微软雅黑", -14, fsItalic)}) {
        for (const rtl::String& t : texts) {
            SCOPED_TRACE(rtl::StringToUtf8(font.Name) + " " + rtl::StringToUtf8(t));
            const rtl::TSize extent = TextExtent(font, t);
            rtl::TRect r{3, 4, 3, 4};
            const int h = DrawText(nullptr, font, t, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 0xFF000000);
            const std::vector<int> adv = CharAdvances(font, t);
            EXPECT_EQ(r.Width(), extent.cx);
            EXPECT_EQ(h, extent.cy);
            EXPECT_EQ(r.Height(), extent.cy);
            EXPECT_EQ(std::accumulate(adv.begin(), adv.end(), 0), extent.cx);
            EXPECT_EQ(extent.cy, TextHeight(font));
            // Each glyph's advance is a whole number, so a text is the sum of its halves.
            const size_t half = t.size() / 2 - (t.size() / 2 > 0 && t[t.size() / 2 - 1] >= 0xD800 &&
                                                t[t.size() / 2 - 1] <= 0xDBFF);
            EXPECT_EQ(TextWidth(font, t.substr(0, half)) + TextWidth(font, t.substr(half)), extent.cx);
        }
        EXPECT_EQ(TextExtent(font, u"").cx, 0);
    }
}

TEST(FontRender, AntialiasedTextLeavesTouchedPixelsOpaque)
{
    gr32::TBitmap32 bmp(120, 30);
    TFont font = Face(u"Tahoma", -14, fsUnderline);
    TextOut(bmp, 1, 1, u"Wavy gj 关闭", font, 0xFFFFFFFF);
    EXPECT_GT(CountTouchedAndCheckOpaque(bmp), 100);
    // Grey antialiasing: some edge pixels are neither black nor white.
    bool grey = false;
    for (int i = 0; i < bmp.Width() * bmp.Height(); ++i) {
        const uint32_t g = bmp.Bits()[i] & 0xFF;
        grey |= g > 0 && g < 255;
    }
    EXPECT_TRUE(grey);

    // DrawText with a prefix, on an opaque background, keeps everything opaque.
    gr32::TBitmap32 bg(120, 30);
    bg.Clear(0xFF336699);
    rtl::TRect r{0, 0, 120, 30};
    DrawText(&bg, font, u"关闭(&C)", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFFFF);
    int changed = 0;
    for (int i = 0; i < bg.Width() * bg.Height(); ++i) {
        EXPECT_EQ(bg.Bits()[i] >> 24, 255u);
        changed += bg.Bits()[i] != 0xFF336699;
    }
    EXPECT_GT(changed, 50);
}
