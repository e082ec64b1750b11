// Animation description of an image: cel count, timing and frame order.
// Needs nothing; owned by the Image it describes.
#pragma once

#include <cstdint>
#include <vector>

namespace Kiva {

class AnimInfo {
public:
    enum AnimType : int32_t { AnimType_None = 0, AnimType_Once = 1, AnimType_PingPong = 2, AnimType_Loop = 3 };

    int32_t animType = AnimType_None;
    int32_t frameDelay = 1;       // ticks per cel unless perFrameDelay says otherwise
    int32_t numCels = 1;
    std::vector<int32_t> perFrameDelay; // empty or one delay per frame
    std::vector<int32_t> frameMap;      // empty or the cel shown in each frame
    int32_t totalAnimTime = 0;

    // Normalises the description; beginDelay / endDelay > 0 override the delay
    // of the first / last frame.
    void SetUp(int32_t numCels, int32_t beginDelay, int32_t endDelay);
    void SetPerFrameDelay(int32_t frame, int32_t delay);
};

} // namespace Kiva
