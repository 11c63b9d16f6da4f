// The blend formula and the row kernels that must reproduce it exactly.
#include "Gr32TestUtil.h"
#include "platform/gr32/BlendRow.h"

#include <gtest/gtest.h>

using namespace gr32;
using gr32test::RandomPixel;
using gr32test::RandomPixels;

TEST(Blend, Div255RoundsHalfUpOverItsWholeRange)
{
    for (uint32_t v = 0; v <= 255 * 255; ++v) {
        ASSERT_EQ(Div255(v), (v + 127) / 255) << v;
        ASSERT_EQ(Div255(v), ((v + 128) * 257) >> 16) << v; // the form the SIMD kernels use
    }
}

TEST(Blend, WeightsAtTheEndsAndMiddleWithMasterAlpha)
{
    struct Case { TColor32 s, d; uint32_t master; TColor32 expected; };
    const Case cases[] = {
        {0x00FF0000, 0x80123456, 255, 0x80123456}, // a = 0 leaves the destination exactly
        {0xFF123456, 0x00ABCDEF, 255, 0xFF123456}, // a = 255 takes the source exactly
        {0x80FF0000, 0x00000000, 255, 0x40800000}, // a = 128: half of every channel, alpha too
        {0x80FF00FF, 0xFF0000FF, 255, 0xBF8000FF}, // alpha: 255 + (128 - 255) * 128 / 255
        {0xFFFF0000, 0xFF0000FF, 128, 0xFF80007F}, // master alpha scales an opaque source
        {0xFFFFFFFF, 0x00000000, 0, 0x00000000},   // master alpha 0 draws nothing
        {0x80FFFFFF, 0xFF000000, 128, 0xDF404040}, // a = 128 * 128 / 255 = 64
        {0xFF102030, 0x00000000, 255, 0xFF102030},
    };
    for (const auto& c : cases) EXPECT_EQ(BlendPixel(c.s, c.d, c.master), c.expected) << std::hex << c.s << " on " << c.d;
}

TEST(Blend, EightPassesOfHalfTransparentPixelApproachTheSource)
{
    // How a picture strip cuts frames: the same frame blended onto a transparent picture.
    TBitmap32 frame(1, 1), target(1, 1);
    frame.SetPixel(0, 0, 0x80C04020);
    frame.SetDrawMode(dmBlend);
    int lastDistance = 1000;
    for (int pass = 0; pass < 8; ++pass) {
        target.Draw(0, 0, frame);
        const TColor32 p = target.Pixel(0, 0);
        const int distance = std::abs(int(RedComponent(p)) - 0xC0) + std::abs(int(GreenComponent(p)) - 0x40) +
                             std::abs(int(BlueComponent(p)) - 0x20) + std::abs(int(AlphaComponent(p)) - 0x80);
        EXPECT_LT(distance, lastDistance) << "pass " << pass;
        lastDistance = distance;
    }
    const TColor32 p = target.Pixel(0, 0);
    EXPECT_NEAR(AlphaComponent(p), 0x80, 1);
    EXPECT_NEAR(RedComponent(p), 0xC0, 1);
    EXPECT_NEAR(GreenComponent(p), 0x40, 1);
    EXPECT_NEAR(BlueComponent(p), 0x20, 1);
}

namespace {

// Runs a check once per vector path this processor has (names the path on failure).
template <class F> void ForEachSimdPath(F check)
{
    const TSimdPath widest = SimdPath();
    for (TSimdPath p : {spScalar, spSse2, spSsse3, spAvx2}) {
        if (p > widest) break;
        LimitSimdPath(p);
        SCOPED_TRACE("simd path " + std::to_string(p));
        check();
    }
    LimitSimdPath(spAvx2);
}

} // namespace

TEST(BlendRow, FastLinesEqualTheScalarFormulaOnRandomData)
{
    ForEachSimdPath([] {
    const int n = 1031; // odd, so every kernel runs its tail too
    const auto src = RandomPixels(n, 1);
    const auto dst0 = RandomPixels(n, 2);
    for (uint32_t master : {255u, 254u, 200u, 128u, 1u, 0u}) {
        for (int offset : {0, 1, 3}) { // unaligned starts
            auto fast = dst0, slow = dst0;
            BlendLine(src.data() + offset, fast.data() + offset, n - offset, master);
            BlendLineScalar(src.data() + offset, slow.data() + offset, n - offset, master);
            ASSERT_EQ(fast, slow) << "master " << master << " offset " << offset;
        }
    }
    // Runs of one alpha take the kernel's shortcuts.
    std::vector<TColor32> runs(n);
    for (int i = 0; i < n; ++i) runs[i] = (src[i] & 0xFFFFFF) | ((i / 64) % 3 == 0 ? 0u : (i / 64) % 3 == 1 ? 0xFF000000u : src[i] & 0xFF000000u);
    auto fast = dst0, slow = dst0;
    BlendLine(runs.data(), fast.data(), n);
    BlendLineScalar(runs.data(), slow.data(), n);
    EXPECT_EQ(fast, slow);
    });
}

// Every source channel, destination channel and alpha, each of the three with and
// without a master alpha: the kernels' 16-bit arithmetic (offsets, signed bytes,
// wrapping sums) must never saturate or round differently anywhere in the range.
// Eight slices of the alphas, so the runner spreads them.
class BlendRowEveryChannel : public ::testing::TestWithParam<int> {};

TEST_P(BlendRowEveryChannel, EqualsTheScalarFormula)
{
    const uint32_t firstAlpha = uint32_t(GetParam()) * 32;
    ForEachSimdPath([firstAlpha] {
        if (SimdPath() == spScalar) return; // the formula itself
        std::vector<TColor32> src(256 * 256), dst0(256 * 256);
        for (uint32_t a = firstAlpha; a < firstAlpha + 32; ++a) {
            // Row a: each source value s against each destination value d, in all four
            // channels at once (the source's alpha is the weight).
            for (uint32_t s = 0; s < 256; ++s)
                for (uint32_t d = 0; d < 256; ++d) {
                    src[s * 256 + d] = a << 24 | s << 16 | (255 - s) << 8 | s;
                    dst0[s * 256 + d] = d << 24 | (255 - d) << 16 | d << 8 | (d ^ 0x5A);
                }
            for (uint32_t master : {255u, 173u}) {
                auto fast = dst0, slow = dst0;
                BlendLine(src.data(), fast.data(), int(src.size()), master);
                BlendLineScalar(src.data(), slow.data(), int(src.size()), master);
                ASSERT_EQ(fast, slow) << "alpha " << a << " master " << master;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AlphaSlice, BlendRowEveryChannel, ::testing::Range(0, 8));

// Every short length, so each kernel's tail (and masked lanes) runs on its own; the
// pixels past the end must stay as they were.
TEST(BlendRow, ShortRowsAndTailsTouchOnlyTheirPixels)
{
    ForEachSimdPath([] {
        const auto src = RandomPixels(48, 7);
        const auto dst0 = RandomPixels(48, 8);
        const auto other = RandomPixels(48, 9);
        for (uint32_t master : {255u, 77u})
            for (int n = 1; n <= 40; ++n) {
                auto fast = dst0, slow = dst0;
                BlendLine(src.data() + 1, fast.data() + 1, n, master);
                BlendLineScalar(src.data() + 1, slow.data() + 1, n, master);
                ASSERT_EQ(fast, slow) << "count " << n << " master " << master;
                LerpRowsBlend(src.data() + 1, other.data() + 1, 100, fast.data() + 1, n, master);
                LerpRowsBlendScalar(src.data() + 1, other.data() + 1, 100, slow.data() + 1, n, master);
                ASSERT_EQ(fast, slow) << "interpolated, count " << n << " master " << master;
                LerpRows(src.data() + 1, other.data() + 1, 200, fast.data() + 1, n);
                LerpRowsScalar(src.data() + 1, other.data() + 1, 200, slow.data() + 1, n);
                ASSERT_EQ(fast, slow) << "rows, count " << n;
            }
    });
}

TEST(BlendRow, FastFillAndInterpolationEqualTheScalarFormula)
{
    ForEachSimdPath([] {
    const int n = 517;
    const auto dst0 = RandomPixels(n, 3);
    std::mt19937 rng(4);
    for (int round = 0; round < 64; ++round) {
        const TColor32 color = round < 3 ? (round == 0 ? 0x00123456u : round == 1 ? 0xFF123456u : 0x80FFFFFFu) : RandomPixel(rng);
        auto fast = dst0, slow = dst0;
        BlendFillLine(color, fast.data(), n);
        BlendFillLineScalar(color, slow.data(), n);
        ASSERT_EQ(fast, slow) << std::hex << color;
    }
    const auto row = RandomPixels(65, 5);
    std::vector<int32_t> index(n);
    std::vector<uint8_t> weight(n);
    for (int i = 0; i < n; ++i) {
        index[i] = int32_t(rng() % 64);
        weight[i] = uint8_t(i < 8 ? (i % 2 ? 255 : 0) : rng() & 0xFF);
    }
    std::vector<TColor32> fast(n), slow(n);
    LerpLine(row.data(), index.data(), weight.data(), fast.data(), n);
    LerpLineScalar(row.data(), index.data(), weight.data(), slow.data(), n);
    EXPECT_EQ(fast, slow);
    const auto other = RandomPixels(n, 6);
    for (uint32_t w : {0u, 1u, 64u, 128u, 254u, 255u}) {
        LerpRows(dst0.data(), other.data(), w, fast.data(), n);
        LerpRowsScalar(dst0.data(), other.data(), w, slow.data(), n);
        ASSERT_EQ(fast, slow) << w;
        for (uint32_t master : {255u, 254u, 90u, 0u}) {
            auto fastDst = dst0, slowDst = dst0;
            LerpRowsBlend(other.data(), row.data(), w, fastDst.data(), 65, master);
            LerpRowsBlendScalar(other.data(), row.data(), w, slowDst.data(), 65, master);
            LerpRowsBlend(other.data() + 65, other.data(), w, fastDst.data() + 65, n - 65, master);
            LerpRowsBlendScalar(other.data() + 65, other.data(), w, slowDst.data() + 65, n - 65, master);
            ASSERT_EQ(fastDst, slowDst) << "blended, weight " << w << " master " << master;
        }
    }
    // Rows with runs of clear and of opaque pixels take the blend's shortcuts.
    std::vector<TColor32> clearRuns(n), solidRuns(n);
    for (int i = 0; i < n; ++i) {
        const uint32_t a = (i / 16) % 3 == 0 ? 0u : (i / 16) % 3 == 1 ? 0xFF000000u : other[i] & 0xFF000000u;
        clearRuns[i] = (dst0[i] & 0xFFFFFF) | a;
        solidRuns[i] = (other[i] & 0xFFFFFF) | a;
    }
    for (uint32_t master : {255u, 128u}) {
        auto fastDst = other, slowDst = other;
        LerpRowsBlend(clearRuns.data(), solidRuns.data(), 77, fastDst.data(), n, master);
        LerpRowsBlendScalar(clearRuns.data(), solidRuns.data(), 77, slowDst.data(), n, master);
        ASSERT_EQ(fastDst, slowDst) << "runs, master " << master;
    }
    });
}

// A kept pair of rows blends every weight as LerpRowsBlend does, at every length (the
// kernel's tail included), for clear, opaque and partial runs; pixels past the end stay.
TEST(BlendRow, KeptPairOfRowsEqualsTheScalarFormula)
{
    ForEachSimdPath([] {
        const int n = 75;
        auto row0 = RandomPixels(n + 1, 21), row1 = RandomPixels(n + 1, 22);
        for (int i = 0; i < n; ++i)
            if ((i / 16) % 3 != 2) {
                const uint32_t a = (i / 16) % 3 == 0 ? 0u : 0xFF000000u;
                row0[i] = (row0[i] & 0xFFFFFF) | a;
                row1[i] = (row1[i] & 0xFFFFFF) | a;
            }
        const auto dst0 = RandomPixels(n + 1, 23);
        TLerpPair pair;
        for (int count : {1, 7, 8, 9, 16, 33, n}) {
            pair.Set(row0.data(), row1.data(), count);
            for (uint32_t w : {0u, 1u, 100u, 128u, 254u, 255u})
                for (uint32_t master : {255u, 254u, 60u, 0u}) {
                    auto fast = dst0, slow = dst0;
                    pair.Blend(w, fast.data(), master);
                    LerpRowsBlendScalar(row0.data(), row1.data(), w, slow.data(), count, master);
                    ASSERT_EQ(fast, slow) << "count " << count << " weight " << w << " master " << master;
                }
        }
    });
}

TEST(BlendRow, MeanBytesEqualsTheScalarMeanForEveryWindow)
{
    ForEachSimdPath([] {
        std::mt19937 rng(12);
        std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(80));
        for (auto& r : rows)
            for (auto& v : r) v = uint8_t(rng() % 3 == 0 ? 255 : rng());
        for (int n = 2; n <= 16; ++n)
            for (int count : {0, 1, 15, 16, 17, 31, 32, 33, 63, 80}) {
                const uint8_t* src[16];
                for (int k = 0; k < n; ++k) src[k] = rows[size_t(k)].data();
                std::vector<uint8_t> fast(81, 7), slow(81, 7);
                MeanBytes(src, n, fast.data(), count);
                MeanBytesScalar(src, n, slow.data(), count);
                ASSERT_EQ(fast, slow) << "n " << n << " count " << count;
            }
    });
}
