// Layout of interleaved PCM sample data handed to the audio device.
// Plain value type; needs nothing. Knows no device or file format.
#pragma once

namespace Kiva {

struct AudioFormat {
    int channels = 1;       // 1 (mono) or 2 (stereo, left first)
    int sampleRate = 22050; // frames per second
    int bitsPerSample = 16; // 8 = unsigned bytes, 16 = signed little-endian

    // Bytes of one frame (one sample of every channel).
    int BlockSize() const { return channels * bitsPerSample / 8; }
    // Whether a device can take data in this layout at all.
    bool IsPlayable() const
    {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) && sampleRate > 0;
    }
    bool operator==(const AudioFormat&) const = default;
};

} // namespace Kiva
