// A clock driven by hand, for tests: time moves only when told to or when
// someone sleeps on it. Counts the sleeps. Not thread-safe beyond atomics.
#pragma once

#include <atomic>

#include "engine/platform/Clock.h"

namespace Kiva {

class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 1000) : now(startMs) {}

    uint32_t NowMs() override { return now.load(); }
    // Sleeping advances the time by the requested amount at once.
    void SleepMs(uint32_t ms) override
    {
        now += ms;
        sleeps += 1;
        sleptMs += ms;
    }

    void Advance(uint32_t ms) { now += ms; }

    std::atomic<uint32_t> now;
    std::atomic<int> sleeps{0};
    std::atomic<uint32_t> sleptMs{0};
};

} // namespace Kiva
