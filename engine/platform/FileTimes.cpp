/*
 * Converts between Unix seconds plus nanoseconds and 100-ns ticks since 1601 by shifting the
 * seconds by kEpochDifference.
 */
#include "engine/platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace Kiva {

uint64_t FileTimes::FromUnix(int64_t seconds, int64_t nanoseconds)
{
    if (seconds < -kEpochDifference)
        return 0;
    // Unix time 0 gives 11644473600 * 10000000 = 116444736000000000; nanoseconds below a whole 100
    // are dropped.
    return uint64_t(seconds + kEpochDifference) * 10000000u + uint64_t(nanoseconds / 100);
}

std::string FileTimes::FormatUtc(uint64_t fileTime)
{
    // Sub-second ticks are dropped; "?" comes back when the time cannot be broken down or
    // formatted.
    time_t seconds = time_t(int64_t(fileTime / 10000000u) - kEpochDifference);
    struct tm parts {};
    char text[32];
    if (::gmtime_r(&seconds, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) == 0)
        return "?";
    return text;
}

bool FileTimes::GetWriteTime(const std::string& path, uint64_t& fileTime)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    fileTime = FromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

bool FileTimes::SetWriteTime(const std::string& path, uint64_t fileTime)
{
    struct timespec times[2];
    int64_t seconds = int64_t(fileTime / 10000000u) - kEpochDifference;
    times[0].tv_sec = time_t(seconds);
    times[0].tv_nsec = long(fileTime % 10000000u) * 100;
    times[1] = times[0];
    // Flags 0 follows a symbolic link and changes the file it points to.
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace Kiva
