// Benchmark helper: runs the registered benchmarks, keeps each one's time
// per iteration (the least of its repetitions), and prints one
// "GOAL name measured goal PASS|MISS" line per goal at the end. Needs Google
// Benchmark; benchmark code only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Kiva::Bench {

class GoalReporter {
public:
    // A goal on the ratio time(slower) / time(faster): the named benchmark
    // `faster` must be at least `minimum` times quicker than `slower`, or,
    // with atMost, time(ours) / time(unit) must stay at or below `maximum`.
    struct Goal {
        std::string name;
        std::string ours;
        std::string reference;
        double bound;
        bool atMost; // false: reference / ours >= bound; true: ours / reference <= bound
    };

    void AddGoal(const Goal& goal) { goals.push_back(goal); }
    // Runs everything (command line as for any benchmark program) and prints
    // the goal lines last. Returns 0.
    int Run(int argc, char** argv);

private:
    std::vector<Goal> goals;
};

} // namespace Kiva::Bench
