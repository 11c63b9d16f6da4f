// Drawing onto DCs: fills, lines, pixels and the blits.
#include "platform/gr32/Blend.h"
#include "platform/win/Internal.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cstdlib>

namespace win {

using namespace detail;
using gr32::TColor32;

namespace detail {

bool TDrawCall::Begin(HDC hdc)
{
    Dc = FindDC(hdc);
    if (!Dc || !ResolveTarget(*Dc, T)) return false;
    DX = T.Origin.X + Dc->S.ViewportOrg.X - Dc->S.WindowOrg.X;
    DY = T.Origin.Y + Dc->S.ViewportOrg.Y - Dc->S.WindowOrg.Y;
    return true;
}

void TDrawCall::Fill(const TRect& surfaceRect, TColor32 c)
{
    TRect part;
    for (const TRect& clip : T.Clip.Rects())
        if (rtl::IntersectRect(part, clip, surfaceRect))
            for (int y = part.Top; y < part.Bottom; ++y) std::fill(T.Px.Row(y) + part.Left, T.Px.Row(y) + part.Right, c);
}

} // namespace detail

namespace {

struct TPen : TDrawCall {
    template <class F>
    void ForEachPixelRow(const TRect& surfaceRect, F&& f)
    {
        TRect part;
        for (const TRect& c : T.Clip.Rects())
            if (rtl::IntersectRect(part, c, surfaceRect))
                for (int y = part.Top; y < part.Bottom; ++y) f(y, part.Left, part.Right);
    }
    void Plot(int sx, int sy, TColor32 c)
    {
        if (T.Clip.Contains(sx, sy)) T.Px.Row(sy)[sx] = c;
    }
};

COLORREF PenColor(TDC& dc, bool& null, int& width)
{
    TGdiObj* p = FindObj(dc.S.Pen, OBJ_PEN);
    null = !p || p->Null;
    width = p ? p->PenWidth : 1;
    if (!p) return 0;
    return p->DCColor ? dc.S.DCPenColor : p->Color;
}

TRect Normalized(int x, int y, int w, int h)
{
    return rtl::Rect(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
}

} // namespace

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
    case BLACKNESS: p.Fill(r, 0xFF000000); return TRUE;
    case WHITENESS: p.Fill(r, 0xFFFFFFFF); return TRUE;
    case DSTINVERT:
        p.ForEachPixelRow(r, [&](int yy, int l, int rr) {
            for (TColor32* q = p.T.Px.Row(yy) + l; q != p.T.Px.Row(yy) + rr; ++q) *q = (~*q & 0x00FFFFFF) | 0xFF000000;
        });
        return TRUE;
    default: return FALSE;
    }
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    TPen p;
    if (!p.Begin(hdc)) return FALSE;
    const TRect r = p.ToSurface(Normalized(left, top, right - left, bottom - top));
    bool nullPen = false, nullBrush = false;
    int width = 1;
    const TColor32 pc = ToColor32(PenColor(*p.Dc, nullPen, width));
    const COLORREF bc = BrushColor(*p.Dc, static_cast<HBRUSH>(p.Dc->S.Brush), nullBrush);
    if (nullPen) {
        if (!nullBrush) p.Fill({r.Left, r.Top, r.Right - 1, r.Bottom - 1}, ToColor32(bc));
        return TRUE;
    }
    const int w = std::max(1, width);
    if (!nullBrush) p.Fill({r.Left + w, r.Top + w, r.Right - w, r.Bottom - w}, ToColor32(bc));
    p.Fill({r.Left, r.Top, r.Right, std::min(r.Bottom, r.Top + w)}, pc);
    p.Fill({r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom}, pc);
    p.Fill({r.Left, r.Top, std::min(r.Right, r.Left + w), r.Bottom}, pc);
    p.Fill({std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom}, pc);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->S.CurPos;
    dc->S.CurPos = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    TPen p;
    TDC* dc = FindDC(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->S.CurPos;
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
    const int half = (width - 1) / 2;
    while (x0 != x1 || y0 != y1) {
        if (width <= 1) p.Plot(x0, y0, c);
        else p.Fill({x0 - half, y0 - half, x0 - half + width, y0 - half + width}, c);
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    TPen p;
    if (!p.Begin(hdc)) return CLR_INVALID;
    const int sx = x + p.DX, sy = y + p.DY;
    if (!p.T.Clip.Contains(sx, sy)) return CLR_INVALID;
    p.T.Px.Row(sy)[sx] = ToColor32(color);
    return color & 0xFFFFFF;
}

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

// The source pixels a blit reads, copied first so that a blit within one surface
// reads what was there before it started.
struct TSource {
    std::vector<TColor32> Pixels;
    int Width = 0;
    int Height = 0;
    TRect Area; // source surface coordinates of Pixels' (0, 0)
    TRect Bounds;

    bool Load(HDC src, int x, int y, int w, int h)
    {
        TDC* dc = FindDC(src);
        TPixels px;
        TPoint origin;
        if (!dc || !SourcePixels(*dc, px, origin)) return false;
        Area = rtl::Bounds(x + origin.X + dc->S.ViewportOrg.X - dc->S.WindowOrg.X,
                           y + origin.Y + dc->S.ViewportOrg.Y - dc->S.WindowOrg.Y, w, h);
        Bounds = rtl::Rect(0, 0, px.Width, px.Height);
        Width = w;
        Height = h;
        Pixels.assign(static_cast<size_t>(w) * h, 0);
        Valid.assign(static_cast<size_t>(w) * h, 0);
        TRect in;
        if (!rtl::IntersectRect(in, Area, Bounds)) return true;
        for (int sy = in.Top; sy < in.Bottom; ++sy)
            for (int sx = in.Left; sx < in.Right; ++sx) {
                const size_t i = static_cast<size_t>(sy - Area.Top) * w + (sx - Area.Left);
                Pixels[i] = px.Row(sy)[sx];
                Valid[i] = 1;
            }
        return true;
    }
    bool Inside() const
    {
        TRect in;
        return rtl::IntersectRect(in, Area, Bounds) && in == Area;
    }
    bool Has(int i, int j) const { return Valid[static_cast<size_t>(j) * Width + i] != 0; }
    TColor32 At(int i, int j) const { return Pixels[static_cast<size_t>(j) * Width + i]; }

    std::vector<uint8_t> Valid;
};

bool RopNeedsSource(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

bool KnownRop(DWORD rop)
{
    return RopNeedsSource(rop) || rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT;
}

TColor32 ApplyRop(DWORD rop, TColor32 s, TColor32 d, TColor32 pattern)
{
    switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return (s | d) | 0xFF000000;
    case SRCAND: return (s & d) | 0xFF000000;
    case SRCINVERT: return ((s ^ d) & 0x00FFFFFF) | 0xFF000000;
    case DSTINVERT: return (~d & 0x00FFFFFF) | 0xFF000000;
    case PATCOPY: return pattern;
    case BLACKNESS: return 0xFF000000;
    default: return 0xFFFFFFFF;
    }
}

// Nearest neighbour: destination index i of n maps to source index of m by centres.
int Nearest(int i, int n, int m)
{
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * m / (2 * static_cast<int64_t>(n)));
}

template <class F>
BOOL Blit(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, bool needSource,
          bool requireInside, F&& put)
{
    TPen p;
    if (!p.Begin(dst)) return FALSE;
    const TRect dr = Normalized(x, y, w, h);
    const TRect sr = Normalized(xs, ys, ws, hs);
    if (rtl::IsRectEmpty(dr)) return TRUE;
    TSource s;
    if (needSource) {
        if (!s.Load(src, sr.Left, sr.Top, sr.Width(), sr.Height())) return FALSE;
        if (requireInside && !s.Inside()) return FALSE;
        if (rtl::IsRectEmpty(sr)) return TRUE;
    }
    const bool flipX = (w < 0) != (ws < 0), flipY = (h < 0) != (hs < 0);
    const TRect target = p.ToSurface(dr);
    p.ForEachPixelRow(target, [&](int sy, int l, int r) {
        const int j = sy - target.Top;
        const int jj = needSource ? Nearest(flipY ? dr.Height() - 1 - j : j, dr.Height(), sr.Height()) : 0;
        TColor32* row = p.T.Px.Row(sy);
        for (int sx = l; sx < r; ++sx) {
            const int i = sx - target.Left;
            if (needSource) {
                const int ii = Nearest(flipX ? dr.Width() - 1 - i : i, dr.Width(), sr.Width());
                if (!s.Has(ii, jj)) continue;
                row[sx] = put(s.At(ii, jj), row[sx]);
            } else {
                row[sx] = put(0, row[sx]);
            }
        }
    });
    return TRUE;
}

TColor32 Pattern(TDC* dc)
{
    bool null = false;
    return dc ? ToColor32(BrushColor(*dc, static_cast<HBRUSH>(dc->S.Brush), null)) : 0xFFFFFFFF;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    if (width <= 0 || height <= 0) return TRUE;
    return StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop)
{
    if (!KnownRop(rop)) return FALSE;
    const TColor32 pattern = Pattern(FindDC(dst));
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, RopNeedsSource(rop), false,
                [&](TColor32 s, TColor32 d) { return ApplyRop(rop, s, d, pattern); });
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend)
{
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint32_t master = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const BOOL ok = Blit(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, true, true,
                         [&](TColor32 s, TColor32 d) {
                             return perPixel ? gr32::BlendPixel(s, d, master)
                                             : gr32::BlendWeighted(s | 0xFF000000, d, master);
                         });
    if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
    return ok;
}

// ---- Text state ------------------------------------------------------------------

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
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
