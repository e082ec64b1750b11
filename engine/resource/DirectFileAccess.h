// The file layer over the disk alone, through the C library: used when no
// archive reader is registered, and by the archive reader for files that are
// not archived. Needs the platform's directory search; knows no archives.
#pragma once

#include "engine/resource/PakInterfaceBase.h"

namespace Kiva {

class DirectFileAccess : public PakInterfaceBase {
public:
    PakFile* FOpen(const std::string& name, const char* mode) override;
    int FClose(PakFile* file) override;
    int FSeek(PakFile* file, int32_t offset, int origin) override;
    int FTell(PakFile* file) override;
    int FRead(void* buffer, int elementSize, int count, PakFile* file) override;
    int FGetC(PakFile* file) override;
    int UnGetC(int character, PakFile* file) override;
    char* FGetS(char* buffer, int length, PakFile* file) override;
    int FEof(PakFile* file) override;

    PakFindHandle* FindFirst(const std::string& pattern, PakFindData& record) override;
    bool FindNext(PakFindHandle* handle, PakFindData& record) override;
    bool FindEnd(PakFindHandle* handle) override;

    // The disk path for a name: backslashes become slashes, nothing else
    // changes, so the file opened is exactly the one the caller named.
    static std::string DiskPath(const std::string& name);

protected:
    // A handle whose disk search is split from pattern but not started.
    static PakFindHandle* NewFindHandle(const std::string& pattern);
    // Starts the disk search of handle and reports its first match.
    static bool StartDiskSearch(PakFindHandle* handle, PakFindData& record);
    // Reports the next match of a started disk search.
    static bool NextDiskMatch(PakFindHandle* handle, PakFindData& record);
};

} // namespace Kiva
