#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>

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
