// Small helpers shared by the picture tests.
#pragma once

#include "platform/gr32/GR32.h"

#include <random>
#include <vector>

namespace gr32test {

// Random pixels; alpha is drawn so that 0 and 255 are frequent, as in real pictures.
inline gr32::TColor32 RandomPixel(std::mt19937& rng)
{
    const uint32_t c = rng() & 0x00FFFFFF;
    const uint32_t pick = rng() % 4;
    const uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
    return c | (a << 24);
}

inline std::vector<gr32::TColor32> RandomPixels(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<gr32::TColor32> v(n);
    for (auto& p : v) p = RandomPixel(rng);
    return v;
}

inline gr32::TBitmap32 RandomPicture(int w, int h, uint32_t seed)
{
    gr32::TBitmap32 b(w, h);
    const auto px = RandomPixels(size_t(w) * h, seed);
    std::copy(px.begin(), px.end(), b.Bits());
    return b;
}

// Every pixel numbered: (x, y) holds $FF00yyxx plus an alpha pattern if asked.
inline gr32::TBitmap32 NumberedPicture(int w, int h, uint8_t alpha = 255)
{
    gr32::TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, (uint32_t(alpha) << 24) | uint32_t(y) << 8 | uint32_t(x));
    return b;
}

} // namespace gr32test
