// The one blend formula of the project.
//
// Every channel, alpha included, becomes  d + (s - d) * a / 255,  where a is the
// source alpha scaled by the master alpha (a = Sa * M / 255). We compute it as
//     (d * (255 - a) + s * a + 127) / 255
// which is the same value rounded half up, exact at the ends: a = 0 leaves the
// destination bit for bit, a = 255 takes the source bit for bit. The master alpha
// scaling rounds the same way. Repeated blends of a partly transparent pixel onto a
// transparent picture therefore converge on the source's colour and alpha.
//
// Faster paths (whole rows, SIMD) must give exactly these results; tests compare them.
#pragma once

#include "GR32.h"

namespace gr32 {

// v / 255 rounded half up, for 0 <= v <= 65025 + 127.
constexpr uint32_t Div255(uint32_t v)
{
    v += 127;
    return (v + 1 + (v >> 8)) >> 8;
}

// The effective alpha of a source pixel under a master alpha.
constexpr uint32_t ScaleAlpha(uint32_t sourceAlpha, uint32_t masterAlpha)
{
    return masterAlpha == 255 ? sourceAlpha : Div255(sourceAlpha * masterAlpha);
}

// Blend s onto d with weight a (0..255), every channel including alpha.
constexpr TColor32 BlendWeighted(TColor32 s, TColor32 d, uint32_t a)
{
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t ia = 255 - a;
    TColor32 r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        r |= Div255(dc * ia + sc * a) << shift;
    }
    return r;
}

// dmBlend of one pixel: the source's own alpha, scaled by the master alpha.
constexpr TColor32 BlendPixel(TColor32 s, TColor32 d, uint32_t masterAlpha = 255)
{
    return BlendWeighted(s, d, ScaleAlpha(s >> 24, masterAlpha));
}

static_assert(Div255(0) == 0 && Div255(255 * 255) == 255);
static_assert(BlendPixel(0x80FF0000, 0x00000000) == 0x40800000);
static_assert(BlendPixel(0xFF123456, 0x00ABCDEF) == 0xFF123456);
static_assert(BlendPixel(0x00123456, 0x80ABCDEF) == 0x80ABCDEF);

} // namespace gr32
