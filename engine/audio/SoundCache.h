// The decoded-sound cache: WAV files ("cached/" + sound name + ".wav" below the
// application data folder) valid while their source's last-write time is unchanged.
// Uses the file system directly for writing, folders and file times; decodes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/DecodedSound.h"

namespace Kiva {

class SoundCache {
public:
    // The fixed key byte the samples of written cache files are masked with.
    static constexpr uint8_t Key = 0xA5;

    // dataFolder: the application data folder; may be empty (the working folder).
    explicit SoundCache(std::string dataFolder);

    // A name is cached only when it is relative: longer than 2 characters, not
    // starting with a slash or backslash, with no drive colon as second character.
    static bool IsCacheable(const std::string& soundName);
    // Where a sound's cache file lies; backslashes in the name become folders.
    std::string PathFor(const std::string& soundName) const;
    // Creates every folder above the file; false when that fails.
    static bool CreateFolders(const std::string& filePath);
    // Last-write time of a file on the file system in 100 ns units since
    // 1601-01-01 (UTC), or 0 when it cannot be read.
    static uint64_t LastWriteTime(const std::string& path);
    // False only for a sound read from a cache file whose source changed since.
    static bool IsCurrent(const DecodedSound& sound);
    // Writes the cache file for a sound decoded from sourceName; false on failure.
    static bool Write(const std::string& cachePath, const DecodedSound& sound, const std::string& sourceName);
    // Writes bytes to a file, replacing it; false when it cannot be written.
    static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

private:
    std::string folder; // "<data folder>/cached/"
};

} // namespace Kiva
