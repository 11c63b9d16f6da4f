// The ratio table every benchmark program prints after Google Benchmark's own table.
//
// Each hot path is measured beside a reference in the same run (pixman, memcpy, one
// blended draw of the same pixels), so the figure that matters is the ratio, which
// survives a noisy machine. Benchmarks report their speed in the counter "MPix/s".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// One row of the table: our benchmark and its reference, by function name, and what
// it should reach: a ratio to the reference, or (for a time budget) MPix/s of its own
// (0: no goal).
struct TRatioRow {
    const char* What;
    const char* Ours;
    const char* RefLabel;
    const char* Ref;
    double Goal = 0;
    double GoalMPix = 0;
};

// Prints as usual and keeps each benchmark's MPix/s for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto it = run.counters.find("MPix/s");
            if (it != run.counters.end()) FFigures[run.run_name.function_name].push_back(it->second.value);
        }
    }

    // The median over repetitions, 0 when the benchmark did not run.
    double Figure(const std::string& name) const
    {
        const auto it = FFigures.find(name);
        if (it == FFigures.end() || it->second.empty()) return 0;
        auto v = it->second;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> FFigures;
};

// A figure for the table: whole numbers from 100 up, three digits below (a slow
// path's goal, 2.05, or the operations per second some tables count in millions).
inline std::string Figure(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f" : "%.3g", v);
    return buf;
}

// A ratio with two decimals, three digits when it is smaller than that shows.
inline std::string Ratio(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 0.01 ? "%.2f" : "%.3g", v);
    return buf;
}

inline void PrintRatios(const char* title, const std::vector<TRatioRow>& rows, const RatioReporter& r)
{
    std::printf("\n%-48s %10s   %-28s %10s %8s   %s\n", title, "MPix/s", "reference", "MPix/s", "ratio", "goal");
    for (const auto& row : rows) {
        const double ours = r.Figure(row.Ours), ref = r.Figure(row.Ref);
        if (ours <= 0 || ref <= 0) continue;
        std::printf("%-48s %10s   %-28s %10s %7sx", row.What, Figure(ours).c_str(), row.RefLabel, Figure(ref).c_str(),
                    Ratio(ours / ref).c_str());
        if (row.Goal > 0) std::printf("   >= %.2fx %s", row.Goal, ours / ref >= row.Goal ? "met" : "NOT MET");
        if (row.GoalMPix > 0)
            std::printf("   >= %s MPix/s %s", Figure(row.GoalMPix).c_str(), ours >= row.GoalMPix ? "met" : "NOT MET");
        std::printf("\n");
    }
}

// The whole main() of a benchmark program: run what the command line selects, then the table.
inline int RunWithRatios(int argc, char** argv, const char* title, const std::vector<TRatioRow>& rows)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(title, rows, reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
