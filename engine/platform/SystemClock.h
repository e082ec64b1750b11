// The real clock: a monotonic millisecond counter and thread sleeping.
// Needs only the standard library; safe to use from any thread.
#pragma once

#include "engine/platform/Clock.h"

namespace Kiva {

class SystemClock : public Clock {
public:
    uint32_t NowMs() override;
    void SleepMs(uint32_t ms) override;

    // The process-wide instance used when nothing else is injected.
    static SystemClock& Get();
};

} // namespace Kiva
