// The PNG bridge: transparency of every colour type reaches the picture's alpha (and
// HasAlpha), loading starts where the stream stands, and a picture's alpha bytes
// reach the PNG it is turned into.
#include "core/uGR32_PNG.h"
#include "tests/core/CorePictures.h"
#include "tests/vcl/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

using coretest::Hex;
using gr32::TColor32;

struct TPngSpec {
    int Width = 0;
    int Height = 0;
    int ColorType = 2;
    std::vector<uint8_t> Samples;      // 8-bit samples, rows top to bottom
    std::vector<uint8_t> Palette;      // R, G, B per entry
    std::vector<uint8_t> Transparency; // tRNS payload, empty for none
};

std::vector<uint8_t> MakePng(const TPngSpec& spec)
{
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const size_t row = size_t(spec.Width) * size_t(kChannels[spec.ColorType]);
    fixtures::RawPng png;
    png.Width = spec.Width;
    png.Height = spec.Height;
    png.ColorType = spec.ColorType;
    for (int y = 0; y < spec.Height; ++y)
        png.Rows.emplace_back(spec.Samples.begin() + long(y * row), spec.Samples.begin() + long((y + 1) * row));
    png.Palette = spec.Palette;
    png.Trns = spec.Transparency;
    return png.Encode();
}

struct TPngCase {
    const char* Name;
    TPngSpec Spec;
    bool HasAlpha;
    std::vector<TColor32> Pixels; // row by row
};

std::vector<TPngCase> Cases()
{
    return {
        {"rgb", {2, 2, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}, {}, {}},
         false, {0xFF0A141E, 0xFF28323C, 0xFF46505A, 0xFF010203}},
        // tRNS names (40, 50, 60): exactly those pixels turn transparent, colour kept.
        {"rgb + tRNS", {2, 2, 2, {10, 20, 30, 40, 50, 60, 40, 50, 61, 40, 50, 60}, {}, {0, 40, 0, 50, 0, 60}},
         true, {0xFF0A141E, 0x0028323C, 0xFF28323D, 0x0028323C}},
        {"rgba", {2, 1, 6, {200, 100, 50, 0, 200, 100, 50, 128}, {}, {}}, true, {0x00C86432, 0x80C86432}},
        {"grey + alpha", {3, 1, 4, {0, 255, 128, 64, 255, 0}, {}, {}}, true, {0xFF000000, 0x40808080, 0x00FFFFFF}},
        // A palette whose tRNS has several levels: the alpha arrives, not an opaque picture.
        {"palette + partial tRNS", {3, 1, 3, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128, 0}},
         true, {0xFFFF0000, 0x8000FF00, 0x000000FF}},
        // One fully transparent entry: a transparent colour.
        {"palette + one transparent entry", {3, 1, 3, {0, 1, 0}, {9, 8, 7, 1, 2, 3}, {0}},
         true, {0x00090807, 0xFF010203, 0x00090807}},
        {"grey", {2, 1, 0, {0, 200}, {}, {}}, false, {0xFF000000, 0xFFC8C8C8}},
    };
}

TEST(GR32Png, EveryColourTypeLoadsWithItsTransparency)
{
    for (const TPngCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> file = MakePng(c.Spec);
        vcl::TMemoryStream stream;
        stream.WriteBuffer(file.data(), int64_t(file.size()));
        stream.SetPosition(0);
        gr32::TBitmap32 dest;
        dest.SetDrawMode(gr32::dmBlend);
        bool hasAlpha = !c.HasAlpha;
        kelskin::LoadPngFromStream(dest, &stream, hasAlpha);
        EXPECT_EQ(hasAlpha, c.HasAlpha);
        ASSERT_EQ(dest.Width(), c.Spec.Width);
        ASSERT_EQ(dest.Height(), c.Spec.Height);
        for (int i = 0; i < int(c.Pixels.size()); ++i)
            EXPECT_EQ(Hex(dest.Bits()[i]), Hex(c.Pixels[i])) << "pixel " << i;
        EXPECT_EQ(dest.DrawMode(), gr32::dmBlend) << "loading keeps the picture's properties";
    }
}

TEST(GR32Png, LoadingStartsWhereTheStreamStandsAndStopsAfterThePng)
{
    const std::vector<uint8_t> file = MakePng({1, 1, 6, {1, 2, 3, 4}, {}, {}});
    vcl::TMemoryStream stream;
    const char prefix[] = "leading bytes";
    stream.WriteBuffer(prefix, sizeof prefix);
    stream.WriteBuffer(file.data(), int64_t(file.size()));
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(sizeof prefix);
    gr32::TBitmap32 dest;
    bool hasAlpha = false;
    kelskin::LoadPngFromStream(dest, &stream, hasAlpha);
    EXPECT_EQ(Hex(dest.Pixel(0, 0)), Hex(0x04010203));
    EXPECT_EQ(stream.Position(), int64_t(sizeof prefix + file.size()));
}

TEST(GR32Png, ACorruptPngRaisesAndLeavesThePictureAlone)
{
    std::vector<uint8_t> file = MakePng({2, 2, 2, std::vector<uint8_t>(12, 7), {}, {}});
    file.resize(file.size() - 20); // cut into the image data
    vcl::TMemoryStream stream;
    stream.WriteBuffer(file.data(), int64_t(file.size()));
    stream.SetPosition(0);
    gr32::TBitmap32 dest(3, 1);
    dest.Clear(0x11223344);
    bool hasAlpha = true;
    EXPECT_THROW(kelskin::LoadPngFromStream(dest, &stream, hasAlpha), rtl::EInvalidGraphic);
    EXPECT_EQ(dest.Width(), 3);
    EXPECT_TRUE(coretest::RegionIs(dest, 0, 0, 3, 1, 0x11223344));
}

TEST(GR32Png, LoadPngFromFileReadsTheFileAndRaisesForAMissingOne)
{
    const std::string path = testing::TempDir() + "gr32png_fixture.png";
    const std::vector<uint8_t> file = MakePng({1, 1, 2, {9, 8, 7}, {}, {}});
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    gr32::TBitmap32 dest;
    bool hasAlpha = true;
    kelskin::LoadPngFromFile(dest, rtl::Utf8ToString(path), hasAlpha);
    EXPECT_FALSE(hasAlpha);
    EXPECT_EQ(Hex(dest.Pixel(0, 0)), Hex(0xFF090807));
    std::remove(path.c_str());
    EXPECT_THROW(kelskin::LoadPngFromFile(dest, rtl::Utf8ToString(path), hasAlpha), rtl::EFOpenError);
}

TEST(GR32Png, Bitmap32ToPngCarriesEveryAlphaByte)
{
    struct TCase {
        const char* Name;
        std::function<TColor32(int, int)> Pixel;
    };
    const TCase cases[] = {
        {"varying alpha", [](int x, int y) { return gr32::Color32(uint8_t(x * 40), 90, uint8_t(y * 50), uint8_t(x * 60 + y)); }},
        {"opaque", [](int x, int y) { return gr32::Color32(uint8_t(x), uint8_t(y), 7); }},
        {"all alpha 0", [](int x, int) { return gr32::Color32(uint8_t(x * 30), 1, 2, 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const kelskin::TKelSkinImage source = coretest::Picture(5, 4, c.Pixel);
        std::unique_ptr<vcl::TPngImage> png;
        kelskin::Bitmap32ToPng(source, png);
        ASSERT_TRUE(png);
        EXPECT_EQ(png->Header().ColorType, vcl::COLOR_RGBALPHA);
        EXPECT_EQ(png->CompressionLevel(), 9);
        EXPECT_EQ(png->InterlaceMethod(), 0);
        ASSERT_EQ(png->Width(), 5);
        ASSERT_EQ(png->Height(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                ASSERT_TRUE(png->AlphaScanline(y));
                EXPECT_EQ(png->AlphaScanline(y)[x], gr32::AlphaComponent(source.Pixel(x, y))) << x << ", " << y;
                EXPECT_EQ(png->Scanline(y)[3 * x + 2], gr32::RedComponent(source.Pixel(x, y)));
            }

        // Written and loaded back through the bridge: the same straight-alpha pixels.
        vcl::TMemoryStream stream;
        png->SaveToStream(&stream);
        stream.SetPosition(0);
        gr32::TBitmap32 back;
        bool hasAlpha = false;
        kelskin::LoadPngFromStream(back, &stream, hasAlpha);
        EXPECT_TRUE(hasAlpha);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) ASSERT_EQ(Hex(back.Pixel(x, y)), Hex(source.Pixel(x, y)));
    }
}

TEST(GR32Png, Bitmap32ToPngImageGivesNilInsteadOfRaising)
{
    const kelskin::TKelSkinImage source = coretest::Picture(2, 2, [](int, int) { return 0x80FF0000u; });
    EXPECT_EQ(kelskin::Bitmap32ToPngImage(source, true, true, 0, 9, 0), nullptr) << "no 8-bit bitmap to palette from";
    EXPECT_EQ(kelskin::Bitmap32ToPngImage(source, false, true, 0, 12, 0), nullptr) << "compression level out of range";
    auto plain = kelskin::Bitmap32ToPngImage(source, false, false, 1, 5, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->InterlaceMethod(), 1);
    EXPECT_EQ(plain->CompressionLevel(), 5);
}

} // namespace
