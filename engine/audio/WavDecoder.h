// Reads a RIFF WAVE file of 8- or 16-bit PCM, mono or stereo, at any rate, and
// the sound cache's extra chunks ("dep " source record, "xor " key byte).
// Needs a SoundFile; never trusts declared sizes beyond the file's own size.
#pragma once

#include <optional>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/SoundFile.h"

namespace Kiva {

class WavDecoder {
public:
    // Nullopt for anything but a complete, playable PCM WAV file.
    static std::optional<DecodedSound> Decode(SoundFile& file);
};

} // namespace Kiva
