// The picture engine's hot paths, each measured against a reference in the same run.
//
// Every benchmark reports megapixels per second (counter "MPix/s"); after the run a
// table gives each figure as a ratio to its reference (above 1 = faster than it), so
// the comparison survives a noisy machine. References: pixman (premultiplied, its
// input prepared once outside the timed loop) and memcpy of the same bytes. The
// blended draw is measured on the widest vector path the processor has, and on the
// narrower ones that processors without AVX2 take: SSSE3, then SSE2 alone.
//
//   gr32_bench                         all of them, then the ratio table
//   gr32_bench --benchmark_filter=Blend   one group (the table keeps the pairs it has)
#include "platform/gr32/BlendRow.h"
#include "platform/gr32/GR32.h"

#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace gr32;

namespace {

// Every benchmark draws into a full-HD destination of this size, so all of them report the same
// 1920 x 1080 = 2,073,600 pixels per iteration and their MPix/s figures compare directly.
constexpr int kW = 1920, kH = 1080;
// Source size for the stretch benchmarks: 60 x 40 scaled to 1920 x 1080 is 32 times wider and 27
// times taller.
constexpr int kSmallW = 60, kSmallH = 40;

// A skin-like picture: transparent margins, soft edges, an opaque body and a
// translucent panel - coherent regions, as real pictures have.
TBitmap32 SkinPicture(int w, int h)
{
    TBitmap32 b(w, h);
    // For w = 1920 the margin is 120 and the fade 80; for the 60-wide stretch source they are 3
    // and 2, and max(1, ...) keeps both at least 1 for tiny pictures.
    const int margin = std::max(1, w / 16), fade = std::max(1, w / 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance to the nearest border minus the margin: negative inside the margin, 0 at
            // the start of the soft edge.
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y}) - margin;
            // Alpha is 0 in the margin, then ramps over the fade, then 255. With fade 80: edge 0
            // gives 255 * 1 / 81 = 3, edge 79 gives 255 * 80 / 81 = 251, and edge 80 or more gives
            // 255. With fade 2 the ramp is only 85, 170.
            uint32_t a = edge < 0 ? 0 : edge >= fade ? 255 : uint32_t(255 * (edge + 1) / (fade + 1));
            // Only fully opaque pixels between the centre and seven eighths of each side become
            // the translucent panel, so the margin and edges keep their own alpha.
            if (a == 255 && x > w / 2 && y > h / 2 && x < w * 7 / 8 && y < h * 7 / 8) a = 160;
            // Red follows x and green follows y, each scaled to 0..254; blue repeats every 256
            // steps of x + y.
            const uint32_t rgb = uint32_t((x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x + y) & 0xFF));
            b.SetPixel(x, y, a << 24 | rgb);
        }
    return b;
}

// Every pixel partly transparent, at random: no shortcut helps anyone.
TBitmap32 PartialPicture(int w, int h)
{
    TBitmap32 b(w, h);
    std::mt19937 rng(7);
    // Alpha is 1 + (0..253), always between 1 and 254, so no pixel is fully clear or fully solid
    // and no run can be skipped or copied whole. The fixed seed gives the same picture on every
    // run.
    for (int i = 0; i < w * h; ++i) b.Bits()[i] = (1 + rng() % 254) << 24 | (rng() & 0xFFFFFF);
    return b;
}

TBitmap32 Background()
{
    TBitmap32 b(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(x * 7) << 8 | uint32_t(y));
    return b;
}

// pixman's image of a copy of the picture, premultiplied as pixman wants it.
struct PixmanPicture {
    // pixman reads these pixels in place, so the vector must outlive the image. It is declared
    // first so it is built before the image and freed after the destructor has released it.
    std::vector<uint32_t> bits;
    pixman_image_t* image = nullptr;
    PixmanPicture(const TBitmap32& b, bool premultiply)
        : bits(b.Bits(), b.Bits() + size_t(b.Width()) * b.Height())
    {
        // Pass false only for opaque pictures: with alpha 255 the formula below returns each
        // channel unchanged, so skipping it changes nothing.
        if (premultiply)
            for (auto& p : bits) {
                const uint32_t a = p >> 24;
                // Rounds channel * alpha / 255 to nearest. Example: channel 200 with alpha 128
                // gives (25600 + 127) / 255 = 100.
                auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255 << shift; };
                p = a << 24 | ch(16) | ch(8) | ch(0);
            }
        // Stride is Width * 4 bytes of packed 32-bit pixels, alpha in the top byte as in TColor32.
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, b.Width(), b.Height(), bits.data(), b.Width() * 4);
    }
    ~PixmanPicture() { pixman_image_unref(image); }
    // Copying is barred because a copy would release the same pixman image a second time and point
    // into the other object's vector.
    PixmanPicture(const PixmanPicture&) = delete;
    PixmanPicture& operator=(const PixmanPicture&) = delete;
};

void SetPixels(benchmark::State& state, double pixels)
{
    // kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
    // seconds. Example: 2.0736 MPix per iteration, 500 iterations in 1 s gives 1036.8 MPix/s.
    state.counters["MPix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- Blended draw of a full-HD picture ---------------------------------------------

void DrawBlend(benchmark::State& state, const TBitmap32& src0)
{
    // The source is copied so that setting dmBlend leaves the caller's const picture alone. The
    // destination is never reset, so each iteration blends onto the previous result.
    TBitmap32 src(src0), dst = Background();
    src.SetDrawMode(dmBlend);
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        // Forces the stores to count as observable so the loop's drawing is not dropped as unused
        // work.
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

void PixmanOver(benchmark::State& state, const TBitmap32& src0)
{
    PixmanPicture src(src0, true), dst(Background(), false);
    for (auto _ : state) {
        // Composites a fixed kW x kH area, so the source passed in must be at least full-HD; every
        // caller passes kW x kH.
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

// The same on a narrower path, for processors without AVX2.
void DrawBlendOn(benchmark::State& state, TSimdPath path, const TBitmap32& src)
{
    // The limit is process-wide, so it is lifted back to spAvx2 after the run; otherwise
    // benchmarks registered later would stay on the narrow path.
    LimitSimdPath(path);
    DrawBlend(state, src);
    LimitSimdPath(spAvx2);
}

void BM_Blend_Gr32_Skin(benchmark::State& s) { DrawBlend(s, SkinPicture(kW, kH)); }
void BM_Blend_Gr32Ssse3_Skin(benchmark::State& s) { DrawBlendOn(s, spSsse3, SkinPicture(kW, kH)); }
void BM_Blend_Gr32Ssse3_Partial(benchmark::State& s) { DrawBlendOn(s, spSsse3, PartialPicture(kW, kH)); }
void BM_Blend_Gr32Sse2_Skin(benchmark::State& s) { DrawBlendOn(s, spSse2, SkinPicture(kW, kH)); }
void BM_Blend_Gr32Sse2_Partial(benchmark::State& s) { DrawBlendOn(s, spSse2, PartialPicture(kW, kH)); }
void BM_Blend_Pixman_Skin(benchmark::State& s) { PixmanOver(s, SkinPicture(kW, kH)); }
void BM_Blend_Gr32_Partial(benchmark::State& s) { DrawBlend(s, PartialPicture(kW, kH)); }
void BM_Blend_Pixman_Partial(benchmark::State& s) { PixmanOver(s, PartialPicture(kW, kH)); }

void BM_Memcpy(benchmark::State& state)
{
    // The memcpy reference moves the same 1920 * 1080 * 4 = 8,294,400 bytes that a full-HD draw
    // writes.
    const TBitmap32 src = SkinPicture(kW, kH);
    TBitmap32 dst = Background();
    for (auto _ : state) {
        std::memcpy(dst.Bits(), src.Bits(), size_t(kW) * kH * sizeof(TColor32));
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

void BM_Opaque_Gr32(benchmark::State& state)
{
    const TBitmap32 src = SkinPicture(kW, kH);
    TBitmap32 dst = Background();
    for (auto _ : state) {
        dst.Draw(0, 0, src);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

// ---- Stretched draw of a small picture to full HD ----------------------------------

void StretchGr32(benchmark::State& state, const char* resampler, TDrawMode mode)
{
    TBitmap32 src = SkinPicture(kSmallW, kSmallH), dst = Background();
    src.SetResamplerClassName(resampler);
    src.SetDrawMode(mode);
    for (auto _ : state) {
        // Maps the whole source rectangle onto the whole destination rectangle, so the resampler
        // set above does the 32 x 27 scale.
        dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

void StretchPixman(benchmark::State& state, pixman_filter_t filter, pixman_op_t op)
{
    PixmanPicture src(SkinPicture(kSmallW, kSmallH), true), dst(Background(), false);
    pixman_transform_t t;
    // A pixman transform maps destination coordinates to source coordinates, so the scale is small
    // over large: 60 / 1920 = 0.03125 across and 40 / 1080 ≈ 0.037 down.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(kSmallW) / kW), pixman_double_to_fixed(double(kSmallH) / kH));
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, filter, nullptr, 0);
    pixman_image_set_repeat(src.image, PIXMAN_REPEAT_PAD); // clamps at the edges, as ours does
    for (auto _ : state) {
        pixman_image_composite32(op, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

void BM_StretchNearest_Gr32(benchmark::State& s) { StretchGr32(s, "TNearestResampler", dmBlend); }
void BM_StretchNearest_Pixman(benchmark::State& s) { StretchPixman(s, PIXMAN_FILTER_NEAREST, PIXMAN_OP_OVER); }
void BM_StretchLinear_Gr32(benchmark::State& s) { StretchGr32(s, "TLinearResampler", dmBlend); }
void BM_StretchLinear_Pixman(benchmark::State& s) { StretchPixman(s, PIXMAN_FILTER_BILINEAR, PIXMAN_OP_OVER); }
void BM_StretchNearestOpaque_Gr32(benchmark::State& s) { StretchGr32(s, "TNearestResampler", dmOpaque); }
// The opaque pixman references use SRC, which overwrites the destination as the dmOpaque draw
// does, instead of OVER.
void BM_StretchNearestOpaque_Pixman(benchmark::State& s) { StretchPixman(s, PIXMAN_FILTER_NEAREST, PIXMAN_OP_SRC); }
void BM_StretchLinearOpaque_Gr32(benchmark::State& s) { StretchGr32(s, "TLinearResampler", dmOpaque); }
void BM_StretchLinearOpaque_Pixman(benchmark::State& s) { StretchPixman(s, PIXMAN_FILTER_BILINEAR, PIXMAN_OP_SRC); }

// ---- Blended fill -------------------------------------------------------------------

constexpr TColor32 kFill = 0x80336699;

// kFill has alpha 0x80, so every pixel must be blended. The destination is not reset, so each pass
// blends over the last one.
void BM_FillRectTS_Gr32(benchmark::State& state)
{
    TBitmap32 dst = Background();
    for (auto _ : state) {
        dst.FillRectTS(dst.BoundsRect(), kFill);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

void BM_FillRectTS_Pixman(benchmark::State& state)
{
    PixmanPicture dst(Background(), false);
    // pixman_color_t holds 16-bit channels. The channel is premultiplied by alpha in 8 bits,
    // truncating, then multiplied by 257, which maps 255 to 65535. Example: red 0x33 = 51 gives 51
    // * 128 / 255 = 25, then 25 * 257 = 6425.
    auto premul = [](int shift) { return uint16_t(((kFill >> shift) & 0xFF) * (kFill >> 24) / 255 * 257); };
    const pixman_color_t color{premul(16), premul(8), premul(0), uint16_t((kFill >> 24) * 257)};
    // 1920 and 1080 fit the 16-bit rectangle fields.
    const pixman_rectangle16_t rect{0, 0, kW, kH};
    for (auto _ : state) {
        pixman_image_fill_rectangles(PIXMAN_OP_OVER, dst.image, &color, 1, &rect);
        benchmark::ClobberMemory();
    }
    SetPixels(state, double(kW) * kH);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Opaque_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32_Skin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Pixman_Skin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32_Partial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32Ssse3_Skin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32Ssse3_Partial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32Sse2_Skin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Gr32Sse2_Partial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Pixman_Partial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearest_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearest_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchLinear_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchLinear_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearestOpaque_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchNearestOpaque_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchLinearOpaque_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchLinearOpaque_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectTS_Gr32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectTS_Pixman)->Unit(benchmark::kMillisecond);

// Each row names a measured benchmark and its reference by their registered function names, so a
// renamed BENCHMARK must be renamed here too. One benchmark may appear against several references.
const std::vector<benchsupport::TRatioRow> kRatioRows = {
        {"Draw dmBlend 1920x1080, skin picture", "BM_Blend_Gr32_Skin", "pixman OVER", "BM_Blend_Pixman_Skin"},
        {"Draw dmBlend 1920x1080, skin picture", "BM_Blend_Gr32_Skin", "memcpy", "BM_Memcpy"},
        {"Draw dmBlend 1920x1080, all partial", "BM_Blend_Gr32_Partial", "pixman OVER", "BM_Blend_Pixman_Partial"},
        {"Draw dmBlend 1920x1080, all partial", "BM_Blend_Gr32_Partial", "memcpy", "BM_Memcpy"},
        {"  the same, SSSE3 path, skin picture", "BM_Blend_Gr32Ssse3_Skin", "pixman OVER", "BM_Blend_Pixman_Skin", 1.2},
        {"  the same, SSSE3 path, all partial", "BM_Blend_Gr32Ssse3_Partial", "pixman OVER", "BM_Blend_Pixman_Partial", 1.2},
        {"  the same, SSE2 alone, skin picture", "BM_Blend_Gr32Sse2_Skin", "pixman OVER", "BM_Blend_Pixman_Skin"},
        {"  the same, SSE2 alone, all partial", "BM_Blend_Gr32Sse2_Partial", "pixman OVER", "BM_Blend_Pixman_Partial"},
        {"Draw dmOpaque 1920x1080", "BM_Opaque_Gr32", "memcpy", "BM_Memcpy"},
        {"Stretch 60x40 -> 1920x1080 nearest, blend", "BM_StretchNearest_Gr32", "pixman OVER nearest", "BM_StretchNearest_Pixman"},
        {"Stretch 60x40 -> 1920x1080 linear, blend", "BM_StretchLinear_Gr32", "pixman OVER bilinear", "BM_StretchLinear_Pixman"},
        {"Stretch 60x40 -> 1920x1080 nearest, opaque", "BM_StretchNearestOpaque_Gr32", "pixman SRC nearest", "BM_StretchNearestOpaque_Pixman"},
        {"Stretch 60x40 -> 1920x1080 linear, opaque", "BM_StretchLinearOpaque_Gr32", "pixman SRC bilinear", "BM_StretchLinearOpaque_Pixman"},
        {"FillRectTS 1920x1080", "BM_FillRectTS_Gr32", "pixman fill OVER", "BM_FillRectTS_Pixman"},
        {"FillRectTS 1920x1080", "BM_FillRectTS_Gr32", "memcpy", "BM_Memcpy"},
    };

} // namespace

int main(int argc, char** argv)
{
    // argc and argv are passed on, so --benchmark_filter and the other benchmark flags still
    // apply, and RunWithRatios' result becomes the exit code.
    return benchsupport::RunWithRatios(argc, argv, "gr32 hot path", kRatioRows);
}
