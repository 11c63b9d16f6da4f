// Writes a small starting corpus for each fuzz target: make_fuzz_seeds DIR creates
// DIR/fuzz_png, DIR/fuzz_jpeg, DIR/fuzz_gif, DIR/fuzz_bmp, DIR/fuzz_picture (all of
// them), DIR/fuzz_rvf and DIR/fuzz_skinsettings. The PNG seeds cover colour types and interlacing
// our encoder never writes, through libpng directly; the files that once took
// gigabytes or seconds to decode are seeds too, and settings files that once crashed
// a paint.
#include "platform/codecs/Codecs.h"
#include "tests/support/HostilePictures.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

gr32::TBitmap32 Pattern(int w, int h, bool alpha)
{
    gr32::TBitmap32 p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, gr32::Color32(uint8_t(x * 29), uint8_t(y * 41), uint8_t((x ^ y) * 13),
                                           alpha ? uint8_t(x * 60) : 255));
    return p;
}

void Save(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(dir);
    codecs::WriteFileBytes((dir / name).string(), bytes);
}

void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A w x h PNG whose rows are filled with a byte pattern; palettes get tRNS.
std::vector<uint8_t> RawPng(int w, int h, int colorType, int bitDepth, bool interlaced)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = png_color{png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)};
        const int entries = 1 << std::min(bitDepth, 4);
        png_set_PLTE(png, info, palette, entries);
        png_byte alpha[3] = {0, 128, 255};
        png_set_tRNS(png, info, alpha, std::min(entries, 3), nullptr);
    } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB) {
        png_color_16 key{};
        key.gray = key.red = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = png_byte(i * 7 + size_t(y) * 13);
            if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth == 8)
                for (auto& b : row)
                    b &= 15;
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path pngDir = root / "fuzz_png";
    Save(pngDir, "rgba.png", codecs::EncodePng(Pattern(9, 7, true), 9));
    Save(pngDir, "rgb.png", codecs::EncodePng(Pattern(5, 3, false), 1, false));
    const struct {
        int ColorType, BitDepth;
    } kinds[] = {{0, 1}, {0, 4}, {0, 16}, {2, 16}, {3, 1}, {3, 2}, {3, 8}, {4, 8}, {4, 16}, {6, 16}};
    for (const auto& k : kinds)
        for (bool interlaced : {false, true})
            Save(pngDir,
                 "t" + std::to_string(k.ColorType) + "_" + std::to_string(k.BitDepth) + (interlaced ? "_i" : "") + ".png",
                 RawPng(11, 6, k.ColorType, k.BitDepth, interlaced));

    const fs::path jpegDir = root / "fuzz_jpeg";
    Save(jpegDir, "q90.jpg", codecs::EncodeJpeg(Pattern(24, 16, false), 90));
    Save(jpegDir, "q20.jpg", codecs::EncodeJpeg(Pattern(9, 9, false), 20));

    codecs::TGifAnimation animation;
    animation.Width = 6;
    animation.Height = 5;
    for (int i = 0; i < 3; ++i) {
        codecs::TGifFrame& frame = animation.Frames.emplace_back();
        frame.Picture = Pattern(6, 5, i == 1);
        frame.DelayMs = 50 * i;
    }
    Save(root / "fuzz_gif", "anim.gif", codecs::EncodeGif(animation));
    animation.Frames.resize(1);
    animation.LoopCount = -1;
    Save(root / "fuzz_gif", "still.gif", codecs::EncodeGif(animation));

    const fs::path bmpDir = root / "fuzz_bmp";
    for (int bits : {24, 32})
        for (bool topDown : {false, true})
            Save(bmpDir, std::to_string(bits) + (topDown ? "_td" : "_bu") + ".bmp",
                 codecs::EncodeBmp(Pattern(5, 3, bits == 32), bits, topDown));

    // The hostile files go to their format's target; the huge frame's data is cut,
    // a seed need not cost megabytes to make its point.
    for (testkit::hostile::THostileFile& file : testkit::hostile::HostileFiles()) {
        if (file.Name == "gif_huge_frame.gif") file.Data = testkit::hostile::GifHugeFrame(16384);
        const fs::path ext = fs::path(file.Name).extension();
        Save(root / (ext == ".gif" ? "fuzz_gif" : ext == ".png" ? "fuzz_png" : "fuzz_jpeg"), file.Name, file.Data);
    }
    // 35 bytes claiming 8192 x 8192, and twenty of them in one document stream: each
    // passes the per-picture limit, together they once took gigabytes.
    Save(root / "fuzz_gif", "gif_screen_only.gif", testkit::hostile::GifScreenOnly());
    Save(root / "fuzz_rvf", "rvf_twenty_huge_gifs.rvf",
         testkit::hostile::RvfOfPictures(testkit::hostile::GifScreenOnly()));
    // Every picture seed is also a seed of the target that decodes by content.
    fs::create_directories(root / "fuzz_picture");
    for (const char* format : {"fuzz_png", "fuzz_jpeg", "fuzz_gif", "fuzz_bmp"})
        for (const auto& entry : fs::directory_iterator(root / format))
            fs::copy_file(entry.path(), root / "fuzz_picture" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);

    const fs::path settingsDir = root / "fuzz_skinsettings";
    auto settings = [&](const std::string& name, const std::string& form) {
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KelSkinRes><Config><Custom><Form>" +
                                 form + "</Form></Custom></Config></KelSkinRes>";
        Save(settingsDir, name, std::vector<uint8_t>(text.begin(), text.end()));
    };
    settings("full.xml", "<Style>1</Style><FormBg>bg.jpg</FormBg><DefaultSkinOrder>-1</DefaultSkinOrder>"
                         "<HitTestWidth>7</HitTestWidth><GradientHeight>90</GradientHeight>"
                         "<TitleHeight>31</TitleHeight><TitlerColor>255</TitlerColor><Color>65280</Color>"
                         "<FramWidth>4</FramWidth><HSB_H>-45</HSB_H><HSB_S>20</HSB_S><HSB_B>-30</HSB_B>");
    settings("gradient_too_high.xml", "<GradientHeight>10000000</GradientHeight>");
    settings("out_of_range.xml", "<TitleHeight>2049</TitleHeight><FramWidth>65</FramWidth>"
                                 "<DefaultSkinOrder>-2</DefaultSkinOrder><HSB_H>720</HSB_H>");
    settings("nested.xml", "<Other><TitleHeight>40</TitleHeight></Other>");
    return 0;
}
