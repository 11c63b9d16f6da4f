// The affine transformation and Transform.
#include "Gr32TestUtil.h"
#include "platform/gr32/Blend.h"
#include "platform/base/SysUtils.h"
#include "platform/gr32/Transforms.h"

#include <gtest/gtest.h>

using namespace gr32;

// Operations compose in call order. Translating by (1, 1) and then scaling by 2 moves the origin
// to (2, 2) and the far corner to (10, 6). Scaling first gives (1, 1) and (9, 5).
TEST(AffineTransformation, TransformedBoundsFollowTheOperationsInOrder)
{
    struct Case { double tx, ty, scale; bool translateFirst; TFloatRect expected; };
    const Case cases[] = {
        {0, 0, 1, true, {0, 0, 4, 2}},
        {3, -2, 1, true, {3, -2, 7, 0}},
        {0, 0, 2.5, true, {0, 0, 10, 5}},
        {1, 1, 2, true, {2, 2, 10, 6}},   // the translation is scaled too
        {1, 1, 2, false, {1, 1, 9, 5}},
        {0, 0, -1, true, {-4, -2, 0, 0}}, // a mirror: bounds stay ordered
    };
    for (const auto& c : cases) {
        TAffineTransformation t;
        t.SrcRect = FloatRect(0, 0, 4, 2);
        if (c.translateFirst) { t.Translate(c.tx, c.ty); t.Scale(c.scale); }
        else { t.Scale(c.scale); t.Translate(c.tx, c.ty); }
        // These bounds are exactly representable, so exact equality of the float rectangle is
        // fair.
        EXPECT_EQ(t.GetTransformedBounds(), c.expected) << c.tx << "," << c.ty << " x" << c.scale;
    }
    TAffineTransformation t;
    t.Translate(5, 5);
    t.Scale(3);
    // Clear drops both operations, so the next point maps to itself.
    t.Clear();
    EXPECT_EQ(t.Transform({1.5, 2}), (TFloatPoint{1.5, 2}));
    t.Scale(0);
    // A zero scale has no inverse, so ReverseTransform throws instead of returning a point.
    EXPECT_THROW(t.ReverseTransform({0, 0}), rtl::EInvalidOperation);
}

// A whole-pixel shift lands every destination centre exactly on a source centre, so even the
// linear resampler must reproduce the pixels. A shift of −20 puts the 9-wide source entirely off
// the picture.
TEST(Transform, IntegerTranslationCopiesPixelsExactly)
{
    const TBitmap32 src0 = gr32test::RandomPicture(9, 7, 31);
    const TBitmap32 dst0 = gr32test::RandomPicture(12, 10, 32);
    for (const char* resampler : {"TNearestResampler", "TLinearResampler"}) {
        for (auto [dx, dy] : {std::pair{0, 0}, {3, 2}, {-4, 5}, {6, -3}, {-20, 0}}) {
            TBitmap32 src(src0), dst(dst0);
            src.SetResamplerClassName(resampler);
            TAffineTransformation t;
            t.SrcRect = FloatRect(src.BoundsRect());
            t.Translate(dx, dy);
            Transform(dst, src, t);
            for (int y = 0; y < dst.Height(); ++y)
                for (int x = 0; x < dst.Width(); ++x) {
                    const bool inside = rtl::PtInRect(src.BoundsRect(), {x - dx, y - dy});
                    ASSERT_EQ(dst.Pixel(x, y), inside ? src.Pixel(x - dx, y - dy) : dst0.Pixel(x, y))
                        << resampler << " by " << dx << "," << dy << " at " << x << "," << y;
                }
        }
    }
}

TEST(Transform, CombinesByTheSourceDrawModeAndHonoursSrcRect)
{
    TBitmap32 src = gr32test::RandomPicture(4, 4, 41);
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(150);
    const TBitmap32 dst0 = gr32test::RandomPicture(6, 6, 42);
    TBitmap32 dst(dst0);
    TAffineTransformation t;
    t.SrcRect = FloatRect(1, 1, 3, 4);
    t.Translate(1, 0);
    Transform(dst, src, t);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // SrcRect columns 1..2 and rows 1..3, moved right by 1, land on columns 2..3 and rows
            // 1..3, reading source pixel (x − 1, y).
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 4;
            ASSERT_EQ(dst.Pixel(x, y), inside ? BlendPixel(src.Pixel(x - 1, y), dst0.Pixel(x, y), 150) : dst0.Pixel(x, y));
        }
    // Nothing to draw: a singular transformation, an empty SrcRect.
    TBitmap32 untouched(dst0);
    // A singular transformation must simply draw nothing here, unlike ReverseTransform, which
    // throws.
    t.Scale(0);
    Transform(untouched, src, t);
    TAffineTransformation empty;
    Transform(untouched, src, empty);
    // 36 is the 6 × 6 pixel count of the raw pixel array.
    for (int i = 0; i < 36; ++i) ASSERT_EQ(untouched.Bits()[i], dst0.Bits()[i]);
}

// Scaling 5 × 3 by 3 and then moving by (2, 1) covers Rect(2, 1, 17, 10), which Draw stretches to
// directly. 240 is the 20 × 12 pixel count.
TEST(Transform, ScaledNearestMatchesAStretchedDraw)
{
    const TBitmap32 src = gr32test::RandomPicture(5, 3, 51);
    TBitmap32 viaTransform(20, 12), viaDraw(20, 12);
    TAffineTransformation t;
    t.SrcRect = FloatRect(src.BoundsRect());
    t.Scale(3);
    t.Translate(2, 1);
    Transform(viaTransform, src, t);
    viaDraw.Draw(rtl::Rect(2, 1, 17, 10), src.BoundsRect(), src);
    for (int i = 0; i < 240; ++i) ASSERT_EQ(viaTransform.Bits()[i], viaDraw.Bits()[i]) << i;
}

// At scale 4, destination pixel 0's centre maps to source 0.125, left of the first centre 0.5, so
// the linear resampler reads beyond the picture. Clamping repeats the edge pixel, while the
// transparent edge mixes in a copy with alpha cleared, so only alpha drops.
TEST(Transform, TransparentEdgeFadesAlphaButKeepsTheEdgeColour)
{
    TBitmap32 src(2, 2);
    src.Clear(0xFF2080C0);
    // SetResampler returns the resampler itself, so its access mode can be changed between the two
    // Transform calls.
    auto& linear = src.SetResampler<TLinearResampler>();
    TAffineTransformation t;
    t.SrcRect = FloatRect(src.BoundsRect());
    t.Scale(4);
    TBitmap32 safe(8, 8);
    Transform(safe, src, t);
    linear.PixelAccessMode = pamTransparentEdge;
    TBitmap32 faded(8, 8);
    Transform(faded, src, t);
    EXPECT_EQ(safe.Pixel(0, 0), 0xFF2080C0u);   // clamped: the edge stays opaque
    EXPECT_EQ(faded.Pixel(0, 0) & 0xFFFFFF, 0x2080C0u);
    EXPECT_LT(AlphaComponent(faded.Pixel(0, 0)), AlphaComponent(faded.Pixel(1, 0)));
    EXPECT_LT(AlphaComponent(faded.Pixel(0, 3)), 255);
    // Pixel (3, 3) maps to 0.875, between the inner centres, so no outside neighbour is involved.
    EXPECT_EQ(faded.Pixel(3, 3), 0xFF2080C0u);  // the middle is untouched
}

// Scaling and translating without rotation, against a pixel-by-pixel model of
// Transform: each destination pixel centre mapped back through ReverseTransform,
// drawn when it lands in SrcRect and the source; the linear resampler mixes the four
// nearest centres across first, then down, with neighbours outside SrcRect taken by
// the access mode. Random scales shrink, enlarge and mirror; SrcRect is fractional.
TEST(Transform, ScalingMatchesThePixelModel)
{
    std::mt19937 rng(53);
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        TBitmap32 src = gr32test::RandomPicture(pick(1, 13), pick(1, 11), uint32_t(round));
        const TBitmap32 dst0 = gr32test::RandomPicture(pick(1, 30), pick(1, 30), uint32_t(round + 1000));
        const bool linear = round % 4 != 0;
        src.SetResamplerClassName(linear ? "TLinearResampler" : "TNearestResampler");
        const TPixelAccessMode mode = TPixelAccessMode(pick(1, 3));
        src.Resampler().PixelAccessMode = mode;
        src.SetWrapMode(TWrapMode(pick(0, 2)));
        const bool blend = pick(0, 1) == 1;
        src.SetDrawMode(blend ? dmBlend : dmOpaque);
        src.SetMasterAlpha(uint32_t(pick(0, 2) == 0 ? pick(1, 255) : 255));
        TAffineTransformation t;
        t.SrcRect = pick(0, 2) == 0 ? FloatRect(src.BoundsRect())
                                    : FloatRect(real(-1, 2), real(-1, 2), real(2, src.Width() + 1.0), real(2, src.Height() + 1.0));
        t.Translate(real(-4, 4), real(-4, 4));
        t.Scale(real(0.2, 4) * (pick(0, 5) == 0 ? -1 : 1), real(0.2, 4) * (pick(0, 5) == 0 ? -1 : 1));
        t.Translate(pick(0, 1) ? real(-6, 16) : pick(-6, 16), real(-6, 16));
        TBitmap32 dst(dst0);
        Transform(dst, src, t);

        const TFloatRect& sr = t.SrcRect;
        rtl::TRect area;
        // The fractional SrcRect is widened to whole pixels and clipped to the source. Inside that
        // area pixels are read directly.
        const bool any = rtl::IntersectRect(area, {int(std::floor(sr.Left)), int(std::floor(sr.Top)), int(std::ceil(sr.Right)),
                                                   int(std::ceil(sr.Bottom))}, src.BoundsRect());
        // Neighbours outside the area come from the access mode. pamWrap repeats, mirrors or
        // clamps by the source's wrap mode; the other modes clamp to the edge, and
        // pamTransparentEdge also clears its alpha.
        const auto sample = [&](int x, int y) {
            if (rtl::PtInRect(area, {x, y})) return src.Pixel(x, y);
            const auto wrap = [&](int v, int lo, int hi) {
                const int n = hi - lo;
                if (src.WrapMode() == wmRepeat) return lo + ((v - lo) % n + n) % n;
                if (src.WrapMode() == wmMirror) {
                    // Mirroring repeats the edge pixel. With n = 3, offsets −1, 0 and 3 map to 0,
                    // 0 and 2.
                    const int m = ((v - lo) % (2 * n) + 2 * n) % (2 * n);
                    return lo + (m < n ? m : 2 * n - 1 - m);
                }
                return std::clamp(v, lo, hi - 1);
            };
            if (mode == pamWrap) return src.Pixel(wrap(x, area.Left, area.Right), wrap(y, area.Top, area.Bottom));
            const TColor32 edge = src.Pixel(std::clamp(x, area.Left, area.Right - 1), std::clamp(y, area.Top, area.Bottom - 1));
            return mode == pamTransparentEdge ? edge & 0x00FFFFFF : edge;
        };
        // Rounds a fraction to the 0..255 weight scale and keeps it in range.
        const auto weight = [](double f) { return uint32_t(std::clamp<int64_t>(rtl::Round(f * 255), 0, 255)); };
        for (int y = 0; y < dst.Height(); ++y)
            for (int x = 0; x < dst.Width(); ++x) {
                TColor32 expect = dst0.Pixel(x, y);
                // Destination pixel centres, not corners, are mapped back into the source.
                const TFloatPoint p = t.ReverseTransform({x + 0.5, y + 0.5});
                const int px = int(std::floor(p.X)), py = int(std::floor(p.Y));
                if (any && p.X >= sr.Left && p.X < sr.Right && p.Y >= sr.Top && p.Y < sr.Bottom && rtl::PtInRect(area, {px, py})) {
                    TColor32 c = src.Pixel(px, py);
                    if (linear) {
                        // Subtracting 0.5 turns pixel-edge coordinates into centre coordinates, so
                        // x0 and y0 are the upper-left of the four centres around the point.
                        const double fx = p.X - 0.5, fy = p.Y - 0.5;
                        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
                        const uint32_t wx = weight(fx - x0), wy = weight(fy - y0);
                        const TColor32 upper = BlendWeighted(sample(x0 + 1, y0), sample(x0, y0), wx);
                        const TColor32 lower = BlendWeighted(sample(x0 + 1, y0 + 1), sample(x0, y0 + 1), wx);
                        c = BlendWeighted(lower, upper, wy);
                    }
                    expect = blend ? BlendPixel(c, expect, src.MasterAlpha()) : c;
                }
                ASSERT_EQ(dst.Pixel(x, y), expect) << "round " << round << " at " << x << "," << y;
            }
    }
}
