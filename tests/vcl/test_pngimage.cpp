// TPngImage: what the PNG bridge reads and writes (scanlines, alpha scanlines,
// transparency, CreateBlank, CreateAlpha, Assign) and loading from a stream.
#include "platform/vcl/PngImage.h"

#include "platform/codecs/Codecs.h"

#include "tests/vcl/PictureFixtures.h"

#include <gtest/gtest.h>

#include <array>

using namespace vcl;
using fixtures::RawPng;

namespace {

// Returns Width() * 3 bytes of row y, which the cases read as blue, green, red per pixel whatever
// the colour type: the RGB pixel (10,20,30) reads back as 30, 20, 10, and grey is given as three
// equal bytes.
std::vector<uint8_t> Bgr(const TPngImage& png, int y)
{
    const uint8_t* row = png.Scanline(y);
    return std::vector<uint8_t>(row, row + png.Width() * 3);
}

// An empty vector stands for a null alpha scanline, so a case without alpha compares equal to an
// empty Row0Alpha.
std::vector<uint8_t> Alpha(const TPngImage& png, int y)
{
    const uint8_t* row = png.AlphaScanline(y);
    return row ? std::vector<uint8_t>(row, row + png.Width()) : std::vector<uint8_t>();
}

void LoadBytes(TPngImage& png, const std::vector<uint8_t>& bytes)
{
    TBytesStream stream(bytes);
    png.LoadFromStream(&stream);
}

// Copies exactly Size() bytes from the start of the memory stream, so the result is the whole file
// SaveToStream wrote.
std::vector<uint8_t> Saved(TPngImage& png)
{
    TMemoryStream out;
    png.SaveToStream(&out);
    return std::vector<uint8_t>(out.Memory(), out.Memory() + out.Size());
}

// One encoded PNG and what loading it should give; ColorType is what the image reports, which can
// differ from the file's, as when a palette with several alpha levels reports COLOR_RGBALPHA.
struct FixtureCase {
    const char* Label;
    RawPng File;
    uint8_t ColorType;             // as the image reports it after loading
    uint8_t BitDepth;
    TPNGTransparencyMode Mode;
    gr32::TColor TransparentColor;
    std::vector<uint8_t> Row0Bgr;  // 2 pixels
    std::vector<uint8_t> Row0Alpha; // empty: no alpha scanline
    // Even with no alpha scanline, bit transparency shows here: the pixel matching the transparent
    // colour or clear palette entry draws with alpha 0.
    std::vector<uint8_t> Row0DrawnAlpha; // alpha of AssignToBitmap32
};

std::vector<FixtureCase> FixtureCases()
{
    std::vector<FixtureCase> cases;
    // RGB: pixels (R,G,B) = (10,20,30), (40,50,60).
    RawPng rgb{2, 1, 2, 8, {{10, 20, 30, 40, 50, 60}}, {}, {}};
    // No tRNS: the mode is ptmNone, TransparentColor is 0 and both pixels draw opaque.
    cases.push_back({"rgb", rgb, COLOR_RGB, 8, ptmNone, 0, {30, 20, 10, 60, 50, 40}, {}, {255, 255}});

    RawPng rgbTrns = rgb;
    // RGB tRNS holds three 16-bit samples, here 40, 50, 60, matching the second pixel;
    // TransparentColor packs red in the low byte, so 0x3C3228 is red 0x28 = 40, green 0x32 = 50,
    // blue 0x3C = 60.
    rgbTrns.Trns = {0, 40, 0, 50, 0, 60};
    cases.push_back({"rgb+tRNS", rgbTrns, COLOR_RGB, 8, ptmBit, 0x3C3228, {30, 20, 10, 60, 50, 40}, {}, {255, 0}});

    RawPng rgba{2, 1, 6, 8, {{10, 20, 30, 0, 40, 50, 60, 128}}, {}, {}};
    // The first pixel has alpha 0 yet keeps its colour bytes 30, 20, 10: colours are not cleared
    // or premultiplied under alpha.
    cases.push_back({"rgba", rgba, COLOR_RGBALPHA, 8, ptmPartial, 0, {30, 20, 10, 60, 50, 40}, {0, 128}, {0, 128}});

    RawPng greyAlpha{2, 1, 4, 8, {{90, 200, 7, 33}}, {}, {}};
    // Each pixel is a grey, alpha pair: grey 90 and 7 fill all three colour bytes, alpha 200 and
    // 33 go to the alpha scanline.
    cases.push_back({"grey+alpha", greyAlpha, COLOR_GRAYSCALEALPHA, 8, ptmPartial, 0, {90, 90, 90, 7, 7, 7},
                     {200, 33}, {200, 33}});

    // Palette of three with alpha 0, 128 (several levels): expanded to RGBA.
    RawPng palettePartial{2, 1, 3, 8, {{1, 2}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}};
    // Indices 1 and 2 pick green and blue; tRNS gives entry 1 alpha 128 and entry 2, past its end,
    // 255, so the row reads 128, 255.
    cases.push_back({"palette+partial tRNS", palettePartial, COLOR_RGBALPHA, 8, ptmPartial, 0,
                     {0, 255, 0, 255, 0, 0}, {128, 255}, {128, 255}});

    // Palette with exactly one clear entry (index 1, green): bit transparency.
    RawPng paletteBit = palettePartial;
    // Only entry 1 is clear (alpha 0) and entry 0 is fully opaque, so the image stays a palette
    // with bit transparency and its transparent colour is entry 1's green.
    paletteBit.Trns = {255, 0};
    cases.push_back({"palette+one clear entry", paletteBit, COLOR_PALETTE, 8, ptmBit, 0x00FF00,
                     {0, 255, 0, 255, 0, 0}, {}, {0, 255}});
    return cases;
}

} // namespace

TEST(PngImage, ScanlinesAndAlphaOfEachColourType)
{
    for (const FixtureCase& c : FixtureCases()) {
        SCOPED_TRACE(c.Label);
        TPngImage png;
        LoadBytes(png, c.File.Encode());
        EXPECT_EQ(png.Header().Width, 2);
        EXPECT_EQ(png.Header().Height, 1);
        EXPECT_EQ(png.Header().ColorType, c.ColorType);
        EXPECT_EQ(png.Header().BitDepth, c.BitDepth);
        EXPECT_EQ(png.TransparencyMode(), c.Mode);
        // Transparent() is true exactly when the mode is not ptmNone.
        EXPECT_EQ(png.Transparent(), c.Mode != ptmNone);
        EXPECT_EQ(png.TransparentColor(), c.TransparentColor);
        EXPECT_EQ(Bgr(png, 0), c.Row0Bgr);
        EXPECT_EQ(Alpha(png, 0), c.Row0Alpha);

        gr32::TBitmap32 drawn;
        png.AssignToBitmap32(drawn);
        ASSERT_EQ(drawn.Width(), 2);
        for (int x = 0; x < 2; ++x) {
            // Blue is checked at byte x * 3 of the expected BGR row, so a premultiplied colour
            // would fail for pixels with alpha below 255.
            EXPECT_EQ(gr32::AlphaComponent(drawn.Pixel(x, 0)), c.Row0DrawnAlpha[size_t(x)]) << x;
            // Colours stay straight, never premultiplied.
            EXPECT_EQ(gr32::BlueComponent(drawn.Pixel(x, 0)), c.Row0Bgr[size_t(x) * 3]);
        }
    }
}

// The byte 0b00011011 packs four 2-bit samples, high bits first: 0, 1, 2, 3; each is scaled by 255
// / 3 = 85, while the header still reports depth 2.
TEST(PngImage, BitDepthBelowEightIsReportedAndExpanded)
{
    // Grey at 2 bits: samples 0, 1, 2, 3 scale to 0, 85, 170, 255.
    RawPng grey{4, 1, 0, 2, {{0b00011011}}, {}, {}};
    TPngImage png;
    LoadBytes(png, grey.Encode());
    EXPECT_EQ(png.Header().ColorType, COLOR_GRAYSCALE);
    EXPECT_EQ(png.Header().BitDepth, 2);
    EXPECT_EQ(Bgr(png, 0), (std::vector<uint8_t>{0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}));
    EXPECT_EQ(png.AlphaScanline(0), nullptr);
}

// Loading starts at position 4, past the junk, and must stop right after IEND: the position is 4 +
// file size and the four tail bytes are still unread.
TEST(PngImage, LoadsFromTheStreamPositionAndStopsAfterIend)
{
    const std::vector<uint8_t> file = RawPng{2, 1, 2, 8, {{1, 2, 3, 4, 5, 6}}, {}, {}}.Encode();
    std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k'};
    bytes.insert(bytes.end(), file.begin(), file.end());
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
    TBytesStream stream(bytes);
    stream.SetPosition(4);
    TPngImage png;
    png.LoadFromStream(&stream);
    EXPECT_EQ(png.Width(), 2);
    EXPECT_EQ(stream.Position(), int64_t(4 + file.size()));
    char tail[4];
    stream.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

// A valid 2x1 RGBA picture with alpha 4 and 8 is loaded first; every failing load below must throw
// and leave that picture and the stream position 0 untouched.
TEST(PngImage, CorruptInputRaisesAndKeepsImageAndStream)
{
    TPngImage png;
    LoadBytes(png, RawPng{2, 1, 6, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}, {}, {}}.Encode());
    std::vector<uint8_t> broken = RawPng{3, 3, 2, 8, {{0, 0, 0, 0, 0, 0, 0, 0, 0}}, {}, {}}.Encode();
    // 8 signature bytes plus the 25-byte IHDR chunk end at 33, and IDAT data starts at 41, so byte
    // 45 lies in IDAT data.
    broken[45] ^= 0xFF; // inside IDAT: the CRC no longer matches
    const std::vector<std::vector<uint8_t>> inputs = {
        broken,
        std::vector<uint8_t>(broken.begin(), broken.begin() + 30), // cut inside the header
        {0x89, 'P', 'N', 'G'},
        {},
    };
    for (const auto& input : inputs) {
        TBytesStream stream(input);
        EXPECT_THROW(png.LoadFromStream(&stream), EInvalidGraphic) << input.size();
        EXPECT_EQ(stream.Position(), 0);
        EXPECT_EQ(png.Width(), 2);
        EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
        EXPECT_EQ(Alpha(png, 0), (std::vector<uint8_t>{4, 8}));
    }
}

// CreateBlank gives zeroed colour bytes and no alpha scanline; CreateAlpha then adds one filled
// with 255 and turns RGB into RGBA.
TEST(PngImage, CreateBlankThenCreateAlpha)
{
    TPngImage png;
    png.CreateBlank(COLOR_RGB, 8, 3, 2);
    EXPECT_EQ(png.Header().Width, 3);
    EXPECT_EQ(png.Header().Height, 2);
    EXPECT_EQ(png.Header().ColorType, COLOR_RGB);
    EXPECT_EQ(png.Header().BitDepth, 8);
    EXPECT_EQ(png.TransparencyMode(), ptmNone);
    EXPECT_EQ(Bgr(png, 1), std::vector<uint8_t>(9, 0));
    EXPECT_EQ(png.AlphaScanline(0), nullptr);

    png.CreateAlpha();
    EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
    EXPECT_EQ(png.TransparencyMode(), ptmPartial);
    EXPECT_EQ(Alpha(png, 0), std::vector<uint8_t>(3, 255));

    // Fill as the bridge does, then the file holds exactly those bytes.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* bgr = png.Scanline(y) + x * 3;
            bgr[0] = uint8_t(x * 10);
            bgr[1] = uint8_t(y * 20);
            bgr[2] = 200;
            // Alpha is x * 100 + y, so pixel (2, 1) gets 201 and pixel (0, 0) gets 0.
            png.AlphaScanline(y)[x] = uint8_t(x * 100 + y);
        }
    }
    gr32::TBitmap32 decoded;
    codecs::TPngInfo info;
    codecs::DecodePng(Saved(png), decoded, &info);
    EXPECT_EQ(info.ColorType, codecs::PNG_COLOR_RGB_ALPHA);
    // Pixel (2, 1): red 200, green 1 * 20 = 20, blue 2 * 10 = 20, alpha 201; pixel (0, 0) keeps
    // red 200 at alpha 0, so the saved colours are straight.
    EXPECT_EQ(decoded.Pixel(2, 1), gr32::Color32(200, 20, 20, 201));
    EXPECT_EQ(decoded.Pixel(0, 0), gr32::Color32(200, 0, 0, 0));

    // Other colour types: the alpha type each becomes.
    const std::array<std::array<unsigned, 4>, 4> cases = {{
        // colour type, bit depth, -> colour type, bit depth
        {COLOR_GRAYSCALE, 1, COLOR_GRAYSCALEALPHA, 8},
        {COLOR_GRAYSCALE, 16, COLOR_GRAYSCALEALPHA, 16},
        {COLOR_PALETTE, 4, COLOR_RGBALPHA, 8},
        {COLOR_RGBALPHA, 16, COLOR_RGBALPHA, 16},
    }};
    // Grey below 8 bits widens to 8-bit grey with alpha, 16-bit grey keeps 16, a palette becomes
    // 8-bit RGBA, and RGBA at 16 stays as it is.
    for (const auto& c : cases) {
        TPngImage p;
        p.CreateBlank(c[0], c[1], 2, 2);
        p.CreateAlpha();
        EXPECT_EQ(p.Header().ColorType, c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(p.Header().BitDepth, c[3]) << c[0] << "/" << c[1];
        EXPECT_NE(p.AlphaScanline(1), nullptr);
    }
}

TEST(PngImage, CreateBlankRejectsWhatPngCannotHoldAndKeepsThePicture)
{
    // The 4x1 grey-alpha picture that each rejected CreateBlank below must leave unchanged.
    TPngImage png;
    png.CreateBlank(COLOR_GRAYSCALEALPHA, 8, 4, 1);
    // Rejected: RGB at 4 bits, palette at 16 bits, colour type 5, zero width, negative height and
    // a width of 70000.
    const std::array<std::array<int, 4>, 6> bad = {{
        {COLOR_RGB, 4, 2, 2},
        {COLOR_PALETTE, 16, 2, 2},
        {5, 8, 2, 2},
        {COLOR_RGB, 8, 0, 2},
        {COLOR_RGB, 8, 2, -1},
        {COLOR_RGB, 8, 70000, 1},
    }};
    for (const auto& b : bad) {
        EXPECT_THROW(png.CreateBlank(unsigned(b[0]), unsigned(b[1]), b[2], b[3]), EInvalidGraphic) << b[0] << "/" << b[1];
        EXPECT_EQ(png.Width(), 4);
        EXPECT_EQ(png.Header().ColorType, COLOR_GRAYSCALEALPHA);
    }
    // Row 1 of a one-row image, row -1, compression level 10 and interlace method 2 are each out
    // of range and throw.
    EXPECT_THROW(png.Scanline(1), EInvalidGraphic);
    EXPECT_THROW(png.AlphaScanline(-1), EInvalidGraphic);
    EXPECT_THROW(png.SetCompressionLevel(10), EInvalidGraphic);
    EXPECT_THROW(png.SetInterlaceMethod(2), EInvalidGraphic);
}

TEST(PngImage, TransparentColourSurvivesSaveAndCreateAlphaKeepsTheLook)
{
    TPngImage png;
    png.CreateBlank(COLOR_RGB, 8, 2, 1);
    uint8_t* row = png.Scanline(0);
    row[0] = 3; row[1] = 2; row[2] = 1; // (1,2,3)
    row[3] = 9; row[4] = 8; row[5] = 7; // (7,8,9)
    // 0x090807 is red 7, green 8, blue 9, the second pixel, whose BGR bytes were written as 9, 8,
    // 7.
    png.SetTransparentColor(0x090807);
    EXPECT_EQ(png.TransparencyMode(), ptmBit);

    TPngImage reloaded;
    LoadBytes(reloaded, Saved(png));
    EXPECT_EQ(reloaded.Header().ColorType, COLOR_RGB);
    EXPECT_EQ(reloaded.TransparencyMode(), ptmBit);
    EXPECT_EQ(reloaded.TransparentColor(), 0x090807);

    // CreateAlpha turns the transparent colour into alpha 0 on matching pixels and 255 elsewhere,
    // clears TransparentColor, and afterwards SetTransparentColor throws.
    reloaded.CreateAlpha();
    EXPECT_EQ(reloaded.TransparencyMode(), ptmPartial);
    EXPECT_EQ(reloaded.TransparentColor(), 0);
    EXPECT_EQ(Alpha(reloaded, 0), (std::vector<uint8_t>{255, 0}));
    EXPECT_THROW(reloaded.SetTransparentColor(0), EInvalidGraphic);
}

// RemoveTransparency drops the alpha channel (RGBA to RGB, grey-alpha to grey) or the tRNS colour,
// keeps the BGR bytes, and every pixel then draws opaque, including the one that had alpha 128 or
// matched the transparent colour.
TEST(PngImage, RemoveTransparencyKeepsColours)
{
    RawPng rgba{2, 1, 6, 8, {{10, 20, 30, 0, 40, 50, 60, 128}}, {}, {}};
    RawPng greyAlpha{2, 1, 4, 8, {{90, 200, 7, 33}}, {}, {}};
    RawPng rgbTrns{2, 1, 2, 8, {{10, 20, 30, 40, 50, 60}}, {}, {0, 40, 0, 50, 0, 60}};
    const std::array<std::pair<RawPng, uint8_t>, 3> cases = {{{rgba, COLOR_RGB}, {greyAlpha, COLOR_GRAYSCALE},
                                                               {rgbTrns, COLOR_RGB}}};
    for (const auto& [file, after] : cases) {
        TPngImage png;
        LoadBytes(png, file.Encode());
        const auto before = Bgr(png, 0);
        png.RemoveTransparency();
        EXPECT_EQ(png.Header().ColorType, after);
        EXPECT_EQ(png.TransparencyMode(), ptmNone);
        EXPECT_EQ(png.AlphaScanline(0), nullptr);
        EXPECT_EQ(Bgr(png, 0), before);
        gr32::TBitmap32 drawn;
        png.AssignToBitmap32(drawn);
        EXPECT_EQ(gr32::AlphaComponent(drawn.Pixel(1, 0)), 255);
    }
}

// Assign picks the colour type from the bitmap: 24-bit gives RGB, 32-bit with varying alpha gives
// RGBA, and 32-bit that is opaque or all alpha 0 gives RGB; interlace and compression set
// beforehand survive.
TEST(PngImage, AssignFromBitmapKeepsInterlaceAndCompressionSettings)
{
    struct Case {
        const char* Label;
        TPixelFormat Format;
        bool AlphaInSource;
        bool ZeroAlpha;
        uint8_t ColorType;
    };
    const Case cases[] = {
        {"24 bits", pf24bit, true, false, COLOR_RGB},
        {"32 bits with alpha", pf32bit, true, false, COLOR_RGBALPHA},
        {"32 bits opaque", pf32bit, false, false, COLOR_RGB},
        {"32 bits, alpha all 0", pf32bit, true, true, COLOR_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        gr32::TBitmap32 source = fixtures::Gradient(3, 2, c.AlphaInSource);
        // Zeroes the alpha of all six pixels of the 3x2 gradient.
        if (c.ZeroAlpha)
            for (int i = 0; i < 6; ++i) source.Bits()[i] = gr32::SetAlpha(source.Bits()[i], 0);
        TBitmap bitmap;
        bitmap.Assign(source, c.Format);

        TPngImage png;
        png.SetInterlaceMethod(1);
        png.SetCompressionLevel(9);
        png.Assign(&bitmap);
        EXPECT_EQ(png.Header().ColorType, c.ColorType);
        EXPECT_EQ(png.Header().BitDepth, 8);
        EXPECT_EQ(png.InterlaceMethod(), 1);
        EXPECT_EQ(png.CompressionLevel(), 9);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const gr32::TColor32 s = source.Pixel(x, y);
                const uint8_t* bgr = png.Scanline(y) + x * 3;
                EXPECT_EQ(bgr[0], gr32::BlueComponent(s));
                EXPECT_EQ(bgr[2], gr32::RedComponent(s));
                if (c.ColorType == COLOR_RGBALPHA) {
                    EXPECT_EQ(png.AlphaScanline(y)[x], gr32::AlphaComponent(s));
                }
            }
        }
    }

    // And back: a PNG with alpha gives a 32-bit bitmap, one without a 24-bit bitmap.
    TPngImage png;
    png.CreateBlank(COLOR_RGBALPHA, 8, 2, 2);
    // A 32-bit row holds four bytes per pixel, so byte 7 of row 1 is pixel 1's alpha, checked
    // after the assign below.
    png.AlphaScanline(1)[1] = 77;
    TBitmap bitmap;
    bitmap.Assign(&png);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.ScanLine(1)[7], 77);
    // Without its alpha channel the PNG assigns as a 24-bit bitmap.
    png.RemoveTransparency();
    bitmap.Assign(&png);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
}
