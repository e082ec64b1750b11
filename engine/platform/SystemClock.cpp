/*
 * Reads steady_clock, so NowMs never jumps with wall-clock changes; truncating to 32 bits makes it
 * wrap after about 49.7 days.
 */
#include "engine/platform/SystemClock.h"

#include <chrono>
#include <thread>

namespace Kiva {

uint32_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SystemClock& SystemClock::Get()
{
    static SystemClock clock;
    return clock;
}

} // namespace Kiva
