// Small picture files that claim far more than they hold: each once made a decode
// take gigabytes or seconds. The codec tests decode them under a memory cap, and the
// fuzz seeds start from them so that the fuzzers keep trying their neighbourhood.
// Header-only: the tests and the seed writer link zlib (through libpng) and the codecs.
#pragma once

#include "platform/codecs/Codecs.h"

#include <zlib.h>

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace testkit::hostile {

using Bytes = std::vector<uint8_t>;

struct THostileFile {
    std::string Name; // also the seed's file name
    Bytes Data;
};

inline Bytes FromHex(const char* hex)
{
    Bytes b;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        b.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return b;
}

// A 65535 x 4096 screen (or another size) holding one 1 x 1 frame: 41 bytes.
inline Bytes GifHugeScreen(uint16_t width = 65535, uint16_t height = 4096)
{
    Bytes b = FromHex("474946383961ffff0010810000000000ff000000ff000000ff2c00000000010001000002024c01003b");
    const uint8_t size[] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
    std::memcpy(&b[6], size, 4);
    return b;
}

// The smallest such file: a WIDTH x HEIGHT screen with a two-colour table and one
// 1 x 1 frame, 35 bytes. Each decodes within the per-picture limit at 8192 x 8192.
inline Bytes GifScreenOnly(uint16_t width = 8192, uint16_t height = 8192)
{
    Bytes b = FromHex("47494638396100000000800000000000ffffff2c00000000010001000002024c01003b");
    const uint8_t size[] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
    std::memcpy(&b[6], size, 4);
    return b;
}

// A rich-text document stream (RVF, written by hand so that nothing is decoded
// while making it) of COUNT picture items, each a TGIFImage holding GIF: with
// GifScreenOnly() and 20 pictures, 1,572 bytes that once decoded to 2.8 GB.
inline Bytes RvfOfPictures(const Bytes& gif, int count = 20)
{
    Bytes b = {'K', 'R', 'V', 'F'};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto str = [&](std::u16string_view s) {
        u32(uint32_t(s.size()));
        for (char16_t c : s) {
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
        }
    };
    u32(1);
    u32(uint32_t(count));
    for (int i = 0; i < count; ++i) {
        b.push_back(1);           // a picture
        b.push_back(i == 0);      // the first starts the paragraph
        u32(0);                   // text style
        u32(0);                   // paragraph style
        b.push_back(0);           // baseline
        str(u"f");                // its text (alt)
        str(u"TGIFImage");
        u32(uint32_t(gif.size()));
        b.insert(b.end(), gif.begin(), gif.end());
    }
    return b;
}

// The same with a graphic control block asking for disposal 3 (restore previous).
inline Bytes GifHugeScreenRestorePrevious(uint16_t width = 65535, uint16_t height = 4096)
{
    Bytes b = GifHugeScreen(width, height);
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x0C, 0x00, 0x00, 0x00, 0x00}; // disposal 3 << 2
    b.insert(b.begin() + 25, control, control + sizeof control); // after the colour table
    return b;
}

// 255 frames of 1 x 1 on a 1024 x 1024 screen.
inline Bytes GifManyFrames(int frames = 255)
{
    Bytes b = FromHex("474946383961000400048000000000000000ff");
    const Bytes frame = FromHex("2c00000000010001000002024c0100");
    for (int i = 0; i < frames; ++i) b.insert(b.end(), frame.begin(), frame.end());
    b.push_back(0x3B);
    return b;
}

// A 1 x 1 screen and a 65535 x 65535 frame of colour 0, as runs that LZW packs
// thousands of times over: decoding every line costs seconds of CPU for one pixel.
// With MAXDATA the image data is cut after that many bytes (a smaller seed that
// still decodes: only the first line lands on the screen).
inline Bytes GifHugeFrame(size_t maxData = SIZE_MAX)
{
    Bytes b = FromHex("474946383961010001008000000000000000ff");
    const Bytes desc = FromHex("2c00000000ffffffff0002");
    b.insert(b.end(), desc.begin(), desc.end());
    // LZW with minimum code size 2: clear 4, end 5, the first free code 6. After a
    // clear, 0 then 6, 7, 8... each the code being defined, so each run is one
    // longer than the last.
    Bytes lzw;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](int code, int width) {
        acc |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            lzw.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    const uint64_t total = uint64_t(65535) * 65535;
    uint64_t pixels = 0;
    int width = 3, next = 6;
    put(4, width);
    while (pixels < total) {
        put(0, width);
        uint64_t run = 1;
        pixels += run;
        while (next < 4094 && pixels < total) {
            put(next, width);
            ++next;
            pixels += ++run;
            if (next == (1 << width) && width < 12) ++width;
        }
        if (pixels < total) {
            put(4, width);
            width = 3;
            next = 6;
        }
    }
    put(5, width);
    if (bits > 0) lzw.push_back(uint8_t(acc));
    if (lzw.size() > maxData) lzw.resize(maxData);
    for (size_t at = 0; at < lzw.size(); at += 255) {
        const size_t n = std::min<size_t>(255, lzw.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), lzw.begin() + ptrdiff_t(at), lzw.begin() + ptrdiff_t(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// A one-bit grey PNG of 65535 x 4096, all 0: about 32 KB that decode to 1 GB.
inline Bytes PngOneBitHuge(uint32_t w = 65535, uint32_t h = 4096)
{
    const size_t rowBytes = (w + 7) / 8 + 1;
    std::vector<uint8_t> raw(rowBytes * h, 0);
    uLongf packedSize = compressBound(uLong(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& body) {
        const uint32_t n = uint32_t(body.size());
        const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        b.insert(b.end(), len, len + 4);
        const size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, &b[start], uInt(b.size() - start)));
        const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        b.insert(b.end(), c, c + 4);
    };
    chunk("IHDR", Bytes{uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                        uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 1, 0, 0, 0, 0});
    chunk("IDAT", packed);
    chunk("IEND", Bytes{});
    return b;
}

// A small JPEG whose frame header claims SIDE x SIDE, its data cut short: the
// decoder used to allocate the whole picture before reading a row.
inline Bytes JpegClaimingHuge(int side = 16384)
{
    gr32::TBitmap32 p(64, 16);
    for (int i = 0; i < 64 * 16; ++i) p.Bits()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Bytes b = codecs::EncodeJpeg(p, 50);
    for (size_t i = 2; i + 8 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = uint8_t(side >> 8);
            b[i + 6] = uint8_t(side);
            b[i + 7] = uint8_t(side >> 8);
            b[i + 8] = uint8_t(side);
            break;
        }
    }
    b.push_back(0xFF);
    b.push_back(0xD9);
    return b;
}

// Every file above, named.
inline std::vector<THostileFile> HostileFiles()
{
    return {{"gif_huge_screen.gif", GifHugeScreen()},
            {"gif_huge_screen_restore_previous.gif", GifHugeScreenRestorePrevious()},
            {"gif_many_frames.gif", GifManyFrames()},
            {"gif_huge_frame.gif", GifHugeFrame()},
            {"png_one_bit_huge.png", PngOneBitHuge()},
            {"jpeg_claiming_huge.jpg", JpegClaimingHuge()},
            // The same lies at the largest picture allowed.
            {"gif_limit_screen_restore_previous.gif", GifHugeScreenRestorePrevious(8192, 8192)},
            {"png_one_bit_limit.png", PngOneBitHuge(8192, 8192)},
            {"jpeg_claiming_limit.jpg", JpegClaimingHuge(8192)}};
}

} // namespace testkit::hostile
