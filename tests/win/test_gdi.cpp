// Device contexts, drawing and regions.
#include "platform/gr32/Blend.h"
#include "tests/support/TestKit.h"

#include <random>

using namespace win;
using namespace testkit;

namespace {

// Adds nothing to TDesktopTest; it only gives these tests their own suite name.
class Gdi : public TDesktopTest {};

// A memory DC over a picture of its own, filled with one colour.
struct TCanvas {
    // Declared before Dc, so the picture is built before the DC that draws on it, and it is
    // destroyed after the destructor has deleted that DC.
    gr32::TBitmap32 Bmp;
    HDC Dc;
    // The default fill is opaque black, so pixels no drawing touched read as 0x000000 with alpha
    // 255 in the pixel checks.
    TCanvas(int w, int h, gr32::TColor32 fill = 0xFF000000) : Bmp(w, h)
    {
        // The fill covers w*h entries, so the bits are treated as one run of rows with no padding
        // between them.
        std::fill(Bmp.Bits(), Bmp.Bits() + w * h, fill);
        Dc = CreateBitmap32DC(&Bmp);
    }
    ~TCanvas() { DeleteDC(Dc); }
    // rgb is in the 0xRRGGBB form that the EXPECT_PIXEL checks use. A brush is made and deleted on
    // each call, so no brush outlives the fill.
    void Fill(const RECT& r, uint32_t rgb)
    {
        HBRUSH b = CreateSolidBrush(Rgb(rgb));
        FillRect(Dc, &r, b);
        DeleteObject(b);
    }
};

} // namespace

TEST_F(Gdi, ViewportOffsetAndClipLiveInTheSavedState)
{
    TCanvas c(40, 40);
    // The first save on a fresh DC returns level 1, which the numbered restore further down relies
    // on.
    const int level = SaveDC(c.Dc);
    EXPECT_EQ(level, 1);
    SetViewportOrgEx(c.Dc, 10, 10, nullptr);
    EXPECT_EQ(IntersectClipRect(c.Dc, 0, 0, 5, 5), SIMPLEREGION); // logical: device (10,10)-(15,15)
    c.Fill({0, 0, 20, 20}, 0xFF0000);
    // The clip spans device (10,10)-(15,15) with its right and bottom edges excluded, so 14 is
    // painted and 15 and 9 keep the black fill.
    EXPECT_PIXEL(c.Bmp, 10, 10, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 14, 14, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 15, 15, 0x000000, 0);
    EXPECT_PIXEL(c.Bmp, 9, 9, 0x000000, 0);
    RECT box;
    // GetClipBox answers in logical units, so the offset of 10 is taken back out.
    GetClipBox(c.Dc, &box);
    EXPECT_EQ(box, rtl::Rect(0, 0, 5, 5));

    // -1 pops the latest save, which holds the origin and the clip as they were before SaveDC.
    EXPECT_TRUE(RestoreDC(c.Dc, -1));
    POINT org;
    GetViewportOrgEx(c.Dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.Dc, probe), 0) << "no clip after the restore";
    DeleteObject(probe);
    // With the origin back at 0 and no clip, logical (25,25) is device (25,25), and it gets
    // painted.
    c.Fill({20, 20, 30, 30}, 0x00FF00);
    EXPECT_PIXEL(c.Bmp, 25, 25, 0x00FF00, 0);
    EXPECT_FALSE(RestoreDC(c.Dc, -1)) << "nothing left to restore";

    // Restoring to a level discards the later ones.
    SaveDC(c.Dc);
    SetViewportOrgEx(c.Dc, 1, 1, nullptr);
    SaveDC(c.Dc);
    SetViewportOrgEx(c.Dc, 2, 2, nullptr);
    // Level 1 was saved before the (1,1) move, so restoring to it gives (0,0), not (1,1). Level 2
    // is discarded with it, so the restore to 2 that follows fails.
    EXPECT_TRUE(RestoreDC(c.Dc, 1));
    GetViewportOrgEx(c.Dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    EXPECT_FALSE(RestoreDC(c.Dc, 2));
}

TEST_F(Gdi, ClipRegionsAreDeviceCoordinates)
{
    TCanvas c(30, 30);
    // A viewport offset of 5 in x makes device x = logical x + 5 for everything drawn below.
    SetViewportOrgEx(c.Dc, 5, 0, nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 10, 10);
    SelectClipRgn(c.Dc, rgn); // device (0,0)-(10,10): logical (-5,0)-(5,10)
    // The clip still applies after the region handle is deleted, so selecting it must not depend
    // on that handle staying alive.
    DeleteObject(rgn);
    c.Fill({-100, -100, 100, 100}, 0xFFFFFF);
    EXPECT_PIXEL(c.Bmp, 9, 9, 0xFFFFFF, 0);
    EXPECT_PIXEL(c.Bmp, 10, 9, 0x000000, 0);
    // ExcludeClipRect takes logical units, unlike the region selected above, so logical -5..0 cuts
    // device 0..5. Pixel 2 keeps the white and pixel 7 turns green.
    ExcludeClipRect(c.Dc, -5, 0, 0, 10); // device (0,0)-(5,10)
    c.Fill({-100, -100, 100, 100}, 0x00FF00);
    EXPECT_PIXEL(c.Bmp, 2, 2, 0xFFFFFF, 0);
    EXPECT_PIXEL(c.Bmp, 7, 2, 0x00FF00, 0);
    SelectClipRgn(c.Dc, nullptr);
    c.Fill({20, 20, 25, 25}, 0x0000FF); // logical 20 = device 25
    EXPECT_PIXEL(c.Bmp, 25, 22, 0x0000FF, 0);
}

TEST_F(Gdi, GdiDrawingIsOpaqueAndBitBltCopiesAlpha)
{
    TCanvas dst(10, 10, 0x00000000);
    // The canvas starts fully transparent. The filled pixel reads alpha FF, so brush drawing
    // writes opaque pixels.
    dst.Fill({0, 0, 5, 5}, 0x102030);
    EXPECT_EQ(dst.Bmp.Pixel(1, 1), 0xFF102030u);
    EXPECT_EQ(dst.Bmp.Pixel(6, 6), 0x00000000u);

    gr32::TBitmap32 srcBmp(4, 4);
    // 16 is 4*4. Every source pixel is half-transparent red except (3,3), which is all zero.
    std::fill(srcBmp.Bits(), srcBmp.Bits() + 16, 0x80FF0000u);
    srcBmp.SetPixel(3, 3, 0x00000000u);
    HDC src = CreateBitmap32DC(&srcBmp);
    EXPECT_TRUE(BitBlt(dst.Dc, 6, 6, 4, 4, src, 0, 0, SRCCOPY));
    // SRCCOPY carries the source alpha over unchanged, 0x80 here and 0 at (9,9), with no blending.
    EXPECT_EQ(dst.Bmp.Pixel(6, 6), 0x80FF0000u);
    EXPECT_EQ(dst.Bmp.Pixel(9, 9), 0x00000000u);
    // Reading past the source leaves the destination alone.
    EXPECT_TRUE(BitBlt(dst.Dc, 0, 0, 3, 3, src, 2, 2, SRCCOPY));
    // The source rectangle (2,2)-(5,5) reaches past the 4x4 source. Destination (0..1, 0..1) reads
    // source (2..3, 2..3); destination (2,2) would read source (4,4), which does not exist, so it
    // keeps the 0xFF102030 brush colour.
    EXPECT_EQ(dst.Bmp.Pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(dst.Bmp.Pixel(2, 2), 0xFF102030u);
    DeleteDC(src);
}

TEST_F(Gdi, StretchBltIsNearestAndMirrors)
{
    gr32::TBitmap32 srcBmp(2, 1);
    srcBmp.SetPixel(0, 0, 0xFFFF0000);
    srcBmp.SetPixel(1, 0, 0xFF0000FF);
    HDC src = CreateBitmap32DC(&srcBmp);
    TCanvas dst(8, 2);
    EXPECT_TRUE(StretchBlt(dst.Dc, 0, 0, 8, 1, src, 0, 0, 2, 1, SRCCOPY));
    // Nearest sampling of 2 source pixels over 8: the pixel centre (2x+1)*2/16 gives source 0 for
    // x < 4 and source 1 from x = 4.
    for (int x = 0; x < 8; ++x) EXPECT_PIXEL(dst.Bmp, x, 0, x < 4 ? 0xFF0000 : 0x0000FF, 0) << x;
    // A width of -8 starting at x = 8 covers destination 0..8 mirrored, so blue lands on the left
    // half.
    EXPECT_TRUE(StretchBlt(dst.Dc, 8, 1, -8, 1, src, 0, 0, 2, 1, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_PIXEL(dst.Bmp, x, 1, x < 4 ? 0x0000FF : 0xFF0000, 0) << x;
    DeleteDC(src);
}

TEST_F(Gdi, AlphaBlendUsesTheOneFormula)
{
    gr32::TBitmap32 srcBmp(2, 1);
    srcBmp.SetPixel(0, 0, 0x80FF0000); // half-transparent red
    srcBmp.SetPixel(1, 0, 0x000000FF); // fully transparent blue
    HDC src = CreateBitmap32DC(&srcBmp);
    TCanvas dst(4, 1, 0xFF0000FF);
    // AC_SRC_ALPHA weighs each pixel by its own alpha, with a constant weight of 255 on top.
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst.Dc, 0, 0, 2, 1, src, 0, 0, 2, 1, perPixel));
    EXPECT_EQ(dst.Bmp.Pixel(0, 0), gr32::BlendPixel(0x80FF0000, 0xFF0000FF, 255));
    EXPECT_EQ(dst.Bmp.Pixel(1, 0), 0xFF0000FFu) << "alpha 0 leaves the destination";
    // Without AC_SRC_ALPHA the source alpha is ignored: each source pixel is treated as opaque
    // (alpha forced to FF) and blended at a weight of 64. That is why the fully transparent blue
    // still counts as opaque blue at pixel 3.
    BLENDFUNCTION constant{AC_SRC_OVER, 0, 64, 0};
    EXPECT_TRUE(AlphaBlend(dst.Dc, 2, 0, 2, 1, src, 0, 0, 2, 1, constant));
    EXPECT_EQ(dst.Bmp.Pixel(2, 0), gr32::BlendWeighted(0xFFFF0000, 0xFF0000FF, 64));
    EXPECT_EQ(dst.Bmp.Pixel(3, 0), gr32::BlendWeighted(0xFF0000FF, 0xFF0000FF, 64));
    // A source rectangle past the source fails and draws nothing.
    const auto before = dst.Bmp.Pixel(0, 0);
    // A width of 3 reaches past the 2-pixel source, and a start of -1 lies before it. Both calls
    // fail without touching pixel (0,0).
    EXPECT_FALSE(AlphaBlend(dst.Dc, 0, 0, 3, 1, src, 0, 0, 3, 1, perPixel));
    EXPECT_FALSE(AlphaBlend(dst.Dc, 0, 0, 1, 1, src, -1, 0, 1, 1, perPixel));
    EXPECT_EQ(dst.Bmp.Pixel(0, 0), before);
    DeleteDC(src);
}

// The blits against a pixel-by-pixel model of what they do: every destination pixel
// inside the clip reads the source pixel its centre maps to, and is left alone where
// that pixel lies outside the source. Random rectangles reach past both surfaces,
// stretch, shrink and mirror, under a clip with a hole, also within one surface.
TEST_F(Gdi, BlitsMatchThePixelModel)
{
    // A fixed seed makes every run draw the same 400 rounds, so a failing round number reproduces.
    std::mt19937 rng(11);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto fillRandom = [&](gr32::TBitmap32& b) {
        // rng() yields full 32-bit values, so the alpha bytes are random as well.
        for (int i = 0; i < b.Width() * b.Height(); ++i) b.Bits()[i] = rng();
    };
    // Maps destination index i of n onto m source pixels through the pixel centre: floor((2i+1)*m
    // / 2n). For example n=8, m=2: i=3 gives 14/16 = 0 and i=4 gives 18/16 = 1. The 64-bit product
    // keeps large products from overflowing.
    const auto nearest = [](int i, int n, int m) { return int((2 * int64_t(i) + 1) * m / (2 * int64_t(n))); };
    // The index into this table is the kind used by the model's switch, cases 0 to 3.
    const DWORD rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT};
    for (int round = 0; round < 400; ++round) {
        TCanvas dst(37, 29);
        fillRandom(dst.Bmp);
        // Every fifth round blits within the destination's own surface.
        const bool same = round % 5 == 0;
        gr32::TBitmap32 own(pick(1, 40), pick(1, 30));
        fillRandom(own);
        HDC srcDc = same ? dst.Dc : CreateBitmap32DC(&own);
        const gr32::TBitmap32 src = same ? dst.Bmp : own; // what the blit must read
        const gr32::TBitmap32 before = dst.Bmp;

        // A clip with a hole, and a viewport offset.
        HRGN clip = CreateRectRgn(2, 1, 34, 27);
        const rtl::TRect holeRect = rtl::Rect(pick(5, 15), pick(5, 12), pick(16, 30), pick(13, 25));
        HRGN hole = CreateRectRgn(holeRect.Left, holeRect.Top, holeRect.Right, holeRect.Bottom);
        CombineRgn(clip, clip, hole, RGN_DIFF);
        SelectClipRgn(dst.Dc, clip);
        DeleteObject(clip);
        DeleteObject(hole);
        // The offset is set after the clip, which stays in device units and does not move with it.
        const int ox = pick(-3, 3), oy = pick(-3, 3);
        SetViewportOrgEx(dst.Dc, ox, oy, nullptr);

        // Only odd rounds stretch or mirror. Even rounds use the same extents on both sides.
        const bool stretch = round % 2 == 1;
        const int w = pick(1, 45) * (stretch && pick(0, 3) == 0 ? -1 : 1), h = pick(1, 35) * (stretch && pick(0, 3) == 0 ? -1 : 1);
        const int ws = stretch ? pick(1, 45) * (pick(0, 3) == 0 ? -1 : 1) : w;
        const int hs = stretch ? pick(1, 35) * (pick(0, 3) == 0 ? -1 : 1) : h;
        const int x = pick(-10, 30), y = pick(-10, 25), xs = pick(-10, 35), ys = pick(-10, 25);
        const int kind = pick(0, 5); // 0..3 raster operations, 4 per-pixel alpha, 5 constant alpha
        // The weight is 255 in about a third of the rounds, so the unweighted path is tried often.
        const uint8_t master = uint8_t(pick(0, 2) == 0 ? 255 : pick(0, 255));
        BOOL ok;
        if (kind < 4) ok = StretchBlt(dst.Dc, x, y, w, h, srcDc, xs, ys, ws, hs, rops[kind]);
        else ok = AlphaBlend(dst.Dc, x, y, w, h, srcDc, xs, ys, ws, hs,
                             BLENDFUNCTION{AC_SRC_OVER, 0, master, uint8_t(kind == 4 ? AC_SRC_ALPHA : 0)});

        // The model.
        gr32::TBitmap32 expect = before;
        // dr is the destination rectangle with its corners put in order, in logical units.
        const rtl::TRect dr = rtl::Rect(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
        // Within one surface the source goes through the same viewport offset.
        const int sox = same ? ox : 0, soy = same ? oy : 0;
        const rtl::TRect sr = rtl::Rect(std::min(xs, xs + ws) + sox, std::min(ys, ys + hs) + soy,
                                        std::max(xs, xs + ws) + sox, std::max(ys, ys + hs) + soy);
        // The source rectangle must lie wholly inside the source for AlphaBlend to draw. Raster
        // operations draw regardless and only skip the pixels that fall outside.
        const bool inside = sr.Left >= 0 && sr.Top >= 0 && sr.Right <= src.Width() && sr.Bottom <= src.Height();
        // AlphaBlend also refuses any negative extent, so mirroring never succeeds through it.
        const bool drawn = kind < 4 || (w >= 0 && h >= 0 && ws >= 0 && hs >= 0 && inside);
        EXPECT_EQ(ok != FALSE, drawn) << round;
        if (drawn)
            for (int j = 0; j < dr.Height(); ++j)
                for (int i = 0; i < dr.Width(); ++i) {
                    // Device pixel = logical pixel + viewport offset, which is the space the clip
                    // was set in.
                    const int px = dr.Left + i + ox, py = dr.Top + j + oy;
                    const bool clipped = px < 2 || py < 1 || px >= 34 || py >= 27 || rtl::PtInRect(holeRect, {px, py});
                    if (clipped) continue;
                    // The picture is mirrored only when exactly one of the two extents is
                    // negative; two negative extents cancel. For example w=-8, ws=2: i=0 reads
                    // mirrored index 7, and nearest(7,8,2) = 1.
                    const int ii = nearest((w < 0) != (ws < 0) ? dr.Width() - 1 - i : i, dr.Width(), sr.Width());
                    const int jj = nearest((h < 0) != (hs < 0) ? dr.Height() - 1 - j : j, dr.Height(), sr.Height());
                    const int sx = sr.Left + ii, sy = sr.Top + jj;
                    // A centre that maps outside the source leaves the destination pixel as it
                    // was.
                    if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
                    // d comes from before, not from expect, so each pixel is combined with its own
                    // value from before the blit.
                    const gr32::TColor32 s = src.Pixel(sx, sy), d = before.Pixel(px, py);
                    gr32::TColor32 r = 0;
                    switch (kind) {
                    case 0: r = s; break;
                    // The three combining raster operations force alpha to FF, while SRCCOPY keeps
                    // the source alpha. SRCINVERT XORs only the colour bytes.
                    case 1: r = s | d | 0xFF000000; break;
                    case 2: r = (s & d) | 0xFF000000; break;
                    case 3: r = ((s ^ d) & 0xFFFFFF) | 0xFF000000; break;
                    case 4: r = gr32::BlendPixel(s, d, master); break;
                    default: r = gr32::BlendWeighted(s | 0xFF000000, d, master); break;
                    }
                    expect.SetPixel(px, py, r);
                }
        // The whole 37x29 surface is compared, so a write outside the clip or the destination
        // rectangle is caught too.
        for (int py = 0; py < 29; ++py)
            for (int px = 0; px < 37; ++px)
                ASSERT_EQ(dst.Bmp.Pixel(px, py), expect.Pixel(px, py))
                    << "round " << round << " at " << px << "," << py << " kind " << kind;
        // When the source is the destination itself, srcDc is the canvas's DC, which the canvas
        // deletes.
        if (!same) DeleteDC(srcDc);
    }
}

TEST_F(Gdi, MemoryBitmapsAndDibSections)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(nullptr, 8, 4);
    // The DC's previous bitmap is kept so it can be selected back before bmp and dib are deleted.
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_TRUE(old);
    // Deleting a bitmap fails while any DC has it selected.
    EXPECT_FALSE(DeleteObject(bmp)) << "selected into a DC";
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    RECT r{0, 0, 8, 4};
    FillRect(mem, &r, b);
    EXPECT_EQ(GetPixel(mem, 7, 3), RGB(1, 2, 3));
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time.
    EXPECT_EQ(SelectObject(other, bmp), nullptr) << "one DC at a time";
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteDC(other);

    // A bottom-up DIB section: row 0 of the picture is the last row in memory.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
    // A positive height makes the DIB bottom-up. With 2x2 pixels at 32 bits, picture row 0 is
    // memory entries 2 and 3, and entries 0 and 1 are picture row 1.
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    SelectObject(mem, dib);
    RECT top{0, 0, 2, 1};
    FillRect(mem, &top, b);
    const auto* px = static_cast<const uint32_t*>(bits);
    // The brush colour RGB(1,2,3) is stored as 0xAARRGGBB with alpha FF. The untouched bottom row
    // stays 0.
    EXPECT_EQ(px[2], 0xFF010203u);
    EXPECT_EQ(px[0], 0u);
    bi.bmiHeader.biBitCount = 24;
    // Only 32-bit DIB sections are accepted here; 24 bits gives null.
    EXPECT_EQ(CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteObject(b);
    DeleteDC(mem);
    // Every object made in this test has been deleted by now, including the brush used for both
    // fills.
    EXPECT_EQ(GdiObjectCount(), 0u);
}

TEST_F(Gdi, RectangleAndLines)
{
    TCanvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(c.Dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.Dc, brush);
    // For the box (1,1)-(6,6) the pen draws the edge pixels 1 and 5 and the brush fills the
    // inside. Column and row 6 stay black because right and bottom are excluded.
    Rectangle(c.Dc, 1, 1, 6, 6);
    EXPECT_PIXEL(c.Bmp, 1, 1, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 5, 5, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 3, 3, 0x0000FF, 0);
    EXPECT_PIXEL(c.Bmp, 6, 6, 0x000000, 0);
    MoveToEx(c.Dc, 0, 8, nullptr);
    LineTo(c.Dc, 5, 8); // up to, not including, the end
    EXPECT_PIXEL(c.Bmp, 4, 8, 0xFF0000, 0);
    EXPECT_PIXEL(c.Bmp, 5, 8, 0x000000, 0);
    SelectObject(c.Dc, oldPen);
    SelectObject(c.Dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(Gdi, SystemColourBrushesFollowTheTable)
{
    TCanvas c(2, 1);
    RECT r{0, 0, 1, 1};
    // A system colour index + 1 passed as a brush handle fills with that colour from the table.
    FillRect(c.Dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
    const COLORREF highlight = static_cast<COLORREF>(gr32::DefaultSysColor(COLOR_HIGHLIGHT));
    // A COLORREF keeps red in its low byte, so it is rearranged here into the 0xRRGGBB form.
    EXPECT_PIXEL(c.Bmp, 0, 0, (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight), 0);
    const int idx = COLOR_BTNFACE;
    const COLORREF col = RGB(1, 2, 3);
    // After the table changes, the brush fetched for that index fills with the new colour.
    SetSysColors(1, &idx, &col);
    RECT r2{1, 0, 2, 1};
    FillRect(c.Dc, &r2, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_PIXEL(c.Bmp, 1, 0, 0x010203, 0);
}

// ---- Regions ---------------------------------------------------------------------

TEST_F(Gdi, RoundRectRegionCutsOnePixelPerCornerForTheFormsCall)
{
    constexpr int W = 30, H = 20;
    // Right and bottom are W+1 and H+1, yet the box is W by H: the region ends one pixel short of
    // both edges. With 4x4 corners, only the corner pixel itself is cut: (0,0) is out, while (1,0)
    // and (0,1) are in.
    HRGN r = CreateRoundRectRgn(0, 0, W + 1, H + 1, 4, 4);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box, rtl::Rect(0, 0, W, H));
    struct Case { int x, y; bool in; };
    const Case cases[] = {{0, 0, false},         {1, 0, true},          {0, 1, true},          {W - 1, 0, false},
                          {W - 2, 0, true},      {0, H - 1, false},     {W - 1, H - 1, false}, {W - 1, H - 2, true},
                          {W / 2, H / 2, true},  {W, 5, false},         {5, H, false}};
    for (const auto& c : cases) EXPECT_EQ(PtInRegion(r, c.x, c.y), c.in ? TRUE : FALSE) << c.x << "," << c.y;
    // Larger corners cut more, symmetrically.
    HRGN big = CreateRoundRectRgn(0, 0, 21, 21, 10, 10);
    EXPECT_FALSE(PtInRegion(big, 1, 0));
    EXPECT_FALSE(PtInRegion(big, 18, 0));
    EXPECT_FALSE(PtInRegion(big, 19, 1));
    EXPECT_TRUE(PtInRegion(big, 10, 0));
    DeleteObject(r);
    DeleteObject(big);
}

TEST_F(Gdi, CombineRegionModes)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // d starts empty and is overwritten by every case, so the cases do not depend on each other.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    struct Case { int mode; int type; POINT in; POINT out; };
    // AND leaves the single rectangle (5,5)-(10,10), so it is SIMPLEREGION. OR, XOR and DIFF leave
    // shapes that one rectangle cannot describe, so they are COMPLEXREGION. COPY copies a.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0}, {10, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.X, c.in.Y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.X, c.out.Y)) << c.mode;
    }
    // Destination may be a source; an empty result is NULLREGION.
    EXPECT_EQ(CombineRgn(a, a, a, RGN_DIFF), NULLREGION);
    // A null second source makes RGN_AND fail with RGN_ERROR.
    EXPECT_EQ(CombineRgn(d, b, nullptr, RGN_AND), RGN_ERROR);
    // Regions covering the same pixels compare equal however they were built.
    HRGN p = CreateRectRgn(0, 0, 10, 5);
    HRGN q = CreateRectRgn(0, 5, 10, 10);
    CombineRgn(p, p, q, RGN_OR);
    HRGN whole = CreateRectRgn(0, 0, 10, 10);
    // Two halves joined by OR cover the same pixels as one 10x10 rectangle, so EqualRgn reports
    // them equal.
    EXPECT_TRUE(EqualRgn(p, whole));
    // The offset moves the region to (3,4)-(13,14).
    EXPECT_EQ(OffsetRgn(whole, 3, 4), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(whole, 12, 13));
    EXPECT_FALSE(PtInRegion(whole, 2, 3));
    for (HRGN h : {a, b, d, p, q, whole}) DeleteObject(h);
    // Once deleted, a handle answers false for any point.
    EXPECT_FALSE(PtInRegion(a, 0, 0)) << "a deleted handle";
}
