/*
 * Times one memcpy of a 1024 x 768 frame of 32-bit pixels per iteration, keeping the copy from
 * being optimised away.
 */
#include "bench/FrameMemcpy.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiva::Bench {

void FrameMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> a(size_t(1024) * 768, 1), b(size_t(1024) * 768);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

} // namespace Kiva::Bench
