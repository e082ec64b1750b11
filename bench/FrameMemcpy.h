// The shared yardstick of the benchmark groups: copying one 1024 x 768 frame
// of 32-bit pixels with memcpy, the memory-bandwidth limit of a frame.
// Benchmark code only.
#pragma once

#include <benchmark/benchmark.h>

namespace Kiva::Bench {

void FrameMemcpy(benchmark::State& state);

} // namespace Kiva::Bench
