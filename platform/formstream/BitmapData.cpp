#include "platform/formstream/BitmapData.h"

#include "platform/base/SysUtils.h"

#include <string>

namespace vcl {

namespace {

void PutLE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

std::vector<uint8_t> EncodeBitmapData(const gr32::TBitmap32& bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> out(8 + count * 4);
    PutLE32(out.data(), static_cast<uint32_t>(w));
    PutLE32(out.data() + 4, static_cast<uint32_t>(h));
    const gr32::TColor32* px = bitmap.Bits();
    for (size_t i = 0; i < count; ++i) PutLE32(out.data() + 8 + 4 * i, px[i]);
    return out;
}

void DecodeBitmapData(std::span<const uint8_t> data, gr32::TBitmap32& dest)
{
    if (data.size() < 8)
        throw rtl::EReadError("Invalid picture data: " + std::to_string(data.size()) +
                              " bytes, too short for its width and height");
    const auto w = static_cast<int32_t>(GetLE32(data.data()));
    const auto h = static_cast<int32_t>(GetLE32(data.data() + 4));
    if (w < 0 || h < 0)
        throw rtl::EReadError("Invalid picture data: negative size " + std::to_string(w) + " x " + std::to_string(h));
    uint64_t pixelBytes = 0;
    if (__builtin_mul_overflow(uint64_t(w), uint64_t(h), &pixelBytes) ||
        __builtin_mul_overflow(pixelBytes, uint64_t(4), &pixelBytes) || pixelBytes > SIZE_MAX - 8)
        throw rtl::EReadError("Invalid picture data: size " + std::to_string(w) + " x " + std::to_string(h) +
                              " overflows");
    if (data.size() - 8 != pixelBytes)
        throw rtl::EReadError("Invalid picture data: " + std::to_string(w) + " x " + std::to_string(h) + " needs " +
                              std::to_string(8 + pixelBytes) + " bytes, the block holds " +
                              std::to_string(data.size()));
    dest.SetSize(w, h);
    gr32::TColor32* px = dest.Bits();
    const size_t count = static_cast<size_t>(pixelBytes / 4);
    for (size_t i = 0; i < count; ++i) px[i] = GetLE32(data.data() + 8 + 4 * i);
}

} // namespace vcl
