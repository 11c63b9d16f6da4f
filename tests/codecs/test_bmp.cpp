/*
 * Round-trips small pictures through the BMP encoder and decoder at 24 and 32 bits, both bottom-up
 * and top-down. It also checks the header fields and byte layout of the encoded file. A hand-built
 * V4 BI_BITFIELDS file checks reading of masks and a larger header. Alpha is dropped at 24 bits,
 * and a 32-bit file whose fourth bytes are all zero reads as opaque.
 */
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace codecs;
using gr32::TBitmap32;

namespace {

// Reads a little-endian 32-bit field from the encoded file.
uint32_t U32(const std::vector<uint8_t>& f, size_t at)
{
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

// 3 wide so a 24-bit row (9 bytes) needs padding to 12.
TBitmap32 Sample()
{
    // The pixels mix opaque, half, zero and low alpha, so the 32-bit round trip must keep alpha
    // exactly and the 24-bit one must force it to 255.
    TBitmap32 picture(3, 2);
    picture.SetPixel(0, 0, 0xFF112233);
    picture.SetPixel(1, 0, 0x80445566);
    picture.SetPixel(2, 0, 0x00778899);
    picture.SetPixel(0, 1, 0xFFAABBCC);
    picture.SetPixel(1, 1, 0x10DDEEFF);
    picture.SetPixel(2, 1, 0xFF010203);
    return picture;
}

} // namespace

TEST(Bmp, BothDepthsAndRowOrdersRoundTrip)
{
    const TBitmap32 source = Sample();
    for (int bits : {24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " top-down" : " bottom-up"));
            const std::vector<uint8_t> file = EncodeBmp(source, bits, topDown);
            // At 24 bits a row is 3 × 3 = 9 bytes, padded to 12; at 32 bits it is 3 × 4 = 12. Both
            // files are therefore 54 + 24 = 78 bytes.
            const size_t stride = 12; // 9 bytes padded, or 3 x 4
            ASSERT_EQ(file.size(), 54 + 2 * stride);
            EXPECT_EQ(U32(file, 10), 54u);
            // Offset 10 holds the pixel data offset and offset 22 the signed height, which is
            // negative for top-down rows.
            EXPECT_EQ(int32_t(U32(file, 22)), topDown ? -2 : 2);
            // The first stored row is the top row only for top-down files.
            const size_t firstRow = 54;
            const uint32_t expectFirst = topDown ? 0xFF112233 : 0xFFAABBCC;
            // Pixels are stored blue first, so byte 0 is blue and byte 2 is red.
            EXPECT_EQ(file[firstRow], gr32::BlueComponent(expectFirst));
            EXPECT_EQ(file[firstRow + 2], gr32::RedComponent(expectFirst));

            TBitmap32 back;
            TBmpInfo info;
            DecodeBmp(file, back, &info);
            EXPECT_EQ(info.BitCount, bits);
            EXPECT_EQ(info.TopDown, topDown);
            EXPECT_EQ(info.HasAlpha, bits == 32);
            ASSERT_EQ(back.Width(), 3);
            ASSERT_EQ(back.Height(), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    // At 24 bits there is no alpha byte, so every decoded pixel is opaque.
                    const uint32_t expected = bits == 32 ? source.Pixel(x, y) : (source.Pixel(x, y) | 0xFF000000);
                    EXPECT_EQ(back.Pixel(x, y), expected) << x << "," << y;
                }
        }
    }
}

// The fourth bytes are all zero here, so the decoder treats them as absent rather than as a fully
// transparent picture.
TEST(Bmp, ThirtyTwoBitsWithAllFourthBytesZeroReadOpaque)
{
    TBitmap32 source(2, 2);
    source.Clear(0x00336699);
    TBitmap32 back;
    TBmpInfo info;
    DecodeBmp(EncodeBmp(source, 32), back, &info);
    EXPECT_FALSE(info.HasAlpha);
    EXPECT_EQ(back.Pixel(1, 1), 0xFF336699u);
}

TEST(Bmp, ReadsBitfieldsWithALaterHeader)
{
    // A 108-byte (V4) header, BI_BITFIELDS with the standard masks, top-down.
    std::vector<uint8_t> file(14 + 108 + 8, 0);
    // Writes in host byte order, which matches BMP's little-endian fields on a little-endian host.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    // The fields are file size at 2, pixel offset at 10 (14 + 108), header size at 14, width 2,
    // height −1 (one top-down row), planes, 32 bits, and compression 3 (BI_BITFIELDS). The red,
    // green, blue and alpha masks follow at 54 to 66.
    put32(2, uint32_t(file.size()));
    put32(10, 14 + 108);
    put32(14, 108);
    put32(18, 2);
    put32(22, uint32_t(-1));
    file[26] = 1;
    file[28] = 32;
    put32(30, 3);
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    // With these masks, the little-endian word 0x80102030 from bytes 30 20 10 80 reads as alpha
    // 0x80, red 0x10, green 0x20, blue 0x30.
    const uint8_t pixels[8] = {0x30, 0x20, 0x10, 0x80, 0x03, 0x02, 0x01, 0xFF};
    std::memcpy(&file[122], pixels, 8);
    TBitmap32 back;
    TBmpInfo info;
    DecodeBmp(file, back, &info);
    EXPECT_TRUE(info.TopDown);
    EXPECT_EQ(back.Pixel(0, 0), 0x80102030u);
    EXPECT_EQ(back.Pixel(1, 0), 0xFF010203u);
}

TEST(Bmp, EncoderRejectsBadArguments)
{
    // 16 bits is not an accepted depth, and an empty picture cannot be encoded.
    EXPECT_THROW(EncodeBmp(TBitmap32(2, 2), 16), rtl::EInvalidGraphic);
    EXPECT_THROW(EncodeBmp(TBitmap32(), 32), rtl::EInvalidGraphic);
}
