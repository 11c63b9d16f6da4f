// Small picture fixtures for the library core's drawing tests.
#pragma once

#include "core/uKelSkinIntf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace coretest {

using gr32::TColor32;

// A picture whose pixel (x, y) is f(x, y).
inline kelskin::TKelSkinImage Picture(int w, int h, const std::function<TColor32(int, int)>& f)
{
    kelskin::TKelSkinImage b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, f(x, y));
    return b;
}

// Opaque and different for every (x, y) below 256 x 256.
constexpr TColor32 Coded(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x5A; }

// A 3 x 3 grid of opaque colours, one per block of `block` pixels: the nine pieces of a
// nine-part stretch, each recognisable wherever it lands.
constexpr TColor32 BlockColour(int column, int row) { return 0xFF000000u | uint32_t(40 + 80 * column) << 16 | uint32_t(40 + 80 * row) << 8 | 0x11; }

inline kelskin::TKelSkinImage NineBlocks(int block)
{
    return Picture(3 * block, 3 * block, [block](int x, int y) { return BlockColour(x / block, y / block); });
}

inline std::string Hex(TColor32 c)
{
    char s[16];
    std::snprintf(s, sizeof s, "$%08X", c);
    return s;
}

// Every pixel of rectangle [x0, x1) x [y0, y1) of b equals `expected`.
inline ::testing::AssertionResult RegionIs(const gr32::TBitmap32& b, int x0, int y0, int x1, int y1, TColor32 expected)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (b.Pixel(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Hex(b.Pixel(x, y))
                                                     << ", expected " << Hex(expected);
    return ::testing::AssertionSuccess();
}

} // namespace coretest
