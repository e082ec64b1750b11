#include "engine/platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Kiva {

uint64_t FileTimes::FromUnix(int64_t seconds, int64_t nanoseconds)
{
    if (seconds < -kEpochDifference)
        return 0;
    return uint64_t(seconds + kEpochDifference) * 10000000u + uint64_t(nanoseconds / 100);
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
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace Kiva
