// Sound data made by the tests themselves: tones in any PCM layout, Sun audio,
// Ogg Vorbis and MP3 files, tracker modules, and a temporary folder for files.
// Needs libvorbisenc for the Ogg files; touches nothing outside its temporary folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/DecodedSound.h"

namespace Kiva::Fixtures {

// A square wave of the given period (in frames) at half of full scale; the
// right channel of stereo data has the opposite sign.
DecodedSound Tone(AudioFormat format, int frames, int period = 100);
// A constant level (full scale 1.0) in 16-bit mono or stereo.
DecodedSound Level(int channels, int rate, int frames, float level);
// A Sun audio file with the given header fields and data.
std::vector<uint8_t> SunFile(uint32_t encoding, uint32_t rate, uint32_t channels, const std::vector<uint8_t>& data,
                             uint32_t declaredSize);
// An Ogg Vorbis file of a sine tone.
std::vector<uint8_t> OggFile(int channels, int rate, int frames, double frequency = 441.0);
// An MP3 file of silent MPEG-1 layer III frames (stereo, 44100 Hz, 1152 frames each).
std::vector<uint8_t> Mp3File(int mp3Frames);
// A four-channel ProTracker module playing one square-wave sample on a few orders.
std::vector<uint8_t> ModFile(int orders);

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// A fresh folder that is removed again with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

} // namespace Kiva::Fixtures
