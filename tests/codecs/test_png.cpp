/*
 * Tests the PNG decoder against files written straight through libpng in every colour type and bit
 * depth, so that each decodes to straight ARGB pixels and reports its colour type, depth,
 * interlacing and kind of transparency. RawPng describes a file as unpacked samples. PackRow packs
 * each row at the file's depth, and WriteRawPng hands the packed rows to libpng, whose output
 * AppendBytes collects in a vector. Cases lists one-row pictures with the pixels expected back.
 * The later tests compare interlaced files with plain ones, round-trip the encoder, check its
 * arguments, and check what a successful decode keeps on the target bitmap.
 */
#include "platform/codecs/Codecs.h"

#include "platform/base/SysUtils.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

using namespace codecs;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

// Writes a PNG of any colour type and depth from raw samples (one value per sample,
// at the file's bit depth), so the decoder meets what our encoder never produces.
struct RawPng {
    int Width = 0;
    int Height = 0;
    int ColorType = PNG_COLOR_TYPE_RGB;
    int BitDepth = 8;
    bool Interlaced = false;
    // One inner vector per row, holding Width x channels samples in file order, each no wider than
    // BitDepth bits.
    std::vector<std::vector<uint16_t>> Rows; // samples per row
    std::vector<png_color> Palette;
    std::vector<png_byte> TrnsAlpha;     // palette tRNS
    bool HasTrnsColor = false;
    png_color_16 TrnsColor{};            // grey / RGB tRNS
};

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, and every chunk
// of output is appended to it in order.
void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Sixteen-bit samples go out high byte first, as PNG stores them; smaller depths are packed from
// the most significant bit down, and the last byte of a row is padded with zero bits.
std::vector<uint8_t> PackRow(const std::vector<uint16_t>& samples, int bitDepth)
{
    std::vector<uint8_t> row;
    if (bitDepth == 16) {
        for (uint16_t s : samples) {
            row.push_back(uint8_t(s >> 8));
            row.push_back(uint8_t(s));
        }
        return row;
    }
    // Starting at 8 makes the first sample open a new byte. At depth 2, samples {0, 1, 2, 3} land
    // at shifts 6, 4, 2 and 0, giving the single byte 0x1B; at depth 8 every sample opens its own
    // byte with shift 0.
    int used = 8;
    for (uint16_t s : samples) {
        if (used == 8) {
            row.push_back(0);
            used = 0;
        }
        used += bitDepth;
        row.back() |= uint8_t(s << (8 - used));
    }
    return row;
}

// Palette tRNS and colour-key tRNS are set by separate calls, and a case uses at most one of them.
// PNG_TRANSFORM_IDENTITY writes the packed rows exactly as given.
std::vector<uint8_t> WriteRawPng(const RawPng& p)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(p.Width), png_uint_32(p.Height), p.BitDepth, p.ColorType,
                 p.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p.Palette.empty())
        png_set_PLTE(png, info, p.Palette.data(), int(p.Palette.size()));
    if (!p.TrnsAlpha.empty())
        png_set_tRNS(png, info, p.TrnsAlpha.data(), int(p.TrnsAlpha.size()), nullptr);
    if (p.HasTrnsColor)
        png_set_tRNS(png, info, nullptr, 0, &p.TrnsColor);
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& r : p.Rows)
        packed.push_back(PackRow(r, p.BitDepth));
    // These pointers point into packed, which must stay alive until png_write_png has read the
    // rows.
    std::vector<png_bytep> rows;
    for (auto& r : packed)
        rows.push_back(r.data());
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Every case is one row high, so Expected covers the whole picture. TransparentColor is compared
// only when Transparency is Bit.
struct PngCase {
    const char* Name;
    RawPng Png;
    std::vector<TColor32> Expected; // the first row
    TPngTransparency Transparency;
    gr32::TColor TransparentColor;
};

// The colour types are the PNG codes: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. Width
// times the channels of the type must equal the number of samples.
RawPng Row(int colorType, int bitDepth, std::vector<uint16_t> samples, int width)
{
    RawPng p;
    p.Width = width;
    p.Height = 1;
    p.ColorType = colorType;
    p.BitDepth = bitDepth;
    p.Rows = {std::move(samples)};
    return p;
}

std::vector<PngCase> Cases()
{
    std::vector<PngCase> cases;
    cases.push_back({"grey1", Row(0, 1, {0, 1, 1, 0}, 4), {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
                     TPngTransparency::None, 0});
    // Low depths scale to 8 bits: a 2-bit 1 is 1 x 255 / 3 = 85, which is 0x55.
    cases.push_back({"grey2", Row(0, 2, {0, 1, 2, 3}, 4), {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF},
                     TPngTransparency::None, 0});
    {
        // The key grey 5 at 4 bits is 5 x 17 = 0x55: the matching pixels keep their colour and get
        // alpha 0.
        PngCase c{"grey4 tRNS", Row(0, 4, {5, 15, 0, 5}, 4), {0x00555555, 0xFFFFFFFF, 0xFF000000, 0x00555555},
                  TPngTransparency::Bit, 0x555555};
        c.Png.HasTrnsColor = true;
        c.Png.TrnsColor.gray = 5;
        cases.push_back(c);
    }
    cases.push_back({"grey8", Row(0, 8, {0x10, 0x80}, 2), {0xFF101010, 0xFF808080}, TPngTransparency::None, 0});
    // 0x12FF gives 0x12, not 0x13: the decoder drops the low byte and does not round.
    cases.push_back({"grey16 keeps the high byte", Row(0, 16, {0x12FF, 0xFE01}, 2), {0xFF121212, 0xFFFEFEFE},
                     TPngTransparency::None, 0});
    cases.push_back({"grey+alpha8", Row(4, 8, {0x40, 0x80, 0xC0, 0x00}, 2), {0x80404040, 0x00C0C0C0},
                     TPngTransparency::Partial, 0});
    cases.push_back({"grey+alpha16", Row(4, 16, {0x4000, 0x80FF, 0xFFFF, 0xFFFF}, 2), {0x80404040, 0xFFFFFFFF},
                     TPngTransparency::Partial, 0});
    cases.push_back({"rgb8", Row(2, 8, {1, 2, 3, 250, 251, 252}, 2), {0xFF010203, 0xFFFAFBFC},
                     TPngTransparency::None, 0});
    {
        // TransparentColor holds the key with red in the low byte, the reverse of the pixel order,
        // so pixel 0x112233 pairs with 0x332211.
        PngCase c{"rgb16 tRNS", Row(2, 16, {0x1100, 0x2200, 0x3300, 0xAA00, 0xBB00, 0xCC00}, 2),
                  {0x00112233, 0xFFAABBCC}, TPngTransparency::Bit, 0x332211};
        c.Png.HasTrnsColor = true;
        c.Png.TrnsColor.red = 0x1100;
        c.Png.TrnsColor.green = 0x2200;
        c.Png.TrnsColor.blue = 0x3300;
        cases.push_back(c);
    }
    cases.push_back({"rgba8", Row(6, 8, {1, 2, 3, 4, 5, 6, 7, 255}, 2), {0x04010203, 0xFF050607},
                     TPngTransparency::Partial, 0});
    cases.push_back({"rgba16", Row(6, 16, {0x0100, 0x0200, 0x0300, 0x8000, 0xFFFF, 0, 0, 0xFFFF}, 2),
                     {0x80010203, 0xFFFF0000}, TPngTransparency::Partial, 0});
    {
        PngCase c{"palette1", Row(3, 1, {1, 0, 1}, 3), {0xFF0000FF, 0xFFFF0000, 0xFF0000FF},
                  TPngTransparency::None, 0};
        c.Png.Palette = {{255, 0, 0}, {0, 0, 255}};
        cases.push_back(c);
    }
    {
        // Entries that are only fully clear or fully opaque make this case Bit.
        PngCase c{"palette2 tRNS one clear entry", Row(3, 2, {0, 1, 2, 3}, 4),
                  {0xFF102030, 0x00405060, 0xFF708090, 0xFFA0B0C0}, TPngTransparency::Bit, 0x605040};
        c.Png.Palette = {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {0xA0, 0xB0, 0xC0}};
        c.Png.TrnsAlpha = {255, 0}; // shorter than the palette: the rest are opaque
        cases.push_back(c);
    }
    {
        // One entry at alpha 128 makes the transparency Partial.
        PngCase c{"palette4 tRNS partial", Row(3, 4, {0, 1, 2}, 3), {0x80FF0000, 0x0000FF00, 0xFF0000FF},
                  TPngTransparency::Partial, 0};
        c.Png.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        c.Png.TrnsAlpha = {128, 0, 255};
        cases.push_back(c);
    }
    {
        // Two clear entries are expected as Partial, even though no alpha lies between 0 and 255.
        PngCase c{"palette8 tRNS two clear entries", Row(3, 8, {0, 1, 2}, 3), {0x00FF0000, 0x0000FF00, 0xFF0000FF},
                  TPngTransparency::Partial, 0};
        c.Png.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        c.Png.TrnsAlpha = {0, 0};
        cases.push_back(c);
    }
    return cases;
}

} // namespace

TEST(Png, DecodesEveryColourTypeAndDepthToStraightArgb)
{
    for (const PngCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> file = WriteRawPng(c.Png);
        TBitmap32 picture;
        TPngInfo info;
        DecodePng(file, picture, &info);
        ASSERT_EQ(picture.Width(), c.Png.Width);
        ASSERT_EQ(picture.Height(), 1);
        for (int x = 0; x < picture.Width(); ++x)
            EXPECT_EQ(picture.Pixel(x, 0), c.Expected[size_t(x)]) << "x=" << x;
        EXPECT_EQ(info.ColorType, c.Png.ColorType);
        EXPECT_EQ(info.BitDepth, c.Png.BitDepth);
        EXPECT_FALSE(info.Interlaced);
        EXPECT_EQ(info.Transparency, c.Transparency);
        if (c.Transparency == TPngTransparency::Bit) {
            EXPECT_EQ(info.TransparentColor, c.TransparentColor);
        }
    }
}

// Every depth is tried at each size, and the interlaced decode must match the plain decode of the
// same samples pixel for pixel.
TEST(Png, InterlacedDecodesLikeProgressiveRowsAtEveryDepth)
{
    // Sizes that leave some Adam7 passes empty or short.
    for (int bitDepth : {1, 8, 16}) {
        for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {13, 11}}) {
            SCOPED_TRACE(std::to_string(bitDepth) + " bits " + std::to_string(w) + "x" + std::to_string(h));
            RawPng p;
            p.Width = w;
            p.Height = h;
            p.ColorType = bitDepth == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA;
            p.BitDepth = bitDepth;
            const int channels = bitDepth == 1 ? 1 : 4;
            // Taking the samples modulo maxValue + 1 keeps each one within the depth, as PackRow
            // needs; for 16 bits that modulus is 65536.
            const unsigned maxValue = (1u << bitDepth) - 1;
            for (int y = 0; y < h; ++y) {
                std::vector<uint16_t> row;
                for (int x = 0; x < w * channels; ++x)
                    row.push_back(uint16_t((x * 37 + y * 91 + 5) % (maxValue + 1)));
                p.Rows.push_back(row);
            }
            TBitmap32 plain, interlaced;
            DecodePng(WriteRawPng(p), plain);
            p.Interlaced = true;
            TPngInfo info;
            DecodePng(WriteRawPng(p), interlaced, &info);
            EXPECT_TRUE(info.Interlaced);
            ASSERT_EQ(interlaced.Width(), w);
            ASSERT_EQ(interlaced.Height(), h);
            EXPECT_TRUE(std::equal(plain.Bits(), plain.Bits() + w * h, interlaced.Bits()));
        }
    }
}

// Alphas reach 216 and colours vary freely, so an exact match shows that pixels are stored and
// restored straight, with no premultiplying and no loss at compression level 0, 6 or 9.
TEST(Png, EncodeRoundTripsRgbaExactlyAtAnyLevel)
{
    TBitmap32 source(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            source.SetPixel(x, y, gr32::Color32(uint8_t(x * 40), uint8_t(y * 50), uint8_t(x * y), uint8_t(x * 36)));
    for (int level : {0, 6, 9}) {
        SCOPED_TRACE(level);
        const std::vector<uint8_t> file = EncodePng(source, level);
        TBitmap32 back;
        TPngInfo info;
        DecodePng(file, back, &info);
        EXPECT_EQ(info.ColorType, PNG_COLOR_RGB_ALPHA);
        EXPECT_EQ(info.BitDepth, 8);
        EXPECT_FALSE(info.Interlaced);
        EXPECT_EQ(info.Transparency, TPngTransparency::Partial);
        ASSERT_EQ(back.Width(), 7);
        ASSERT_EQ(back.Height(), 5);
        EXPECT_TRUE(std::equal(source.Bits(), source.Bits() + 35, back.Bits()));
    }
}

// Passing false drops alpha from the file: the pixels come back opaque, and the pixel with alpha 0
// keeps its colour 0x010203.
TEST(Png, EncodeWithoutAlphaWritesOpaqueRgb)
{
    TBitmap32 source(3, 2);
    source.Clear(0x20A0B0C0);
    source.SetPixel(2, 1, 0x00010203);
    const std::vector<uint8_t> file = EncodePng(source, 9, false);
    TBitmap32 back;
    TPngInfo info;
    DecodePng(file, back, &info);
    EXPECT_EQ(info.ColorType, PNG_COLOR_RGB);
    EXPECT_EQ(info.Transparency, TPngTransparency::None);
    EXPECT_EQ(back.Pixel(0, 0), 0xFFA0B0C0u);
    EXPECT_EQ(back.Pixel(2, 1), 0xFF010203u);
}

// Levels outside 0 to 9, and a picture with no pixels, are refused.
TEST(Png, EncoderRejectsBadArguments)
{
    TBitmap32 picture(2, 2);
    EXPECT_THROW(EncodePng(picture, -1), rtl::EInvalidGraphic);
    EXPECT_THROW(EncodePng(picture, 10), rtl::EInvalidGraphic);
    EXPECT_THROW(EncodePng(TBitmap32(), 6), rtl::EInvalidGraphic);
}

// The decode changes both the size and the pixels, yet OnChange must fire only once, and the draw
// mode and master alpha set before the decode must survive it.
TEST(Png, SuccessKeepsPropertiesAndFiresOnChangeOnce)
{
    TBitmap32 picture(1, 1);
    picture.SetDrawMode(gr32::dmBlend);
    picture.SetMasterAlpha(100);
    int changes = 0;
    picture.OnChange = [&](TBitmap32&) { ++changes; };
    TBitmap32 source(4, 3);
    source.Clear(0xFF123456);
    DecodePng(EncodePng(source), picture);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Pixel(3, 2), 0xFF123456u);
    EXPECT_EQ(picture.DrawMode(), gr32::dmBlend);
    EXPECT_EQ(picture.MasterAlpha(), 100u);
}
