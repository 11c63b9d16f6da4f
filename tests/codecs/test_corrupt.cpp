// Bad input is the normal case for a decoder: each of these must raise a clear
// EInvalidGraphic naming the source, and leave the target picture as it was.
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

using namespace codecs;
using gr32::TBitmap32;

namespace {

using Bytes = std::vector<uint8_t>;

// Multiplying by 2654435761 (with unsigned wrap) and keeping the top 24 bits gives neighbouring
// pixels unrelated colours, so compressed streams are not trivially short.
TBitmap32 Pattern(int w, int h)
{
    TBitmap32 p(w, h);
    for (int i = 0; i < w * h; ++i)
        p.Bits()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return p;
}

Bytes Png() { return EncodePng(Pattern(16, 16)); }
Bytes Jpeg() { return EncodeJpeg(Pattern(32, 32), 80); }
// A 5-wide picture makes the 24-bit rows need padding.
Bytes Bmp(int bits = 24) { return EncodeBmp(Pattern(5, 3), bits); }
// Two frames, so a cut can land inside the second frame.
Bytes Gif()
{
    TGifAnimation a;
    a.Width = a.Height = 16;
    a.Frames.emplace_back().Picture = Pattern(16, 16);
    a.Frames.emplace_back().Picture = Pattern(16, 16);
    return EncodeGif(a);
}

// Keeps at most keep bytes; a keep beyond the size leaves the data whole.
Bytes Cut(Bytes b, size_t keep)
{
    b.resize(std::min(keep, b.size()));
    return b;
}

// Copies the value's bytes in host order into the buffer.
void Put32LE(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void Put16LE(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

// Rewrites bytes of IHDR (which sits right after the signature) and fixes its CRC,
// so only the lie is left. OFFSET counts from the start of IHDR's data.
Bytes PatchIhdr(size_t offset, std::initializer_list<uint8_t> bytes)
{
    // The 8-byte signature is followed by IHDR's length (offset 8), type (offset 12), 13 data
    // bytes (offsets 16 to 28) and CRC (offsets 29 to 32). The CRC covers the 17 bytes of type and
    // data.
    Bytes b = Png();
    std::copy(bytes.begin(), bytes.end(), b.begin() + 16 + ptrdiff_t(offset));
    const uint32_t crc = uint32_t(crc32(0, &b[12], 17));
    // PNG stores the CRC big-endian, so it is written most significant byte first.
    const uint8_t crcBe[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    std::memcpy(&b[29], crcBe, 4);
    return b;
}

Bytes PngWithSize(uint32_t w, uint32_t h)
{
    // IHDR begins with the width and then the height, each big-endian.
    return PatchIhdr(0, {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                         uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)});
}

struct BadCase {
    const char* Name;
    std::function<Bytes()> Make;
};

// PNG: the last 12 bytes are the empty IEND chunk, so size − 12 drops it and size − 13 is the last
// CRC byte of the chunk before. IHDR offsets 8, 9 and 12 are bit depth, colour type and interlace.
// GIF: offsets 6 and 8 are the screen size, and the final byte is the trailer, replaced by a byte
// that starts no known record. BMP: offsets 10, 14, 18, 22, 28 and 30 are pixel offset, header
// size, width, height, bit count and compression.
const BadCase kCases[] = {
    {"empty", [] { return Bytes{}; }},
    {"unknown magic", [] { return Bytes{'I', 'I', '*', 0, 1, 2, 3}; }},
    {"png signature only", [] { return Cut(Png(), 8); }},
    {"png cut in IHDR", [] { return Cut(Png(), 20); }},
    {"png cut in IDAT", [] { return Cut(Png(), Png().size() / 2); }},
    {"png without IEND", [] { return Cut(Png(), Png().size() - 12); }},
    {"png bad IDAT crc", [] { Bytes b = Png(); b[b.size() - 13] ^= 0xFF; return b; }},
    {"png zero width", [] { return PngWithSize(0, 16); }},
    {"png huge size from a tiny file", [] { return PngWithSize(60000, 60000); }},
    {"png more than the file can inflate to", [] { return PngWithSize(16000, 16000); }},
    {"png larger than its data", [] { return PngWithSize(16, 4000); }},
    {"png bad colour type", [] { return PatchIhdr(9, {5}); }},
    {"png bad bit depth", [] { return PatchIhdr(8, {7}); }},
    {"png unknown interlace", [] { return PatchIhdr(12, {2}); }},
    {"jpeg soi only", [] { return Bytes{0xFF, 0xD8, 0xFF}; }},
    {"jpeg cut in header", [] { return Cut(Jpeg(), 40); }},
    {"jpeg cut in scan", [] { return Cut(Jpeg(), Jpeg().size() - 40); }},
    {"jpeg cut in scan, then closed", [] { Bytes b = Cut(Jpeg(), Jpeg().size() - 40); b.insert(b.end(), {0xFF, 0xD9}); return b; }},
    {"jpeg garbage after soi", [] { Bytes b = Jpeg(); std::memset(&b[3], 0x55, 60); return b; }},
    {"gif header only", [] { return Cut(Gif(), 13); }},
    {"gif cut in first frame", [] { return Cut(Gif(), 60); }},
    {"gif cut in second frame", [] { return Cut(Gif(), Gif().size() - 10); }},
    {"gif huge screen", [] { Bytes b = Gif(); Put16LE(b, 6, 65535); Put16LE(b, 8, 65535); return b; }},
    {"gif bad record", [] { Bytes b = Gif(); b.back() = '!' + 1; b.push_back(0); return b; }},
    {"bmp header only", [] { return Cut(Bmp(), 14); }},
    {"bmp cut in pixels", [] { return Cut(Bmp(), Bmp().size() - 4); }},
    {"bmp 8 bits", [] { Bytes b = Bmp(); Put16LE(b, 28, 8); return b; }},
    {"bmp rle", [] { Bytes b = Bmp(); Put32LE(b, 30, 1); return b; }},
    {"bmp core header", [] { Bytes b = Bmp(); Put32LE(b, 14, 12); return b; }},
    {"bmp zero width", [] { Bytes b = Bmp(); Put32LE(b, 18, 0); return b; }},
    {"bmp negative width", [] { Bytes b = Bmp(); Put32LE(b, 18, uint32_t(-5)); return b; }},
    {"bmp most negative height", [] { Bytes b = Bmp(); Put32LE(b, 22, 0x80000000u); return b; }},
    {"bmp huge size", [] { Bytes b = Bmp(32); Put32LE(b, 18, 60000); Put32LE(b, 22, 60000); return b; }},
    {"bmp offset past the end", [] { Bytes b = Bmp(); Put32LE(b, 10, 0xFFFFFFF0u); return b; }},
    {"bmp offset inside the header", [] { Bytes b = Bmp(); Put32LE(b, 10, 20); return b; }},
    {"bmp header size past the end", [] { Bytes b = Bmp(); Put32LE(b, 14, 0x7FFFFFFF); return b; }},
    {"bmp odd masks", [] {
         // Switches the 32-bit file to BI_BITFIELDS and inserts three masks after the 40-byte
         // header. It then moves the pixel offset from 54 to 66.
         Bytes b = Bmp(32);
         Put32LE(b, 30, 3);
         b.insert(b.begin() + 54, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}); // red and blue swapped
         Put32LE(b, 10, 66);
         return b;
     }},
};

} // namespace

TEST(Corrupt, EveryBadInputRaisesNamesTheSourceAndKeepsThePicture)
{
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const Bytes data = c.Make();
        // The target is pre-filled so the test can check that a failed decode leaves its size and
        // pixels unchanged.
        TBitmap32 picture(2, 2);
        picture.Clear(0xFF336699);
        try {
            DecodePicture(data, picture, "bad.pic");
            // Getting here means the bad input decoded without an error.
            ADD_FAILURE() << "decoded without an error";
        } catch (const rtl::EInvalidGraphic& e) {
            // The source name appears quoted in the message.
            EXPECT_NE(e.Message().find("\"bad.pic\""), std::string::npos) << e.Message();
        }
        EXPECT_EQ(picture.Width(), 2);
        EXPECT_EQ(picture.Height(), 2);
        EXPECT_EQ(picture.Pixel(1, 1), 0xFF336699u);
    }
}

TEST(Corrupt, EachDecoderRejectsAnotherFormatAndNamesMemory)
{
    const Bytes png = Png();
    TBitmap32 picture;
    TGifAnimation animation;
    // Each decoder is given another format's bytes. No name is passed, so the message must name
    // "<memory>".
    const std::function<void()> calls[] = {
        [&] { DecodeJpeg(png, picture); },
        [&] { DecodeBmp(png, picture); },
        [&] { DecodeGif(png, animation); },
        [&] { DecodePng(Jpeg(), picture); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find("\"<memory>\""), std::string::npos) << e.Message();
        }
    }
    // A failed GIF decode adds no frames.
    EXPECT_TRUE(animation.Frames.empty());
}

TEST(Corrupt, PixelLimitIsCheckedBeforeDecoding)
{
    const Bytes bmp = EncodeBmp(Pattern(64, 64), 24);
    // A limit one below 64 × 64 must refuse the picture from its header, for both BMP and PNG.
    SetMaxDecodePixels(64 * 64 - 1);
    TBitmap32 picture;
    EXPECT_THROW(DecodeBmp(bmp, picture), rtl::EInvalidGraphic);
    EXPECT_THROW(DecodePng(EncodePng(Pattern(64, 64)), picture), rtl::EInvalidGraphic);
    // Passing 0 restores the default limit.
    SetMaxDecodePixels(0); // back to the default
    EXPECT_EQ(MaxDecodePixels(), DefaultMaxDecodePixels);
    DecodeBmp(bmp, picture);
    EXPECT_EQ(picture.Width(), 64);
}

// A size past a limit says which limit, not a library's generic complaint.
TEST(Corrupt, SizesPastTheLimitsSaySo)
{
    const struct {
        const char* name;
        Bytes data;
        const char* says;
    } cases[] = {
        {"png wider than a side may be", PngWithSize(70000, 1), "a side may be at most 65535 pixels"},
        {"png more pixels than allowed", PngWithSize(9000, 9000), "at most 67108864 pixels"},
    };
    for (const auto& c : cases) {
        TBitmap32 out;
        try {
            DecodePicture(c.data, out);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const rtl::EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << c.name << ": " << e.Message();
        }
    }
}
