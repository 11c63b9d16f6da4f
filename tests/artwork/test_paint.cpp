// The painting primitives the artwork is built from.
#include "tools/artwork/Paint.h"

#include <gtest/gtest.h>

using namespace kelart;

// With an empty destination the result keeps the source's RGB and takes the third argument as its
// alpha, even when the source is itself half transparent (0x80 with 64 gives 0x40).
TEST(ArtworkPaint, OverKeepsColourOnTransparentAndMatchesBlendOnOpaque)
{
    // Onto nothing, the source keeps its own colour (no dark fringe) and its alpha.
    EXPECT_EQ(Over(0xFF3366CCu, 0x00000000u, 128), 0x803366CCu);
    // With an opaque destination, only the colour channels are checked against BlendPixel, using
    // the source with its alpha replaced by the coverage. The result's alpha must stay 255 for
    // every coverage from 1 to 254.
    EXPECT_EQ(Over(0x803366CCu, 0x00000000u, 64), 0x403366CCu);
    // Onto an opaque pixel the colour is the project's blend and alpha stays opaque.
    for (uint32_t a : {1u, 77u, 128u, 254u}) {
        const TColor32 over = Over(0xFF3366CCu, 0xFFF0E0D0u, a);
        EXPECT_EQ(over >> 24, 255u);
        EXPECT_EQ(over & 0xFFFFFF, gr32::BlendPixel(gr32::SetAlpha(0xFF3366CCu, uint8_t(a)), 0xFFF0E0D0u) & 0xFFFFFF);
    }
    // Two half-covering layers give three quarters of alpha, colour between the two.
    const TColor32 twice = Over(0xFFFFFFFFu, Over(0xFF000000u, 0, 128), 128);
    // Worked case: black at 128 over nothing gives alpha 128. White at 128 over that adds about
    // 127 × 127/255, so alpha is about 191. Red is about 255 × 128 / (128 + 64), which is about
    // 170.
    EXPECT_NEAR(int(twice >> 24), 191, 1);
    EXPECT_NEAR(int(gr32::RedComponent(twice)), 170, 2);
    // A coverage of 0 must return the destination unchanged, even when it is half transparent.
    EXPECT_EQ(Over(0xFF123456u, 0x80ABCDEFu, 0), 0x80ABCDEFu);
}

TEST(ArtworkPaint, AntiAliasedShapesCoverTheirArea)
{
    // Area is the expected coverage in pixels. The round rect subtracts (4 − π)·5² for its four
    // corners, and the 2-wide line adds π for two round caps of radius 1.
    struct Case {
        const char* Name;
        TShape Shape;
        double Area;
    } cases[] = {
        {"circle", Circle(20, 20, 10), 3.14159265 * 100},
        {"rect", RoundRect(5.5, 5.25, 30.5, 15.75, 0), 25.0 * 10.5},
        {"round rect", RoundRect(4, 4, 34, 24, 5), 30.0 * 20 - (4 - 3.14159265) * 25},
        {"triangle", Polygon({{2, 2}, {38, 2}, {2, 38}}), 36.0 * 36 / 2},
        {"line", Line({5, 20}, {35, 20}, 2), 30.0 * 2 + 3.14159265},
    };
    for (const Case& c : cases) {
        TBitmap32 b = NewPicture(40, 40);
        Fill(b, c.Shape, Rgb(0x112233));
        double sum = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColor32 p = b.Pixel(x, y);
                // Summing alpha/255 over the canvas measures the covered area, so edge pixels
                // count by their fraction.
                sum += double(p >> 24) / 255.0;
                // Any touched pixel must keep the exact fill colour: anti-aliasing may only lower
                // alpha, never darken the colour.
                if (p >> 24) { EXPECT_EQ(p & 0xFFFFFF, 0x112233u) << c.Name; }
            }
        // The tolerance is 1% of the area plus half a pixel; for the circle, 314.16 ± 3.64.
        EXPECT_NEAR(sum, c.Area, c.Area * 0.01 + 0.5) << c.Name;
    }
}

TEST(ArtworkPaint, GradientRunsFromTopToBottomColour)
{
    TBitmap32 b = NewPicture(4, 10);
    // The gradient is anchored at y = 0 and y = 10, so row 0 is near black and row 9 near white.
    Fill(b, RoundRect(0, 0, 4, 10, 0), VGrad(Rgb(0x000000), Rgb(0xFFFFFF), 0, 10));
    EXPECT_LT(gr32::RedComponent(b.Pixel(1, 0)), 20);
    EXPECT_GT(gr32::RedComponent(b.Pixel(1, 9)), 235);
    // Red must rise strictly on every row, so no two adjacent rows may share a shade.
    for (int y = 1; y < 10; ++y) EXPECT_GT(gr32::RedComponent(b.Pixel(2, y)), gr32::RedComponent(b.Pixel(2, y - 1)));
}

TEST(ArtworkPaint, StripsPlaceFramesSideBySideOrStacked)
{
    // Frame i gets a distinct marker 0x010203·(i+1) at its own (0,0); for example, frame 2 gets
    // 0x030609.
    auto paint = [](int i, TBitmap32& f) { f.SetPixel(0, 0, Rgb(0x010203 * uint32_t(i + 1))); };
    // Three 5 × 4 frames side by side make 15 × 4, and frame 2 starts at x = 10.
    const TBitmap32 row = Strip(3, 5, 4, paint);
    ASSERT_EQ(row.Width(), 15);
    ASSERT_EQ(row.Height(), 4);
    EXPECT_EQ(row.Pixel(10, 0), Rgb(0x030609));
    EXPECT_EQ(row.DrawMode(), gr32::dmBlend);
    // With the last argument true the frames stack instead: 5 × 12, with frame 1 starting at y =
    // 4.
    const TBitmap32 column = Strip(3, 5, 4, paint, true);
    ASSERT_EQ(column.Width(), 5);
    ASSERT_EQ(column.Height(), 12);
    EXPECT_EQ(column.Pixel(0, 4), Rgb(0x020406));

    // Mirroring must send the corner pixel to the opposite edge: x 0 to 14 in the row, y 0 to 11
    // in the column.
    const TBitmap32 h = MirrorH(row), v = MirrorV(column);
    EXPECT_EQ(h.Pixel(14, 0), row.Pixel(0, 0));
    EXPECT_EQ(v.Pixel(0, 11), column.Pixel(0, 0));
}
