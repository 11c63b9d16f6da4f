// Hand-made PNG files for the PNG bridge's tests: any colour type, with or without
// PLTE and tRNS, 8 bits per sample, no interlace. The image data is zlib with stored
// (uncompressed) blocks, so the bytes are exactly what the test asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace coretest {

struct TPngSpec {
    int Width = 0;
    int Height = 0;
    uint8_t ColorType = 2;             // 0, 2, 3, 4 or 6
    std::vector<uint8_t> Samples;      // rows top to bottom, without filter bytes
    std::vector<uint8_t> Palette;      // R, G, B per entry (type 3)
    std::vector<uint8_t> Transparency; // the tRNS chunk's payload, empty for none
};

inline uint32_t PngCrc(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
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
    PutBE32(out, PngCrc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

inline std::vector<uint8_t> MakePng(const TPngSpec& spec)
{
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const size_t rowBytes = size_t(spec.Width) * size_t(kChannels[spec.ColorType]);
    std::vector<uint8_t> raw;
    for (int y = 0; y < spec.Height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), spec.Samples.begin() + long(y * rowBytes), spec.Samples.begin() + long((y + 1) * rowBytes));
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (raw.empty()) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, uint32_t(spec.Width));
    PutBE32(ihdr, uint32_t(spec.Height));
    ihdr.insert(ihdr.end(), {8, spec.ColorType, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    if (!spec.Palette.empty()) PutChunk(out, "PLTE", spec.Palette);
    if (!spec.Transparency.empty()) PutChunk(out, "tRNS", spec.Transparency);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace coretest
