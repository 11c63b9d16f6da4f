// The storm's judgement of memory (see MemoryGrowth.h).
#include "tools/monkey/MemoryGrowth.h"

#include <algorithm>

namespace monkey {

TMemoryVerdict JudgeMemory(const std::vector<TMemorySample>& Samples, long Events, int64_t Limit)
{
    TMemoryVerdict v;
    // For 20,000 events the middle stretch takes samples 8,000 to 11,999, and the last takes
    // 16,000 to 20,000 inclusive.
    const long middleFrom = Events * 4 / 10, middleTo = Events * 6 / 10, lastFrom = Events * 8 / 10;
    // A floor of 0 means the stretch has no sample yet, so its first positive sample sets it.
    auto lower = [](int64_t& floor, int64_t bytes) { floor = floor ? std::min(floor, bytes) : bytes; };
    for (const TMemorySample& s : Samples) {
        if (s.Bytes <= 0) continue; // an unreadable sample
        if (s.Event >= middleFrom && s.Event < middleTo) lower(v.MiddleFloor, s.Bytes);
        if (s.Event >= lastFrom && s.Event <= Events) lower(v.LastFloor, s.Bytes);
    }
    // If either stretch has no sample, Growth stays 0 and Judged stays false.
    if (!v.MiddleFloor || !v.LastFloor) return v;
    v.Growth = v.LastFloor - v.MiddleFloor;
    v.Judged = Events >= kJudgedFrom;
    // Growth is negative when the last floor lies below the middle one, so it never counts as
    // growth.
    v.Grew = v.Judged && v.Growth >= Limit;
    return v;
}

} // namespace monkey
