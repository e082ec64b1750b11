// Reads Sun audio files (".au"): 8-bit mu-law, expanded to 16-bit samples,
// and 8-bit linear PCM. Needs a SoundFile; never trusts declared sizes beyond
// the file's own size.
#pragma once

#include <optional>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/SoundFile.h"

namespace Kiva {

class SunAudioDecoder {
public:
    // Nullopt for other encodings, a bad header or missing data.
    static std::optional<DecodedSound> Decode(SoundFile& file);
    // The 16-bit sample of one mu-law byte.
    static int16_t ExpandMuLaw(uint8_t code);
};

} // namespace Kiva
