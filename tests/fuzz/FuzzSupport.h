// Shared by the fuzz targets: a low pixel limit (so a lying header costs little
// time while every check keeps its logic) and reading every pixel a decoder
// produced, so a short or uninitialised buffer shows up under the sanitizers.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"

#include <cstdlib>

namespace fuzz {

// Set by LLVMFuzzerInitialize in FuzzLimits.cpp, linked into every codec target.
constexpr int64_t kFuzzMaxPixels = int64_t(1) << 22;
// Pictures up to this size also go through an encode/decode round trip.
constexpr int64_t kRoundTripPixels = 1 << 16;

// Runs DECODE; false when it raised EInvalidGraphic, the one failure a decoder may report.
template <class F> bool Decodes(F&& decode)
{
    try {
        decode();
        return true;
    } catch (const rtl::EInvalidGraphic&) {
        return false;
    }
}

inline uint32_t Checksum(const gr32::TBitmap32& picture)
{
    uint32_t sum = 0;
    const size_t n = size_t(picture.Width()) * size_t(picture.Height());
    for (size_t i = 0; i < n; ++i)
        sum = sum * 31 + picture.Bits()[i];
    return sum;
}

inline int64_t Pixels(const gr32::TBitmap32& picture) { return int64_t(picture.Width()) * picture.Height(); }

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

inline bool SamePixels(const gr32::TBitmap32& a, const gr32::TBitmap32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const size_t n = size_t(a.Width()) * size_t(a.Height());
    for (size_t i = 0; i < n; ++i)
        if (a.Bits()[i] != b.Bits()[i])
            return false;
    return true;
}

} // namespace fuzz
