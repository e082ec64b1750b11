#include "bench/GoalReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace Kiva::Bench {

namespace {

class Collector : public benchmark::ConsoleReporter {
public:
    // CPU time per iteration by benchmark name (steadier than wall time on a
    // shared machine), the least of its repetitions: with repetitions
    // interleaved, every benchmark gets the machine's quiet moments alike.
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedCPUTime();
            auto [at, added] = seconds.emplace(run.benchmark_name(), time);
            if (!added && time < at->second)
                at->second = time;
        }
    }
};

} // namespace

int GoalReporter::Run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    for (const Goal& g : goals) {
        auto ours = collector.seconds.find(g.ours);
        auto ref = collector.seconds.find(g.reference);
        if (ours == collector.seconds.end() || ref == collector.seconds.end() || ours->second <= 0) {
            std::printf("GOAL %s - %g MISS\n", g.name.c_str(), g.bound);
            continue;
        }
        double measured = g.atMost ? ours->second / ref->second : ref->second / ours->second;
        bool pass = g.atMost ? measured <= g.bound : measured >= g.bound;
        std::printf("GOAL %s %.2f %g %s\n", g.name.c_str(), measured, g.bound, pass ? "PASS" : "MISS");
    }
    return 0;
}

} // namespace Kiva::Bench
