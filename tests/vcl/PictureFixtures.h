// Small picture files for the graphics tests, built in memory.
//
// RawPng writes any colour type and bit depth with stored (uncompressed) deflate
// blocks, so the tests reach what the PNG encoder never writes (grey, palette, tRNS)
// without a second PNG library.
#pragma once

#include "platform/gr32/GR32.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

inline uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBE32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

struct RawPng {
    int Width = 0;
    int Height = 0;
    int ColorType = 2;
    int BitDepth = 8;
    // Packed rows exactly as the file holds them, without the filter byte.
    std::vector<std::vector<uint8_t>> Rows;
    std::vector<uint8_t> Palette; // R, G, B per entry
    std::vector<uint8_t> Trns;    // tRNS chunk data as stored

    std::vector<uint8_t> Encode() const
    {
        std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<uint8_t> ihdr;
        PutBE32(ihdr, uint32_t(Width));
        PutBE32(ihdr, uint32_t(Height));
        ihdr.insert(ihdr.end(), {uint8_t(BitDepth), uint8_t(ColorType), 0, 0, 0});
        PutChunk(out, "IHDR", ihdr);
        if (!Palette.empty()) PutChunk(out, "PLTE", Palette);
        if (!Trns.empty()) PutChunk(out, "tRNS", Trns);
        std::vector<uint8_t> raw;
        for (const auto& row : Rows) {
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
        }
        // zlib stream of one stored block (the rows are tiny).
        std::vector<uint8_t> z = {0x78, 0x01, 0x01, uint8_t(raw.size()), uint8_t(raw.size() >> 8),
                                  uint8_t(~raw.size()), uint8_t(~raw.size() >> 8)};
        z.insert(z.end(), raw.begin(), raw.end());
        uint32_t a = 1, b = 0;
        for (uint8_t c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        PutBE32(z, b << 16 | a);
        PutChunk(out, "IDAT", z);
        PutChunk(out, "IEND", {});
        return out;
    }
};

// A picture whose every pixel differs, with the given alpha pattern.
inline gr32::TBitmap32 Gradient(int w, int h, bool withAlpha)
{
    gr32::TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, gr32::Color32(uint8_t(x * 40 + 10), uint8_t(y * 50 + 20), uint8_t(x * 7 + y * 11 + 30),
                                           withAlpha ? uint8_t(x * 60 + y * 5) : 255));
    return b;
}

} // namespace fixtures
