// Modification times of files on disk, in the archive's time unit: 100-ns
// intervals since 1601-01-01 UTC. Needs only the operating system's file
// status calls; never opens or changes file contents.
#pragma once

#include <cstdint>
#include <string>

namespace Kiva {

class FileTimes {
public:
    // Seconds between 1601-01-01 and 1970-01-01.
    static constexpr int64_t kEpochDifference = 11644473600;

    // Converts a Unix time (seconds, nanoseconds) to 100-ns units since 1601;
    // times before 1601 give 0.
    static uint64_t FromUnix(int64_t seconds, int64_t nanoseconds);

    // "YYYY-MM-DD HH:MM:SS" in UTC.
    static std::string FormatUtc(uint64_t fileTime);

    // Reads the modification time of path; false when it cannot be read.
    static bool GetWriteTime(const std::string& path, uint64_t& fileTime);
    // Sets the access and modification time of path; false on failure.
    static bool SetWriteTime(const std::string& path, uint64_t fileTime);
};

} // namespace Kiva
