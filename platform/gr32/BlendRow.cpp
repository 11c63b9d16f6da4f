#include "BlendRow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#define GR32_SSE2 1
#endif

namespace gr32 {

void BlendLineScalar(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    for (int i = 0; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i], masterAlpha);
}

void BlendFillLineScalar(TColor32 color, TColor32* dst, int count)
{
    const uint32_t a = color >> 24;
    for (int i = 0; i < count; ++i) dst[i] = BlendWeighted(color, dst[i], a);
}

void LerpLineScalar(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        const TColor32* p = row + index[i];
        dst[i] = BlendWeighted(p[1], p[0], weight[i]);
    }
}

void LerpRows(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count)
{
    if (weight == 0) { std::copy(row0, row0 + count, dst); return; }
    if (weight == 255) { std::copy(row1, row1 + count, dst); return; }
    for (int i = 0; i < count; ++i) dst[i] = BlendWeighted(row1[i], row0[i], weight);
}

#if GR32_SSE2

namespace {

// Div255 of Blend.h on eight 16-bit lanes, each at most 65025.
inline __m128i Div255x8(__m128i v)
{
    const __m128i c127 = _mm_set1_epi16(127);
    const __m128i c1 = _mm_set1_epi16(1);
    v = _mm_add_epi16(v, c127);
    v = _mm_add_epi16(v, _mm_add_epi16(c1, _mm_srli_epi16(v, 8)));
    return _mm_srli_epi16(v, 8);
}

// Each pixel's alpha (lane 3 of its four) copied into its four lanes.
inline __m128i BroadcastAlpha(__m128i px16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// Two pixels as 16-bit lanes: Div255(d * (255 - a) + s * a).
inline __m128i Mix2(__m128i s16, __m128i d16, __m128i a16)
{
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i ia = _mm_sub_epi16(c255, a16);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(d16, ia), _mm_mullo_epi16(s16, a16)));
}

} // namespace

void BlendLine(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    if (masterAlpha == 0 || count <= 0) return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i master = _mm_set1_epi16(int16_t(masterAlpha));
    const bool full = masterAlpha == 255;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaMask);
        // Runs of fully transparent or (at full master alpha) fully opaque pixels
        // are the common case in skin pictures: skip or copy them whole.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
        if (full && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        __m128i alo = BroadcastAlpha(slo), ahi = BroadcastAlpha(shi);
        if (!full) {
            alo = Div255x8(_mm_mullo_epi16(alo, master));
            ahi = Div255x8(_mm_mullo_epi16(ahi, master));
        }
        const __m128i rlo = Mix2(slo, _mm_unpacklo_epi8(d, zero), alo);
        const __m128i rhi = Mix2(shi, _mm_unpackhi_epi8(d, zero), ahi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(rlo, rhi));
    }
    for (; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i], masterAlpha);
}

void BlendFillLine(TColor32 color, TColor32* dst, int count)
{
    const uint32_t a = color >> 24;
    if (a == 0 || count <= 0) return;
    if (a == 255) { std::fill(dst, dst + count, color); return; }
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
    const __m128i ca = _mm_mullo_epi16(c16, _mm_set1_epi16(int16_t(a)));
    const __m128i ia = _mm_set1_epi16(int16_t(255 - a));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i rlo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia), ca));
        const __m128i rhi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia), ca));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(rlo, rhi));
    }
    for (; i < count; ++i) dst[i] = BlendWeighted(color, dst[i], a);
}

namespace {

// Weights of one pixel pair as lanes: (255 - w) x4 then w x4.
inline __m128i PairWeights(uint32_t w)
{
    const __m128i x = _mm_cvtsi32_si128(int((255 - w) | (w << 16)));
    const __m128i y = _mm_unpacklo_epi16(x, x);
    return _mm_unpacklo_epi32(y, y);
}

} // namespace

void LerpLine(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        // Each load takes a pixel and its right neighbour: (p0, p1).
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i])), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + index[i + 1])), zero);
        const __m128i pa = _mm_mullo_epi16(a, PairWeights(weight[i]));
        const __m128i pb = _mm_mullo_epi16(b, PairWeights(weight[i + 1]));
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(pa, pb), _mm_unpackhi_epi64(pa, pb));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Div255x8(sum), zero));
    }
    if (i < count) LerpLineScalar(row, index + i, weight + i, dst + i, count - i);
}

#else

void BlendLine(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    BlendLineScalar(src, dst, count, masterAlpha);
}

void BlendFillLine(TColor32 color, TColor32* dst, int count) { BlendFillLineScalar(color, dst, count); }

void LerpLine(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count)
{
    LerpLineScalar(row, index, weight, dst, count);
}

#endif

} // namespace gr32
