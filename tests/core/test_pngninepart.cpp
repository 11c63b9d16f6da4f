// The nine-part resize of PNG pictures: kept corners, tiled edges and centre at every
// size (smaller than the corners included), the fall-back to thirds, the rectangle
// copy's checks and the picture types the routines refuse.
#include "core/uKelComm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace kelskin;
using rtl::TRect;
using vcl::TPngImage;

namespace {

// A pixel as $AARRGGBB, read from the colour and alpha scanlines.
uint32_t At(const TPngImage& p, int x, int y)
{
    const uint8_t* bgr = p.Scanline(y) + 3 * x;
    const uint8_t* a = p.AlphaScanline(y);
    return uint32_t(a ? a[x] : 255) << 24 | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
}

void Put(TPngImage& p, int x, int y, uint32_t argb)
{
    uint8_t* bgr = p.Scanline(y) + 3 * x;
    bgr[0] = uint8_t(argb);
    bgr[1] = uint8_t(argb >> 8);
    bgr[2] = uint8_t(argb >> 16);
    if (uint8_t* a = p.AlphaScanline(y)) a[x] = uint8_t(argb >> 24);
}

std::unique_ptr<TPngImage> Blank(int w, int h, unsigned type = vcl::COLOR_RGBALPHA, unsigned depth = 8)
{
    auto p = std::make_unique<TPngImage>();
    p->CreateBlank(type, depth, w, h);
    return p;
}

// The chat bubble's layout: cut at x 25 and 30, y 20 and 24 of a 60 x 50 picture.
const TRect BubbleRows{0, 20, 0, 24};
const TRect BubbleCols{25, 0, 30, 0};

// Nine regions of distinct colour and alpha; inside each, every pixel differs (red
// tells the column, green the row), so a piece repeated with the wrong phase shows.
// The top row is a stripe pattern of its own.
std::unique_ptr<TPngImage> Source(int w = 60, int h = 50, int cx1 = 25, int cx2 = 30, int cy1 = 20, int cy2 = 24)
{
    auto p = Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int region = (y < cy1 ? 0 : y < cy2 ? 3 : 6) + (x < cx1 ? 0 : x < cx2 ? 1 : 2);
            uint32_t argb = uint32_t(60 + 20 * region) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 |
                            uint32_t(20 * region + 7);
            if (y == 0) argb = (argb & 0xFF0000FF) | uint32_t(x * 37 & 0xFF) << 16 | uint32_t(x % 3 * 100) << 8;
            Put(*p, x, y, argb);
        }
    return p;
}

std::string Hex(uint32_t c)
{
    char s[16];
    std::snprintf(s, sizeof s, "$%08X", c);
    return s;
}

// result(x, y) == src(sx + x, sy + y) over a w x h block at (rx, ry).
::testing::AssertionResult BlockIs(const TPngImage& result, int rx, int ry, const TPngImage& src, int sx, int sy,
                                   int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (At(result, rx + x, ry + y) != At(src, sx + x, sy + y))
                return ::testing::AssertionFailure() << "(" << rx + x << ", " << ry + y << ") is "
                                                     << Hex(At(result, rx + x, ry + y)) << ", expected "
                                                     << Hex(At(src, sx + x, sy + y));
    return ::testing::AssertionSuccess();
}

// The resize pixel by pixel, in the plainest terms: each piece's destination
// rectangle in paint order (origin raised to 0), the last one covering a pixel wins,
// and the piece repeats from its origin. Cut lines are taken as given.
std::vector<uint32_t> Expected(const TPngImage& src, int W, int H, int x1, int x2, int y1, int y2)
{
    const int xs[4] = {0, x1, x2, src.Width()}, ys[4] = {0, y1, y2, src.Height()};
    auto pw = [&](int c) { return xs[c + 1] - xs[c]; };
    auto ph = [&](int r) { return ys[r + 1] - ys[r]; };
    struct Paint {
        int r, c, x, y, w, h;
    };
    const Paint order[9] = {
        {1, 1, 0, 0, W, H},
        {1, 0, 0, 0, pw(0), H},
        {1, 2, W - pw(2), 0, pw(2), H},
        {0, 1, 0, 0, W, ph(0)},
        {2, 1, 0, H - ph(2), W, ph(2)},
        {0, 0, 0, 0, pw(0), ph(0)},
        {2, 0, 0, H - ph(2), pw(0), ph(2)},
        {0, 2, W - pw(2), 0, pw(2), ph(0)},
        {2, 2, W - pw(2), H - ph(2), pw(2), ph(2)},
    };
    std::vector<uint32_t> out(size_t(W) * H, 0);
    for (const Paint& p : order) {
        if (pw(p.c) < 1 || ph(p.r) < 1) continue;
        const int ox = std::max(p.x, 0), oy = std::max(p.y, 0);
        for (int y = oy; y < std::min(oy + p.h, H); ++y)
            for (int x = ox; x < std::min(ox + p.w, W); ++x)
                out[size_t(y) * W + x] = At(src, xs[p.c] + (x - ox) % pw(p.c), ys[p.r] + (y - oy) % ph(p.r));
    }
    return out;
}

::testing::AssertionResult Matches(const TPngImage& result, const std::vector<uint32_t>& expected)
{
    const int W = result.Width();
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < W; ++x)
            if (At(result, x, y) != expected[size_t(y) * W + x])
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << Hex(At(result, x, y))
                                                     << ", expected " << Hex(expected[size_t(y) * W + x]);
    return ::testing::AssertionSuccess();
}

} // namespace

// ---- The chat bubble's resize ------------------------------------------------------------

TEST(PngNinePart, BubbleKeepsItsCornersAndRepeatsItsEdgesAndCentre)
{
    const auto src = Source();
    const auto r = StretchPngNinePart(*src, 200, 100, BubbleRows, BubbleCols);
    ASSERT_EQ(r->Width(), 200);
    ASSERT_EQ(r->Height(), 100);
    EXPECT_EQ(r->Header().ColorType, vcl::COLOR_RGBALPHA);
    EXPECT_EQ(r->Header().BitDepth, 8);

    // Corners unchanged, colour and alpha.
    EXPECT_TRUE(BlockIs(*r, 0, 0, *src, 0, 0, 25, 20));
    EXPECT_TRUE(BlockIs(*r, 170, 0, *src, 30, 0, 30, 20));
    EXPECT_TRUE(BlockIs(*r, 0, 74, *src, 0, 24, 25, 26));
    EXPECT_TRUE(BlockIs(*r, 170, 74, *src, 30, 24, 30, 26));
    // The top edge's stripe repeats every 5 pixels, counted from x 0 (so x 25 shows
    // the piece's column 0 and x 27 its column 2).
    for (int x = 25; x < 170; ++x)
        ASSERT_EQ(At(*r, x, 0), At(*src, 25 + x % 5, 0)) << "x " << x;
    // The 5 x 4 centre repeats over the middle; the left edge repeats down by 4 rows.
    EXPECT_TRUE(BlockIs(*r, 25, 20, *src, 25, 20, 5, 4));
    EXPECT_TRUE(BlockIs(*r, 55, 68, *src, 25, 20, 5, 4));
    EXPECT_TRUE(BlockIs(*r, 0, 44, *src, 0, 20, 25, 4));
    EXPECT_TRUE(Matches(*r, Expected(*src, 200, 100, 25, 30, 20, 24)));
}

// Smaller than the corners: pieces whose origin would be negative start at 0, every
// write stays inside the result (the sanitizer run checks the memory), and the piece
// painted last wins: the bottom-right corner lies whole at (40 - 30, 30 - 26).
TEST(PngNinePart, ResultSmallerThanTheCornersStaysInsideBothPictures)
{
    const auto src = Source();
    struct Case {
        int W, H;
    };
    for (const Case c : {Case{40, 30}, Case{1, 1}, Case{10, 60}, Case{300, 3}, Case{26, 21}, Case{55, 44}}) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        const auto r = StretchPngNinePart(*src, c.W, c.H, BubbleRows, BubbleCols);
        ASSERT_EQ(r->Width(), c.W);
        ASSERT_EQ(r->Height(), c.H);
        EXPECT_TRUE(Matches(*r, Expected(*src, c.W, c.H, 25, 30, 20, 24)));
    }
    const auto r = StretchPngNinePart(*src, 40, 30, BubbleRows, BubbleCols);
    EXPECT_TRUE(BlockIs(*r, 10, 4, *src, 30, 24, 30, 26));
    EXPECT_TRUE(BlockIs(*r, 10, 0, *src, 30, 0, 30, 4));   // what the top-right corner keeps
    EXPECT_TRUE(BlockIs(*r, 0, 0, *src, 0, 0, 10, 4));     // and the top-left one
}

// ---- Cut lines ----------------------------------------------------------------------------

TEST(PngNinePart, SplitByThirdsPutsTheRemainderLast)
{
    struct Case {
        int W, H;
        int Widths[3], Heights[3];
    };
    for (const Case c : {Case{10, 10, {3, 3, 4}, {3, 3, 4}}, Case{60, 50, {20, 20, 20}, {16, 16, 18}},
                         Case{2, 1, {0, 0, 2}, {0, 0, 1}}}) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        const auto src = Source(c.W, c.H);
        TPngPieces pieces;
        pieces[0][0] = Blank(7, 7); // what was there before is freed
        SplitPngNine(*src, pieces);
        int y = 0;
        for (int r = 0; r < 3; ++r) {
            int x = 0;
            for (int col = 0; col < 3; ++col) {
                const auto& p = pieces[r][col];
                if (c.Widths[col] == 0 || c.Heights[r] == 0) {
                    EXPECT_EQ(p, nullptr) << r << ", " << col; // no piece without area
                } else {
                    ASSERT_NE(p, nullptr) << r << ", " << col;
                    EXPECT_EQ(p->Width(), c.Widths[col]);
                    EXPECT_EQ(p->Height(), c.Heights[r]);
                    EXPECT_TRUE(BlockIs(*p, 0, 0, *src, x, y, c.Widths[col], c.Heights[r]));
                }
                x += c.Widths[col];
            }
            y += c.Heights[r];
        }
        FreePngPieces(pieces);
    }
}

// Cut lines outside the source or crossed fall back to thirds; cut lines on the
// source's edges or on each other leave pieces without area, which are not drawn.
TEST(PngNinePart, CutLinesOutsideOrCrossedFallBackToThirds)
{
    const auto src = Source(10, 10, 3, 6, 3, 6);
    struct Case {
        const char* Label;
        TRect Rows, Cols;
        int x1, x2, y1, y2; // the cut lines used
    };
    const Case cases[] = {
        {"right beyond the width", {0, 3, 0, 6}, {3, 0, 11, 0}, 3, 6, 3, 6},
        {"left negative", {0, 2, 0, 5}, {-1, 0, 5, 0}, 3, 6, 3, 6},
        {"bottom beyond the height", {0, 2, 0, 11}, {2, 0, 5, 0}, 3, 6, 3, 6},
        {"left beyond right", {0, 2, 0, 5}, {7, 0, 4, 0}, 3, 6, 3, 6},
        {"top beyond bottom", {0, 8, 0, 5}, {2, 0, 5, 0}, 3, 6, 3, 6},
        {"no left column", {0, 2, 0, 5}, {0, 0, 5, 0}, 0, 5, 2, 5},
        {"no middle column", {0, 2, 0, 5}, {4, 0, 4, 0}, 4, 4, 2, 5},
        {"no right column or bottom row", {0, 2, 0, 10}, {2, 0, 10, 0}, 2, 10, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const auto r = StretchPngNinePart(*src, 23, 17, c.Rows, c.Cols);
        EXPECT_TRUE(Matches(*r, Expected(*src, 23, 17, c.x1, c.x2, c.y1, c.y2)));
    }
    // Where no piece was drawn the result stays clear.
    const auto r = StretchPngNinePart(*src, 23, 17, TRect{0, 2, 0, 5}, TRect{4, 0, 4, 0});
    EXPECT_EQ(At(*r, 10, 8), 0u);
    // A source under 3 pixels has only its last third.
    const auto tiny = Source(2, 2, 0, 0, 0, 0);
    const auto t = StretchPngNinePart(*tiny, 5, 4, TRect{0, 0, 0, 9}, TRect{0, 0, 9, 0});
    EXPECT_TRUE(Matches(*t, Expected(*tiny, 5, 4, 0, 0, 0, 0)));
    EXPECT_EQ(At(*t, 4, 3), At(*tiny, 1, 1));
}

// ---- Errors -------------------------------------------------------------------------------

TEST(PngNinePart, OnlyEightBitColourWithAlphaIsResized)
{
    struct Case {
        unsigned Type, Depth;
    };
    for (const Case c : {Case{vcl::COLOR_RGB, 8}, Case{vcl::COLOR_GRAYSCALE, 8}, Case{vcl::COLOR_PALETTE, 8},
                         Case{vcl::COLOR_GRAYSCALEALPHA, 8}, Case{vcl::COLOR_RGBALPHA, 16}}) {
        SCOPED_TRACE("type " + std::to_string(c.Type) + ", depth " + std::to_string(c.Depth));
        const auto src = Blank(12, 12, c.Type, c.Depth);
        const auto good = Blank(12, 12);
        TPngPieces pieces;
        EXPECT_THROW(StretchPngNinePart(*src, 30, 30, BubbleRows, BubbleCols), rtl::EInvalidGraphic);
        EXPECT_THROW(SplitPngNine(*src, pieces), rtl::EInvalidGraphic);
        EXPECT_THROW(TilePngRect(*src, *good, 0, 5, 5, 0), rtl::EInvalidGraphic);
        EXPECT_THROW(TilePngRect(*good, *src, 0, 5, 5, 0), rtl::EInvalidGraphic);
    }
    TPngImage empty;
    EXPECT_THROW(StretchPngNinePart(empty, 30, 30, BubbleRows, BubbleCols), rtl::EInvalidGraphic);
}

TEST(PngNinePart, ResultWithoutAreaRaises)
{
    const auto src = Source();
    EXPECT_THROW(StretchPngNinePart(*src, 0, 30, BubbleRows, BubbleCols), rtl::EInvalidGraphic);
    EXPECT_THROW(StretchPngNinePart(*src, 30, -4, BubbleRows, BubbleCols), rtl::EInvalidGraphic);
}

// The copy checks the rectangle it really reads (the destination's size from (X, Y)),
// refuses a negative position, and changes nothing when it raises.
TEST(PngNinePart, CopyRectChecksWhatItReads)
{
    const auto src = Source(10, 8);
    struct Case {
        const char* Label;
        int X, Y, DestW, DestH, Height, Width;
        bool Valid;
    };
    const Case cases[] = {
        {"inside", 2, 3, 4, 5, 5, 4, true},
        {"to the corner", 6, 3, 4, 5, 5, 4, true},
        {"width beyond", 7, 0, 3, 3, 3, 4, false},
        {"height beyond", 0, 6, 3, 2, 3, 3, false},
        {"destination wider than the rest", 7, 0, 4, 3, 3, 1, false},
        {"destination taller than the rest", 0, 6, 3, 3, 1, 3, false},
        {"negative x", -1, 0, 3, 3, 3, 3, false},
        {"negative y", 0, -2, 3, 3, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        auto dest = Blank(c.DestW, c.DestH);
        Put(*dest, 0, 0, 0x12345678);
        if (c.Valid) {
            CopyPngRect(*src, c.X, c.Y, *dest, c.Height, c.Width);
            EXPECT_TRUE(BlockIs(*dest, 0, 0, *src, c.X, c.Y, c.DestW, c.DestH));
        } else {
            try {
                CopyPngRect(*src, c.X, c.Y, *dest, c.Height, c.Width);
                ADD_FAILURE() << "no exception";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(e.Message(), "Invalid position/size");
            }
            EXPECT_EQ(At(*dest, 0, 0), 0x12345678u);
        }
    }
    // The rest of the source from a point, without alpha on either side.
    auto rgb = Blank(4, 3, vcl::COLOR_RGB);
    auto from = Blank(10, 8, vcl::COLOR_RGB);
    Put(*from, 7, 6, 0xFF102030);
    CopyPngRegion(*from, *rgb, 6, 5);
    EXPECT_EQ(At(*rgb, 1, 1), 0xFF102030u);
}

// ---- Tiling -------------------------------------------------------------------------------

TEST(PngNinePart, TileRaisesANegativeOriginToZeroAndClipsToTheDestination)
{
    const auto tile = Source(3, 2, 1, 2, 1, 1);
    struct Case {
        const char* Label;
        int X, Height, Width, Y;
        TRect Painted; // in the 8 x 6 destination; the tile's (0, 0) lands on its top-left
    };
    const Case cases[] = {
        {"inside", 1, 3, 5, 2, {1, 2, 6, 5}},
        {"negative origin", -2, 4, 4, -3, {0, 0, 4, 4}},
        {"past the right and bottom", 5, 10, 10, 4, {5, 4, 8, 6}},
        {"no height", 0, 0, 5, 0, {0, 0, 0, 0}},
        {"no width", 0, 5, -1, 0, {0, 0, 0, 0}},
        {"outside", 9, 3, 3, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        auto dest = Blank(8, 6);
        TilePngRect(*tile, *dest, c.X, c.Height, c.Width, c.Y);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool in = x >= c.Painted.Left && x < c.Painted.Right && y >= c.Painted.Top && y < c.Painted.Bottom;
                const uint32_t want = in ? At(*tile, (x - c.Painted.Left) % 3, (y - c.Painted.Top) % 2) : 0u;
                ASSERT_EQ(At(*dest, x, y), want) << "(" << x << ", " << y << ")";
            }
    }
    // A picture tiled over itself repeats what it held before.
    auto self = Source(6, 4, 2, 4, 1, 3);
    const auto before = Source(6, 4, 2, 4, 1, 3);
    TilePngRect(*self, *self, 2, 4, 4, 1);
    EXPECT_TRUE(BlockIs(*self, 2, 1, *before, 0, 0, 4, 3));
}
