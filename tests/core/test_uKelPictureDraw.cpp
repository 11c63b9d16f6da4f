// Nine-part stretching, fill types, tiling, cover scaling and the HSL shift.
#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"

#include "CorePictures.h"

#include "platform/gr32/Blend.h"
#include "platform/gr32/BlendRow.h"
#include "platform/gr32/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace kelskin;
using coretest::BlockColour;
using coretest::Coded;
using coretest::NineBlocks;
using coretest::Picture;
using coretest::RegionIs;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

constexpr TColor32 kBackground = 0xFF203040;

TBitmap32 Dest(int w, int h, TColor32 fill = kBackground)
{
    TBitmap32 b(w, h);
    b.Clear(fill);
    return b;
}

// Each of the nine blocks of a NineBlocks(10) picture must cover exactly the given
// destination columns and rows.
void ExpectBlocks(const TBitmap32& d, const int (&cols)[4], const int (&rows)[4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(RegionIs(d, cols[c], rows[r], cols[c + 1], rows[r + 1], BlockColour(c, r)))
                << "block " << c << "," << r;
}

struct PathCase {
    bool opaque;
    const char* resampler;
};
const PathCase kPaths[] = {
    {true, "TNearestResampler"},
    {false, "TNearestResampler"},
    {false, "TLinearResampler"}, // pieces never bleed into each other
    {true, "TLinearResampler"},
};

} // namespace

// Corners keep their size, the top and bottom edges stretch horizontally only, the
// left and right ones vertically only, the centre both ways; a dimension in which the
// picture already has the destination's size is taken over unscaled.
TEST(NinePart, AutoStretchGeometryOnEveryPath)
{
    const struct { int w, h; int cols[4], rows[4]; } cases[] = {
        {90, 60, {0, 10, 80, 90}, {0, 10, 50, 60}},
        {30, 90, {0, 10, 20, 30}, {0, 10, 80, 90}}, // rows 10..19 stretch over 10..79
        {75, 30, {0, 10, 65, 75}, {0, 10, 20, 30}},
    };
    for (const auto& p : kPaths)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.resampler) + (p.opaque ? " opaque " : " blended ") + std::to_string(c.w) +
                         "x" + std::to_string(c.h));
            TKelSkinImage src = NineBlocks(10);
            src.SetResamplerClassName(p.resampler);
            TBitmap32 d = Dest(c.w, c.h);
            DrawAutoStretch(src, d, p.opaque);
            ExpectBlocks(d, c.cols, c.rows);
        }
}

TEST(NinePart, TwoByTwoPictureUsesThirdsOfOnePixel)
{
    const TKelSkinImage src = Picture(2, 2, [](int x, int y) { return Coded(x, y); });
    TBitmap32 d = Dest(6, 5);
    DrawAutoStretch(src, d, true);
    EXPECT_TRUE(RegionIs(d, 0, 0, 1, 1, Coded(0, 0)));
    EXPECT_TRUE(RegionIs(d, 1, 0, 6, 1, Coded(1, 0)));
    EXPECT_TRUE(RegionIs(d, 0, 1, 1, 5, Coded(0, 1)));
    EXPECT_TRUE(RegionIs(d, 1, 1, 6, 5, Coded(1, 1)));
}

// Drawing into the picture's own size gives the picture back, on each path where the
// pixels are copied: the opaque path always, the blended one for a dmOpaque picture.
TEST(NinePart, ExactSizeReproducesThePicture)
{
    const struct { bool opaque; gr32::TDrawMode mode; } cases[] = {{true, gr32::dmBlend}, {true, gr32::dmOpaque},
                                                                   {false, gr32::dmOpaque}};
    std::mt19937 rng(3);
    TKelSkinImage src = Picture(31, 17, [&](int, int) { return TColor32(rng()); });
    for (const auto& c : cases) {
        src.SetDrawMode(c.mode);
        TBitmap32 d = Dest(31, 17);
        DrawAutoStretch(src, d, c.opaque);
        EXPECT_EQ(std::memcmp(d.Bits(), src.Bits(), 31 * 17 * 4), 0) << c.opaque << " " << c.mode;
    }
}

// The opaque path replaces destination pixels, alpha included; the blended path
// combines by the picture's draw mode.
TEST(NinePart, OpaqueReplacesBlendedBlends)
{
    TKelSkinImage src = Picture(9, 9, [](int, int) { return 0x80FF0000u; });
    src.SetDrawMode(gr32::dmBlend);
    TBitmap32 opaque = Dest(20, 20), blended = Dest(20, 20);
    DrawNinePart(src, opaque, {3, 3, 6, 6}, true);
    DrawNinePart(src, blended, {3, 3, 6, 6}, false);
    EXPECT_TRUE(RegionIs(opaque, 0, 0, 20, 20, 0x80FF0000));
    EXPECT_TRUE(RegionIs(blended, 0, 0, 20, 20, gr32::BlendPixel(0x80FF0000, kBackground)));
}

// A destination smaller than the fixed parts, or an inner rectangle outside the
// picture, never mirrors and never reaches outside either picture.
TEST(NinePart, DegenerateGeometryDrawsWithoutMirroring)
{
    const TKelSkinImage src = NineBlocks(10);
    TBitmap32 d = Dest(15, 15);
    DrawNinePart(src, d, {10, 10, 20, 20}, true);
    EXPECT_EQ(d.Pixel(0, 0), BlockColour(0, 0));
    EXPECT_EQ(d.Pixel(14, 14), BlockColour(2, 2));
    EXPECT_EQ(d.Pixel(14, 0), BlockColour(2, 0));

    for (const rtl::TRect inner : {rtl::TRect{-50, -50, 100, 100}, rtl::TRect{20, 20, 10, 10}, rtl::TRect{40, 0, 50, 5}}) {
        TBitmap32 e = Dest(40, 40);
        DrawNinePart(src, e, inner, false);
        DrawNinePart(src, e, inner, true);
    }
    TBitmap32 empty;
    DrawNinePart(src, empty, {10, 10, 20, 20}, true);
    DrawNinePart(empty, d, {0, 0, 0, 0}, false);
}

TEST(FillType, EachTypePlacesThePicture)
{
    const TKelSkinImage src = Picture(10, 10, [](int x, int y) { return Coded(x, y); });
    struct Case { TKelPngFillType type; int w, h; int px, py; int sx, sy; };
    const Case cases[] = {
        {ftNormal, 15, 15, 0, 0, 0, 0},    {ftNormal, 15, 15, 9, 9, 9, 9},
        {ftCenter, 15, 15, 2, 2, 0, 0},    {ftCenter, 15, 15, 11, 11, 9, 9},
        {ftCenter, 5, 5, 0, 0, 2, 2},      // larger: cropped on both sides
        {ftCenter, 9, 9, 0, 0, 0, 0},      // (9 - 10) div 2 is 0, not -1
        {ftTile, 25, 25, 13, 24, 3, 4},
        {ftAutoStretch, 10, 10, 7, 3, 7, 3},
    };
    for (const auto& c : cases) {
        TBitmap32 d = Dest(c.w, c.h);
        DrawByFillType(src, d, c.type);
        EXPECT_EQ(d.Pixel(c.px, c.py), Coded(c.sx, c.sy)) << c.type << " at " << c.px << "," << c.py;
    }
    TBitmap32 d = Dest(15, 15);
    DrawByFillType(src, d, ftCenter);
    EXPECT_EQ(d.Pixel(1, 1), kBackground);
    EXPECT_EQ(d.Pixel(12, 12), kBackground);
    EXPECT_EQ(d.Pixel(12, 2), kBackground);
}

TEST(Tiling, TenByTenIntoTwentyFiveGivesThreeByThreeTilesAndOneChange)
{
    const TKelSkinImage src = Picture(10, 10, [](int x, int y) { return Coded(x, y); });
    TBitmap32 d = Dest(25, 25);
    int changes = 0;
    d.OnChange = [&](TBitmap32& b) {
        ++changes;
        EXPECT_EQ(b.LockCount(), 1); // still locked when the one change is reported
    };
    DrawTiled(src, d);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(d.Pixel(x, y), Coded(x % 10, y % 10)) << x << "," << y;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.LockCount(), 0);
    EXPECT_EQ(d.UpdateCount(), 0);
}

TEST(Tiling, OffsetsStartTheTiles)
{
    const TKelSkinImage src = Picture(10, 10, [](int x, int y) { return Coded(x, y); });
    const struct { int ox, oy; } cases[] = {{3, 4}, {-5, -7}, {0, 30}, {1000000000, -2000000000}};
    for (const auto& c : cases) {
        TBitmap32 d = Dest(25, 25);
        DrawTiledAt(src, d, c.ox, c.oy);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                const bool covered = x >= c.ox && y >= c.oy && int64_t(y) - c.oy < 30 && int64_t(x) - c.ox < 30;
                const TColor32 want = covered ? Coded(int((x - int64_t(c.ox)) % 10), int((y - int64_t(c.oy)) % 10))
                                              : kBackground;
                ASSERT_EQ(d.Pixel(x, y), want) << c.ox << "," << c.oy << " at " << x << "," << y;
            }
    }
}

// Whether tiles are drawn one by one or a band at a time, the pixels are those of
// drawing the whole picture at every tile position of the loop, blended by its draw
// mode and master alpha.
TEST(Tiling, BlendedTilesMatchDrawingEachTile)
{
    std::mt19937 rng(9);
    TKelSkinImage tile = Picture(10, 7, [&](int, int) { return TColor32(rng()); });
    tile.SetDrawMode(gr32::dmBlend);
    tile.SetMasterAlpha(200);
    const struct { int dw, dh, ox, oy; } cases[] = {
        {100, 30, 0, 0}, {100, 30, -13, 4}, {25, 25, 3, -2}, {100, 30, -15, 0}, {7, 5, 0, 0}, {400, 3, 1, 1},
    };
    for (const auto& c : cases) {
        TBitmap32 d = Dest(c.dw, c.dh), ref = Dest(c.dw, c.dh);
        DrawTiledAt(tile, d, c.ox, c.oy);
        for (int row = 0; row <= c.dh / 7; ++row)
            for (int column = 0; column <= c.dw / 10; ++column) ref.Draw(c.ox + column * 10, c.oy + row * 7, tile);
        EXPECT_EQ(std::memcmp(d.Bits(), ref.Bits(), size_t(c.dw) * c.dh * 4), 0)
            << c.dw << "x" << c.dh << " at " << c.ox << "," << c.oy;
    }
}

TEST(Tiling, EmptyPictureDrawsNothing)
{
    TBitmap32 d = Dest(5, 5);
    int changes = 0;
    d.OnChange = [&](TBitmap32&) { ++changes; };
    DrawTiledAt(TBitmap32(), d, 0, 0);
    EXPECT_TRUE(RegionIs(d, 0, 0, 5, 5, kBackground));
    EXPECT_EQ(changes, 0);
}

namespace {

// The cover scaling as a full-size intermediate picture would give it.
TBitmap32 CoverReference(const TBitmap32& source, int dw, int dh, float extra)
{
    TBitmap32 s(source);
    s.SetResampler<gr32::TLinearResampler>().PixelAccessMode = gr32::pamTransparentEdge;
    const float sx = float(dw) / float(s.Width()), sy = float(dh) / float(s.Height());
    gr32::TAffineTransformation t;
    t.SrcRect = gr32::FloatRect(0, 0, s.Width(), s.Height());
    t.Scale((sx > sy ? sx : sy) + extra);
    const rtl::TRect r = RoundFloatRect(t.GetTransformedBounds());
    TBitmap32 full(r.Width(), r.Height());
    gr32::Transform(full, s, t);
    TBitmap32 d = Dest(dw, dh);
    d.Draw((dw - full.Width()) / 2, (dh - full.Height()) / 2, full);
    return d;
}

} // namespace

TEST(ScaledCover, HundredByFiftyCoversTwoHundredSquareAtMinusHundred)
{
    // Left half red, right half blue.
    TKelSkinImage src = Picture(100, 50, [](int x, int) { return x < 50 ? 0xFFFF0000u : 0xFF0000FFu; });
    int sourceChanges = 0;
    src.OnChange = [&](TBitmap32&) { ++sourceChanges; };
    TBitmap32 d = Dest(200, 200);
    DrawScaledCover(src, d, 0);
    // Scaled by 4 to 400 x 200 and drawn at (-100, 0): the colour change of source
    // column 50 lands at destination column 100.
    EXPECT_EQ(d.Pixel(0, 100), 0xFFFF0000u);
    EXPECT_EQ(d.Pixel(97, 100), 0xFFFF0000u);
    EXPECT_EQ(d.Pixel(102, 100), 0xFF0000FFu);
    EXPECT_EQ(d.Pixel(199, 100), 0xFF0000FFu);
    EXPECT_EQ(std::memcmp(d.Bits(), CoverReference(src, 200, 200, 0).Bits(), 200 * 200 * 4), 0);
    // The source keeps its resampler and reports no change.
    EXPECT_STREQ(src.Resampler().ClassName(), "TNearestResampler");
    EXPECT_EQ(sourceChanges, 0);
}

TEST(ScaledCover, MatchesTheFullSizeScalingForOtherScales)
{
    const TKelSkinImage src = Picture(37, 23, [](int x, int y) { return Coded(x * 7, y * 11); });
    const struct { int dw, dh; float extra; } cases[] = {{200, 90, 0}, {60, 200, 0.5f}, {100, 100, -2.0f}, {5, 3, 0}};
    for (const auto& c : cases) {
        TBitmap32 d = Dest(c.dw, c.dh);
        DrawScaledCover(src, d, c.extra);
        const TBitmap32 ref = CoverReference(src, c.dw, c.dh, c.extra);
        EXPECT_EQ(std::memcmp(d.Bits(), ref.Bits(), size_t(c.dw) * c.dh * 4), 0) << c.dw << "x" << c.dh << " " << c.extra;
    }
}

TEST(ScaledCover, NothingForEmptyPicturesOrUnusableScales)
{
    const TKelSkinImage src = Picture(10, 10, [](int x, int y) { return Coded(x, y); });
    TBitmap32 d = Dest(20, 20);
    DrawScaledCover(TBitmap32(), d, 0);
    for (float extra : {-2.0f, -100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        DrawScaledCover(src, d, extra);
    EXPECT_TRUE(RegionIs(d, 0, 0, 20, 20, kBackground));
    TBitmap32 empty;
    DrawScaledCover(src, empty, 0);
    // A huge scale costs only the destination.
    DrawScaledCover(src, d, 1e6f);
    EXPECT_NE(d.Pixel(10, 10), kBackground);
}

TEST(AdjustHSL, ZeroShiftMakesEveryPixelOpaqueAndKeepsColoursClose)
{
    std::mt19937 rng(11);
    TBitmap32 b = Picture(32, 32, [&](int, int) { return TColor32(rng()); });
    const TBitmap32 before(b);
    AdjustBitmapHSL(b, 0, 0, 0);
    // The byte hue has 42.5 steps per sixth of the circle, so a strongly coloured
    // channel may come back a few values off.
    for (int i = 0; i < 32 * 32; ++i) {
        const TColor32 p = b.Bits()[i], q = before.Bits()[i];
        ASSERT_EQ(p >> 24, 0xFFu);
        for (int shift : {0, 8, 16}) ASSERT_LE(std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)), 4) << i;
    }
}

TEST(AdjustHSL, ShiftRules)
{
    const struct { TColor32 in; int dh, ds, dl; TColor32 out; } cases[] = {
        {0x00FF0000, 85, 0, 0, 0xFF00FF00},   // red + a third of the circle: green
        {0xFFFF0000, -86, 0, 0, 0xFF0000FF},  // the hue wraps below 0: 170 is blue
        {0xFFFF0000, 256 + 85, 0, 0, 0xFF00FF00},
        {0xFFFF0000, 0, -100, 0, 0xFF808080}, // saturation -100 % gives grey
        {0xFFFF0000, 0, -300, 0, 0xFF808080}, // and clamps
        {0xFF808080, 0, 0, 255, 0xFFFFFFFF},
        {0xFF808080, 0, 0, -1000, 0xFF000000},
        {0x80FF0000, 0, 0, 0, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        TBitmap32 b = Picture(1, 1, [&](int, int) { return c.in; });
        AdjustBitmapHSL(b, c.dh, c.ds, c.dl);
        EXPECT_EQ(b.Pixel(0, 0), c.out) << coretest::Hex(c.in) << " " << c.dh << "/" << c.ds << "/" << c.dl;
    }
}

// Colours that repeat, recur after others or collide in the colour cache all get the
// result a single pixel of their colour gets.
TEST(AdjustHSL, EveryPixelGetsItsOwnColoursResult)
{
    std::mt19937 rng(5);
    std::vector<TColor32> palette(3000);
    for (auto& c : palette) c = TColor32(rng());
    TBitmap32 b = Picture(97, 61, [&](int x, int y) { return palette[(x / 3 + y * 7) % palette.size()]; });
    const TBitmap32 before(b);
    AdjustBitmapHSL(b, 40, 30, -20);
    for (int i = 0; i < 97 * 61; ++i) {
        TBitmap32 one(1, 1);
        one.SetPixel(0, 0, before.Bits()[i]);
        AdjustBitmapHSL(one, 40, 30, -20);
        ASSERT_EQ(b.Bits()[i], one.Pixel(0, 0)) << i;
    }
}

namespace {

// The shift of one colour by the byte-range conversions, as the rules say.
TColor32 ShiftedByRules(TColor32 c, int dh, int ds, int dl)
{
    uint8_t h, s, l;
    gr32::RGBtoHSL(c, h, s, l);
    const int64_t sat = ds > 0 ? int64_t(s) + ds : int64_t(s) + int64_t(s) * ds / 100;
    return gr32::HSLtoRGB(uint8_t(h + dh), uint8_t(std::clamp<int64_t>(sat, 0, 255)),
                          uint8_t(std::clamp<int64_t>(int64_t(l) + dl, 0, 255))) | 0xFF000000u;
}

void ExpectShiftedByRules(const std::vector<TColor32>& colours, int dh, int ds, int dl)
{
    TBitmap32 b(int(colours.size()), 1);
    std::copy(colours.begin(), colours.end(), b.Bits());
    AdjustBitmapHSL(b, dh, ds, dl);
    for (size_t i = 0; i < colours.size(); ++i)
        if (b.Bits()[i] != ShiftedByRules(colours[i], dh, ds, dl))
            FAIL() << coretest::Hex(colours[i]) << " by " << dh << "/" << ds << "/" << dl << " gives "
                   << coretest::Hex(b.Bits()[i]) << " instead of " << coretest::Hex(ShiftedByRules(colours[i], dh, ds, dl));
}

} // namespace

// The vector lanes against the conversions, for shifts that add, scale, clamp and wrap.
TEST(AdjustHSL, EveryShiftFollowsTheConversions)
{
    std::mt19937 rng(9);
    std::vector<TColor32> colours(40000);
    for (auto& c : colours) c = TColor32(rng());
    const struct { int dh, ds, dl; } shifts[] = {
        {0, 0, 0}, {85, 0, 0}, {-86, -50, 10}, {300, 255, -255}, {7, -100, 0},
        {-1, 1000, 1000}, {128, -300, -1000}, {255, 12, 34}, {1, -1, -1}, {-200, -99, 200},
    };
    // Four lanes and, where the processor has them, eight.
    for (gr32::TSimdPath path : {gr32::spSse2, gr32::spAvx2}) {
        gr32::LimitSimdPath(path);
        for (const auto& s : shifts) ExpectShiftedByRules(colours, s.dh, s.ds, s.dl);
    }
    gr32::LimitSimdPath(gr32::spAvx2);
}

// Every colour once, in eight slices of the red byte so the runner spreads them.
class AdjustHSLExhaustive : public ::testing::TestWithParam<int> {};

TEST_P(AdjustHSLExhaustive, EveryColourFollowsTheConversions)
{
    std::vector<TColor32> colours;
    colours.reserve(32 << 16);
    for (uint32_t c = uint32_t(GetParam()) * (32u << 16); c < uint32_t(GetParam() + 1) * (32u << 16); ++c)
        colours.push_back(c | 0x80000000u);
    // Four lanes and, where the processor has them, eight.
    for (gr32::TSimdPath path : {gr32::spSse2, gr32::spAvx2}) {
        gr32::LimitSimdPath(path);
        ExpectShiftedByRules(colours, 40, 30, -20);
    }
    gr32::LimitSimdPath(gr32::spAvx2);
}

INSTANTIATE_TEST_SUITE_P(RedSlice, AdjustHSLExhaustive, ::testing::Range(0, 8));

TEST(RoundFloatRect, HalvesToEvenAndSaturates)
{
    EXPECT_EQ(RoundFloatRect({0.5, 1.5, 2.5, -0.5}), (rtl::TRect{0, 2, 2, 0}));
    EXPECT_EQ(RoundFloatRect({-1.5, 2.4999, 2.5001, 7}), (rtl::TRect{-2, 2, 3, 7}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(RoundFloatRect({1e20, -1e20, nan, 0}), (rtl::TRect{INT32_MAX, INT32_MIN, 0, 0}));
}
