// Fills, frames and lines: end points, clipping and blending.
#include "Gr32TestUtil.h"
#include "platform/gr32/Blend.h"

#include <gtest/gtest.h>

#include <set>

using namespace gr32;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Every non-zero pixel counts as painted. The tests draw on new pictures, where undrawn pixels are
// 0.
PixelSet Painted(const TBitmap32& b)
{
    PixelSet s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != 0) s.insert({x, y});
    return s;
}

} // namespace

// S calls write the colour and TS calls blend it. Without includeEnd, the second point is left out
// whichever way the line runs.
TEST(Lines, EndPointIsExcludedUnlessAskedFor)
{
    enum Kind { Horz, Vert, General };
    struct Case { Kind kind; int x1, y1, x2, y2; bool includeEnd; PixelSet expected; };
    const Case cases[] = {
        {Horz, 1, 2, 4, 2, false, {{1, 2}, {2, 2}, {3, 2}}},
        {Horz, 1, 2, 4, 2, true, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {Horz, 4, 2, 1, 2, false, {{4, 2}, {3, 2}, {2, 2}}}, // backwards: still the first point drawn
        {Horz, 3, 2, 3, 2, false, {}},
        {Horz, 3, 2, 3, 2, true, {{3, 2}}},
        {Vert, 2, 0, 2, 3, false, {{2, 0}, {2, 1}, {2, 2}}},
        {Vert, 2, 3, 2, 0, true, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}},
        {General, 0, 0, 3, 3, false, {{0, 0}, {1, 1}, {2, 2}}},
        {General, 3, 3, 0, 0, true, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        {General, 0, 0, 4, 2, false, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, // halves round up
        {General, 1, 0, 1, 3, false, {{1, 0}, {1, 1}, {1, 2}}},
        {General, 0, 4, 2, 0, false, {{0, 4}, {1, 3}, {1, 2}, {2, 1}}},
    };
    for (const auto& c : cases) {
        for (bool blended : {false, true}) {
            TBitmap32 b(6, 6);
            const TColor32 color = blended ? 0x80FF0000 : clRed32;
            switch (c.kind) {
            case Horz: blended ? b.HorzLineTS(c.x1, c.y1, c.x2, color, c.includeEnd) : b.HorzLineS(c.x1, c.y1, c.x2, color, c.includeEnd); break;
            case Vert: blended ? b.VertLineTS(c.x1, c.y1, c.y2, color, c.includeEnd) : b.VertLineS(c.x1, c.y1, c.y2, color, c.includeEnd); break;
            case General: blended ? b.LineTS(c.x1, c.y1, c.x2, c.y2, color, c.includeEnd) : b.LineS(c.x1, c.y1, c.x2, c.y2, color, c.includeEnd); break;
            }
            // The kind is printed as its number.
            EXPECT_EQ(Painted(b), c.expected) << c.kind << ": " << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
            // Each painted pixel must equal one blend of the colour onto an empty pixel. For
            // opaque red that is the colour itself.
            for (const auto& [x, y] : Painted(b)) EXPECT_EQ(b.Pixel(x, y), BlendPixel(color, 0));
        }
    }
}

// Later lines overwrite earlier ones. (2, 2) is painted red by the vertical line and then blue by
// the diagonal. The horizontal line stops before x = 2, so (2, 3) shows the green line.
TEST(Lines, ClipAtEveryEdgeAndFarOffCoordinatesCostNothing)
{
    TBitmap32 b(5, 4);
    b.LineS(-1000000000, 1, 1000000000, 1, clRed32);
    b.VertLineS(2, -2000000000, 2000000000, clRed32, true);
    b.HorzLineS(-3, 3, 2, clRed32);
    b.LineTS(7, -2, -1, 6, 0xFF00FF00, true); // crosses the corner region diagonally
    b.LineS(2000000000, 2000000000, -2000000000, -2000000000, clBlue32);
    constexpr TColor32 R = clRed32, G = 0xFF00FF00, B = clBlue32;
    const TColor32 expected[4][5] = {
        {B, 0, R, 0, 0},
        {R, B, R, R, G},
        {0, 0, B, G, 0},
        {R, R, G, B, 0},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Pixel(x, y), expected[y][x]) << x << "," << y;
}

// Fills cover x1..x2−1 by y1..y2−1 and are clipped to the picture. Cases with x2 < x1 or zero
// width change nothing.
TEST(Fills, FillsClipAndBlendWithTheColoursAlpha)
{
    const TBitmap32 dst0 = gr32test::RandomPicture(6, 5, 61);
    struct Case { int x1, y1, x2, y2; };
    const Case cases[] = {{1, 1, 4, 3}, {-3, -3, 2, 2}, {4, 3, 99, 99}, {-5, 2, 50, 3}, {3, 3, 3, 5}, {5, 1, 2, 4}};
    for (const auto& c : cases) {
        for (TColor32 color : {0xFF336699u, 0x80336699u, 0x00336699u}) {
            TBitmap32 opaque(dst0), blended(dst0);
            opaque.FillRectS(c.x1, c.y1, c.x2, c.y2, color);
            blended.FillRectTS(c.x1, c.y1, c.x2, c.y2, color);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) {
                    const bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                    // The plain fill writes the colour as given, even alpha 0; the blended fill
                    // mixes it over each pixel.
                    ASSERT_EQ(opaque.Pixel(x, y), inside ? color : dst0.Pixel(x, y));
                    ASSERT_EQ(blended.Pixel(x, y), inside ? BlendPixel(color, dst0.Pixel(x, y)) : dst0.Pixel(x, y));
                }
        }
    }
}

// A 4 × 3 rectangle has 2·4 + 2·3 − 4 = 10 outline pixels. One-pixel-wide or one-pixel-high
// rectangles collapse to a single line.
TEST(Fills, FramesTouchEachOutlinePixelOnce)
{
    struct Case { TRect r; int count; };
    const Case cases[] = {{rtl::Rect(1, 1, 5, 4), 10}, {rtl::Rect(0, 0, 1, 1), 1}, {rtl::Rect(1, 1, 2, 5), 4},
                          {rtl::Rect(1, 1, 5, 2), 4}, {rtl::Rect(1, 1, 3, 3), 4}, {rtl::Rect(2, 2, 2, 5), 0}};
    for (const auto& c : cases) {
        TBitmap32 opaque(6, 6), blended(6, 6);
        opaque.FrameRectS(c.r, clRed32);
        blended.FrameRectTS(c.r, 0x80FF0000);
        EXPECT_EQ(Painted(opaque), Painted(blended));
        EXPECT_EQ(int(Painted(opaque).size()), c.count);
        // Every painted pixel carries the single-blend value 0x40800000, so corners shared by two
        // sides must not be blended twice.
        for (const auto& [x, y] : Painted(blended)) EXPECT_EQ(blended.Pixel(x, y), 0x40800000u) << x << "," << y;
        for (const auto& [x, y] : Painted(opaque)) {
            const bool edge = x == c.r.Left || x == c.r.Right - 1 || y == c.r.Top || y == c.r.Bottom - 1;
            EXPECT_TRUE(edge);
        }
    }
    TBitmap32 clipped(4, 4);
    // Its outline runs along x = −1, x = 4, y = −1 and y = 4, all off the 4 × 4 picture.
    clipped.FrameRectS(-1, -1, 5, 5, clRed32); // the whole outline lies outside
    EXPECT_TRUE(Painted(clipped).empty());
}
