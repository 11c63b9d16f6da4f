// The library core's drawing helpers, each measured against the blended-draw
// reference in the same run: one full-size dmBlend Draw of the area the helper fills. Nine-part and tiled drawing happen on every paint of every
// control, so they should cost about one blended draw of their area.
//
// Every benchmark reports megapixels per second of destination (counter "MPix/s");
// after the run a table gives each figure as a ratio to its reference (above 1 =
// faster than one blended draw of the same area).
//
//   core_bench                              all of them, then the ratio table
//   core_bench --benchmark_filter=NinePart  one group (the table keeps the pairs it has)
#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"
#include "platform/gr32/BlendRow.h"

#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace gr32;
using kelskin::TKelSkinImage;

namespace {

// A skin-like picture: transparent margins, soft edges, an opaque body and a
// translucent panel - coherent regions, as real pictures have.
TKelSkinImage SkinPicture(int w, int h)
{
    TKelSkinImage b;
    b.SetSize(w, h);
    const int margin = std::max(1, w / 16), fade = std::max(1, w / 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y}) - margin;
            uint32_t a = edge < 0 ? 0 : edge >= fade ? 255 : uint32_t(255 * (edge + 1) / (fade + 1));
            if (a == 255 && x > w / 2 && y > h / 2 && x < w * 7 / 8 && y < h * 7 / 8) a = 160;
            const uint32_t rgb = uint32_t((x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x + y) & 0xFF));
            b.SetPixel(x, y, a << 24 | rgb);
        }
    b.SetDrawMode(dmBlend);
    return b;
}

// Every pixel a different random colour: the worst case for the HSL shift.
TBitmap32 NoisePicture(int w, int h)
{
    TBitmap32 b(w, h);
    std::mt19937 rng(7);
    for (int i = 0; i < w * h; ++i) b.Bits()[i] = 0xFF000000u | (rng() & 0xFFFFFF);
    return b;
}

TBitmap32 Background(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 7) << 8 | uint32_t(y & 0xFF));
    return b;
}

void SetPixels(benchmark::State& state, double pixels)
{
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The references: one blended draw of the whole area -------------------------------
// Blending cost depends on the pixels (runs of clear or solid pixels are skipped or
// copied whole), so each helper is compared with one draw of exactly the pixels it
// puts down: its own result, used as a full-size picture.

constexpr rtl::TRect kBorderInner{6, 6, 14, 20};

TKelSkinImage NinePartPixels()
{
    TKelSkinImage full;
    full.SetSize(800, 600);
    kelskin::DrawNinePart(SkinPicture(20, 26), full, kBorderInner, true);
    full.SetDrawMode(dmBlend);
    return full;
}

TKelSkinImage TiledPixels()
{
    TKelSkinImage full;
    full.SetSize(1920, 1080);
    TKelSkinImage tile = SkinPicture(64, 64);
    tile.SetDrawMode(dmOpaque);
    kelskin::DrawTiledAt(tile, full, 5, 3);
    full.SetDrawMode(dmBlend);
    return full;
}

void BlendReference(benchmark::State& state, const TKelSkinImage& src)
{
    TBitmap32 dst = Background(src.Width(), src.Height());
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(src.Width()) * src.Height());
}

void BM_BlendRef_NinePart(benchmark::State& s) { BlendReference(s, NinePartPixels()); }
void BM_BlendRef_Tiled(benchmark::State& s) { BlendReference(s, TiledPixels()); }
void BM_BlendRef_Skin1920x1080(benchmark::State& s) { BlendReference(s, SkinPicture(1920, 1080)); }

// ---- Nine-part stretch of a 20 x 26 border picture to 800 x 600 ----------------------

void NinePart(benchmark::State& state, bool opaque, const char* resampler)
{
    TKelSkinImage src = SkinPicture(20, 26);
    src.SetResamplerClassName(resampler);
    TBitmap32 dst = Background(800, 600);
    for (auto _ : state) {
        kelskin::DrawNinePart(src, dst, kBorderInner, opaque);
        benchmark::ClobberMemory();
    }
    SetPixels(state, 800.0 * 600);
}

void BM_NinePart_Blend(benchmark::State& s) { NinePart(s, false, "TNearestResampler"); }
void BM_NinePart_BlendLinear(benchmark::State& s) { NinePart(s, false, "TLinearResampler"); }
void BM_NinePart_Opaque(benchmark::State& s) { NinePart(s, true, "TNearestResampler"); }

// ---- Tiling a 64 x 64 picture over 1920 x 1080 ---------------------------------------

void Tiled(benchmark::State& state, TDrawMode mode)
{
    TKelSkinImage tile = SkinPicture(64, 64);
    tile.SetDrawMode(mode);
    TBitmap32 dst = Background(1920, 1080);
    for (auto _ : state) {
        kelskin::DrawTiledAt(tile, dst, 5, 3);
        benchmark::ClobberMemory();
    }
    SetPixels(state, 1920.0 * 1080);
}

void BM_TiledAt_Blend(benchmark::State& s) { Tiled(s, dmBlend); }
void BM_TiledAt_Opaque(benchmark::State& s) { Tiled(s, dmOpaque); }

// ---- A form's picture background: 640 x 480 scaled to cover 810 x 610 -----------------

void BM_ScaledCover_Form(benchmark::State& state)
{
    const TBitmap32 src = NoisePicture(640, 480);
    TBitmap32 dst = Background(810, 610);
    for (auto _ : state) {
        kelskin::DrawScaledCover(src, dst, 0);
        benchmark::ClobberMemory();
    }
    SetPixels(state, 810.0 * 610);
}

void BM_BlendRef_Form(benchmark::State& s) { BlendReference(s, SkinPicture(810, 610)); }

// ---- The HSL shift of 1920 x 1080 -----------------------------------------------------

void AdjustHSL(benchmark::State& state, const TBitmap32& original)
{
    TBitmap32 work(original);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.Bits(), original.Bits(), size_t(original.Width()) * original.Height() * sizeof(TColor32));
        state.ResumeTiming();
        kelskin::AdjustBitmapHSL(work, 20, 10, 5);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(original.Width()) * original.Height());
}

void BM_AdjustHSL_Skin(benchmark::State& s) { AdjustHSL(s, SkinPicture(1920, 1080)); }
void BM_AdjustHSL_Noise(benchmark::State& s) { AdjustHSL(s, NoisePicture(1920, 1080)); }

// The same in four lanes, as processors without AVX2 run it.
void BM_AdjustHSL_NoiseSse2(benchmark::State& s)
{
    LimitSimdPath(spSse2);
    AdjustHSL(s, NoisePicture(1920, 1080));
    LimitSimdPath(spAvx2);
}

BENCHMARK(BM_BlendRef_NinePart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NinePart_Blend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NinePart_BlendLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NinePart_Opaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendRef_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledAt_Blend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledAt_Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRef_Form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledCover_Form)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendRef_Skin1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustHSL_Skin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustHSL_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdjustHSL_NoiseSse2)->Unit(benchmark::kMillisecond);

const std::vector<benchsupport::TRatioRow> kRatioRows = {
        {"DrawNinePart 20x26 -> 800x600, blended", "BM_NinePart_Blend", "Draw dmBlend, same pixels", "BM_BlendRef_NinePart"},
        {"DrawNinePart 20x26 -> 800x600, blended linear", "BM_NinePart_BlendLinear", "Draw dmBlend, same pixels", "BM_BlendRef_NinePart", 1 / 1.5},
        {"DrawNinePart 20x26 -> 800x600, opaque", "BM_NinePart_Opaque", "Draw dmBlend, same pixels", "BM_BlendRef_NinePart"},
        {"DrawTiledAt 64x64 -> 1920x1080, blended", "BM_TiledAt_Blend", "Draw dmBlend, same pixels", "BM_BlendRef_Tiled"},
        {"DrawTiledAt 64x64 -> 1920x1080, opaque", "BM_TiledAt_Opaque", "Draw dmBlend, same pixels", "BM_BlendRef_Tiled"},
        {"DrawScaledCover 640x480 -> 810x610", "BM_ScaledCover_Form", "Draw dmBlend 810x610", "BM_BlendRef_Form"},
        {"AdjustBitmapHSL 1920x1080, skin picture", "BM_AdjustHSL_Skin", "Draw dmBlend, same picture", "BM_BlendRef_Skin1920x1080"},
        {"AdjustBitmapHSL 1920x1080, random colours", "BM_AdjustHSL_Noise", "Draw dmBlend, skin picture", "BM_BlendRef_Skin1920x1080", 0.1},
        {"  the same, four lanes (no AVX2)", "BM_AdjustHSL_NoiseSse2", "Draw dmBlend, skin picture", "BM_BlendRef_Skin1920x1080"},
    };

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, "core helper", kRatioRows);
}
