// kelskin-progart: writes the pictures of one program's folder.
//
//   kelskin-progart --program ZumList [--overview FILE.png] OUTDIR
//
// --overview also writes every picture on one sheet for a look at them: small ones at
// twice their size, large ones shrunk to a quarter, over the caption colour.
// A file whose bytes are already there is left untouched, so a rebuild does not make
// the program folder look new.
#include "platform/codecs/Codecs.h"
#include "tools/progart/ProgramArt.h"

#include "tools/artwork/Paint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Lays every picture out left to right in rows on a 1400-pixel-wide sheet with 10-pixel gaps and
// copies each by nearest sampling. Pictures wider than 400 pixels shrink to a quarter and the rest
// double, so a 960 x 600 background takes 240 x 150 and a 27 x 22 one takes 54 x 44.
gr32::TBitmap32 Overview(const std::vector<progart::TProgramFile>& files)
{
    const int width = 1400, gap = 10;
    std::vector<gr32::TBitmap32> pictures;
    std::vector<int> scales; // > 0 enlarges, < 0 shrinks
    for (const progart::TProgramFile& f : files) {
        gr32::TBitmap32 b;
        codecs::DecodePicture(f.Bytes, b);
        scales.push_back(b.Width() > 400 ? -4 : 2);
        pictures.push_back(std::move(b));
    }
    auto size = [&](size_t k, bool w) {
        const int v = w ? pictures[k].Width() : pictures[k].Height();
        return scales[k] > 0 ? v * scales[k] : v / -scales[k];
    };
    int x = gap, y = gap, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (size_t k = 0; k < pictures.size(); ++k) {
        // Starts a new row when the picture would pass the right edge, except when it is first in
        // its row, so a picture wider than the sheet still gets a row of its own.
        if (x + size(k, true) + gap > width && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += size(k, true) + gap;
        rowHeight = std::max(rowHeight, size(k, false));
    }
    gr32::TBitmap32 sheet = kelart::NewPicture(width, y + rowHeight + gap, false);
    sheet.Clear(kelart::Rgb(0xC2D1DD));
    for (size_t k = 0; k < pictures.size(); ++k)
        for (int py = 0; py < size(k, false); ++py)
            for (int px = 0; px < size(k, true); ++px) {
                // Shrinking reads the top-left pixel of each 4 x 4 block with no averaging (sheet
                // pixel 10 reads source 40). Enlarging repeats each source pixel twice (sheet
                // pixel 10 reads source 5).
                const int sx = scales[k] > 0 ? px / scales[k] : px * -scales[k];
                const int sy = scales[k] > 0 ? py / scales[k] : py * -scales[k];
                // Each pixel is blended over the caption colour already on the sheet, and its
                // alpha is then forced to opaque.
                gr32::TColor32* d = sheet.PixelPtr(places[k].first + px, places[k].second + py);
                *d = gr32::BlendPixel(pictures[k].Pixel(sx, sy), *d) | 0xFF000000u;
            }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    std::string program, outDir, overview;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Any argument that fits no branch, such as a second OUTDIR, clears program and OUTDIR and
        // ends the loop, so the check below prints the usage.
        if (a == "--program" && i + 1 < argc) program = argv[++i];
        else if (a == "--overview" && i + 1 < argc) overview = argv[++i];
        else if (outDir.empty() && !a.starts_with("-")) outDir = a;
        else program.clear(), outDir.clear(), i = argc;
    }
    if (program != "ZumList" || outDir.empty()) {
        std::fprintf(stderr, "usage: kelskin-progart --program ZumList [--overview FILE.png] OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(outDir);
        int written = 0;
        const auto files = progart::ZumListFiles();
        for (const progart::TProgramFile& f : files) {
            const std::filesystem::path path = dir / f.Name;
            std::filesystem::create_directories(path.parent_path());
            std::error_code ec;
            // The size is compared first, with an error code so that a missing file raises no
            // exception. Only an equal size leads to reading the file and comparing every byte.
            if (std::filesystem::file_size(path, ec) == f.Bytes.size() && !ec &&
                codecs::ReadFileBytes(path.string()) == f.Bytes)
                continue;
            codecs::WriteFileBytes(path.string(), f.Bytes);
            ++written;
        }
        // The overview sheet is rewritten on every run, unlike the program's own files.
        if (!overview.empty()) codecs::WriteFileBytes(overview, codecs::EncodePng(Overview(files), 6, false));
        std::printf("%zu pictures of %s in %s (%d written)\n", files.size(), program.c_str(), dir.string().c_str(),
                    written);
    } catch (const std::exception& e) {
        // Any std::exception from the filesystem or the codecs stops the run here with its message
        // and exit code 1.
        std::fprintf(stderr, "kelskin-progart: %s\n", e.what());
        return 1;
    }
    return 0;
}
