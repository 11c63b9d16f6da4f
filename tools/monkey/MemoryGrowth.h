// The storm's judgement of memory: does a run's resident memory keep growing, or did it
// only warm up? Samples are the resident memory the storm takes every 50 gestures
// (after the allocator gave its free pages back); this module only reads them.
//
// Decisions:
// - Floors, not averages: a leak raises the lowest value a stretch of the run comes
//   down to, while a big window that comes and goes only makes a peak.
// - Judged after the warm-up: the floor of the last fifth of the run (80 % to the
//   end) against the floor of its middle fifth (40 % to 60 %). The programs fill their
//   caches, fonts and page buffers in the first few thousand gestures (the gallery
//   settles only after about 3,000), so a baseline from the second tenth would count
//   that bounded warm-up as growth in a 20,000-gesture run. Both stretches are equally
//   long, since a longer one comes down lower (more chances to catch the program with
//   few windows open) and would pass for growth. Steady growth of r bytes a gesture
//   still shows as about r x 0.4 N over N gestures.
// - Judged only in runs of kJudgedFrom gestures or more (shorter ones end while the
//   programs still warm up) and only when both stretches hold a sample; the figures
//   are reported either way.
#pragma once

#include <cstdint>
#include <vector>

namespace monkey {

struct TMemorySample {
    long Event = 0;    // the gesture after which it was taken
    int64_t Bytes = 0; // resident memory
};

struct TMemoryVerdict {
    int64_t MiddleFloor = 0; // lowest sample of the middle fifth (0: none there)
    int64_t LastFloor = 0;   // lowest sample of the last fifth (0: none there)
    int64_t Growth = 0;      // LastFloor - MiddleFloor, 0 when either is missing
    bool Judged = false;     // long enough and both stretches sampled
    bool Grew = false;       // judged and Growth at least the limit
};

constexpr long kJudgedFrom = 10000;
constexpr int64_t kGrowthLimit = int64_t(10) << 20;

// The verdict over the samples of a run of Events gestures.
TMemoryVerdict JudgeMemory(const std::vector<TMemorySample>& Samples, long Events,
                           int64_t Limit = kGrowthLimit);

} // namespace monkey
