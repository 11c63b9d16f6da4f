// The affine transformation and Transform.
#include "Gr32TestUtil.h"
#include "platform/gr32/Blend.h"
#include "platform/base/SysUtils.h"
#include "platform/gr32/Transforms.h"

#include <gtest/gtest.h>

using namespace gr32;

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
        EXPECT_EQ(t.GetTransformedBounds(), c.expected) << c.tx << "," << c.ty << " x" << c.scale;
    }
    TAffineTransformation t;
    t.Translate(5, 5);
    t.Scale(3);
    t.Clear();
    EXPECT_EQ(t.Transform({1.5, 2}), (TFloatPoint{1.5, 2}));
    t.Scale(0);
    EXPECT_THROW(t.ReverseTransform({0, 0}), rtl::EInvalidOperation);
}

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
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 4;
            ASSERT_EQ(dst.Pixel(x, y), inside ? BlendPixel(src.Pixel(x - 1, y), dst0.Pixel(x, y), 150) : dst0.Pixel(x, y));
        }
    // Nothing to draw: a singular transformation, an empty SrcRect.
    TBitmap32 untouched(dst0);
    t.Scale(0);
    Transform(untouched, src, t);
    TAffineTransformation empty;
    Transform(untouched, src, empty);
    for (int i = 0; i < 36; ++i) ASSERT_EQ(untouched.Bits()[i], dst0.Bits()[i]);
}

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

TEST(Transform, TransparentEdgeFadesAlphaButKeepsTheEdgeColour)
{
    TBitmap32 src(2, 2);
    src.Clear(0xFF2080C0);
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
    EXPECT_EQ(faded.Pixel(3, 3), 0xFF2080C0u);  // the middle is untouched
}
