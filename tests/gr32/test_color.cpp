// Toolkit colours, system colours and HSL.
#include "platform/gr32/GR32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gr32;

// Color32 reorders a toolkit colour, which has red in the low byte, into alpha, red, green, blue
// from the top byte down, and forces alpha to 0xFF. For example, 0x123456 (red 0x56, green 0x34,
// blue 0x12) becomes 0xFF563412.
TEST(Color32, FromToolkitColoursRedInTheLowByte)
{
    struct Case { TColor in; TColor32 out; };
    const Case cases[] = {
        {0x0000FF, 0xFFFF0000}, {0xFF0000, 0xFF0000FF}, {0x00FF00, 0xFF00FF00},
        {0x123456, 0xFF563412}, {0x000000, 0xFF000000},
        {0x1FFFFFFF, 0xFFFFFFFF}, // bits above the colour are ignored
    };
    // The input is printed in hex on failure, so the failing case can be found in the table.
    for (const auto& c : cases) EXPECT_EQ(Color32(c.in), c.out) << std::hex << c.in;
    // WinColor goes the other way and drops the alpha byte: the 0x80 in 0x80563412 is lost, and
    // only the three colour bytes come back in toolkit order.
    EXPECT_EQ(WinColor(0x80563412), 0x123456);
    // SetAlpha replaces only the top byte and leaves the three colour bytes as they were.
    EXPECT_EQ(SetAlpha(0xFF123456, 0x40), 0x40123456u);
}

// A top byte of 0xFF marks a system colour whose index sits in the low byte. 0xFF00000F asks the
// resolver for index 15, as the replacement lambda below shows.
TEST(Color32, SystemColoursGoThroughAReplaceableResolver)
{
    constexpr TColor clBtnFace = TColor(0xFF00000F), clHighlight = TColor(0xFF00000D);
    EXPECT_EQ(Color32(clBtnFace), 0xFFF0F0F0u);
    EXPECT_EQ(Color32(clHighlight), 0xFF0078D7u);
    // An index the default table does not know gives 0, and Color32 turns that into opaque black
    // 0xFF000000.
    EXPECT_EQ(DefaultSysColor(1000), 0);
    EXPECT_EQ(Color32(TColor(0xFF0000FE)), 0xFF000000u); // unknown index: black

    // The replacement answers blue only for index 15. Color32 then reorders that blue exactly as
    // it would a plain toolkit colour, giving 0xFFFF0000.
    SetSysColorResolver([](int index) { return index == 15 ? TColor(0x0000FF) : TColor(0); });
    EXPECT_EQ(Color32(clBtnFace), 0xFFFF0000u);
    // ColorToRGB also resolves the system colour but keeps toolkit byte order, so the resolver's
    // value comes back unchanged.
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x0000FF);
    // Passing nullptr brings back the default table, as the next check confirms. Without it, the
    // replacement would stay in place after this test.
    SetSysColorResolver(nullptr);
    EXPECT_EQ(Color32(clBtnFace), 0xFFF0F0F0u);
}

// H, S and L each run 0..255, with the six hue sectors spread over 255 steps, so green lands at 85
// and blue at 170. Lightness is the rounded-up mean of max and min: (254 + 0 + 1) / 2 = 127 for
// 0xFF0000FE.
TEST(HSL, PrimariesAndGreysRoundTripExactly)
{
    struct Case { TColor32 rgb; uint8_t h, s, l; };
    const Case cases[] = {
        {0xFFFF0000, 0, 255, 128},  {0xFF00FF00, 85, 255, 128}, {0xFF0000FF, 170, 255, 128},
        {0xFF000000, 0, 0, 0},      {0xFFFFFFFF, 0, 0, 255},    {0xFF808080, 0, 0, 128},
        {0xFF7F7F7F, 0, 0, 127},    {0xFF800000, 0, 255, 64},   {0xFF0000FE, 170, 255, 127},
    };
    for (const auto& c : cases) {
        uint8_t h, s, l;
        RGBtoHSL(c.rgb, h, s, l);
        EXPECT_EQ(h, c.h) << std::hex << c.rgb;
        EXPECT_EQ(s, c.s) << std::hex << c.rgb;
        EXPECT_EQ(l, c.l) << std::hex << c.rgb;
        // For these colours the reverse conversion must give back the exact input, opaque alpha
        // included.
        EXPECT_EQ(HSLtoRGB(c.h, c.s, c.l), c.rgb) << std::hex << c.rgb;
    }
}

TEST(HSL, EveryColourComesBackCloseAndOpaque)
{
    int worst = 0;
    for (uint32_t r = 0; r < 256; r += 5)
        for (uint32_t g = 0; g < 256; g += 3)
            for (uint32_t b = 0; b < 256; b += 7) {
                // The input alpha is 0x40 so that the opaque result checked below must come from
                // HSLtoRGB itself. The steps of 5, 3 and 7 sample 52 × 86 × 37 colours.
                const TColor32 c = 0x40000000 | r << 16 | g << 8 | b; // input alpha does not matter
                uint8_t h, s, l;
                RGBtoHSL(c, h, s, l);
                const TColor32 back = HSLtoRGB(h, s, l);
                // ASSERT stops at the first non-opaque result rather than reporting thousands of
                // failures.
                ASSERT_EQ(AlphaComponent(back), 255);
                worst = std::max({worst, std::abs(int(RedComponent(back)) - int(r)),
                                  std::abs(int(GreenComponent(back)) - int(g)), std::abs(int(BlueComponent(back)) - int(b))});
            }
    // Squeezing hue, saturation and lightness into 8 bits each loses precision, so a channel may
    // move by up to 3 on the way back.
    EXPECT_LE(worst, 3);
    // Any input is a colour: the extreme corners stay in range.
    for (int h : {0, 255})
        for (int s : {0, 255})
            for (int l : {0, 1, 254, 255}) EXPECT_EQ(AlphaComponent(HSLtoRGB(uint8_t(h), uint8_t(s), uint8_t(l))), 255);
}

namespace {

// The floating-point conversions the integer ones replaced, kept here as the
// definition every skin's colours were made with.
int ModelCapacity(int l) { return std::max(0, std::min({2 * l, 511 - 2 * l, 255})); }

// Saturation is chroma divided by ModelCapacity of the lightness, which is the largest chroma that
// lightness allows, then scaled to 255. For 0x800000: mx 128, mn 0, lightness 64, capacity
// min(128, 383, 255) = 128, so s = 128 × 255 / 128 = 255.
void ModelRGBtoHSL(int r, int g, int b, uint8_t& h, uint8_t& s, uint8_t& l)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const int chroma = mx - mn;
    const int lightness = (mx + mn + 1) / 2;
    l = uint8_t(lightness);
    // Greys have no hue, so both hue and saturation are set to 0. The round-trip table expects h =
    // s = 0 for every grey.
    if (chroma == 0) {
        h = 0;
        s = 0;
        return;
    }
    s = uint8_t(std::nearbyint(double(chroma) * 255.0 / ModelCapacity(lightness)));
    double sector;
    // The sector position runs 0..6, with red at 0, green at 2 and blue at 4. The term added
    // places the colour relative to its largest channel.
    if (mx == r) sector = double(g - b) / chroma;
    else if (mx == g) sector = double(b - r) / chroma + 2;
    else sector = double(r - g) / chroma + 4;
    // A red maximum with blue above green gives a negative position, between magenta and red,
    // which wraps to the top of the circle.
    if (sector < 0) sector += 6;
    // nearbyint rounds in the current rounding mode, which is to-nearest-even by default. The
    // exhaustive test compares results bit for bit, so this rounding is part of the definition.
    h = uint8_t(std::nearbyint(sector * 255.0 / 6.0));
}

// Max and min are chosen so that their sum is 2l, or 2l − 1 when needed, and their difference is
// the chroma. The middle channel is then placed by the hue's position within its sector.
TColor32 ModelHSLtoRGB(uint8_t h, uint8_t s, uint8_t l)
{
    const int chroma = int(std::nearbyint(double(s) * ModelCapacity(l) / 255.0));
    // (sum ± chroma) / 2 must divide exactly. With l = 128 and s = 255, chroma is 255 and 256 −
    // 255 is odd, so sum becomes 255, giving mx 255 and mn 0: pure red.
    const int sum = (2 * l - chroma) % 2 == 0 ? 2 * l : 2 * l - 1;
    const int mx = std::clamp((sum + chroma) / 2, 0, 255);
    const int mn = std::clamp((sum - chroma) / 2, 0, 255);
    // h = 255 gives exactly 6.0, which the next line wraps to 0, so it falls in the red sector
    // rather than past the last case.
    double sector = h * 6.0 / 255.0;
    if (sector >= 6) sector -= 6;
    // A triangle wave that is 0 at even sector positions and 1 at odd ones. For h = 85, sector is
    // 2.0, so x = 0, mid equals mn and the colour is pure green.
    const double x = (mx - mn) * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    const int mid = mn + int(std::nearbyint(x));
    int r, g, b;
    // Truncation gives 0..5, and default takes sector 5.
    switch (int(sector)) {
    case 0: r = mx; g = mid; b = mn; break;
    case 1: r = mid; g = mx; b = mn; break;
    case 2: r = mn; g = mx; b = mid; break;
    case 3: r = mn; g = mid; b = mx; break;
    case 4: r = mid; g = mn; b = mx; break;
    default: r = mx; g = mn; b = mid; break;
    }
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

} // namespace

// Every one of the 2^24 inputs of each direction gives exactly what the
// floating-point formulas gave: every skin's shifted pixels depend on it. In eight
// slices of the first byte, so the test runner spreads them over the processors
// (the sanitizer build included).
class HSLExhaustive : public ::testing::TestWithParam<int> {};

// Each parameter covers 32 values of the first byte, so the eight instances together cover all 256
// × 65536 inputs.
TEST_P(HSLExhaustive, EveryInputMatchesTheFloatingPointFormulas)
{
    for (int r = GetParam() * 32; r < GetParam() * 32 + 32; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                uint8_t h, s, l, mh, ms, ml;
                RGBtoHSL(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b), h, s, l);
                ModelRGBtoHSL(r, g, b, mh, ms, ml);
                // FAIL ends the test at the first mismatch, reporting one bad input instead of
                // millions.
                if (h != mh || s != ms || l != ml)
                    FAIL() << "RGBtoHSL of " << r << "," << g << "," << b << ": " << int(h) << "," << int(s) << ","
                           << int(l) << " instead of " << int(mh) << "," << int(ms) << "," << int(ml);
                // The same three loop bytes are reused as h, s and l, so one pass checks every
                // input of both directions.
                const TColor32 back = HSLtoRGB(uint8_t(r), uint8_t(g), uint8_t(b));
                const TColor32 model = ModelHSLtoRGB(uint8_t(r), uint8_t(g), uint8_t(b));
                if (back != model)
                    FAIL() << "HSLtoRGB of " << r << "," << g << "," << b << ": " << std::hex << back << " instead of "
                           << model;
            }
}

// Range(0, 8) yields 0 through 7, excluding 8.
INSTANTIATE_TEST_SUITE_P(FirstByte, HSLExhaustive, ::testing::Range(0, 8));
