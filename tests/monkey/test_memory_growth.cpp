// The storm's memory verdict over made-up runs: a bounded warm-up and peaks pass,
// steady growth and a late step fail, short or unsampled runs are not judged.
#include "tools/monkey/MemoryGrowth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using monkey::JudgeMemory;
using monkey::TMemorySample;

constexpr int64_t MB = int64_t(1) << 20;

// A sample every 50 gestures, as the storm takes them, of Mb(event) megabytes.
std::vector<TMemorySample> Samples(long events, const std::function<double(long)>& Mb)
{
    std::vector<TMemorySample> samples;
    for (long e = 50; e <= events; e += 50) samples.push_back({e, int64_t(Mb(e) * double(MB))});
    return samples;
}

// Up and down between 0 and 14 MB, with no trend: the gallery's pages and dialogs
// coming and going.
double Wobble(long e)
{
    return 7.0 + 7.0 * std::sin(double(e) / 370.0) * std::cos(double(e) / 1130.0);
}

} // namespace

TEST(StormMemory, JudgesGrowthAfterTheWarmUpOnly)
{
    const struct {
        const char* Name;
        long Events;
        std::function<double(long)> Mb;
        bool Judged, Grew;
    } cases[] = {
        {"flat", 20000, [](long) { return 100.0; }, true, false},
        // The gallery as measured: from 60 MB to its plateau by gesture 3,000, then
        // between 96 and 110 MB to the end. A baseline from the second tenth would count
        // the rest of the warm-up as growth.
        {"bounded warm-up", 20000, [](long e) { return e < 3000 ? 60.0 + 36.0 * double(e) / 3000.0 : 96.0 + Wobble(e); },
         true, false},
        {"warm-up to a third of a short judged run", 10000,
         [](long e) { return e < 3500 ? 50.0 + 40.0 * double(e) / 3500.0 : 90.0 + Wobble(e); }, true, false},
        {"big windows in the last fifth", 20000,
         [](long e) { return e > 16000 && e % 400 != 0 ? 180.0 : 100.0; }, true, false},
        // The friend list with its chat windows: low only now and then, when all but
        // the list are closed.
        {"rarely all closed", 20000, [](long e) { return e % 3000 < 100 ? 50.0 : 58.0 + Wobble(e); }, true, false},
        // 2 KB a gesture: 40 MB over the run, about 20 MB from the middle to the end.
        {"steady growth", 20000, [](long e) { return 80.0 + 2.0 * double(e) / 1024.0; }, true, true},
        {"steady growth under a wobble after a warm-up", 20000,
         [](long e) { return (e < 3000 ? 60.0 + 30.0 * double(e) / 3000.0 : 90.0 + Wobble(e)) + 2.0 * double(e) / 1024.0; },
         true, true},
        {"a late step that stays", 20000, [](long e) { return e < 15000 ? 100.0 : 112.0; }, true, true},
        {"a step just under the limit", 20000, [](long e) { return e < 15000 ? 100.0 : 109.5; }, true, false},
        {"short run, growing", 5000, [](long e) { return 80.0 + 8.0 * double(e) / 1024.0; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto v = JudgeMemory(Samples(c.Events, c.Mb), c.Events);
        EXPECT_EQ(v.Judged, c.Judged);
        EXPECT_EQ(v.Grew, c.Grew) << "growth " << double(v.Growth) / double(MB) << " MB";
        EXPECT_EQ(v.Growth, v.LastFloor - v.MiddleFloor);
    }
}

// The floors come from their stretches only: the lowest sample of the middle fifth
// and of the last fifth, whatever lies before, between or after.
TEST(StormMemory, FloorsAreTheLowestSamplesOfTheirStretches)
{
    std::vector<TMemorySample> s = {{1000, 10 * MB},  {3999, 11 * MB},  {4000, 70 * MB}, {5000, 60 * MB},
                                    {5999, 65 * MB},  {6000, 20 * MB},  {7999, 5 * MB},  {8000, 90 * MB},
                                    {9500, 85 * MB},  {10000, 88 * MB}, {10050, 1 * MB}};
    const auto v = JudgeMemory(s, 10000);
    EXPECT_EQ(v.MiddleFloor, 60 * MB);
    EXPECT_EQ(v.LastFloor, 85 * MB);
    EXPECT_EQ(v.Growth, 25 * MB);
    EXPECT_TRUE(v.Grew);
}

// Without a sample in either stretch (or with unreadable ones) nothing is judged.
TEST(StormMemory, ARunWithoutSamplesInAStretchIsNotJudged)
{
    EXPECT_FALSE(JudgeMemory({}, 20000).Judged);
    EXPECT_FALSE(JudgeMemory({{9000, 50 * MB}, {19000, 0}}, 20000).Judged);
    EXPECT_FALSE(JudgeMemory({{9000, 50 * MB}, {15999, 90 * MB}}, 20000).Judged);
    EXPECT_FALSE(JudgeMemory({{19000, 90 * MB}}, 20000).Judged);
    const auto v = JudgeMemory({{9000, 50 * MB}, {16000, 90 * MB}}, 20000);
    EXPECT_TRUE(v.Judged);
    EXPECT_TRUE(v.Grew);
}
