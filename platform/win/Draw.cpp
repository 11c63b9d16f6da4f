// Drawing onto DCs: fills, lines, pixels and the blits.
#include "platform/gr32/BlendRow.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace win {

using namespace detail;
using gr32::TColor32;

namespace detail {

// Looks up the DC and resolves its target pixels and clip. DX and DY then turn a logical point
// into a surface point: target origin plus viewport origin minus window origin. For example,
// origin (10, 0), viewport (5, 5) and window origin (2, 0) give DX = 13 and DY = 5. It returns
// false for an unknown handle or an unresolvable target, and callers must not touch T after that.
bool TDrawCall::Begin(HDC hdc)
{
    Dc = FindDC(hdc);
    if (!Dc || !ResolveTarget(*Dc, T)) return false;
    DX = T.Origin.X + Dc->S.ViewportOrg.X - Dc->S.WindowOrg.X;
    DY = T.Origin.Y + Dc->S.ViewportOrg.Y - Dc->S.WindowOrg.Y;
    return true;
}

// Sets every pixel of surfaceRect that falls inside one of the clip's rectangles and leaves the
// rest untouched. Each clip rectangle is handled on its own, one row at a time.
void TDrawCall::Fill(const TRect& surfaceRect, TColor32 c)
{
    TRect part;
    for (const TRect& clip : T.Clip.Rects())
        if (rtl::IntersectRect(part, clip, surfaceRect))
            for (int y = part.Top; y < part.Bottom; ++y) std::fill(T.Px.Row(y) + part.Left, T.Px.Row(y) + part.Right, c);
}

} // namespace detail

namespace {

// Adds row-span iteration and single-pixel plotting to TDrawCall, both limited by the resolved
// clip.
struct TPen : TDrawCall {
    // Calls f(y, left, right) with a half-open span for each row of surfaceRect inside each clip
    // rectangle, so f decides what to write.
    template <class F>
    void ForEachPixelRow(const TRect& surfaceRect, F&& f)
    {
        TRect part;
        for (const TRect& c : T.Clip.Rects())
            if (rtl::IntersectRect(part, c, surfaceRect))
                for (int y = part.Top; y < part.Bottom; ++y) f(y, part.Left, part.Right);
    }
    // A point outside the clip is dropped silently, which lets line drawing run off the surface
    // without bounds checks.
    void Plot(int sx, int sy, TColor32 c)
    {
        if (T.Clip.Contains(sx, sy)) T.Px.Row(sy)[sx] = c;
    }
};

// Fills null and width and returns the pen colour. A missing pen counts as null with width 1 and
// colour 0. A DC pen takes the DC's pen colour instead of its own.
COLORREF PenColor(TDC& dc, bool& null, int& width)
{
    TGdiObj* p = FindObj(dc.S.Pen, OBJ_PEN);
    null = !p || p->Null;
    width = p ? p->PenWidth : 1;
    if (!p) return 0;
    return p->DCColor ? dc.S.DCPenColor : p->Color;
}

// Turns an origin plus a signed extent into an ordered rectangle. For example, x = 10 and w = -4
// give left 6 and right 10.
TRect Normalized(int x, int y, int w, int h)
{
    return rtl::Rect(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
}

} // namespace

// Returns 0 only for a null rect or an unusable DC. A null brush draws nothing but still returns
// 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    TPen p;
    if (!rect || !p.Begin(hdc)) return 0;
    bool null = false;
    const COLORREF c = BrushColor(*p.Dc, brush, null);
    if (null) return 1;
    p.Fill(p.ToSurface(*rect), ToColor32(c));
    return 1;
}

// Draws four one-pixel strips along the inside of the edges. They overlap at the corners, which is
// harmless because all four use one colour.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    TPen p;
    if (!rect || !p.Begin(hdc)) return 0;
    bool null = false;
    const TColor32 c = ToColor32(BrushColor(*p.Dc, brush, null));
    if (null || rtl::IsRectEmpty(*rect)) return 1;
    const TRect r = p.ToSurface(*rect);
    p.Fill({r.Left, r.Top, r.Right, r.Top + 1}, c);
    p.Fill({r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
    p.Fill({r.Left, r.Top, r.Left + 1, r.Bottom}, c);
    p.Fill({r.Right - 1, r.Top, r.Right, r.Bottom}, c);
    return 1;
}

// Each rectangle of the region is in logical coordinates and is mapped to the surface on its own.
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush)
{
    TPen p;
    TGdiObj* o = FindObj(rgn, OBJ_REGION);
    if (!o || !p.Begin(hdc)) return FALSE;
    bool null = false;
    const TColor32 c = ToColor32(BrushColor(*p.Dc, brush, null));
    if (null) return TRUE;
    for (const TRect& r : o->Rgn.Rects()) p.Fill(p.ToSurface(r), c);
    return TRUE;
}

// Handles only PATCOPY, BLACKNESS, WHITENESS and DSTINVERT; any other rop returns FALSE without
// drawing. PATCOPY uses the brush selected in the DC.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    TPen p;
    if (!p.Begin(hdc)) return FALSE;
    const TRect r = p.ToSurface(Normalized(x, y, width, height));
    switch (rop) {
    case PATCOPY: {
        bool null = false;
        const COLORREF c = BrushColor(*p.Dc, static_cast<HBRUSH>(p.Dc->S.Brush), null);
        if (!null) p.Fill(r, ToColor32(c));
        return TRUE;
    }
    // Both constants are fully opaque, so the alpha byte is set as well as the colour.
    case BLACKNESS: p.Fill(r, 0xFF000000); return TRUE;
    case WHITENESS: p.Fill(r, 0xFFFFFFFF); return TRUE;
    // Flips the RGB bits and forces alpha opaque. For example, 0xFF102030 becomes 0xFFEFDFCF.
    case DSTINVERT:
        p.ForEachPixelRow(r, [&](int yy, int l, int rr) {
            for (TColor32* q = p.T.Px.Row(yy) + l; q != p.T.Px.Row(yy) + rr; ++q) *q = (~*q & 0x00FFFFFF) | 0xFF000000;
        });
        return TRUE;
    default: return FALSE;
    }
}

// Draws the outline in the pen width inside the bounds and fills what is left with the brush.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    TPen p;
    if (!p.Begin(hdc)) return FALSE;
    const TRect r = p.ToSurface(Normalized(left, top, right - left, bottom - top));
    bool nullPen = false, nullBrush = false;
    int width = 1;
    const TColor32 pc = ToColor32(PenColor(*p.Dc, nullPen, width));
    const COLORREF bc = BrushColor(*p.Dc, static_cast<HBRUSH>(p.Dc->S.Brush), nullBrush);
    // With no pen, the brush covers the rectangle minus its right column and bottom row.
    if (nullPen) {
        if (!nullBrush) p.Fill({r.Left, r.Top, r.Right - 1, r.Bottom - 1}, ToColor32(bc));
        return TRUE;
    }
    // Keeps the band width at least 1, so the edge strips are never empty.
    const int w = std::max(1, width);
    // The interior is inset by the pen width on every side. For example, r from 0 to 10 with w = 3
    // fills 3..7, and the top band covers rows 0..3.
    if (!nullBrush) p.Fill({r.Left + w, r.Top + w, r.Right - w, r.Bottom - w}, ToColor32(bc));
    // The min and max clamps keep each band inside r when w exceeds half the rectangle.
    p.Fill({r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + w)}, pc);
    p.Fill({r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom}, pc);
    p.Fill({r.Left, r.Top, std::min(r.Right, r.Left + w), r.Bottom}, pc);
    p.Fill({std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom}, pc);
    return TRUE;
}

// Only records a logical point; nothing is drawn.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->S.CurPos;
    dc->S.CurPos = {x, y};
    return TRUE;
}

// Draws from the current position to (x, y), with Bresenham's error term over surface coordinates.
BOOL LineTo(HDC hdc, int x, int y)
{
    TPen p;
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->S.CurPos;
    // The position moves before the target is checked, so it advances even when nothing can be
    // drawn, and TRUE is still returned.
    dc->S.CurPos = {x, y};
    if (!p.Begin(hdc)) return TRUE;
    bool nullPen = false;
    int width = 1;
    const TColor32 c = ToColor32(PenColor(*p.Dc, nullPen, width));
    if (nullPen) return TRUE;
    int x0 = from.X + p.DX, y0 = from.Y + p.DY;
    const int x1 = x + p.DX, y1 = y + p.DY;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Wide pens stamp a square of side width, offset by half. Width 3 gives half 1 and covers x0-1
    // up to x0+2; width 4 also gives half 1.
    const int half = (width - 1) / 2;
    // The end point is never drawn. For example, from (0,0) to (3,1) the loop plots (0,0), (1,0)
    // and (2,1), then stops at (3,1).
    while (x0 != x1 || y0 != y1) {
        if (width <= 1) p.Plot(x0, y0, c);
        else p.Fill({x0 - half, y0 - half, x0 - half + width, y0 - half + width}, c);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    return TRUE;
}

// Returns the colour with its high byte cleared, or CLR_INVALID when the point lies outside the
// clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    TPen p;
    if (!p.Begin(hdc)) return CLR_INVALID;
    const int sx = x + p.DX, sy = y + p.DY;
    if (!p.T.Clip.Contains(sx, sy)) return CLR_INVALID;
    p.T.Px.Row(sy)[sx] = ToColor32(color);
    return color & 0xFFFFFF;
}

// Drops the alpha byte and repacks the channels into a COLORREF.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    TPen p;
    if (!p.Begin(hdc)) return CLR_INVALID;
    const int sx = x + p.DX, sy = y + p.DY;
    if (!p.T.Clip.Contains(sx, sy)) return CLR_INVALID;
    const TColor32 c = p.T.Px.Row(sy)[sx];
    return RGB(gr32::RedComponent(c), gr32::GreenComponent(c), gr32::BlueComponent(c));
}

// ---- Blits -----------------------------------------------------------------------

namespace {

// Tells whether the memory of two pixel buffers may intersect. Taking min and max of the first and
// last rows handles negative strides, and std::less gives a total order even for pointers into
// unrelated buffers.
bool Overlaps(const TPixels& a, const TPixels& b)
{
    const auto span = [](const TPixels& p, const TColor32*& lo, const TColor32*& hi) {
        const TColor32* first = p.Row(0);
        const TColor32* last = p.Row(p.Height - 1);
        lo = std::min(first, last);
        // hi is one past the end of whichever row lies last in memory.
        hi = std::max(first, last) + p.Width;
    };
    const TColor32 *alo, *ahi, *blo, *bhi;
    span(a, alo, ahi);
    span(b, blo, bhi);
    return std::less<const TColor32*>()(alo, bhi) && std::less<const TColor32*>()(blo, ahi);
}

// The source pixels a blit reads: read in place from another surface, or from a copy
// of the part it reads when the blit stays within one surface, so that it reads what
// was there before it started.
struct TSource {
    TRect Area;   // the source rectangle, in source surface coordinates
    TRect Bounds; // the source surface
    // Base, Stride and BaseAt together define At: Base holds the pixel of point BaseAt, and Stride
    // steps one row.
    const TColor32* Base = nullptr;
    ptrdiff_t Stride = 0;
    TPoint BaseAt; // the surface point Base holds
    std::vector<TColor32> Copy;

    // Computes Area in source surface coordinates, the same way as TDrawCall::Begin. When Area
    // misses the surface it returns true with Base null. That is harmless, because Blit's Valid
    // then narrows to no pixels before At is ever called.
    bool Load(HDC src, int x, int y, int w, int h, const TPixels& target)
    {
        TDC* dc = FindDC(src);
        TPixels px;
        TPoint origin;
        if (!dc || !SourcePixels(*dc, px, origin)) return false;
        Area = rtl::Bounds(x + origin.X + dc->S.ViewportOrg.X - dc->S.WindowOrg.X,
                           y + origin.Y + dc->S.ViewportOrg.Y - dc->S.WindowOrg.Y, w, h);
        Bounds = rtl::Rect(0, 0, px.Width, px.Height);
        TRect in;
        if (!rtl::IntersectRect(in, Area, Bounds)) return true;
        // Different memory, so the source is read in place with the surface's own stride.
        if (!Overlaps(px, target)) {
            Base = px.Bits;
            Stride = px.Stride;
            BaseAt = {0, 0};
            return true;
        }
        // Same memory: only the part of Area on the surface is copied. BaseAt is set to that
        // part's top-left corner, so At keeps taking surface points.
        Copy.resize(static_cast<size_t>(in.Width()) * in.Height());
        for (int sy = in.Top; sy < in.Bottom; ++sy)
            std::copy(px.Row(sy) + in.Left, px.Row(sy) + in.Right, Copy.data() + static_cast<size_t>(sy - in.Top) * in.Width());
        Base = Copy.data();
        Stride = in.Width();
        BaseAt = {in.Left, in.Top};
        return true;
    }
    // True only when all of Area lies on the source surface. AlphaBlend requires this.
    bool Inside() const
    {
        TRect in;
        return rtl::IntersectRect(in, Area, Bounds) && in == Area;
    }
    // The source pixel at surface point (sx, sy), which must lie in Area and Bounds.
    const TColor32* At(int sx, int sy) const { return Base + ((sy - BaseAt.Y) * Stride + (sx - BaseAt.X)); }
};

// The four rops that combine source pixels; the other known rops ignore the source DC.
bool RopNeedsSource(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

bool KnownRop(DWORD rop)
{
    return RopNeedsSource(rop) || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT;
}

// Nearest neighbour: destination index i of n maps to source index of m by centres.
int Nearest(int i, int n, int m)
{
    // Maps pixel centres, (2i+1)·m / 2n, using 64-bit maths so large sizes don't overflow. For
    // example, n = 4 and m = 2 map 0,1,2,3 to 0,0,1,1, and n = 2 and m = 4 map 0,1 to 1,3.
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * m / (2 * static_cast<int64_t>(n)));
}

// One axis of a blit: destination index i (0 .. n) reads source index Map(i) (0 .. m).
struct TAxis {
    // N is the destination count and M the source count. Flip mirrors the destination index before
    // mapping.
    int N, M;
    bool Flip;
    int Map(int i) const
    {
        // Equal sizes skip the division and give the identity or the mirror.
        if (N == M) return Flip ? N - 1 - i : i;
        return Nearest(Flip ? N - 1 - i : i, N, M);
    }
    // The destination indices in [lo, hi) whose source index lies in [slo, shi): one
    // run, as the map is monotonic.
    void Valid(int lo, int hi, int slo, int shi, int& first, int& last) const
    {
        // Trims indices from both ends until each end maps into [slo, shi). The cost is linear in
        // the number trimmed.
        first = lo;
        last = hi;
        while (first < last && (Map(first) < slo || Map(first) >= shi)) ++first;
        while (last > first && (Map(last - 1) < slo || Map(last - 1) >= shi)) --last;
    }
};

// Puts a row of n source pixels (nullptr when the operation reads none) onto the
// destination row d.
template <class RowOp>
BOOL Blit(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, bool needSource,
          bool requireInside, RowOp&& put)
{
    // Fails only when the destination DC is unusable. An empty destination returns TRUE before the
    // source is looked at.
    TPen p;
    if (!p.Begin(dst)) return FALSE;
    const TRect dr = Normalized(x, y, w, h);
    const TRect sr = Normalized(xs, ys, ws, hs);
    if (rtl::IsRectEmpty(dr)) return TRUE;
    TSource s;
    if (needSource) {
        // The source is loaded before the empty-source test, so a bad source DC still returns
        // FALSE.
        if (!s.Load(src, sr.Left, sr.Top, sr.Width(), sr.Height(), p.T.Px)) return FALSE;
        if (requireInside && !s.Inside()) return FALSE;
        if (rtl::IsRectEmpty(sr)) return TRUE;
    }
    const TRect target = p.ToSurface(dr);
    // Limits the work to the clip's bounding box over the target. ForEachPixelRow then applies the
    // exact clip rectangles.
    TRect reach = p.T.Clip.Bounds();
    if (!rtl::IntersectRect(reach, reach, target)) return TRUE;
    if (!needSource) {
        // Operations without a source get a null source pointer.
        p.ForEachPixelRow(reach, [&](int sy, int l, int r) { put(nullptr, p.T.Px.Row(sy) + l, r - l); });
        return TRUE;
    }
    // Mirrors when exactly one of the signed widths is negative. For example, w = -10 with ws = 10
    // flips, while -10 with -10 does not.
    const TAxis ax{dr.Width(), sr.Width(), (w < 0) != (ws < 0)};
    const TAxis ay{dr.Height(), sr.Height(), (h < 0) != (hs < 0)};
    // Only destination pixels whose source pixel exists are drawn: narrow the reach
    // to them first, so no pixel needs a check of its own.
    int x0, x1, y0, y1;
    // Destination indices are relative to target, and the source surface bounds are turned into
    // indices relative to Area.
    ax.Valid(reach.Left - target.Left, reach.Right - target.Left, s.Bounds.Left - s.Area.Left,
             s.Bounds.Right - s.Area.Left, x0, x1);
    ay.Valid(reach.Top - target.Top, reach.Bottom - target.Top, s.Bounds.Top - s.Area.Top,
             s.Bounds.Bottom - s.Area.Top, y0, y1);
    if (x0 >= x1 || y0 >= y1) return TRUE;
    reach = rtl::Rect(target.Left + x0, target.Top + y0, target.Left + x1, target.Top + y1);
    // The map is the identity here, so destination column l reads source column Area.Left + (l -
    // target.Left).
    if (ax.N == ax.M && !ax.Flip) {
        // Unstretched and unflipped across: whole source runs go straight to the row.
        p.ForEachPixelRow(reach, [&](int sy, int l, int r) {
            const TColor32* from = s.At(s.Area.Left + (l - target.Left), s.Area.Top + ay.Map(sy - target.Top));
            put(from, p.T.Px.Row(sy) + l, r - l);
        });
        return TRUE;
    }
    // Source columns as offsets from the leftmost one read, mapped once per blit.
    const int left = s.Area.Left + std::min(ax.Map(x0), ax.Map(x1 - 1));
    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int i = x0; i < x1; ++i) columns[static_cast<size_t>(i - x0)] = s.Area.Left + ax.Map(i) - left;
    // Sized to the full reach width. Every span lies inside reach, so r - l never exceeds it and
    // col starts at l - reach.Left.
    std::vector<TColor32> row(columns.size());
    p.ForEachPixelRow(reach, [&](int sy, int l, int r) {
        const TColor32* from = s.At(left, s.Area.Top + ay.Map(sy - target.Top));
        const int* col = columns.data() + (l - reach.Left);
        for (int i = 0; i < r - l; ++i) row[static_cast<size_t>(i)] = from[col[i]];
        put(row.data(), p.T.Px.Row(sy) + l, r - l);
    });
    return TRUE;
}

// A raster operation on a row: n pixels of source s (unused by the operations that
// read none) onto d.
void ApplyRop(DWORD rop, const TColor32* s, TColor32* d, int n, TColor32 pattern)
{
    // The bitwise rops force alpha opaque, while SRCCOPY keeps the source alpha.
    switch (rop) {
    case SRCCOPY: std::copy(s, s + n, d); return;
    case SRCPAINT: for (int i = 0; i < n; ++i) d[i] = s[i] | d[i] | 0xFF000000; return;
    case SRCAND: for (int i = 0; i < n; ++i) d[i] = (s[i] & d[i]) | 0xFF000000; return;
    case SRCINVERT: for (int i = 0; i < n; ++i) d[i] = ((s[i] ^ d[i]) & 0x00FFFFFF) | 0xFF000000; return;
    case DSTINVERT: for (int i = 0; i < n; ++i) d[i] = (~d[i] & 0x00FFFFFF) | 0xFF000000; return;
    case PATCOPY: std::fill(d, d + n, pattern); return;
    case BLACKNESS: std::fill(d, d + n, 0xFF000000); return;
    // StretchBlt filters rops through KnownRop, so WHITENESS is the only rop that reaches this
    // default.
    default: std::fill(d, d + n, 0xFFFFFFFF); return;
    }
}

// Reads the brush selected in the destination DC. A missing DC gives white.
TColor32 Pattern(TDC* dc)
{
    bool null = false;
    return dc ? ToColor32(BrushColor(*dc, static_cast<HBRUSH>(dc->S.Brush), null)) : 0xFFFFFFFF;
}

} // namespace

// A non-positive size draws nothing and returns TRUE, so BitBlt never mirrors. The source size
// equals the destination size, so nothing is stretched.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    if (width <= 0 || height <= 0) return TRUE;
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

// Rejects unknown rops before any lookup. The pattern is read once and reused for every row.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop)
{
    if (!KnownRop(rop)) return FALSE;
    const TColor32 pattern = Pattern(FindDC(dst));
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, RopNeedsSource(rop), false,
                [&](const TColor32* s, TColor32* d, int n) { ApplyRop(rop, s, d, n, pattern); });
}

// Negative sizes and any blend op other than AC_SRC_OVER are refused, so there is no mirroring.
// Because requireInside is true, a source rect reaching past the source surface fails with
// ERROR_INVALID_PARAMETER.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend)
{
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // SourceConstantAlpha is the weight applied to the whole blit.
    const uint32_t master = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Scratch row reused across all rows of the blit.
    std::vector<TColor32> opaque;
    const BOOL ok = Blit(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, true, true,
                         [&](const TColor32* s, TColor32* d, int n) {
                             if (perPixel) return gr32::BlendLine(s, d, n, master);
                             // Without per-pixel alpha the source counts as opaque, which
                             // leaves the master alpha as the weight.
                             opaque.resize(static_cast<size_t>(n));
                             for (int i = 0; i < n; ++i) opaque[static_cast<size_t>(i)] = s[i] | 0xFF000000;
                             gr32::BlendLine(opaque.data(), d, n, master);
                         });
    if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
    return ok;
}

// ---- Text state ------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    // Stores only the low 24 bits and returns the previous colour, or CLR_INVALID for an unknown
    // DC.
    TDC* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->S.TextColor;
    dc->S.TextColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC hdc)
{
    TDC* dc = FindDC(hdc);
    return dc ? dc->S.TextColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->S.BkColor;
    dc->S.BkColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC hdc)
{
    TDC* dc = FindDC(hdc);
    return dc ? dc->S.BkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode)
{
    TDC* dc = FindDC(hdc);
    // Accepts only TRANSPARENT and OPAQUE; any other mode leaves the state unchanged and returns
    // 0.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->S.BkMode;
    dc->S.BkMode = mode;
    return old;
}

int GetBkMode(HDC hdc)
{
    TDC* dc = FindDC(hdc);
    return dc ? dc->S.BkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // The alignment is stored without checks. 0xFFFFFFFF signals an unknown DC.
    TDC* dc = FindDC(hdc);
    if (!dc) return 0xFFFFFFFF;
    const UINT old = dc->S.TextAlign;
    dc->S.TextAlign = align;
    return old;
}

UINT GetTextAlign(HDC hdc)
{
    TDC* dc = FindDC(hdc);
    return dc ? dc->S.TextAlign : 0xFFFFFFFF;
}

} // namespace win
