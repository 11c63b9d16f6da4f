// The nine-part resize of PNG pictures, which the chat window runs once per message to
// make that message's bubble, measured against references in the same run: copying
// the same bytes (a colour row and an alpha row per result row, the least any resize
// must write), and the 32-bit nine-part stretch of the same picture to the same size.
//
// Every benchmark reports megapixels per second of result (counter "MPix/s"); after
// the run a table gives each figure as a ratio to its reference (above 1 = faster).
//
//   png_bench                               all of them, then the ratio table
//   png_bench --benchmark_filter=Bubble     one size
#include "core/uKelComm.h"

#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using vcl::TPngImage;

// The chat bubble's layout: a 60 x 50 picture cut at x 25 and 30, y 20 and 24.
constexpr int SrcW = 60, SrcH = 50;
const rtl::TRect Rows{0, 20, 0, 24};
const rtl::TRect Cols{25, 0, 30, 0};

std::unique_ptr<TPngImage> Bubble()
{
    auto p = std::make_unique<TPngImage>();
    TPngImage& png = *p;
    png.CreateBlank(vcl::COLOR_RGBALPHA, 8, SrcW, SrcH);
    for (int y = 0; y < SrcH; ++y) {
        uint8_t* bgr = png.Scanline(y);
        uint8_t* a = png.AlphaScanline(y);
        for (int x = 0; x < SrcW; ++x) {
            bgr[3 * x] = uint8_t(x * 4);
            bgr[3 * x + 1] = uint8_t(y * 5);
            bgr[3 * x + 2] = uint8_t(x + y);
            a[x] = uint8_t(x < 3 || y < 3 || x >= SrcW - 3 || y >= SrcH - 3 ? 40 : 255);
        }
    }
    return p;
}

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Resize(benchmark::State& state, int w, int h)
{
    const auto src = Bubble();
    for (auto _ : state) {
        auto result = kelskin::StretchPngNinePart(*src, w, h, Rows, Cols);
        benchmark::DoNotOptimize(result->Scanline(0));
    }
    SetPixels(state, double(w) * h);
}

// Reference: the result's bytes copied from a prepared picture into a new one.
void CopyReference(benchmark::State& state, int w, int h)
{
    TPngImage full;
    full.CreateBlank(vcl::COLOR_RGBALPHA, 8, w, h);
    for (auto _ : state) {
        TPngImage copy;
        copy.CreateBlank(vcl::COLOR_RGBALPHA, 8, w, h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(copy.Scanline(y), full.Scanline(y), size_t(3) * w);
            std::memcpy(copy.AlphaScanline(y), full.AlphaScanline(y), size_t(w));
        }
        benchmark::DoNotOptimize(copy.Scanline(0));
    }
    SetPixels(state, double(w) * h);
}

// Reference: the 32-bit nine-part stretch of the same picture, opaque, into a new picture.
void NinePartReference(benchmark::State& state, int w, int h)
{
    gr32::TBitmap32 src;
    Bubble()->AssignToBitmap32(src);
    for (auto _ : state) {
        gr32::TBitmap32 dst(w, h);
        kelskin::DrawNinePart(src, dst, rtl::TRect{25, 20, 30, 24}, true);
        benchmark::DoNotOptimize(dst.Bits());
    }
    SetPixels(state, double(w) * h);
}

// One message's bubble, and a large one for the per-pixel cost.
void BM_Bubble_300x80(benchmark::State& s) { Resize(s, 300, 80); }
void BM_CopyRef_300x80(benchmark::State& s) { CopyReference(s, 300, 80); }
void BM_NinePartRef_300x80(benchmark::State& s) { NinePartReference(s, 300, 80); }
void BM_Bubble_800x600(benchmark::State& s) { Resize(s, 800, 600); }
void BM_CopyRef_800x600(benchmark::State& s) { CopyReference(s, 800, 600); }
void BM_NinePartRef_800x600(benchmark::State& s) { NinePartReference(s, 800, 600); }

BENCHMARK(BM_Bubble_300x80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRef_300x80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NinePartRef_300x80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bubble_800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRef_800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NinePartRef_800x600)->Unit(benchmark::kMicrosecond);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
    {"StretchPngNinePart 60x50 -> 300x80", "BM_Bubble_300x80", "copy of the same bytes", "BM_CopyRef_300x80"},
    {"StretchPngNinePart 60x50 -> 300x80", "BM_Bubble_300x80", "DrawNinePart opaque, 32-bit", "BM_NinePartRef_300x80"},
    {"StretchPngNinePart 60x50 -> 800x600", "BM_Bubble_800x600", "copy of the same bytes", "BM_CopyRef_800x600"},
    {"StretchPngNinePart 60x50 -> 800x600", "BM_Bubble_800x600", "DrawNinePart opaque, 32-bit", "BM_NinePartRef_800x600"},
};

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "PNG nine-part resize", kRatioRows);
}
