// The two-colour gradient of the common module.
#include "core/uKelComm.h"

#include "CorePictures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kelskin;
using coretest::RegionIs;
using gr32::TBitmap32;

namespace {

constexpr gr32::TColor32 kUntouched = 0x12345678;

TBitmap32 Canvas(int w, int h)
{
    TBitmap32 b(w, h);
    b.Clear(kUntouched);
    return b;
}

gr32::TColor32 Grey(int v) { return gr32::Color32(uint8_t(v), uint8_t(v), uint8_t(v)); }

} // namespace

TEST(Gradient, BlackToWhiteOver256ColumnsStopsOneStepShortOfWhite)
{
    TBitmap32 b = Canvas(256, 3);
    DrawGradient(b, 0x000000, 0xFFFFFF, true, {0, 0, 256, 3});
    EXPECT_EQ(b.Pixel(0, 0), Grey(0));
    for (int i = 1; i < 256; ++i) ASSERT_EQ(b.Pixel(i, 0), Grey(i - 1)) << i;
    EXPECT_EQ(b.Pixel(255, 2), 0xFFFEFEFEu);
    for (int y = 1; y < 3; ++y) EXPECT_EQ(std::memcmp(b.ScanLine(y), b.ScanLine(0), 256 * 4), 0) << y;
}

// A falling channel wraps round in 32 bits and comes out as its complement, so the
// descending gradient runs all the way down.
TEST(Gradient, WhiteToBlackFallsOneStepPerColumn)
{
    TBitmap32 b = Canvas(256, 1);
    DrawGradient(b, 0xFFFFFF, 0x000000, true, {0, 0, 256, 1});
    for (int i = 0; i < 256; ++i) ASSERT_EQ(b.Pixel(i, 0), Grey(255 - i)) << i;
}

// Channels come from $BBGGRR into $AARRGGBB; vertical gradients give one colour per row.
TEST(Gradient, VerticalRedToBlueOverTwoRows)
{
    TBitmap32 b = Canvas(4, 2);
    DrawGradient(b, 0x0000FF, 0xFF0000, false, {0, 0, 4, 2});
    EXPECT_TRUE(RegionIs(b, 0, 0, 4, 1, 0xFFFF0000));
    EXPECT_TRUE(RegionIs(b, 0, 1, 4, 2, 0xFF7F007F));
}

TEST(Gradient, ZeroExtentCountsAsOneNegativeDrawsNothing)
{
    const struct { rtl::TRect r; bool horizontal; rtl::TRect drawn; } cases[] = {
        {{3, 1, 3, 4}, true, {3, 1, 4, 4}},   // Left = Right: one column
        {{1, 2, 5, 2}, false, {1, 2, 5, 3}},  // Top = Bottom: one row
        {{2, 2, 2, 2}, true, {2, 2, 3, 3}},   // both: one pixel
        {{5, 0, 4, 4}, true, {}},             // negative width
        {{0, 5, 4, 1}, false, {}},            // negative height
    };
    for (const auto& c : cases) {
        TBitmap32 b = Canvas(8, 8);
        DrawGradient(b, 0x204060, 0x204060, c.horizontal, c.r);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(b.Pixel(x, y), rtl::PtInRect(c.drawn, {x, y}) ? 0xFF604020u : kUntouched)
                    << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom << " at " << x << "," << y;
    }
}

TEST(Gradient, ClippedRectangleKeepsItsPositions)
{
    TBitmap32 b = Canvas(100, 2);
    DrawGradient(b, 0x000000, 0xFFFFFF, true, {-10, -5, 246, 5});
    EXPECT_EQ(b.Pixel(0, 0), Grey(9));   // position 10
    EXPECT_EQ(b.Pixel(99, 1), Grey(108)); // position 109
}

TEST(Gradient, SystemColoursResolveThroughTheResolver)
{
    gr32::SetSysColorResolver([](int index) { return index == 15 ? 0x336699 : 0; });
    TBitmap32 b = Canvas(3, 3);
    const gr32::TColor clBtnFace = gr32::TColor(0xFF00000F);
    DrawGradient(b, clBtnFace, clBtnFace, true, {0, 0, 3, 3});
    gr32::SetSysColorResolver(nullptr);
    EXPECT_TRUE(RegionIs(b, 0, 0, 3, 3, 0xFF996633));
}

TEST(Gradient, OneChangeNotification)
{
    TBitmap32 b = Canvas(50, 50);
    int changes = 0;
    b.OnChange = [&](TBitmap32&) { ++changes; };
    DrawGradient(b, 0, 0xFFFFFF, false, {0, 0, 50, 50});
    EXPECT_EQ(changes, 1);
}

// The alpha bitmap of layered menus: whatever the bitmap held, every pixel of every
// row becomes black with the given alpha, at 32 bits.
TEST(AlphaBitmap, EveryPixelBlackWithTheAlpha)
{
    for (auto [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{0, 0}}) {
        vcl::TBitmap b(w, h);
        for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), 0x5A, size_t(w) * 3);
        MakeAlphaBitmap(b, 200);
        EXPECT_EQ(b.PixelFormat(), vcl::pf32bit);
        EXPECT_EQ(b.HandleType(), vcl::bmDIB);
        EXPECT_TRUE(b.IgnorePalette());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p;
                std::memcpy(&p, b.ScanLine(y) + 4 * x, 4);
                ASSERT_EQ(p, 0xC8000000u) << x << "," << y;
            }
    }
}
