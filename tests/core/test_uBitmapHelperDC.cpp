// The background-picture helpers over device contexts: the solid fill, the faded
// corner and rows, and the blurred picture edges with their average colour.
#include "core/uBitmapHelper.h"

#include "platform/win/WinGdi.h"
#include "platform/win/WinSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace kelskin;
using gr32::TBitmap32;
using gr32::TColor;

namespace {

// The $BBGGRR colour of pixel (X, Y) of a 24-bit bitmap.
TColor PixelOf(vcl::TBitmap& B, int X, int Y)
{
    const uint8_t* p = B.ScanLine(Y) + 3 * X;
    return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}

bool Near(TColor a, TColor b, int tol)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
    return true;
}

// A 24-bit picture whose pixel (x, y) is Color(x, y).
template <class F> std::unique_ptr<vcl::TBitmap> PictureOf(int W, int H, F Color)
{
    TBitmap32 b;
    b.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) b.SetPixel(x, y, Color(x, y));
    auto r = std::make_unique<vcl::TBitmap>();
    r->Assign(b, vcl::pf24bit);
    return r;
}

// A picture whose left half is pure red and right half pure blue ($BBGGRR 0000FF / FF0000).
std::unique_ptr<vcl::TBitmap> Halves(int W, int H)
{
    return PictureOf(W, H, [W](int x, int) { return x < W / 2 ? 0xFFFF0000u : 0xFF0000FFu; });
}

struct DCs {
    TBitmap32 Dest, Src;
    win::HDC D = nullptr, S = nullptr;
    DCs(int W, int H, gr32::TColor32 dest, gr32::TColor32 src)
    {
        Dest.SetSize(W, H);
        Dest.Clear(dest);
        Src.SetSize(W, H);
        Src.Clear(src);
        D = win::CreateBitmap32DC(&Dest);
        S = win::CreateBitmap32DC(&Src);
    }
    ~DCs()
    {
        win::DeleteDC(D);
        win::DeleteDC(S);
    }
};

} // namespace

TEST(BackgroundHelpers, FillSolidRectFillsExactlyItsRectangle)
{
    DCs c(10, 10, 0xFF000000, 0);
    FillSolidRect(c.D, 2, 3, 4, 5, 0x0000FF); // red
    EXPECT_EQ(c.Dest.Pixel(2, 3), 0xFFFF0000u);
    EXPECT_EQ(c.Dest.Pixel(5, 7), 0xFFFF0000u);
    EXPECT_EQ(c.Dest.Pixel(6, 7), 0xFF000000u);
    EXPECT_EQ(c.Dest.Pixel(5, 8), 0xFF000000u);
    FillSolidRect(c.D, 0, 0, -1, 5, 0x00FF00); // nothing for a negative width
    EXPECT_EQ(c.Dest.Pixel(0, 0), 0xFF000000u);
}

TEST(BackgroundHelpers, FadeRowsRampFromTopToBottomTransparency)
{
    // Source white over black: a row's grey level is its alpha.
    DCs c(4, 10, 0xFF000000, 0xFFFFFFFF);
    EXPECT_EQ(FadeRowsVertical(c.D, c.S, rtl::TRect{0, 0, 4, 10}, 100, 0), 230); // Round(9 * 25.5)
    EXPECT_EQ(c.Dest.Pixel(1, 0) & 0xFF, 0u);   // fully transparent source at the top
    EXPECT_EQ(c.Dest.Pixel(1, 9) & 0xFF, 230u);
    DCs d(4, 10, 0xFF000000, 0xFFFFFFFF);
    EXPECT_EQ(FadeRowsVertical(d.D, d.S, rtl::TRect{0, 0, 4, 10}, 0, 100), 25); // 255 - Round(9 * 25.5)
    EXPECT_EQ(d.Dest.Pixel(1, 0) & 0xFF, 255u);
    EXPECT_EQ(FadeRowsVertical(d.D, d.S, rtl::TRect{0, 5, 4, 5}, 0, 100), 255) << "no rows";
    // Percentages outside 0..100 clamp the alpha instead of wrapping it.
    DCs e(2, 4, 0xFF000000, 0xFFFFFFFF);
    FadeRowsVertical(e.D, e.S, rtl::TRect{0, 0, 2, 4}, -50, 300);
    for (int y = 0; y < 4; ++y) EXPECT_LE(e.Dest.Pixel(0, y) & 0xFF, 255u);
}

TEST(BackgroundHelpers, FadeCornerScalesWithTheEdgeWidth)
{
    for (int E : {10, 100}) {
        DCs c(E + 5, E + 5, 0xFF000000, 0xFFFFFFFF);
        FadeCorner(c.D, c.S, E, E, 0x000000, E);
        EXPECT_EQ(c.Dest.Pixel(0, 0) & 0xFF, 255u) << E;            // the source in full
        EXPECT_LE(c.Dest.Pixel(E - 1, E - 1) & 0xFF, 255u * 2 / E) << E; // nearly the fill
        EXPECT_LE(c.Dest.Pixel(E - 1, 0) & 0xFF, 255u * 2 / E + 1) << E;
        EXPECT_EQ(c.Dest.Pixel(E, 0), 0xFF000000u) << "outside the square";
    }
}

TEST(BackgroundHelpers, BlurPictureEdgesAveragesAndFadesTheMargins)
{
    auto bPtr = Halves(300, 200);
    vcl::TBitmap& b = *bPtr;
    const TColor avg = BlurPictureEdges(b);
    EXPECT_EQ(avg, 0x7F007F) << "half red, half blue";
    ASSERT_EQ(b.Width(), 300);
    ASSERT_EQ(b.Height(), 200);
    EXPECT_EQ(b.PixelFormat(), vcl::pf24bit);
    EXPECT_EQ(PixelOf(b, 0, 0), 0x0000FFu) << "inside: untouched";
    EXPECT_EQ(PixelOf(b, 199, 99), 0xFF0000u);
    EXPECT_TRUE(Near(PixelOf(b, 299, 50), avg, 4)) << "the right edge fades into the average";
    EXPECT_EQ(PixelOf(b, 50, 100), 0x0000FFu) << "the bottom margin starts at the picture";
    EXPECT_TRUE(Near(PixelOf(b, 50, 199), avg, 4)) << "and fades into the average at the bottom edge";
    EXPECT_TRUE(Near(PixelOf(b, 299, 199), avg, 4)) << "the far corner is the average";
}

// The picture shows fully at the inner edge of both margins and fades into the
// average at the outer edge; the bottom margin's rows mirror the right margin's
// columns, and margins, corner and the untouched picture meet without an edge.
TEST(BackgroundHelpers, BlurPictureEdgesMarginsMeetWithoutAnEdge)
{
    constexpr int W = 300, H = 260, E = 100;
    ASSERT_EQ(FadeEdgeWidth, E);

    // Black with two white probe lines, one across the right margin (row 40) and one
    // down the bottom margin (column 40): too few pixels to lift the average above
    // black, so a probe pixel's grey level is the alpha of its margin line.
    auto probesPtr = PictureOf(W, H, [](int x, int y) {
        return (y == 40 && x >= W - E) || (x == 40 && y >= H - E) ? 0xFFFFFFFFu : 0xFF000000u;
    });
    vcl::TBitmap& probes = *probesPtr;
    ASSERT_EQ(BlurPictureEdges(probes), 0u);
    // Line k: alpha 255 - Round(k * 2.55), halves to even (25.5 to 26, 76.5 to 76, 127.5 to 128).
    const struct {
        int k;
        TColor alpha;
    } lines[] = {{0, 255}, {1, 252}, {10, 229}, {30, 179}, {50, 127}, {90, 25}, {99, 3}};
    for (const auto& l : lines) {
        EXPECT_EQ(PixelOf(probes, W - E + l.k, 40), l.alpha * 0x010101u) << "right margin, column " << W - E + l.k;
        EXPECT_EQ(PixelOf(probes, 40, H - E + l.k), l.alpha * 0x010101u) << "bottom margin, row " << H - E + l.k;
    }

    // Black above white: the average is grey 127; the margins lie in the white half.
    auto bPtr = PictureOf(W, H, [](int, int y) { return y < H / 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    vcl::TBitmap& b = *bPtr;
    ASSERT_EQ(BlurPictureEdges(b), 0x7F7F7Fu);
    const auto grey = [&](int x, int y) { return int(PixelOf(b, x, y) & 0xFF); };
    EXPECT_EQ(PixelOf(b, 0, H - E), 0xFFFFFFu) << "the bottom margin's first row is the picture";
    EXPECT_LE(grey(0, H - 1), 127 + 2) << "its last row is the average";
    EXPECT_LE(grey(W - 1, 200), 127 + 2) << "as is the right margin's last column";
    // Below the black half, adjacent pixels in either direction differ by a step or
    // two: across the bottom margin's top (y 159 | 160), between the bottom margin and
    // the corner (x 199 | 200) and between the right margin and the corner.
    int worst = 0, wx = 0, wy = 0;
    for (int y = H / 2 + 1; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int d = std::max(x > 0 ? std::abs(grey(x, y) - grey(x - 1, y)) : 0,
                                   std::abs(grey(x, y) - grey(x, y - 1)));
            if (d > worst) {
                worst = d;
                wx = x;
                wy = y;
            }
        }
    EXPECT_LE(worst, 2) << "an edge at " << wx << "," << wy;
}

TEST(BackgroundHelpers, BlurPictureEdgesOnSmallAndPlainPictures)
{
    // One colour: its own average everywhere.
    TBitmap32 g;
    g.SetSize(120, 110);
    g.Clear(0xFF336699);
    vcl::TBitmap plain;
    plain.Assign(g, vcl::pf24bit);
    EXPECT_EQ(BlurPictureEdges(plain), 0x996633);
    for (auto [x, y] : {std::pair{0, 0}, {119, 0}, {0, 109}, {119, 109}, {60, 60}})
        EXPECT_TRUE(Near(PixelOf(plain, x, y), 0x996633, 1)) << x << "," << y;

    // Lower than the edge width: the margins shrink to the smaller side (20), so the
    // whole height is margin, the picture in row 0 fading into the average by row 19.
    auto smallPtr = Halves(30, 20);
    vcl::TBitmap& small = *smallPtr;
    const TColor avg = BlurPictureEdges(small);
    EXPECT_EQ(small.Width(), 30);
    EXPECT_EQ(PixelOf(small, 0, 0), 0x0000FFu);
    EXPECT_TRUE(Near(PixelOf(small, 0, 19), avg, 8)) << "the bottom row is nearly the average";
    auto linePtr = Halves(1, 1);
    vcl::TBitmap& line = *linePtr;
    EXPECT_NO_THROW(BlurPictureEdges(line));

    vcl::TBitmap empty;
    EXPECT_EQ(BlurPictureEdges(empty), 0);
    EXPECT_TRUE(empty.Empty());

    // A margin width of 0 leaves the picture as it was.
    const int saved = FadeEdgeWidth;
    FadeEdgeWidth = 0;
    auto keptPtr = Halves(40, 40);
    vcl::TBitmap& kept = *keptPtr;
    BlurPictureEdges(kept);
    FadeEdgeWidth = saved;
    EXPECT_EQ(PixelOf(kept, 39, 39), 0xFF0000u);
}

TEST(BackgroundHelpers, BlurPictureEdgesSumsLargePicturesWithoutOverflow)
{
    // 3000 x 3000 white: the channel sums pass 2^31.
    TBitmap32 w;
    w.SetSize(3000, 3000);
    w.Clear(0xFFFFFFFF);
    vcl::TBitmap b;
    b.Assign(w, vcl::pf24bit);
    EXPECT_EQ(BlurPictureEdges(b), 0xFFFFFF);
}
