#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <cstdlib>

using namespace codecs;
using gr32::TBitmap32;

namespace {

TBitmap32 Gradient(int w, int h, uint8_t alpha)
{
    TBitmap32 picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, gr32::Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 128, alpha));
    return picture;
}

int MaxChannelDifference(const TBitmap32& a, const TBitmap32& b)
{
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) - int((b.Pixel(x, y) >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(Jpeg, RoundTripStaysCloseAndComesBackOpaque)
{
    // Half-transparent source: JPEG has no alpha, so the colour stays and alpha becomes 255.
    const TBitmap32 source = Gradient(40, 24, 0x40);
    for (auto [quality, tolerance] : {std::pair{95, 8}, {50, 24}}) {
        SCOPED_TRACE(quality);
        TBitmap32 back;
        TJpegInfo info;
        DecodeJpeg(EncodeJpeg(source, quality), back, &info);
        ASSERT_EQ(back.Width(), 40);
        ASSERT_EQ(back.Height(), 24);
        EXPECT_FALSE(info.Grayscale);
        EXPECT_FALSE(info.Progressive);
        EXPECT_LE(MaxChannelDifference(source, back), tolerance);
        for (int i = 0; i < 40 * 24; ++i)
            ASSERT_EQ(gr32::AlphaComponent(back.Bits()[i]), 255);
    }
}

TEST(Jpeg, HigherQualityIsCloserAndLarger)
{
    const TBitmap32 source = Gradient(64, 64, 255);
    const auto low = EncodeJpeg(source, 10);
    const auto high = EncodeJpeg(source, 98);
    EXPECT_LT(low.size(), high.size());
    TBitmap32 a, b;
    DecodeJpeg(low, a);
    DecodeJpeg(high, b);
    EXPECT_LT(MaxChannelDifference(source, b), MaxChannelDifference(source, a));
}

TEST(Jpeg, EncoderRejectsBadArguments)
{
    const TBitmap32 picture(2, 2);
    EXPECT_THROW(EncodeJpeg(picture, 0), rtl::EInvalidGraphic);
    EXPECT_THROW(EncodeJpeg(picture, 101), rtl::EInvalidGraphic);
    EXPECT_THROW(EncodeJpeg(TBitmap32(), 90), rtl::EInvalidGraphic);
}

// Rows are gathered in blocks as they are decoded (about a megabyte each) and joined
// at the end: a picture of several blocks comes back whole, each row in its place.
TEST(Jpeg, RowsOfManyBlocksLandInPlace)
{
    const int w = 2048, h = 300; // 128 rows a block: three blocks, the last one partial
    TBitmap32 source(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) source.SetPixel(x, y, (y / 24) % 2 ? 0xFFFF0000 : 0xFF0000FF);
    TBitmap32 back;
    DecodeJpeg(EncodeJpeg(source, 95), back);
    ASSERT_EQ(back.Width(), w);
    ASSERT_EQ(back.Height(), h);
    // Bands of 24 rows put the block edges (rows 128 and 256) inside a band.
    for (int y : {0, 60, 127, 128, 130, 200, 255, 256, 290, 299}) {
        const gr32::TColor32 want = source.Pixel(1000, y), got = back.Pixel(1000, y);
        EXPECT_LE(std::abs(int(gr32::RedComponent(got)) - int(gr32::RedComponent(want))), 8) << y;
        EXPECT_LE(std::abs(int(gr32::BlueComponent(got)) - int(gr32::BlueComponent(want))), 8) << y;
    }
}

// A progressive file keeps every coefficient in the library's own buffers, which may
// take 64 MB plus the picture's bytes: an ordinary progressive picture fits easily.
TEST(Jpeg, ProgressiveFilesDecodeWithinTheLibrarysBudget)
{
    const int w = 1500, h = 1000;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 / 3);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[size_t(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    TBitmap32 back;
    TJpegInfo info;
    DecodeJpeg(file, back, &info);
    EXPECT_TRUE(info.Progressive);
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), h);
}
