/*
 * Checks the picture payload codec. EncodeBitmapData writes width and height as 4-byte
 * little-endian integers, then the pixels row by row, and DecodeBitmapData rebuilds a bitmap from
 * those bytes. Malformed payloads raise EReadError and leave the destination bitmap unchanged.
 */
#include "platform/formstream/BitmapData.h"
#include "platform/base/SysUtils.h"
#include "tests/formstream/FormBytes.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(BitmapData, EncodesWidthHeightThenLittleEndianArgbRowsTopToBottom)
{
    gr32::TBitmap32 bmp;
    bmp.SetSize(2, 2);
    bmp.SetPixel(0, 0, 0x80FF0000);
    bmp.SetPixel(1, 0, 0x00000001);
    bmp.SetPixel(0, 1, 0xFF00FF00);
    bmp.SetPixel(1, 1, 0x12345678);
    const std::vector<uint8_t> data = EncodeBitmapData(bmp);
    EXPECT_EQ(data, PictureData(2, 2, {0x80FF0000, 0x00000001, 0xFF00FF00, 0x12345678}));
    // The first pixel, 0x80FF0000, starts after the 8 header bytes, and little-endian order puts
    // its low byte first, giving 00 00 FF 80.
    EXPECT_EQ((std::vector<uint8_t>(data.begin() + 8, data.begin() + 12)), (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x80}))
        << "bytes blue, green, red, alpha";

    gr32::TBitmap32 back;
    DecodeBitmapData(data, back);
    ASSERT_EQ(back.Width(), 2);
    ASSERT_EQ(back.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(back.Pixel(x, y), bmp.Pixel(x, y)) << x << "," << y;

    // An empty bitmap encodes as a 0 by 0 header with no pixels, and a zero width with a nonzero
    // height also decodes to an empty picture.
    gr32::TBitmap32 empty;
    EXPECT_EQ(EncodeBitmapData(empty), std::vector<uint8_t>(8, 0));
    DecodeBitmapData(PictureData(0, 5, {}), back);
    EXPECT_TRUE(back.Empty());
}

TEST(BitmapData, BadSizesRaiseReadErrorAndLeaveThePictureAlone)
{
    auto header = [](uint32_t w, uint32_t h, size_t extra) {
        FormBytes f;
        f.le(w, 4).le(h, 4);
        f.b.resize(f.b.size() + extra, 0xAB);
        return f.b;
    };
    struct Case { const char* what; std::vector<uint8_t> data; };
    // A 2 by 2 picture needs 16 pixel bytes, so 15 and 17 probe both edges. The wrap cases reduce
    // to 0 modulo 2^32 (2^34 and 2^32), and the largest sizes carry exactly 16 bytes so that only
    // the size check can reject them.
    const Case cases[] = {
        {"shorter than the header", std::vector<uint8_t>(7, 0)},
        {"negative width", header(0xFFFFFFFF, 1, 0)},
        {"negative height", header(1, 0x80000000, 0)},
        {"w*h*4 wraps to 0 in 32 bits", header(0x40000000, 4, 0)},
        {"w*h wraps to 0 in 32 bits", header(65536, 65536, 0)},
        {"largest sizes", header(0x7FFFFFFF, 0x7FFFFFFF, 16)},
        {"one byte short", header(2, 2, 15)},
        {"one byte too many", header(2, 2, 17)},
        {"pixels for an empty picture", header(0, 3, 4)},
    };
    // A 3 by 1 bitmap with one known pixel is checked after every case, to show that a failed
    // decode neither resizes it nor overwrites it.
    gr32::TBitmap32 dest;
    dest.SetSize(3, 1);
    dest.SetPixel(2, 0, 0xCAFEBABE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DecodeBitmapData(c.data, dest), rtl::EReadError);
        ASSERT_EQ(dest.Width(), 3);
        ASSERT_EQ(dest.Height(), 1);
        EXPECT_EQ(dest.Pixel(2, 0), 0xCAFEBABEu);
    }
}
