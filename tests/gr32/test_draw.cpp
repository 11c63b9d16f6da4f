// Drawing pictures onto pictures: clipping, draw modes and stretch geometry.
#include "Gr32TestUtil.h"
#include "platform/gr32/Blend.h"

#include <gtest/gtest.h>

using namespace gr32;
using rtl::Rect;

namespace {

// What an unscaled Draw(dstX, dstY, srcRect, src) must give, pixel by pixel.
TBitmap32 ExpectedDraw(const TBitmap32& dst0, int dstX, int dstY, const TRect& srcRect, const TBitmap32& src)
{
    // Starting from a copy keeps every pixel outside the drawn area equal to dst0.
    TBitmap32 e(dst0);
    for (int y = 0; y < e.Height(); ++y)
        for (int x = 0; x < e.Width(); ++x) {
            // Maps each destination pixel back to the source. With dstX = −3 and srcRect.Left = 0,
            // destination column 0 reads source column 3.
            const int sx = x - dstX + srcRect.Left, sy = y - dstY + srcRect.Top;
            // A pixel counts only if its source position lies inside both srcRect and the source
            // picture. So a rectangle reaching past the source, or an empty one, leaves the rest
            // alone.
            if (!rtl::PtInRect(srcRect, {sx, sy}) || !rtl::PtInRect(src.BoundsRect(), {sx, sy})) continue;
            const TColor32 s = src.Pixel(sx, sy);
            // dmOpaque copies the source pixel whole; dmBlend mixes it over the current
            // destination pixel with the source's master alpha.
            e.SetPixel(x, y, src.DrawMode() == dmBlend ? BlendPixel(s, e.Pixel(x, y), src.MasterAlpha()) : s);
        }
    return e;
}

// Checks the sizes first and then every pixel, stopping at the first difference. The label says
// which mode and case failed.
void ExpectSamePixels(const TBitmap32& a, const TBitmap32& b, const std::string& what)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << what << " at " << x << "," << y;
}

// Copies row y into a vector so that a whole row can be compared in one EXPECT_EQ.
std::vector<TColor32> Row(const TBitmap32& b, int y = 0) { return {b.ScanLine(y), b.ScanLine(y) + b.Width()}; }

} // namespace

// Cases cover a source wholly off each side, such as (6, 5), (−6, 0) and (−100, −100), and source
// rectangles partly outside the source. Rect(4, 4, 4, 9) has zero width and Rect(4, 4, 2, 9) has
// Right below Left.
TEST(Draw, ClipsAtEveryEdgeAndNegativeOrigins)
{
    struct Case { int x, y; TRect srcRect; };
    const Case cases[] = {
        {0, 0, Rect(0, 0, 6, 5)},     {2, 1, Rect(0, 0, 6, 5)},
        {-3, 0, Rect(0, 0, 6, 5)},    {0, -4, Rect(0, 0, 6, 5)},   {-5, -4, Rect(0, 0, 6, 5)},
        {5, 0, Rect(0, 0, 6, 5)},     {0, 4, Rect(0, 0, 6, 5)},    {6, 5, Rect(0, 0, 6, 5)},
        {-6, 0, Rect(0, 0, 6, 5)},    {8, 8, Rect(0, 0, 6, 5)},    {-100, -100, Rect(0, 0, 6, 5)},
        {1, 1, Rect(2, 1, 5, 3)},     {-1, -1, Rect(2, 1, 5, 3)},
        {1, 1, Rect(-2, -3, 4, 2)},   {0, 0, Rect(3, 2, 20, 20)},  // source rectangle beyond the source
        {2, 2, Rect(4, 4, 4, 9)},     {2, 2, Rect(4, 4, 2, 9)},    // empty source rectangles
    };
    const TBitmap32 dst0 = gr32test::RandomPicture(7, 6, 11);
    // Every case runs in both modes and with full and partial master alpha, because the blend path
    // must clip the same way.
    for (TDrawMode mode : {dmOpaque, dmBlend}) {
        for (uint32_t master : {255u, 100u}) {
            TBitmap32 src = gr32test::RandomPicture(6, 5, 12);
            src.SetDrawMode(mode);
            src.SetMasterAlpha(master);
            for (const auto& c : cases) {
                // A fresh copy per case keeps one case's pixels from leaking into the next.
                TBitmap32 dst(dst0);
                dst.Draw(c.x, c.y, c.srcRect, src);
                const std::string what = "mode " + std::to_string(mode) + " master " + std::to_string(master) +
                                         " at " + std::to_string(c.x) + "," + std::to_string(c.y);
                ExpectSamePixels(dst, ExpectedDraw(dst0, c.x, c.y, c.srcRect, src), what);
                TBitmap32 viaDrawTo(dst0);
                // DrawTo, called from the source side, must produce the very same pixels as Draw
                // called on the destination.
                src.DrawTo(viaDrawTo, c.x, c.y, c.srcRect);
                ExpectSamePixels(viaDrawTo, dst, what + " (DrawTo)");
            }
        }
    }
}

// In opaque mode even a fully transparent pixel is copied alpha and all, replacing the blue. In
// blend mode, alpha 0 leaves the blue and alpha 0x80 is mixed by BlendPixel.
TEST(Draw, OpaqueCopiesAllFourBytesAndBlendUsesTheFormula)
{
    TBitmap32 src(2, 1), dst(2, 1);
    src.SetPixel(0, 0, 0x00FF0000);
    src.SetPixel(1, 0, 0x80FF0000);
    dst.Clear(0xFF0000FF);
    dst.Draw(0, 0, src);
    EXPECT_EQ(Row(dst), (std::vector<TColor32>{0x00FF0000, 0x80FF0000}));
    dst.Clear(0xFF0000FF);
    src.SetDrawMode(dmBlend);
    dst.Draw(0, 0, src);
    EXPECT_EQ(Row(dst), (std::vector<TColor32>{0xFF0000FF, BlendPixel(0x80FF0000, 0xFF0000FF)}));
}

// Drawing shifted by (1, 1) onto itself must read every source pixel as it was before any write.
// Reading in place would copy pixel (0, 0) all along the diagonal.
TEST(Draw, OntoItselfWorksAsFromACopy)
{
    TBitmap32 b = gr32test::NumberedPicture(5, 4);
    const TBitmap32 before(b);
    b.Draw(1, 1, b);
    // Row 0 and column 0 lie outside the shifted area and keep their values.
    EXPECT_EQ(b.Pixel(0, 0), before.Pixel(0, 0));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x) EXPECT_EQ(b.Pixel(x, y), before.Pixel(x - 1, y - 1));
}

// Different destination and source sizes make Draw stretch. Here each source pixel must fill a 2 ×
// 2 block with its alpha copied unchanged.
TEST(Stretch, NearestDoublesEachColumnAndRow)
{
    TBitmap32 src(2, 1), dst(4, 2);
    src.SetPixel(0, 0, 0xFF112233);
    src.SetPixel(1, 0, 0x80445566);
    dst.Draw(Rect(0, 0, 4, 2), src.BoundsRect(), src);
    const std::vector<TColor32> doubled{0xFF112233, 0xFF112233, 0x80445566, 0x80445566};
    EXPECT_EQ(Row(dst, 0), doubled);
    EXPECT_EQ(Row(dst, 1), doubled);

    // Shrinking picks the pixel under each destination centre: 6 -> 3 takes 1, 3, 5.
    TBitmap32 wide = gr32test::NumberedPicture(6, 1), narrow(3, 1);
    // DrawTo with only a rectangle stretches the whole source into it.
    wide.DrawTo(narrow, narrow.BoundsRect());
    EXPECT_EQ(Row(narrow), (std::vector<TColor32>{0xFF000001, 0xFF000003, 0xFF000005}));
}

// Destination column i of the full 9-column rectangle reads source (2i + 1) × 3 / 18. Visible x =
// 0..4 is i = 2..6, giving 15/18 → 0, 21/18 → 1, 27/18 → 1, 33/18 → 1 and 39/18 → 2.
TEST(Stretch, ClippedStretchKeepsTheGeometryOfTheWholeRectangle)
{
    // 3 -> 9 columns, the destination rectangle partly off the left and right edges.
    const TBitmap32 src = gr32test::NumberedPicture(3, 1);
    TBitmap32 dst(5, 1);
    dst.Draw(Rect(-2, 0, 7, 1), src.BoundsRect(), src);
    EXPECT_EQ(Row(dst), (std::vector<TColor32>{0xFF000000, 0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002}));
    // A source rectangle beyond the source draws only where real pixels land.
    TBitmap32 dst2(8, 1);
    // Source columns −1..2 onto 8: i = 0 gives 4/16 and i = 1 gives 12/16, both source −1, which
    // does not exist, so those two stay 0. From i = 2 (20/16 → column 0) real pixels land.
    dst2.Draw(Rect(0, 0, 8, 1), Rect(-1, 0, 3, 1), src);
    EXPECT_EQ(Row(dst2), (std::vector<TColor32>{0, 0, 0xFF000000, 0xFF000000, 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002}));
}

TEST(Stretch, LinearInterpolatesBetweenCentresAndClampsAtEdges)
{
    TBitmap32 src(2, 1), dst(4, 1);
    src.SetPixel(0, 0, 0xFF000000);
    src.SetPixel(1, 0, 0xFFFFFFFF);
    src.SetResampler<TLinearResampler>();
    // Weights 0.25 and 0.75 become 64 (0x40) and 191 (0xBF) on the 0..255 scale. The outer pixels
    // lie beyond the first and last centres and take the edge colour.
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    // Centres map to -0.25, 0.25, 0.75, 1.25: edge, a quarter, three quarters, edge.
    EXPECT_EQ(Row(dst), (std::vector<TColor32>{0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}));
}

// The source rectangle is only the green centre pixel. Linear sampling must clamp to that
// rectangle instead of mixing in the red neighbours, so every destination pixel stays pure green.
TEST(Stretch, APartOfAPictureNeverBleedsItsNeighbours)
{
    TBitmap32 src(3, 3);
    src.Clear(clRed32);
    src.SetPixel(1, 1, clLime32);
    for (const char* resampler : {"TNearestResampler", "TLinearResampler"}) {
        src.SetResamplerClassName(resampler);
        TBitmap32 dst(7, 5);
        dst.Draw(dst.BoundsRect(), Rect(1, 1, 2, 2), src);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(dst.Pixel(x, y), clLime32) << resampler;
    }
}

TEST(Stretch, LinearBlendOfAPictureMatchesItsOpaqueStretchBlended)
{
    // The blended stretch is the opaque stretch combined with BlendPixel, pixel for pixel.
    TBitmap32 src = gr32test::RandomPicture(13, 7, 21);
    src.SetResampler<TLinearResampler>();
    const TBitmap32 dst0 = gr32test::RandomPicture(50, 30, 22);
    // Columns −5..60 cover all 50 columns, so only the rows 3..26 decide whether a pixel is
    // inside.
    const TRect dstRect = Rect(-5, 3, 61, 27);
    // The opaque stretch goes onto a blank picture. Only its pixels inside the rectangle are used,
    // as the source colours before blending.
    TBitmap32 opaque(50, 30);
    opaque.Draw(dstRect, src.BoundsRect(), src);
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(200);
    TBitmap32 blended(dst0);
    blended.Draw(dstRect, src.BoundsRect(), src);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside = y >= 3 && y < 27;
            const TColor32 expected = inside ? BlendPixel(opaque.Pixel(x, y), dst0.Pixel(x, y), 200) : dst0.Pixel(x, y);
            ASSERT_EQ(blended.Pixel(x, y), expected) << x << "," << y;
        }
}

// StretchCopy ignores draw mode and master alpha and copies alpha bytes too. A negative
// destination width mirrors: x = 3 with width −3 covers columns 2, 1, 0 and reads source columns
// 0, 1, 2.
TEST(StretchCopy, CopiesAllFourBytesNearestAndMirrorsOnNegativeExtents)
{
    TBitmap32 src(3, 1);
    src.SetPixel(0, 0, 0x00000001);
    src.SetPixel(1, 0, 0x80000002);
    src.SetPixel(2, 0, 0xFF000003);
    src.SetDrawMode(dmBlend); // ignored: a device copy
    TBitmap32 dst(6, 1);
    dst.Clear(0xFFFFFFFF);
    StretchCopy(dst, dst.BoundsRect(), src, src.BoundsRect());
    EXPECT_EQ(Row(dst), (std::vector<TColor32>{0x00000001, 0x00000001, 0x80000002, 0x80000002, 0xFF000003, 0xFF000003}));
    TBitmap32 mirrored(3, 1);
    StretchCopy(mirrored, 3, 0, -3, 1, src, 0, 0, 3, 1);
    EXPECT_EQ(Row(mirrored), (std::vector<TColor32>{0xFF000003, 0x80000002, 0x00000001}));
    // Off every edge and empty extents: nothing written, nothing read outside.
    TBitmap32 small(2, 2);
    // 40 destination columns span 9 source columns starting at −3. Destination x = 0 and x = 1 (i
    // = 10, 11) give 189/80 and 207/80, both 2, that is source −1, so nothing is written there.
    StretchCopy(small, -10, -10, 40, 40, src, -3, 0, 9, 1);
    // Zero width draws nothing; the next call puts the whole destination off the 2 × 2 picture.
    StretchCopy(small, 0, 0, 0, 5, src, 0, 0, 3, 1);
    StretchCopy(small, 5, 5, 2, 2, src, 0, 0, 3, 1);
    EXPECT_EQ(Row(small, 0), (std::vector<TColor32>{0, 0})); // only pixels left of the source land here
    // Four destination columns from three source columns: x = 0 is i = 1, 9/8 → 1, and x = 1 is i
    // = 2, 15/8 → 1. So both read 0x80000002, and every row reads source row 0.
    StretchCopy(small, -1, -1, 4, 4, src, 0, 0, 3, 1);
    EXPECT_EQ(Row(small, 1), (std::vector<TColor32>{0x80000002, 0x80000002}));
}

namespace {

// floor(num / den) and its remainder, wide enough for far-off rectangles.
void FloorDivModel(__int128 num, __int128 den, __int128& q, __int128& r)
{
    // Integer division truncates toward zero, so negative numerators are rounded the other way.
    // With num = −1 and den = 4: (1 + 3) / 4 = 1, so q = −1 and r = 3.
    q = num >= 0 ? num / den : -((-num + den - 1) / den);
    r = num - q * den;
}

// One axis of the stretch geometry, straight from the definition: destination index i
// of dstLen reads source index (2i + 1) x srcLen / (2 x dstLen) (nearest), and
// linear interpolates from the centre on the left with the fraction as weight,
// clamped to [clipLo, clipHi).
struct TAxisModel {
    int64_t Nearest;
    int64_t Low;
    uint32_t Weight;
};

// Computes, for destination index i, the nearest source index and the linear left sample with its
// weight, both offset by srcStart.
TAxisModel AxisModel(int64_t i, int64_t dstLen, int64_t srcStart, int64_t srcLen, int64_t clipLo, int64_t clipHi)
{
    TAxisModel a;
    // Worked in 128 bits so that the billion-pixel rectangles below cannot overflow. For i ≥ 0 the
    // division is already a floor.
    a.Nearest = srcStart + int64_t((__int128(2) * i + 1) * srcLen / (2 * dstLen));
    __int128 q, r;
    const __int128 den = 2 * __int128(dstLen);
    // The centre in source units, minus one half, is ((2i + 1)·srcLen − dstLen) / (2·dstLen). Its
    // floor is the left centre, and r / den is the fraction past it.
    FloorDivModel((__int128(2) * i + 1) * srcLen - dstLen, den, q, r);
    a.Low = srcStart + int64_t(q);
    // Rounds r × 255 / den to the nearest integer. For srcLen 2, dstLen 4 and i = 1: r = 2, den =
    // 8, (1020 + 8) / 16 = 64, the 0x40 seen in the linear test.
    a.Weight = uint32_t((r * 510 + den) / (2 * den));
    // Outside the clipped source the sample sticks to the edge pixel with weight 0, so no
    // neighbour past the clip is ever used.
    if (a.Low < clipLo) { a.Low = clipLo; a.Weight = 0; }
    else if (a.Low >= clipHi - 1) { a.Low = clipHi - 1; a.Weight = 0; }
    return a;
}

} // namespace

// Stretched draws against the geometry's definition, pixel by pixel: random
// rectangles that shrink and enlarge, reach past both pictures or lie far off.
TEST(Stretch, EveryPixelFollowsTheGeometry)
{
    // A fixed seed makes each round, and its failure message, reproducible.
    std::mt19937 rng(77);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        TBitmap32 src = gr32test::RandomPicture(pick(1, 20), pick(1, 20), uint32_t(round));
        const TBitmap32 dst0 = gr32test::RandomPicture(pick(1, 40), pick(1, 40), uint32_t(round + 500));
        const bool linear = round % 2 == 0, blend = round % 3 == 0;
        src.SetResamplerClassName(linear ? "TLinearResampler" : "TNearestResampler");
        src.SetDrawMode(blend ? dmBlend : dmOpaque);
        src.SetMasterAlpha(blend && pick(0, 1) ? uint32_t(pick(1, 254)) : 255u);
        TRect dr = rtl::Bounds(pick(-30, 30), pick(-30, 30), pick(1, 80), pick(1, 80));
        // Every tenth round uses a destination 2.1 billion pixels wide.
        if (round % 10 == 9) dr = rtl::Rect(-1000000000, pick(-30, 0), 1100000000, pick(5, 60)); // far off
        const TRect sr = rtl::Bounds(pick(-5, 15), pick(-5, 15), pick(1, 25), pick(1, 25));
        if (dr.Width() == sr.Width() && dr.Height() == sr.Height()) continue; // not a stretch
        TBitmap32 dst(dst0);
        dst.Draw(dr, sr, src);

        TRect clip;
        // If the source rectangle misses the source entirely, nothing may be drawn.
        const bool any = rtl::IntersectRect(clip, sr, src.BoundsRect());
        for (int y = 0; y < dst.Height(); ++y)
            for (int x = 0; x < dst.Width(); ++x) {
                TColor32 expect = dst0.Pixel(x, y);
                if (any && x >= dr.Left && x < dr.Right && y >= dr.Top && y < dr.Bottom) {
                    const TAxisModel ax = AxisModel(int64_t(x) - dr.Left, dr.Width(), sr.Left, sr.Width(), clip.Left, clip.Right);
                    const TAxisModel ay = AxisModel(int64_t(y) - dr.Top, dr.Height(), sr.Top, sr.Height(), clip.Top, clip.Bottom);
                    // A pixel is drawn only where the nearest source pixel exists. The linear mix
                    // then stays inside the clipped rectangle.
                    if (ax.Nearest >= 0 && ax.Nearest < src.Width() && ay.Nearest >= 0 && ay.Nearest < src.Height()) {
                        TColor32 c = src.Pixel(int(ax.Nearest), int(ay.Nearest));
                        if (linear) {
                            // The right and lower neighbours are clamped to the last clipped
                            // column and row, so an edge sample mixes with itself.
                            const int x0 = int(ax.Low), x1 = std::min(x0 + 1, clip.Right - 1);
                            const int y0 = int(ay.Low), y1 = std::min(y0 + 1, clip.Bottom - 1);
                            // The right-hand pixel goes first, so the weight counts toward it.
                            // Rows are mixed across first and the two results then mixed down.
                            const TColor32 upper = BlendWeighted(src.Pixel(x1, y0), src.Pixel(x0, y0), ax.Weight);
                            const TColor32 lower = BlendWeighted(src.Pixel(x1, y1), src.Pixel(x0, y1), ax.Weight);
                            c = BlendWeighted(lower, upper, ay.Weight);
                        }
                        expect = blend ? BlendPixel(c, expect, src.MasterAlpha()) : c;
                    }
                }
                ASSERT_EQ(dst.Pixel(x, y), expect) << "round " << round << " at " << x << "," << y;
            }
    }
}
