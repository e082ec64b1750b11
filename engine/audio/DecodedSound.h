// A sound decoded completely into PCM bytes, with the source a cache file
// depends on when it came from one. Plain value type; needs AudioFormat only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AudioFormat.h"

namespace Kiva {

struct DecodedSound {
    // The "dep " record of a cache file: the source it was decoded from and
    // that source's last-write time when it was decoded.
    struct Dependency {
        std::string name;
        uint64_t writeTime = 0;
    };

    AudioFormat format;
    std::vector<uint8_t> samples; // interleaved, a whole number of frames
    std::optional<Dependency> dependency;

    int64_t Frames() const { return int64_t(samples.size()) / format.BlockSize(); }
};

} // namespace Kiva
