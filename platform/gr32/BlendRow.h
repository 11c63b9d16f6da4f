// Row kernels: the blend formula of Blend.h applied to runs of pixels.
//
// Drawing, fills and the resamplers spend their time here. Each kernel has a plain
// scalar form that calls Blend.h directly, and the fast form (SSE2 16-bit lanes on
// x86-64; AVX2 where the processor has it, else SSSE3 for BlendLine; chosen at run
// time; the scalar form elsewhere) gives bit-identical results:
// 16-bit lanes hold every intermediate of  (d * (255 - a) + s * a + 127) / 255  without
// overflow, and Div255 is computed with the same shifts. Tests compare both on random data.
#pragma once

#include "Blend.h"

#include <cstdint>
#include <vector>

namespace gr32 {

// The vector paths, narrowest first. Kernels use the widest the processor has, up to
// a limit that tests and benchmarks lower to compare the paths.
enum TSimdPath { spScalar, spSse2, spSsse3, spAvx2 };
TSimdPath SimdPath();
void LimitSimdPath(TSimdPath limit);

// dst[i] = BlendPixel(src[i], dst[i], masterAlpha) for i < count.
void BlendLine(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha = 255);
void BlendLineScalar(const TColor32* src, TColor32* dst, int count, uint32_t masterAlpha = 255);

// dst[i] = BlendWeighted(color, dst[i], alpha of color) for i < count.
void BlendFillLine(TColor32 color, TColor32* dst, int count);
void BlendFillLineScalar(TColor32 color, TColor32* dst, int count);

// The horizontal step of linear resampling:
//   dst[i] = BlendWeighted(row[index[i] + 1], row[index[i]], weight[i]).
// row[index[i] + 1] must be readable for every i (callers repeat the last pixel).
void LerpLine(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count);
void LerpLineScalar(const TColor32* row, const int32_t* index, const uint8_t* weight, TColor32* dst, int count);

// The vertical step (after the horizontal one): dst[i] = BlendWeighted(row1[i], row0[i], weight).
void LerpRows(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count);
void LerpRowsScalar(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count);

// The vertical step blended onto the destination in the same pass:
//   dst[i] = BlendPixel(BlendWeighted(row1[i], row0[i], weight), dst[i], masterAlpha).
void LerpRowsBlend(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count,
                   uint32_t masterAlpha = 255);
void LerpRowsBlendScalar(const TColor32* row0, const TColor32* row1, uint32_t weight, TColor32* dst, int count,
                         uint32_t masterAlpha = 255);

// LerpRowsBlend for the many destination rows that fall between the same two source
// rows when a small picture is enlarged: the pair is kept as row0 x 255 + 128 and
// row1 - row0 in 16-bit lanes, so each row's interpolation is one multiply and one add
// per lane. (The sum wraps in 16 bits, but its true value, the one of Blend.h, fits.)
// Same results as LerpRowsBlend on every path; the rows must stay as they were until
// Set is called again.
class TLerpPair {
public:
    void Set(const TColor32* row0, const TColor32* row1, int count);
    // dst[i] = BlendPixel(BlendWeighted(row1[i], row0[i], weight), dst[i], masterAlpha) for i < count.
    void Blend(uint32_t weight, TColor32* dst, uint32_t masterAlpha = 255) const;

private:
    const TColor32* row0_ = nullptr;
    const TColor32* row1_ = nullptr;
    int count_ = 0;
    bool prepared_ = false;
    std::vector<uint16_t> planes_; // per eight pixels: row0 term, then difference; blue/red, then green/alpha
    std::vector<uint8_t> kinds_;   // per eight pixels: clear, opaque or mixed in both rows
};

// The mean of n rows of bytes, for box filters: dst[i] = (src[0][i] + ... +
// src[n-1][i]) div n for i < count, with 2 <= n <= 16 (the sums then fit 16-bit
// lanes, and dividing by a multiplication is exact for them). dst must not overlap
// the sources.
void MeanBytes(const uint8_t* const* src, int n, uint8_t* dst, int count);
void MeanBytesScalar(const uint8_t* const* src, int n, uint8_t* dst, int count);

} // namespace gr32
