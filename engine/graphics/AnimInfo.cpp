/*
 * Normalises an animation description. SetUp clamps the cel count and delay and, for ping-pong,
 * builds a frame order. It then applies the first and last frame delay overrides through
 * SetPerFrameDelay, pads the delay table to the frame count and sums totalAnimTime.
 */
#include "engine/graphics/AnimInfo.h"

#include <cstddef>
#include <numeric>

namespace Kiva {

void AnimInfo::SetPerFrameDelay(int32_t frame, int32_t delay)
{
    if (frame < 0)
        return;
    // Grows the table with zeros, which SetUp later replaces with frameDelay.
    if (int32_t(perFrameDelay.size()) <= frame)
        perFrameDelay.resize(size_t(frame) + 1, 0);
    perFrameDelay[size_t(frame)] = delay;
}

void AnimInfo::SetUp(int32_t cels, int32_t beginDelay, int32_t endDelay)
{
    numCels = cels < 1 ? 1 : cels;
    if (frameDelay < 1)
        frameDelay = 1;
    if (animType == AnimType_PingPong && numCels > 1) {
        frameMap.clear();
        for (int32_t i = 0; i < numCels; ++i)
            frameMap.push_back(i);
        // The return leg leaves out both ends, so 4 cels give frames 0 1 2 3 2 1 and numCels
        // becomes 6.
        for (int32_t i = numCels - 2; i >= 1; --i)
            frameMap.push_back(i);
    }
    if (!frameMap.empty())
        numCels = int32_t(frameMap.size());
    if (beginDelay > 0)
        SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetPerFrameDelay(numCels - 1, endDelay);
    if (!perFrameDelay.empty()) {
        // Example: delays {5} with 3 frames and frameDelay 2 become {5, 2, 2}, so totalAnimTime is
        // 9.
        perFrameDelay.resize(size_t(numCels), 0);
        for (int32_t& d : perFrameDelay)
            if (d < 1)
                d = frameDelay;
        totalAnimTime = std::accumulate(perFrameDelay.begin(), perFrameDelay.end(), 0);
    } else {
        totalAnimTime = numCels * frameDelay;
    }
    if (!frameMap.empty())
        frameMap.resize(size_t(numCels), 0);
}

} // namespace Kiva
