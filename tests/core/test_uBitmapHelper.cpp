// The colour shift of the skin: lightness, hue and saturation in integer steps.
#include "core/uBitmapHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

using namespace kelskin;
using gr32::TColor;

namespace {

std::string Hex(TColor c)
{
    char s[16];
    std::snprintf(s, sizeof s, "$%06X", unsigned(c));
    return s;
}

} // namespace

// Colours are $BBGGRR. Expected values are worked by hand from the integer rules.
TEST(ColourShift, Table)
{
    const struct { TColor in; int hue, sat, bright; TColor out; const char* why; } cases[] = {
        {0x123456, 0, 0, 0, 0x123456, "zero shift"},
        {TColor(0x7F123456), 0, 0, 0, 0x123456, "zero shift clears the top byte"},
        {0x0000FF, 120, 0, 0, 0x00FF00, "red + 120 is green"},
        {0x0000FF, 240, 0, 0, 0xFF0000, "red + 240 is blue"},
        {0x0000FF, -120, 0, 0, 0xFF0000, "red - 120 is blue"},
        {0x0000FF, 360, 0, 0, 0x0000FF, "a full turn keeps red"},
        {0x0000FF, 480, 0, 0, 0x00FF00, "more than a turn"},
        {0x0000FF, -840, 0, 0, 0xFF0000, "more than two turns back"},
        {0x0000FF, INT_MAX, 0, 0, 0x1EFF00, "any hue stays on the wheel"},
        {0x0080FF, 60, 0, 0, 0x00FF7F, "orange + 60: sector 1"},
        {0x0080FF, 330, 0, 0, 0x0000FF, "orange to exactly a full turn: sector 6 orders as 0"},
        {0x0000FF, 0, -100, 0, 0x7F7F7F, "no saturation: the lightness grey"},
        {0x806060, 0, 50, 0, 0x8F5151, "more saturation spreads the channels"},
        {0x806060, 0, 50, 50, 0xC6A8A8, "brightness before a saturation increase"},
        {0x806060, 0, -50, 50, 0xBBB2B2, "brightness after a saturation decrease"},
        {0x808080, 0, 0, 50, 0xBFBFBF, "a grey changes only by brightness"},
        {0x0000FF, 0, 0, 100, 0xFFFFFF, "full brightness: white"},
        {0x0000FF, 0, 0, -100, 0x000000, "no brightness: black"},
        {0x345678, 0, 0, INT_MAX, 0xFFFFFF, "huge amounts saturate"},
        {0x345678, 0, INT_MIN, INT_MIN, 0x000000, "huge negative amounts saturate"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(ShiftColorHSB(c.in, c.hue, c.sat, c.bright)), Hex(c.out)) << c.why;
}

TEST(ColourShift, GreyKeepsItsValueUnderAnyHueAndSaturation)
{
    for (int hue : {-720, -1, 1, 120, 359, 360, 1000, INT_MIN, INT_MAX})
        for (int sat : {-1000, -100, -1, 0, 1, 100, 1000})
            ASSERT_EQ(ShiftColorHSB(0x808080, hue, sat, 0), 0x808080) << hue << " " << sat;
}

TEST(ColourShift, LightnessExtremesReachWhiteAndBlack)
{
    for (TColor c : {0x000000, 0x123456, 0x0000FF, 0x808080, 0xFFFFFF}) {
        uint8_t r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
        ChangeLightness(r, g, b, 255);
        EXPECT_EQ(r & g & b, 255) << Hex(c);
        r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
        ChangeLightness(r, g, b, -255);
        EXPECT_EQ(r | g | b, 0) << Hex(c);
    }
}

TEST(ColourShift, ClampByte)
{
    const struct { int in, out; } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {200, 200}, {255, 255}, {256, 255}, {INT_MAX, 255}};
    for (auto c : cases) {
        int v = c.in;
        ClampByte(v);
        EXPECT_EQ(v, c.out) << c.in;
    }
}
