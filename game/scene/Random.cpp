#include "game/scene/Random.h"

#include <cmath>

namespace {

uint32_t randomSeed = 0;

uint32_t Advance()
{
    randomSeed = ((randomSeed * 123455u) >> 1) + 512344345u;
    return randomSeed;
}

} // namespace

void SetRandomSeed(uint32_t seed)
{
    randomSeed = seed;
}

uint32_t RandomInt(uint32_t n)
{
    if (n == 0)
        return 0;
    return (Advance() % n) & 0x7FFFFFFFu;
}

float RandomFloat(float a, float b)
{
    // The step count is truncated toward zero; a range that is not finite or
    // does not fit 32 bits has no usable steps and yields a.
    const float span = (b - a) * 10000.0f;
    if (!std::isfinite(span) || span <= -2147483648.0f || span >= 2147483648.0f)
        return a;
    const auto k = static_cast<int32_t>(span);
    if (k == 0)
        return a;
    return a + static_cast<float>((Advance() % static_cast<uint32_t>(k)) & 0x7FFFFFFFu) / 10000.0f;
}
