#include "core/uKelPictureDraw.h"

#include "core/uKelComm.h"
#include "platform/gr32/Transforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kelskin {

using gr32::TBitmap32;
using gr32::TColor32;
using rtl::TRect;

void DrawAutoStretch(const TKelSkinImage& Image, TBitmap32& Dest, bool Opaque)
{
    const int w = Image.Width(), h = Image.Height();
    const int a = std::max(w / 3, 1), t = std::max(h / 3, 1);
    TRect inner{a, t, 2 * a, 2 * t};
    if (w == Dest.Width()) inner = {0, t, 0, 2 * t};
    if (h == Dest.Height()) inner = {a, 0, 2 * a, 0};
    DrawNinePart(Image, Dest, inner, Opaque);
}

void DrawByFillType(const TKelSkinImage& Image, TBitmap32& Dest, TKelPngFillType FillType)
{
    switch (FillType) {
    case ftNormal: Dest.Draw(0, 0, Image); break;
    case ftTile: DrawTiled(Image, Dest); break;
    case ftAutoStretch: DrawAutoStretch(Image, Dest, false); break;
    case ftCenter:
        Dest.Draw((Dest.Width() - Image.Width()) / 2, (Dest.Height() - Image.Height()) / 2, Image);
        break;
    }
}

namespace {

// The tile columns and rows that land in the destination: column c is drawn at
// OffsetX + c * w for c in [first, last), counted within the loop's bounds
// 0 .. dw div w (inclusive), so nothing is drawn that the plain loop would not draw.
struct TileSpan {
    int first = 0;
    int last = 0;
};

TileSpan VisibleTiles(int64_t offset, int size, int extent)
{
    const int64_t count = int64_t(extent / size) + 1;
    // Tiles ending at or before 0 and starting at or after extent are invisible.
    int64_t first = offset + size > 0 ? 0 : (-offset - size) / size + 1;
    int64_t last = offset >= extent ? 0 : (extent - offset + size - 1) / size;
    first = std::min(first, count);
    last = std::clamp(last, first, count);
    return {int(first), int(last)};
}

// Narrow tiles are drawn a band at a time: one row of tiles copied side by side into a
// strip (the tile's own pixels and properties), then one draw of the strip per tile
// row. Blending is per pixel, so the result is the same as tile by tile, with long
// rows instead of many short ones.
constexpr int kStripMinColumns = 4;
constexpr int64_t kStripMaxPixels = int64_t(1) << 20;

} // namespace

void DrawTiledAt(const TBitmap32& Image, TBitmap32& Dest, int OffsetX, int OffsetY)
{
    if (Image.Empty() || Dest.Empty()) return;
    const int w = Image.Width(), h = Image.Height(), dw = Dest.Width(), dh = Dest.Height();
    const TileSpan cols = VisibleTiles(OffsetX, w, dw), rows = VisibleTiles(OffsetY, h, dh);
    if (cols.first >= cols.last || rows.first >= rows.last) return;
    const int64_t x0 = int64_t(OffsetX) + int64_t(cols.first) * w;
    auto tiles = [&] {
        const int columns = cols.last - cols.first;
        if (columns >= kStripMinColumns && int64_t(columns) * w * h <= kStripMaxPixels) {
            TBitmap32 strip;
            Image.CopyPropertiesTo(strip);
            strip.SetSize(columns * w, h);
            for (int y = 0; y < h; ++y)
                for (int c = 0; c < columns; ++c)
                    std::memcpy(strip.PixelPtr(c * w, y), Image.ScanLine(y), size_t(w) * sizeof(TColor32));
            for (int row = rows.first; row < rows.last; ++row)
                Dest.Draw(int(x0), int(int64_t(OffsetY) + int64_t(row) * h), strip);
            return;
        }
        for (int row = rows.first; row < rows.last; ++row)
            for (int column = cols.first; column < cols.last; ++column)
                Dest.Draw(int(int64_t(OffsetX) + int64_t(column) * w), int(int64_t(OffsetY) + int64_t(row) * h), Image);
    };
    // Listeners see one change for the whole loop; the bracket and the lock are
    // released also when drawing raises.
    Dest.Lock();
    try {
        Dest.BeginUpdate();
        try {
            tiles();
        } catch (...) {
            try { Dest.EndUpdate(); } catch (...) {}
            throw;
        }
        Dest.EndUpdate();
    } catch (...) {
        Dest.Unlock();
        throw;
    }
    Dest.Unlock();
}

void DrawScaledCover(const TBitmap32& Source, TBitmap32& Dest, float ExtraScale)
{
    if (Source.Empty() || Dest.Empty()) return;
    const int sw = Source.Width(), sh = Source.Height(), dw = Dest.Width(), dh = Dest.Height();
    const float sx = float(dw) / float(sw), sy = float(dh) / float(sh);
    const float scale = (sx > sy ? sx : sy) + ExtraScale;
    if (!std::isfinite(scale) || !(scale > 0)) return;

    gr32::TAffineTransformation t;
    t.SrcRect = gr32::FloatRect(0, 0, sw, sh);
    t.Scale(scale);
    const TRect bounds = RoundFloatRect(t.GetTransformedBounds());
    const int64_t tw = int64_t(bounds.Right) - bounds.Left, th = int64_t(bounds.Bottom) - bounds.Top;
    if (tw <= 0 || th <= 0) return;
    // The scaled picture sits centred at (ox, oy); only the part inside Dest is computed,
    // pixel for pixel as in a full-size intermediate picture.
    const int64_t ox = (dw - tw) / 2, oy = (dh - th) / 2;
    const int64_t x0 = std::max<int64_t>(ox, 0), y0 = std::max<int64_t>(oy, 0);
    const int64_t x1 = std::min<int64_t>(ox + tw, dw), y1 = std::min<int64_t>(oy + th, dh);
    if (x0 >= x1 || y0 >= y1) return;
    t.Translate(double(std::min<int64_t>(ox, 0)), double(std::min<int64_t>(oy, 0)));

    // The sampling picture: the source with a linear resampler whose edges fade out.
    // A copy, so the caller's picture keeps its resampler and fires no change.
    TBitmap32 sampled(Source);
    sampled.SetResampler<gr32::TLinearResampler>().PixelAccessMode = gr32::pamTransparentEdge;
    TBitmap32 scaled(int(x1 - x0), int(y1 - y0));
    gr32::Transform(scaled, sampled, t);
    Dest.Draw(int(x0), int(y0), scaled);
}

namespace {

// The shift of one colour, by the byte-range HSL conversions.
struct THSLShift {
    int DHue, DSat, DLight;
    TColor32 operator()(TColor32 rgb) const
    {
        uint8_t h, s, l;
        gr32::RGBtoHSL(rgb, h, s, l);
        h = uint8_t(uint32_t(h) + uint32_t(DHue));
        const int64_t sat = DSat > 0 ? int64_t(s) + DSat : int64_t(s) + int64_t(s) * DSat / 100;
        const int64_t light = int64_t(l) + DLight;
        return gr32::HSLtoRGB(h, uint8_t(std::clamp<int64_t>(sat, 0, 255)), uint8_t(std::clamp<int64_t>(light, 0, 255))) |
               0xFF000000u;
    }
};

#if defined(__SSE2__)

// The same shift, four pixels at a time, with the conversions' integer arithmetic
// done in float lanes: every value is an integer below 2^24, so sums, differences
// and products are exact. A quotient n / d (0 <= n < 2^19, 1 <= d <= 1530) starts
// from n times an approximate reciprocal of d, which is within one of the floor, and
// the remainder corrects it; rounding then follows the remainder, halves to even.
// Lanes whose hue lies exactly halfway between two steps are flagged: the scalar
// conversion settles those.
struct THSLShift4 {
    __m128 Sat, Light; // DSat and DLight, narrowed to the range where they still act
    __m128i Hue;
    bool AddSat;

    explicit THSLShift4(const THSLShift& s)
        : Sat(_mm_set1_ps(float(std::clamp(s.DSat, -100, 255)))), Light(_mm_set1_ps(float(std::clamp(s.DLight, -255, 255)))),
          Hue(_mm_set1_epi32(s.DHue & 0xFF)), AddSat(s.DSat > 0)
    {
    }

    static __m128 Trunc(__m128 v) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(v)); }
    static __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
    static __m128 Clamp255(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255)); }
    static __m128 Odd(__m128 q)
    {
        return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_cvttps_epi32(q), _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    }
    // floor(n / d) and the remainder, from Reciprocal ~ 1 / d (relative error below 2^-11).
    static __m128 Floor(__m128 n, __m128 d, __m128 Reciprocal, __m128& Remainder)
    {
        const __m128 one = _mm_set1_ps(1);
        __m128 q = Trunc(_mm_mul_ps(n, Reciprocal));
        __m128 rem = _mm_sub_ps(n, _mm_mul_ps(q, d));
        const __m128 over = _mm_cmpge_ps(rem, d), under = _mm_cmplt_ps(rem, _mm_setzero_ps());
        q = _mm_sub_ps(_mm_add_ps(q, _mm_and_ps(over, one)), _mm_and_ps(under, one));
        Remainder = _mm_sub_ps(_mm_add_ps(rem, _mm_and_ps(under, d)), _mm_and_ps(over, d));
        return q;
    }
    // n / d rounded, halves to even; Halfway gets the lanes that were exactly halfway.
    static __m128 DivRound(__m128 n, __m128 d, __m128 Reciprocal, __m128* Halfway = nullptr)
    {
        __m128 rem;
        const __m128 q = Floor(n, d, Reciprocal, rem);
        const __m128 twice = _mm_add_ps(rem, rem);
        const __m128 half = _mm_cmpeq_ps(twice, d);
        if (Halfway) *Halfway = half;
        const __m128 up = _mm_or_ps(_mm_cmpgt_ps(twice, d), _mm_and_ps(half, Odd(q)));
        return _mm_add_ps(q, _mm_and_ps(up, _mm_set1_ps(1)));
    }
    static __m128 DivRound(__m128 n, __m128 d, __m128* Halfway = nullptr) { return DivRound(n, d, _mm_rcp_ps(d), Halfway); }
    // The largest chroma lightness l allows.
    static __m128 Capacity(__m128 l)
    {
        const __m128 twice = _mm_add_ps(l, l);
        return _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(_mm_min_ps(twice, _mm_sub_ps(_mm_set1_ps(511), twice)), _mm_set1_ps(255)));
    }

    // Four shifted pixels, opaque; Halfway flags the lanes the scalar shift must redo.
    __m128i operator()(__m128i px, int& Halfway) const
    {
        const __m128i byte = _mm_set1_epi32(0xFF);
        const __m128 one = _mm_set1_ps(1), zero = _mm_setzero_ps(), k255 = _mm_set1_ps(255);
        const __m128 r255 = _mm_set1_ps(1.0f / 255), k510 = _mm_set1_ps(510), r510 = _mm_set1_ps(1.0f / 510);
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 16), byte));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 8), byte));
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(px, byte));
        const __m128 mx = _mm_max_ps(_mm_max_ps(r, g), b), mn = _mm_min_ps(_mm_min_ps(r, g), b);
        const __m128 chroma = _mm_sub_ps(mx, mn);
        const __m128 grey = _mm_cmpeq_ps(chroma, zero);
        const __m128 l = Trunc(_mm_mul_ps(_mm_add_ps(_mm_add_ps(mx, mn), one), _mm_set1_ps(0.5f)));
        __m128 s = _mm_andnot_ps(grey, DivRound(_mm_mul_ps(chroma, k255), _mm_max_ps(Capacity(l), one)));
        // The hue: sixths of the circle times chroma, then scaled to 0..255.
        const __m128 six = _mm_mul_ps(chroma, _mm_set1_ps(6));
        const __m128 isR = _mm_cmpeq_ps(mx, r), isG = _mm_andnot_ps(isR, _mm_cmpeq_ps(mx, g));
        const __m128 fromR = _mm_add_ps(_mm_sub_ps(g, b), _mm_and_ps(_mm_cmplt_ps(g, b), six));
        const __m128 fromG = _mm_add_ps(_mm_sub_ps(b, r), _mm_add_ps(chroma, chroma));
        const __m128 fromB = _mm_add_ps(_mm_sub_ps(r, g), _mm_mul_ps(chroma, _mm_set1_ps(4)));
        const __m128 sector = Select(isR, fromR, Select(isG, fromG, fromB));
        __m128 halfway;
        const __m128 h = _mm_andnot_ps(grey, DivRound(_mm_mul_ps(sector, k255), _mm_max_ps(six, one), &halfway));
        Halfway = _mm_movemask_ps(_mm_andnot_ps(grey, halfway));

        // The shift; a negative saturation change scales, truncating towards zero.
        const __m128i h2 = _mm_and_si128(_mm_add_epi32(_mm_cvttps_epi32(h), Hue), byte);
        if (AddSat) {
            s = _mm_min_ps(_mm_add_ps(s, Sat), k255);
        } else {
            __m128 rem;
            s = _mm_max_ps(_mm_sub_ps(s, Floor(_mm_mul_ps(s, _mm_sub_ps(zero, Sat)), _mm_set1_ps(100), _mm_set1_ps(0.01f), rem)), zero);
        }
        const __m128 l2 = Clamp255(_mm_add_ps(l, Light));

        // Back to RGB.
        const __m128 c2 = DivRound(_mm_mul_ps(s, Capacity(l2)), k255, r255);
        const __m128i c2i = _mm_cvttps_epi32(c2), l2i = _mm_cvttps_epi32(l2);
        const __m128i sum = _mm_sub_epi32(_mm_add_epi32(l2i, l2i), _mm_and_si128(c2i, _mm_set1_epi32(1)));
        const __m128i zeroi = _mm_setzero_si128(), k255i = _mm_set1_epi32(255);
        const auto clamp = [&](__m128i v) {
            const __m128i lo = _mm_and_si128(v, _mm_cmpgt_epi32(v, zeroi));
            const __m128i over = _mm_cmpgt_epi32(lo, k255i);
            return _mm_or_si128(_mm_and_si128(over, k255i), _mm_andnot_si128(over, lo));
        };
        const __m128i mx2 = clamp(_mm_srai_epi32(_mm_add_epi32(sum, c2i), 1));
        const __m128i mn2 = clamp(_mm_srai_epi32(_mm_sub_epi32(sum, c2i), 1));
        // The hue in 255ths of a sixth of the circle; 255 is a full turn, back at 0.
        const __m128i turn = _mm_andnot_si128(_mm_cmpeq_epi32(h2, k255i), _mm_mullo_epi16(h2, _mm_set1_epi32(6)));
        const __m128 turnf = _mm_cvtepi32_ps(turn);
        __m128 within, unused;
        const __m128i sec = _mm_cvttps_epi32(Floor(turnf, k255, r255, unused));
        Floor(turnf, k510, r510, within);
        const __m128 dist = _mm_sub_ps(within, k255);
        const __m128 v = _mm_sub_ps(k255, _mm_max_ps(dist, _mm_sub_ps(zero, dist)));
        const __m128 spread = _mm_cvtepi32_ps(_mm_sub_epi32(mx2, mn2));
        const __m128i mid = _mm_add_epi32(mn2, _mm_cvttps_epi32(DivRound(_mm_mul_ps(spread, v), k255, r255)));
        const auto is = [&](int a, int b2) {
            return _mm_or_si128(_mm_cmpeq_epi32(sec, _mm_set1_epi32(a)), _mm_cmpeq_epi32(sec, _mm_set1_epi32(b2)));
        };
        // Per channel: the sectors where it is the largest, and where the middle one.
        const auto pick = [&](__m128i hi, __m128i middle) {
            return _mm_or_si128(_mm_and_si128(hi, mx2), _mm_or_si128(_mm_and_si128(middle, mid),
                                                                     _mm_andnot_si128(_mm_or_si128(hi, middle), mn2)));
        };
        const __m128i ro = pick(is(0, 5), is(1, 4));
        const __m128i go = pick(is(1, 2), is(0, 3));
        const __m128i bo = pick(is(3, 4), is(2, 5));
        return _mm_or_si128(_mm_or_si128(_mm_set1_epi32(int(0xFF000000u)), _mm_slli_epi32(ro, 16)),
                            _mm_or_si128(_mm_slli_epi32(go, 8), bo));
    }
};

#endif

} // namespace

void AdjustBitmapHSL(TBitmap32& Bitmap, int DHue, int DSat, int DLight)
{
    const THSLShift shift{DHue, DSat, DLight};
    TColor32* p = Bitmap.Bits();
    const size_t n = size_t(Bitmap.Width()) * size_t(Bitmap.Height());
    size_t i = 0;
#if defined(__SSE2__)
    const THSLShift4 shift4(shift);
    for (; i + 4 <= n; i += 4) {
        int halfway;
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), shift4(in, halfway));
        if (halfway) {
            alignas(16) TColor32 orig[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(orig), in);
            for (int k = 0; k < 4; ++k)
                if (halfway & (1 << k)) p[i + size_t(k)] = shift(orig[k]);
        }
    }
#endif
    for (; i < n; ++i) p[i] = shift(p[i]);
    Bitmap.Changed();
}

rtl::TRect RoundFloatRect(const gr32::TFloatRect& R)
{
    const auto round = [](double v) {
        if (std::isnan(v)) return 0;
        return int(rtl::Round(std::clamp(v, -2147483648.0, 2147483647.0)));
    };
    return {round(R.Left), round(R.Top), round(R.Right), round(R.Bottom)};
}

} // namespace kelskin
