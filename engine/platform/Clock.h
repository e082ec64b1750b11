// Millisecond clock and sleeping, behind an interface so tests can drive time
// by hand. Times are wrapping 32-bit values: compare them by difference only.
#pragma once

#include <cstdint>

namespace Kiva {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps after about 49 days.
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Signed difference a - b of two wrapping times.
inline int32_t TimeDiff(uint32_t a, uint32_t b) { return int32_t(a - b); }

} // namespace Kiva
