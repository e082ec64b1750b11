/*
 * Maps sound names to WAV cache files under "<data folder>/cached/" and writes them. It decides
 * whether a cache file is still current by comparing the source's last-write time, stored in the
 * cache file, with the one the file system reports now. Times are counted in 100 ns units from
 * 1601, converted from the standard library's file clock.
 */
#include "engine/audio/SoundCache.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/audio/WavEncoder.h"

namespace Kiva {
namespace {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t FileTimeOfUnixEpoch = 116444736000000000LL;
using FileTimeUnits = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

} // namespace

SoundCache::SoundCache(std::string dataFolder) : folder(std::move(dataFolder))
{
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += "cached/";
}

bool SoundCache::IsCacheable(const std::string& soundName)
{
    // "a\b" qualifies, but "/x", "\x", "C:\x" and any name of 2 characters or fewer do not, so
    // absolute paths never get a cache file.
    return soundName.size() > 2 && soundName[0] != '\\' && soundName[0] != '/' && soundName[1] != ':';
}

std::string SoundCache::PathFor(const std::string& soundName) const
{
    std::string path = folder + soundName + ".wav";
    // Only the name's backslashes are replaced; the constructor already normalized the folder.
    // "sfx\door" becomes folder + "sfx/door.wav".
    std::replace(path.begin() + std::ptrdiff_t(folder.size()), path.end(), '\\', '/');
    return path;
}

bool SoundCache::CreateFolders(const std::string& filePath)
{
    const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
    // A bare file name has no parent folder, which counts as success.
    if (parent.empty())
        return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    return !error;
}

uint64_t SoundCache::LastWriteTime(const std::string& path)
{
    std::error_code error;
    const auto fileTime = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    // File-clock time is turned into system time since 1970, cast to 100 ns units and shifted by
    // the 1601 offset. A time before 1601 becomes 0, the same value as an unreadable file.
    const auto sinceUnixEpoch = std::chrono::file_clock::to_sys(fileTime).time_since_epoch();
    const int64_t units = std::chrono::duration_cast<FileTimeUnits>(sinceUnixEpoch).count() + FileTimeOfUnixEpoch;
    return units < 0 ? 0 : uint64_t(units);
}

bool SoundCache::IsCurrent(const DecodedSound& sound)
{
    // A sound is current when the source's time now equals the stored time. A source that can no
    // longer be read (time 0) matches only a stored 0.
    return !sound.dependency || LastWriteTime(sound.dependency->name) == sound.dependency->writeTime;
}

bool SoundCache::Write(const std::string& cachePath, const DecodedSound& sound, const std::string& sourceName)
{
    if (cachePath.empty())
        return false;
    // Embeds the source name and its current last-write time so that IsCurrent can compare them
    // later.
    return WriteBytes(cachePath, WavEncoder::EncodeCached(sound, sourceName, LastWriteTime(sourceName), Key));
}

bool SoundCache::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Success needs the flush to succeed, not only the open.
    return bool(out.flush());
}

} // namespace Kiva
