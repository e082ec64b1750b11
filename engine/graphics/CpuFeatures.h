// What vector instructions this processor offers, asked once, so drawing
// loops can pick their AVX2 forms at run time. Needs only the compiler's
// processor probe; a loop's AVX2 form must give the pixels of its plain form.
#pragma once

namespace Kiva {

struct CpuFeatures {
    static bool HasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        return has;
    }
    // 512-bit registers with byte, word, doubleword-mask and masked 256-bit
    // operations (and the state saved by the system, which the probe checks).
    static bool HasAvx512()
    {
        static const bool has = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512dq");
        return has;
    }
};

} // namespace Kiva
