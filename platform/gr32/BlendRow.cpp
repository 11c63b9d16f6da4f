#include "BlendRow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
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

void LerpRowsScalar(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count)
{
    for (int i = 0; i < count; ++i) dst[i] = BlendWeighted(row1[i], row0[i], weight);
}

void LerpRowsBlendScalar(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count,
                         uint32_t masterAlpha)
{
    for (int i = 0; i < count; ++i) dst[i] = BlendPixel(BlendWeighted(row1[i], row0[i], weight), dst[i], masterAlpha);
}

void MeanBytesScalar(const uint8_t* const* src, int n, uint8_t* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        uint32_t sum = 0;
        for (int k = 0; k < n; ++k) sum += src[k][i];
        dst[i] = uint8_t(sum / uint32_t(n));
    }
}

namespace {

// floor(s / n) = (s x ceil(65536 / n)) >> 16 for every s <= 255 n when n <= 16: the
// multiplier's excess times s stays below 65536 / n.
uint16_t MeanMultiplier(int n) { return uint16_t((65536 + n - 1) / n); }

} // namespace

#if GR32_SSE2

namespace {

void MeanBytesSse2(const uint8_t* const* src, int n, uint8_t* dst, int count)
{
    const __m128i zero = _mm_setzero_si128(), m = _mm_set1_epi16(int16_t(MeanMultiplier(n)));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i lo = zero, hi = zero;
        for (int k = 0; k < n; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[k] + i));
            lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
            hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(_mm_mulhi_epu16(lo, m), _mm_mulhi_epu16(hi, m)));
        // The last partial block again as a whole one ending at count: its first
        // bytes are computed twice, to the same values.
        if (i + 16 < count && i + 32 > count) i = count - 32;
    }
    if (i < count) {
        const uint8_t* rest[16];
        for (int k = 0; k < n; ++k) rest[k] = src[k] + i;
        MeanBytesScalar(rest, n, dst + i, count - i);
    }
}

// Div255 of Blend.h on eight 16-bit lanes, each at most 65025. Rounding v / 255 to
// nearest equals ((v + 128) * 257) >> 16 over that whole range (a test checks every
// value), which is one add and one high multiply.
inline __m128i Div255x8(__m128i v)
{
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four pixels are split into two registers of 16-bit lanes: blue and red (the even
// bytes) and green and alpha (the odd bytes), so no unpacking or packing is needed.
inline __m128i EvenBytes(__m128i px) { return _mm_and_si128(px, _mm_set1_epi16(0x00FF)); }
inline __m128i OddBytes(__m128i px) { return _mm_srli_epi16(px, 8); }

// From the green/alpha register: each pixel's alpha in both of its lanes.
inline __m128i AlphaPairs(__m128i ga) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(ga, 0xF5), 0xF5); }

// Div255(d * (255 - a) + s * a) on 16-bit lanes.
inline __m128i Mix(__m128i s, __m128i d, __m128i a, __m128i ia)
{
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(d, ia), _mm_mullo_epi16(s, a)));
}

// BlendPixel of four pixels; master alpha applied unless full.
template <bool Full>
inline __m128i Blend4(__m128i s, __m128i d, __m128i master)
{
    const __m128i sga = OddBytes(s);
    __m128i a = AlphaPairs(sga);
    if (!Full) a = Div255x8(_mm_mullo_epi16(a, master));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i rb = Mix(EvenBytes(s), EvenBytes(d), a, ia);
    const __m128i ga = Mix(sga, OddBytes(d), a, ia);
    return _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
}

template <bool Full>
void BlendLineSse2(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i master = _mm_set1_epi16(int16_t(masterAlpha));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        // Runs of fully transparent or (at full master alpha) fully opaque pixels
        // are the common case in skin pictures: skip or copy them whole.
        const __m128i any = _mm_and_si128(_mm_or_si128(s0, s1), alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) continue;
        if (Full) {
            const __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(all, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s0);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), s1);
                continue;
            }
        }
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4<Full>(s0, d0, master));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), Blend4<Full>(s1, d1, master));
    }
    for (; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i], masterAlpha);
}

// The same for processors with SSSE3 but not AVX2, with one multiply-add per pair of
// channels instead of two multiplies: pmaddubsw takes the weights (255 - a, a) as
// unsigned bytes and the channels (d, s) less 128 as signed ones, so it yields
//     d (255 - a) + s a - 128 x 255,
// which lies in [-32640, 32385] and never saturates; adding 32768 (a flip of the top
// bit) gives d (255 - a) + s a + 128, what Div255x8's multiply-high divides. Compiled
// for that target alone and chosen at run time.
#define GR32_SSSE3_FN __attribute__((target("ssse3")))

// BlendPixel of four pixels; master alpha applied unless full.
template <bool Full>
GR32_SSSE3_FN inline __m128i Blend4Ssse3(__m128i s, __m128i d, __m128i master)
{
    // Each pixel's alpha, from the source or scaled by the master alpha, repeated
    // across the eight bytes of its four channel pairs; then 255 - a in the even bytes.
    __m128i alpha = s;
    int from = 3;
    if (!Full) {
        alpha = Div255x8(_mm_mullo_epi16(_mm_srli_epi32(s, 24), master));
        from = 0;
    }
    const char p0 = char(from), p1 = char(from + 4), p2 = char(from + 8), p3 = char(from + 12);
    const __m128i invertEven = _mm_set1_epi16(0x00FF);
    const __m128i wlo = _mm_xor_si128(_mm_shuffle_epi8(alpha, _mm_setr_epi8(p0, p0, p0, p0, p0, p0, p0, p0, p1, p1, p1, p1, p1, p1, p1, p1)), invertEven);
    const __m128i whi = _mm_xor_si128(_mm_shuffle_epi8(alpha, _mm_setr_epi8(p2, p2, p2, p2, p2, p2, p2, p2, p3, p3, p3, p3, p3, p3, p3, p3)), invertEven);
    const __m128i bias = _mm_set1_epi8(-128);
    const __m128i dx = _mm_xor_si128(d, bias), sx = _mm_xor_si128(s, bias);
    const __m128i lo = _mm_maddubs_epi16(wlo, _mm_unpacklo_epi8(dx, sx));
    const __m128i hi = _mm_maddubs_epi16(whi, _mm_unpackhi_epi8(dx, sx));
    const __m128i top = _mm_set1_epi16(int16_t(0x8000)), k257 = _mm_set1_epi16(257);
    return _mm_packus_epi16(_mm_mulhi_epu16(_mm_xor_si128(lo, top), k257), _mm_mulhi_epu16(_mm_xor_si128(hi, top), k257));
}

template <bool Full>
GR32_SSSE3_FN void BlendLineSsse3(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i master = _mm_set1_epi32(int(masterAlpha));
    const auto load = [](const TColor32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto store = [](TColor32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    int i = 0;
    // Sixteen pixels a step: clear and opaque runs, the bulk of skin pictures, then
    // cost one test for four registers. After a step that had to blend, the next
    // three blend without testing: translucent areas come in runs too, and the
    // formula leaves a clear pixel's destination and takes an opaque source exactly.
    int untested = 0;
    for (; i + 16 <= count; i += 16) {
        // Both rows asked for 2 KB ahead: on a busy machine the prefetchers alone
        // leave this loop waiting for memory. (Past the end a prefetch does nothing;
        // the address is formed as an integer, so no pointer leaves its array.)
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(src + i) + 2048), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(dst + i) + 2048), _MM_HINT_T0);
        const __m128i s0 = load(src + i), s1 = load(src + i + 4), s2 = load(src + i + 8), s3 = load(src + i + 12);
        if (untested > 0) {
            --untested;
        } else {
            const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)), alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) continue;
            if (Full) {
                const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3)), alphaMask);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(all, alphaMask)) == 0xFFFF) {
                    store(dst + i, s0);
                    store(dst + i + 4, s1);
                    store(dst + i + 8, s2);
                    store(dst + i + 12, s3);
                    continue;
                }
            }
            untested = 3;
        }
        store(dst + i, Blend4Ssse3<Full>(s0, load(dst + i), master));
        store(dst + i + 4, Blend4Ssse3<Full>(s1, load(dst + i + 4), master));
        store(dst + i + 8, Blend4Ssse3<Full>(s2, load(dst + i + 8), master));
        store(dst + i + 12, Blend4Ssse3<Full>(s3, load(dst + i + 12), master));
    }
    for (; i + 4 <= count; i += 4) store(dst + i, Blend4Ssse3<Full>(load(src + i), load(dst + i), master));
    for (; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i], masterAlpha);
}

void BlendFillLineSse2(TColor32 color, TColor32* dst, int count)
{
    const uint32_t a = color >> 24;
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

// Weights of one pixel pair as lanes: (255 - w) x4 then w x4.
inline __m128i PairWeights(uint32_t w)
{
    const __m128i x = _mm_cvtsi32_si128(int((255 - w) | (w << 16)));
    const __m128i y = _mm_unpacklo_epi16(x, x);
    return _mm_unpacklo_epi32(y, y);
}

void LerpRowsSse2(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count)
{
    const __m128i w = _mm_set1_epi16(int16_t(weight)), iw = _mm_set1_epi16(int16_t(255 - weight));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + i));
        const __m128i rb = Mix(EvenBytes(b), EvenBytes(a), w, iw);
        const __m128i ga = Mix(OddBytes(b), OddBytes(a), w, iw);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(rb, _mm_slli_epi16(ga, 8)));
    }
    LerpRowsScalar(row0 + i, row1 + i, weight, dst + i, count - i);
}

void LerpLineSse2(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count)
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

// The same blend eight pixels to a 256-bit register, for processors that have AVX2.
// Compiled for that target alone and chosen at run time, so the build stays generic.
#define GR32_AVX2_FN __attribute__((target("avx2")))

GR32_AVX2_FN inline __m256i Div255x16(__m256i v)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

GR32_AVX2_FN inline __m256i Mix16(__m256i s, __m256i d, __m256i a, __m256i ia)
{
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(d, ia), _mm256_mullo_epi16(s, a)));
}

// The same from the source already split into blue/red and green/alpha lanes.
template <bool Full>
GR32_AVX2_FN inline __m256i Blend8Split(__m256i srb, __m256i sga, __m256i d, __m256i master)
{
    const __m256i even = _mm256_set1_epi16(0x00FF);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sga, 0xF5), 0xF5);
    if (!Full) a = Div255x16(_mm256_mullo_epi16(a, master));
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i rb = Mix16(srb, _mm256_and_si256(d, even), a, ia);
    const __m256i ga = Mix16(sga, _mm256_srli_epi16(d, 8), a, ia);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

template <bool Full>
GR32_AVX2_FN inline __m256i Blend8(__m256i s, __m256i d, __m256i master)
{
    return Blend8Split<Full>(_mm256_and_si256(s, _mm256_set1_epi16(0x00FF)), _mm256_srli_epi16(s, 8), d, master);
}

template <bool Full>
GR32_AVX2_FN void BlendLineAvx2(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i master = _mm256_set1_epi16(int16_t(masterAlpha));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
        const __m256i any = _mm256_and_si256(_mm256_or_si256(s0, s1), alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(any, zero)) == -1) continue;
        if (Full) {
            const __m256i all = _mm256_and_si256(_mm256_and_si256(s0, s1), alphaMask);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(all, alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s0);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), s1);
                continue;
            }
        }
        const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend8<Full>(s0, d0, master));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), Blend8<Full>(s1, d1, master));
    }
    if (i + 8 <= count) {
        const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Blend8<Full>(s0, d0, master));
        i += 8;
    }
    if (i < count) {
        // The last one to seven pixels through masked loads and stores, so narrow
        // pieces (the edges of a nine-part picture) stay in vector code too.
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i s0 = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
        const __m256i d0 = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, Blend8<Full>(s0, d0, master));
    }
    // Dirty upper halves would slow every SSE instruction that runs after this.
    _mm256_zeroupper();
}

GR32_AVX2_FN void MeanBytesAvx2(const uint8_t* const* src, int n, uint8_t* dst, int count)
{
    const __m256i zero = _mm256_setzero_si256(), m = _mm256_set1_epi16(int16_t(MeanMultiplier(n)));
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i lo = zero, hi = zero;
        for (int k = 0; k < n; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[k] + i));
            lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(v, zero));
            hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(v, zero));
        }
        // Unpacking and packing both work within 128-bit halves, so the bytes come
        // back in their places.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_packus_epi16(_mm256_mulhi_epu16(lo, m), _mm256_mulhi_epu16(hi, m)));
        if (i + 32 < count && i + 64 > count) i = count - 64; // the last partial block, overlapping
    }
    _mm256_zeroupper();
    if (i < count) {
        const uint8_t* rest[16];
        for (int k = 0; k < n; ++k) rest[k] = src[k] + i;
        MeanBytesSse2(rest, n, dst + i, count - i);
    }
}

// Lanes of the first count - i of eight pixels, for masked loads and stores.
GR32_AVX2_FN inline __m256i TailLanes(int left)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// BlendWeighted(b, a, w) of eight pixels.
GR32_AVX2_FN inline __m256i Lerp8(__m256i a, __m256i b, __m256i w, __m256i iw)
{
    const __m256i even = _mm256_set1_epi16(0x00FF);
    const __m256i rb = Mix16(_mm256_and_si256(b, even), _mm256_and_si256(a, even), w, iw);
    const __m256i ga = Mix16(_mm256_srli_epi16(b, 8), _mm256_srli_epi16(a, 8), w, iw);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
}

GR32_AVX2_FN void LerpRowsAvx2(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count)
{
    const __m256i w = _mm256_set1_epi16(int16_t(weight)), iw = _mm256_set1_epi16(int16_t(255 - weight));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Lerp8(a, b, w, iw));
    }
    if (i < count) {
        const __m256i lanes = TailLanes(count - i);
        const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(row0 + i), lanes);
        const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(row1 + i), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, Lerp8(a, b, w, iw));
    }
    _mm256_zeroupper();
}

// The interpolated row blended straight onto the destination, in one pass.
template <bool Full>
GR32_AVX2_FN inline void LerpBlend8(__m256i a, __m256i b, __m256i w, __m256i iw, __m256i master, const TColor32* dst,
                                    __m256i& out, bool& skip)
{
    // The interpolation stays in blue/red and green/alpha lanes for the blend.
    const __m256i even = _mm256_set1_epi16(0x00FF);
    const __m256i rb = Mix16(_mm256_and_si256(b, even), _mm256_and_si256(a, even), w, iw);
    const __m256i ga = Mix16(_mm256_srli_epi16(b, 8), _mm256_srli_epi16(a, 8), w, iw);
    // Clear or (at full master alpha) opaque runs need no blending.
    const __m256i zero = _mm256_setzero_si256(), alphaLanes = _mm256_set1_epi32(0x00FF0000);
    const __m256i alpha = _mm256_and_si256(ga, alphaLanes);
    skip = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1;
    if (skip) return;
    if (Full && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaLanes)) == -1)
        out = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
    else
        out = Blend8Split<Full>(rb, ga, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst)), master);
}

template <bool Full>
GR32_AVX2_FN void LerpRowsBlendAvx2(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count,
                                    uint32_t masterAlpha)
{
    const __m256i w = _mm256_set1_epi16(int16_t(weight)), iw = _mm256_set1_epi16(int16_t(255 - weight));
    const __m256i master = _mm256_set1_epi16(int16_t(masterAlpha));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i out;
        bool skip;
        LerpBlend8<Full>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + i)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + i)), w, iw, master, dst + i, out, skip);
        if (!skip) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    if (i < count) {
        const __m256i lanes = TailLanes(count - i);
        const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(row0 + i), lanes);
        const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(row1 + i), lanes);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
        const __m256i c = Lerp8(a, b, w, iw);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, Blend8<Full>(c, d, master));
    }
    _mm256_zeroupper();
}

// v x 255 + 128 on 16-bit lanes.
GR32_AVX2_FN inline __m256i PairTerm(__m256i v)
{
    return _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(v, 8), v), _mm256_set1_epi16(128));
}

// One group of the prepared pair: row0 x 255 + 128 and row1 - row0, even and odd bytes.
GR32_AVX2_FN inline void PreparePair8(__m256i a, __m256i b, uint16_t* out)
{
    const __m256i even = _mm256_set1_epi16(0x00FF);
    const __m256i arb = _mm256_and_si256(a, even), aga = _mm256_srli_epi16(a, 8);
    const __m256i brb = _mm256_and_si256(b, even), bga = _mm256_srli_epi16(b, 8);
    __m256i* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, PairTerm(arb));
    _mm256_storeu_si256(o + 1, PairTerm(aga));
    _mm256_storeu_si256(o + 2, _mm256_sub_epi16(brb, arb));
    _mm256_storeu_si256(o + 3, _mm256_sub_epi16(bga, aga));
}

// What every weight makes of a group of eight: clear where both rows are, opaque where
// both rows are, else anything.
enum TPairKind : uint8_t { pkMixed, pkClear, pkOpaque };

GR32_AVX2_FN void PreparePairAvx2(const TColor32* row0, const TColor32* row1, int count, uint16_t* out, uint8_t* kinds)
{
    const __m256i zero = _mm256_setzero_si256(), alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + i));
        PreparePair8(a, b, out);
        const __m256i any = _mm256_and_si256(_mm256_or_si256(a, b), alphaMask);
        const __m256i all = _mm256_and_si256(_mm256_and_si256(a, b), alphaMask);
        *kinds++ = _mm256_movemask_epi8(_mm256_cmpeq_epi32(any, zero)) == -1              ? pkClear
                   : _mm256_movemask_epi8(_mm256_cmpeq_epi32(all, alphaMask)) == -1 ? pkOpaque
                                                                                     : pkMixed;
    }
    if (i < count) {
        *kinds = pkMixed;
        const __m256i lanes = TailLanes(count - i);
        PreparePair8(_mm256_maskload_epi32(reinterpret_cast<const int*>(row0 + i), lanes),
                     _mm256_maskload_epi32(reinterpret_cast<const int*>(row1 + i), lanes), out);
    }
    _mm256_zeroupper();
}

template <bool Full>
GR32_AVX2_FN void PairBlendAvx2(const uint16_t* pair, const uint8_t* kinds, uint32_t weight, TColor32* dst, int count,
                                uint32_t masterAlpha)
{
    const __m256i w = _mm256_set1_epi16(int16_t(weight)), k257 = _mm256_set1_epi16(257);
    const __m256i master = _mm256_set1_epi16(int16_t(masterAlpha));
    for (int i = 0; i < count; i += 8, pair += 64) {
        // Clear groups need nothing, opaque ones (at full master alpha) no blending.
        const uint8_t kind = *kinds++;
        if (kind == pkClear) continue;
        const __m256i* p = reinterpret_cast<const __m256i*>(pair);
        // Div255 of row0 x (255 - w) + row1 x w, as in Mix16.
        const __m256i rb = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_loadu_si256(p), _mm256_mullo_epi16(_mm256_loadu_si256(p + 2), w)), k257);
        const __m256i ga = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_loadu_si256(p + 1), _mm256_mullo_epi16(_mm256_loadu_si256(p + 3), w)), k257);
        if (i + 8 <= count) {
            __m256i out;
            if (Full && kind == pkOpaque)
                out = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
            else
                out = Blend8Split<Full>(rb, ga, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)), master);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        } else {
            const __m256i lanes = TailLanes(count - i);
            const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, Blend8Split<Full>(rb, ga, d, master));
        }
    }
    _mm256_zeroupper();
}

} // namespace

#endif // GR32_SSE2

// ---- Choosing a path --------------------------------------------------------------

namespace {

TSimdPath& PathLimit()
{
    static TSimdPath limit = spAvx2;
    return limit;
}

TSimdPath Available()
{
#if GR32_SSE2
    static const bool avx2 = __builtin_cpu_supports("avx2"), ssse3 = __builtin_cpu_supports("ssse3");
    return avx2 ? spAvx2 : ssse3 ? spSsse3 : spSse2;
#else
    return spScalar;
#endif
}

} // namespace

TSimdPath SimdPath() { return std::min(PathLimit(), Available()); }

void LimitSimdPath(TSimdPath limit) { PathLimit() = limit; }

void BlendLine(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha)
{
    if (masterAlpha == 0 || count <= 0) return;
#if GR32_SSE2
    const TSimdPath path = SimdPath();
    const bool full = masterAlpha == 255;
    if (path == spAvx2) return full ? BlendLineAvx2<true>(src, dst, count, 255) : BlendLineAvx2<false>(src, dst, count, masterAlpha);
    if (path == spSsse3) return full ? BlendLineSsse3<true>(src, dst, count, 255) : BlendLineSsse3<false>(src, dst, count, masterAlpha);
    if (path == spSse2) return full ? BlendLineSse2<true>(src, dst, count, 255) : BlendLineSse2<false>(src, dst, count, masterAlpha);
#endif
    BlendLineScalar(src, dst, count, masterAlpha);
}

void BlendFillLine(TColor32 color, TColor32* dst, int count)
{
    const uint32_t a = color >> 24;
    if (a == 0 || count <= 0) return;
    if (a == 255) { std::fill(dst, dst + count, color); return; }
#if GR32_SSE2
    if (SimdPath() >= spSse2) return BlendFillLineSse2(color, dst, count);
#endif
    BlendFillLineScalar(color, dst, count);
}

void LerpRows(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count)
{
    if (weight == 0) { std::copy(row0, row0 + count, dst); return; }
    if (weight == 255) { std::copy(row1, row1 + count, dst); return; }
    if (count <= 0) return;
#if GR32_SSE2
    const TSimdPath path = SimdPath();
    if (path == spAvx2) return LerpRowsAvx2(row0, row1, weight, dst, count);
    if (path >= spSse2) return LerpRowsSse2(row0, row1, weight, dst, count);
#endif
    LerpRowsScalar(row0, row1, weight, dst, count);
}

void LerpRowsBlend(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count,
                   uint32_t masterAlpha)
{
    if (masterAlpha == 0 || count <= 0) return;
    if (weight == 0) return BlendLine(row0, dst, count, masterAlpha);
    if (weight == 255) return BlendLine(row1, dst, count, masterAlpha);
#if GR32_SSE2
    if (SimdPath() == spAvx2)
        return masterAlpha == 255 ? LerpRowsBlendAvx2<true>(row0, row1, weight, dst, count, 255)
                                  : LerpRowsBlendAvx2<false>(row0, row1, weight, dst, count, masterAlpha);
    if (SimdPath() >= spSse2) {
        // Blocks small enough to stay in the first-level cache between the two passes.
        TColor32 block[256];
        for (int i = 0; i < count; i += 256) {
            const int n = std::min(256, count - i);
            LerpRowsSse2(row0 + i, row1 + i, weight, block, n);
            BlendLine(block, dst + i, n, masterAlpha);
        }
        return;
    }
#endif
    LerpRowsBlendScalar(row0, row1, weight, dst, count, masterAlpha);
}

void LerpLine(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count)
{
#if GR32_SSE2
    if (SimdPath() >= spSse2) return LerpLineSse2(row, index, weight, dst, count);
#endif
    LerpLineScalar(row, index, weight, dst, count);
}

void TLerpPair::Set(const TColor32* row0, const TColor32* row1, int count)
{
    row0_ = row0;
    row1_ = row1;
    count_ = std::max(count, 0);
    prepared_ = false;
#if GR32_SSE2
    if (SimdPath() == spAvx2 && count_ > 0) {
        planes_.resize(size_t(count_ + 7) / 8 * 64);
        kinds_.resize(size_t(count_ + 7) / 8);
        PreparePairAvx2(row0, row1, count_, planes_.data(), kinds_.data());
        prepared_ = true;
    }
#endif
}

void TLerpPair::Blend(uint32_t weight, TColor32* dst, uint32_t masterAlpha) const
{
    if (masterAlpha == 0 || count_ <= 0) return;
    if (weight == 0) return BlendLine(row0_, dst, count_, masterAlpha);
    if (weight == 255) return BlendLine(row1_, dst, count_, masterAlpha);
#if GR32_SSE2
    if (prepared_ && SimdPath() == spAvx2)
        return masterAlpha == 255 ? PairBlendAvx2<true>(planes_.data(), kinds_.data(), weight, dst, count_, 255)
                                  : PairBlendAvx2<false>(planes_.data(), kinds_.data(), weight, dst, count_, masterAlpha);
#endif
    LerpRowsBlend(row0_, row1_, weight, dst, count_, masterAlpha);
}

void MeanBytes(const uint8_t* const* src, int n, uint8_t* dst, int count)
{
    if (count <= 0) return;
#if GR32_SSE2
    const TSimdPath path = SimdPath();
    if (path == spAvx2) return MeanBytesAvx2(src, n, dst, count);
    if (path >= spSse2) return MeanBytesSse2(src, n, dst, count);
#endif
    MeanBytesScalar(src, n, dst, count);
}

} // namespace gr32
