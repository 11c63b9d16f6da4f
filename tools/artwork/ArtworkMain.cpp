// kelskin-artwork: writes every built-in picture of one edition as PNG for inspection.
//
//   kelskin-artwork [--edition ZumList|KelSkinDemo|KelSearchDemo] OUTDIR
//
// Files are named NN_ResID.png in list order (the thirteen heads share one
// identifier, so the number keeps them apart); overview.png shows them all on the
// caption colour of the default skin, at twice their size.
#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"
#include "tools/artwork/BuiltinArt.h"
#include "tools/artwork/Paint.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using kelart::TArtItem;
using kelart::TEdition;

// Matches the edition name exactly and case-sensitively; on an unknown name it returns false and
// leaves e as it was, and main then prints the edition error and exits with 2.
bool ParseEdition(std::string_view s, TEdition& e)
{
    if (s == "ZumList") e = TEdition::ZumList;
    else if (s == "KelSkinDemo") e = TEdition::KelSkinDemo;
    else if (s == "KelSearchDemo") e = TEdition::KelSearchDemo;
    else return false;
    return true;
}

// Opens with truncation and writes the whole buffer; the stream state is checked only after the
// write, so a file that cannot be opened and a failed write both end in the same EFCreateError
// naming the path.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw rtl::EFCreateError("cannot write " + path.string());
}

// All pictures in rows at twice their size, blended over the caption colour.
gr32::TBitmap32 Overview(const std::vector<TArtItem>& items)
{
    // Two passes: the first packs the doubled pictures left to right and wraps rows, the second
    // paints them into a sheet just tall enough for the last row.
    const int width = 1200, gap = 12, scale = 2;
    int x = gap, y = gap, rowHeight = 0;
    std::vector<rtl::TPoint> places;
    for (const TArtItem& i : items) {
        const int w = i.Picture.Width() * scale, h = i.Picture.Height() * scale;
        // A picture wraps when it would end past width minus gap, but never as the first of a row
        // (x > gap). For 40 x 40 heads, doubled to 80, the k-th in a row starts at 12 + 92k, and k
        // = 12 gives 1116 + 80 + 12 > 1200, so twelve fit in a row.
        if (x + w + gap > width && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // Height is the last row's top plus its tallest picture and one gap; the sheet is first filled
    // with the caption colour so translucent pictures show over it.
    gr32::TBitmap32 sheet = kelart::NewPicture(width, y + rowHeight + gap, false);
    sheet.Clear(kelart::Rgb(0xC2D1DD));
    for (size_t k = 0; k < items.size(); ++k) {
        const gr32::TBitmap32& p = items[k].Picture;
        // Nearest-neighbour doubling: sheet pixel (px, py) reads source pixel (px / 2, py / 2), so
        // each source pixel becomes a 2 x 2 block; OR-ing in 0xFF000000 keeps every sheet pixel
        // fully opaque after blending.
        for (int py = 0; py < p.Height() * scale; ++py)
            for (int px = 0; px < p.Width() * scale; ++px) {
                gr32::TColor32* d = sheet.PixelPtr(places[k].X + px, places[k].Y + py);
                *d = gr32::BlendPixel(p.Pixel(px / scale, py / scale), *d) | 0xFF000000u;
            }
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    TEdition edition = TEdition::ZumList;
    std::string outDir;
    // --edition takes the next argument, the first argument not starting with "-" is OUTDIR, and
    // anything else (a second directory, an unknown option, or --edition with nothing after it)
    // clears outDir and stops, so the usage line is printed with exit code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--edition" && i + 1 < argc) {
            if (!ParseEdition(argv[++i], edition)) {
                std::fprintf(stderr, "unknown edition %s (ZumList, KelSkinDemo or KelSearchDemo)\n", argv[i]);
                return 2;
            }
        } else if (outDir.empty() && !a.starts_with("-")) {
            outDir = a;
        } else {
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: kelskin-artwork [--edition ZumList|KelSkinDemo|KelSearchDemo] OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(outDir);
        std::filesystem::create_directories(dir);
        const std::vector<TArtItem> items = kelart::BuiltinPictures(edition);
        for (size_t k = 0; k < items.size(); ++k) {
            char name[32];
            // A zero-padded index prefix keeps list order in file listings and separates entries
            // that share one ResID: index 7 gives "07_", index 123 gives "123_".
            std::snprintf(name, sizeof name, "%02zu_", k);
            WriteFile(dir / (name + items[k].ResID + ".png"), codecs::EncodePng(items[k].Picture, 9));
        }
        WriteFile(dir / "overview.png", codecs::EncodePng(Overview(items), 9, false));
        std::printf("%zu pictures written to %s\n", items.size(), dir.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelskin-artwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
