// TBitmap32: the 32-bit picture every drawing routine of the project works on.
//
// Pixels are TColor32 values $AARRGGBB, alpha NOT premultiplied, rows top to bottom,
// so in memory each pixel reads B, G, R, A. A 0 x 0 picture is valid and empty.
// The one blend formula of the project lives in Blend.h; everything that blends
// (draw modes, fills, lines, the window system's AlphaBlend, text) goes through it.
#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <vector>

namespace gr32 {

using rtl::TPoint;
using rtl::TRect;

using TColor32 = uint32_t;

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clRed32 = 0xFFFF0000;
constexpr TColor32 clLime32 = 0xFF00FF00;
constexpr TColor32 clBlue32 = 0xFF0000FF;
constexpr TColor32 clTransparent32 = 0x00000000;

constexpr uint8_t AlphaComponent(TColor32 c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t RedComponent(TColor32 c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenComponent(TColor32 c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueComponent(TColor32 c) { return static_cast<uint8_t>(c); }
constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | b;
}

class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int width, int height) { SetSize(width, height); }
    virtual ~TBitmap32() = default;

    // Resizes and clears every pixel to 0 (transparent black). Negative sizes count as 0.
    void SetSize(int width, int height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
    TRect ClipRect() const { return BoundsRect(); }

    // Direct access. Rows are contiguous: the stride is Width() pixels.
    TColor32* Bits() { return FBits.data(); }
    const TColor32* Bits() const { return FBits.data(); }
    TColor32* ScanLine(int y) { return FBits.data() + static_cast<size_t>(y) * FWidth; }
    const TColor32* ScanLine(int y) const { return FBits.data() + static_cast<size_t>(y) * FWidth; }
    TColor32* PixelPtr(int x, int y) { return ScanLine(y) + x; }
    const TColor32* PixelPtr(int x, int y) const { return ScanLine(y) + x; }

    // Unchecked pixel access (Pixel) and the clipped forms (PixelS: outside reads
    // OuterColor, outside writes do nothing).
    TColor32 Pixel(int x, int y) const { return *PixelPtr(x, y); }
    void SetPixel(int x, int y, TColor32 c) { *PixelPtr(x, y) = c; }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<TColor32> FBits;
};

} // namespace gr32
