#include "core/uKelPictureDraw.h"

#include "core/uKelComm.h"
#include "platform/gr32/BlendRow.h"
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
    DrawScaledCover(Source, Dest, ExtraScale, Source.DrawMode());
}

void DrawScaledCover(const TBitmap32& Source, TBitmap32& Dest, float ExtraScale, gr32::TDrawMode Mode)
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

    gr32::TLinearResampler sampler;
    sampler.PixelAccessMode = gr32::pamTransparentEdge;
    if (x0 == 0 && y0 == 0 && x1 == dw && y1 == dh) {
        Dest.Clear(0);
        gr32::Transform(Dest, Source, t, sampler, Mode);
        return;
    }
    TBitmap32 scaled(int(x1 - x0), int(y1 - y0));
    gr32::Transform(scaled, Source, t, sampler, Mode);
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

// Bit k of these words: whether the byte-range conversion takes a hue that lies
// exactly halfway between steps k and k + 1 up to k + 1. Its floating-point sector
// arithmetic sees only the ratio of the channel differences, so the answer depends
// on k alone; it is asked once of the conversion itself, for a colour of chroma 85
// at each of those hues (2k + 1 85ths of a sixth of the circle).
struct THalfwayHues {
    alignas(32) uint32_t Up[8] = {};
};

const THalfwayHues& HalfwayHues()
{
    static const THalfwayHues table = [] {
        THalfwayHues t;
        for (int k = 0; k < 255; ++k) {
            const int sector = 2 * k + 1;
            int r = 0, g = 0, b = 0;
            if (sector <= 85) { // red largest, green rising
                r = 85;
                g = sector;
            } else if (sector <= 255) { // green largest
                g = 85;
                (sector < 170 ? r : b) = std::abs(sector - 170);
            } else if (sector < 425) { // blue largest
                b = 85;
                (sector < 340 ? g : r) = std::abs(sector - 340);
            } else { // red largest, blue falling
                r = 85;
                b = 510 - sector;
            }
            uint8_t h, s, l;
            gr32::RGBtoHSL(gr32::Color32(uint8_t(r), uint8_t(g), uint8_t(b)), h, s, l);
            if (h != k) t.Up[k >> 5] |= 1u << (k & 31);
        }
        return t;
    }();
    return table;
}

// The operations the shift's lanes use, four and eight lanes wide.
namespace lanes4 {
#define KEL_HSL_FN
using F = __m128;
using I = __m128i;
constexpr int Lanes = 4;
inline F Set(float v) { return _mm_set1_ps(v); }
inline F Zero() { return _mm_setzero_ps(); }
inline F Add(F a, F b) { return _mm_add_ps(a, b); }
inline F Sub(F a, F b) { return _mm_sub_ps(a, b); }
inline F Mul(F a, F b) { return _mm_mul_ps(a, b); }
inline F Max(F a, F b) { return _mm_max_ps(a, b); }
inline F Min(F a, F b) { return _mm_min_ps(a, b); }
inline F Eq(F a, F b) { return _mm_cmpeq_ps(a, b); }
inline F Lt(F a, F b) { return _mm_cmplt_ps(a, b); }
inline F And(F a, F b) { return _mm_and_ps(a, b); }
inline F AndNot(F mask, F b) { return _mm_andnot_ps(mask, b); }
inline F Div(F a, F b) { return _mm_div_ps(a, b); }
inline I RoundToInt(F a) { return _mm_cvtps_epi32(a); } // the default rounding: nearest, halves to even
inline F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
inline I TruncToInt(F a) { return _mm_cvttps_epi32(a); }
inline I SetI(int v) { return _mm_set1_epi32(v); }
inline I AndI(I a, I b) { return _mm_and_si128(a, b); }
inline I AndNotI(I mask, I b) { return _mm_andnot_si128(mask, b); }
inline I OrI(I a, I b) { return _mm_or_si128(a, b); }
inline I AddI(I a, I b) { return _mm_add_epi32(a, b); }
inline I ShrI(I a, int n) { return _mm_srli_epi32(a, n); }
// On 16-bit lanes.
inline I Set16(int16_t v) { return _mm_set1_epi16(v); }
inline I Add16(I a, I b) { return _mm_add_epi16(a, b); }
inline I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
inline I Min16(I a, I b) { return _mm_min_epi16(a, b); }
inline I Eq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
inline I Shr16(I a, int n) { return _mm_srli_epi16(a, n); }
inline I Shl16(I a, int n) { return _mm_slli_epi16(a, n); }
inline I Mul16I(I a, I b) { return _mm_mullo_epi16(a, b); }
inline I MulHi16I(I a, I b) { return _mm_mulhi_epu16(a, b); }
inline I Abs16(I a)
{
    const I sign = _mm_srai_epi16(a, 15);
    return _mm_sub_epi16(_mm_xor_si128(a, sign), sign);
}
inline I Pack16(I a, I b) { return _mm_packs_epi32(a, b); } // both 0..255 here
inline I UnpackLo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
inline I UnpackHi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
inline F Select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline I SelectI(I mask, I a, I b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
// A sector (0..5) as it is; InSectors gives whole-lane masks.
inline I SectorKey(I sec) { return sec; }
template <int A, int B>
inline I InSectors(I sec)
{
    return _mm_or_si128(_mm_cmpeq_epi16(sec, _mm_set1_epi16(A)), _mm_cmpeq_epi16(sec, _mm_set1_epi16(B)));
}
inline I Pick(I largest, I middle, I mx, I mid, I mn) { return SelectI(largest, mx, SelectI(middle, mid, mn)); }
// The hue quotient rounded to nearest; exact halves go the way HalfwayHues says.
// Exact halves are rare enough that a branch and a look-up per lane beat
// anything branch-free here.
inline I HueRound(F q, const uint32_t* Up)
{
    const I h = _mm_cvtps_epi32(q);
    const int halves = _mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(q, _mm_cvtepi32_ps(_mm_cvttps_epi32(q))), _mm_set1_ps(0.5f)));
    if (!halves) return h;
    alignas(16) float quotient[4];
    alignas(16) int hue[4];
    _mm_store_ps(quotient, q);
    _mm_store_si128(reinterpret_cast<__m128i*>(hue), h);
    for (int i = 0; i < 4; ++i)
        if (halves >> i & 1) {
            const int k = int(quotient[i]);
            hue[i] = k + int(Up[k >> 5] >> (k & 31) & 1);
        }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(hue));
}
inline I Load(const TColor32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(TColor32* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#include "core/uKelHSLLanes.inc"
#undef KEL_HSL_FN
} // namespace lanes4

namespace lanes8 {
#define KEL_HSL_FN __attribute__((target("avx2")))
using F = __m256;
using I = __m256i;
constexpr int Lanes = 8;
KEL_HSL_FN inline F Set(float v) { return _mm256_set1_ps(v); }
KEL_HSL_FN inline F Zero() { return _mm256_setzero_ps(); }
KEL_HSL_FN inline F Add(F a, F b) { return _mm256_add_ps(a, b); }
KEL_HSL_FN inline F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
KEL_HSL_FN inline F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
KEL_HSL_FN inline F Max(F a, F b) { return _mm256_max_ps(a, b); }
KEL_HSL_FN inline F Min(F a, F b) { return _mm256_min_ps(a, b); }
KEL_HSL_FN inline F Eq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
KEL_HSL_FN inline F Lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
KEL_HSL_FN inline F And(F a, F b) { return _mm256_and_ps(a, b); }
KEL_HSL_FN inline F AndNot(F mask, F b) { return _mm256_andnot_ps(mask, b); }
KEL_HSL_FN inline F Div(F a, F b) { return _mm256_div_ps(a, b); }
KEL_HSL_FN inline I RoundToInt(F a) { return _mm256_cvtps_epi32(a); } // the default rounding: nearest, halves to even
KEL_HSL_FN inline F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
KEL_HSL_FN inline I TruncToInt(F a) { return _mm256_cvttps_epi32(a); }
KEL_HSL_FN inline I SetI(int v) { return _mm256_set1_epi32(v); }
KEL_HSL_FN inline I AndI(I a, I b) { return _mm256_and_si256(a, b); }
KEL_HSL_FN inline I AndNotI(I mask, I b) { return _mm256_andnot_si256(mask, b); }
KEL_HSL_FN inline I OrI(I a, I b) { return _mm256_or_si256(a, b); }
KEL_HSL_FN inline I AddI(I a, I b) { return _mm256_add_epi32(a, b); }
KEL_HSL_FN inline I ShrI(I a, int n) { return _mm256_srli_epi32(a, n); }
// On 16-bit lanes.
KEL_HSL_FN inline I Set16(int16_t v) { return _mm256_set1_epi16(v); }
KEL_HSL_FN inline I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
KEL_HSL_FN inline I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
KEL_HSL_FN inline I Min16(I a, I b) { return _mm256_min_epi16(a, b); }
KEL_HSL_FN inline I Eq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
KEL_HSL_FN inline I Shr16(I a, int n) { return _mm256_srli_epi16(a, n); }
KEL_HSL_FN inline I Shl16(I a, int n) { return _mm256_slli_epi16(a, n); }
KEL_HSL_FN inline I Mul16I(I a, I b) { return _mm256_mullo_epi16(a, b); }
KEL_HSL_FN inline I MulHi16I(I a, I b) { return _mm256_mulhi_epu16(a, b); }
KEL_HSL_FN inline I Abs16(I a) { return _mm256_abs_epi16(a); }
// Packing and unpacking work within 128-bit halves; unpacking undoes packing.
KEL_HSL_FN inline I Pack16(I a, I b) { return _mm256_packs_epi32(a, b); } // both 0..255 here
KEL_HSL_FN inline I UnpackLo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
KEL_HSL_FN inline I UnpackHi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
KEL_HSL_FN inline F Select(F mask, F a, F b) { return _mm256_blendv_ps(b, a, mask); }
// A sector (0..5) as a byte, in both bytes of its lane, with bit n set where the
// sector belongs to the n-th of the pairs Pick asks about, found by one byte shuffle:
// InSectors is then one shift that brings the pair's bit to the top of both bytes,
// and Pick blends bytes on it.
constexpr int kSectorPairs[6][2] = {{0, 5}, {1, 4}, {1, 2}, {0, 3}, {3, 4}, {2, 5}};
constexpr int SectorPairBit(int a, int b)
{
    for (int n = 0; n < 6; ++n)
        if (kSectorPairs[n][0] == a && kSectorPairs[n][1] == b) return n;
    return -1;
}
constexpr char SectorBits(int sector)
{
    int bits = 0;
    for (int n = 0; n < 6; ++n)
        if (kSectorPairs[n][0] == sector || kSectorPairs[n][1] == sector) bits |= 1 << n;
    return char(bits);
}
KEL_HSL_FN inline I SectorKey(I sec)
{
    const I table = _mm256_setr_epi8(SectorBits(0), SectorBits(1), SectorBits(2), SectorBits(3), SectorBits(4), SectorBits(5),
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SectorBits(0), SectorBits(1), SectorBits(2), SectorBits(3),
                                     SectorBits(4), SectorBits(5), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return _mm256_shuffle_epi8(table, _mm256_mullo_epi16(sec, _mm256_set1_epi16(0x0101)));
}
// For a pair Pick asks about.
template <int A, int B>
KEL_HSL_FN inline I InSectors(I key)
{
    constexpr int bit = SectorPairBit(A, B);
    static_assert(bit >= 0);
    return _mm256_slli_epi16(key, 7 - bit);
}
KEL_HSL_FN inline I Pick(I largest, I middle, I mx, I mid, I mn)
{
    return _mm256_blendv_epi8(_mm256_blendv_epi8(mn, mid, middle), mx, largest);
}
// The hue quotient rounded to nearest; exact halves go the way HalfwayHues says,
// without a branch, which random colours would mispredict. The bit of the
// quotient's whole part, found by a permutation of the table's eight words and a
// variable shift, nudges the quotient by 2^-13 before rounding: up or down across an
// exact half, while a quotient that is not a half lies more than 2^-12 from one (see
// DivRound) and keeps its rounding.
KEL_HSL_FN inline I HueRound(F q, const uint32_t* Up)
{
    const I table = _mm256_load_si256(reinterpret_cast<const __m256i*>(Up));
    const I k = TruncToInt(q);
    const I word = _mm256_permutevar8x32_epi32(table, _mm256_srli_epi32(k, 5));
    const I up = _mm256_sllv_epi32(word, _mm256_andnot_si256(k, SetI(31))); // bit k at the sign
    const F nudge = _mm256_xor_ps(Set(1.0f / 8192), _mm256_castsi256_ps(_mm256_andnot_si256(up, SetI(INT32_MIN))));
    return RoundToInt(Add(q, nudge));
}
KEL_HSL_FN inline I Load(const TColor32* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
KEL_HSL_FN inline void Store(TColor32* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
#include "core/uKelHSLLanes.inc"
KEL_HSL_FN size_t ShiftPixelsAvx2(const TColor32* S, TColor32* P, size_t Count, int DHue, int DSat, int DLight)
{
    const size_t done = ShiftPixels(S, P, Count, DHue, DSat, DLight);
    _mm256_zeroupper();
    return done;
}
#undef KEL_HSL_FN
} // namespace lanes8

#endif

} // namespace

namespace {

// The first n pixels of s shifted into p (which may be s).
void ShiftPixelRun(const TColor32* s, TColor32* p, size_t n, int DHue, int DSat, int DLight)
{
    const THSLShift shift{DHue, DSat, DLight};
    size_t i = 0;
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && gr32::SimdPath() == gr32::spAvx2) i = lanes8::ShiftPixelsAvx2(s, p, n, DHue, DSat, DLight);
    else i = lanes4::ShiftPixels(s, p, n, DHue, DSat, DLight);
#endif
    for (; i < n; ++i) p[i] = shift(s[i]);
}

} // namespace

void AdjustBitmapHSL(TBitmap32& Bitmap, int DHue, int DSat, int DLight)
{
    TColor32* p = Bitmap.Bits();
    ShiftPixelRun(p, p, size_t(Bitmap.Width()) * size_t(Bitmap.Height()), DHue, DSat, DLight);
    Bitmap.Changed();
}

void AdjustBitmapHSL(const TBitmap32& Source, TBitmap32& Dest, int DHue, int DSat, int DLight)
{
    if (&Source == &Dest) {
        AdjustBitmapHSL(Dest, DHue, DSat, DLight);
        return;
    }
    Dest.BeginUpdate();
    try {
        Dest.SetSize(Source.Width(), Source.Height());
        Source.CopyPropertiesTo(Dest);
        ShiftPixelRun(Source.Bits(), Dest.Bits(), size_t(Source.Width()) * size_t(Source.Height()), DHue, DSat,
                      DLight);
        Dest.Changed();
    } catch (...) {
        Dest.EndUpdate();
        throw;
    }
    Dest.EndUpdate();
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
