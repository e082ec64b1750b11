// The file layer with archives: names listed in a mounted archive read from
// its read-only mapping, all others from disk. Needs the archive format and
// the platform's file mapping; never writes to an archive.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/platform/MappedFile.h"
#include "engine/resource/DirectFileAccess.h"

namespace Kiva {

// One mounted archive file.
struct PakArchive {
    MappedFile mapping;
};

// The first instance created registers itself for the wrappers of
// PakAccess.h; archives are added before other threads read files.
class PakInterface : public DirectFileAccess {
public:
    PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;
    ~PakInterface() override;

    // Mounts the archive at path; its names then refer to it, also names an
    // earlier archive contained. False (nothing changed) when the file is
    // missing, unmappable or not a valid archive.
    bool AddPakFile(const std::string& path);

    PakFile* FOpen(const std::string& name, const char* mode) override;
    int FClose(PakFile* file) override;
    int FSeek(PakFile* file, int32_t offset, int origin) override;
    int FTell(PakFile* file) override;
    int FRead(void* buffer, int elementSize, int count, PakFile* file) override;
    int FGetC(PakFile* file) override;
    int UnGetC(int character, PakFile* file) override;
    char* FGetS(char* buffer, int length, PakFile* file) override;
    int FEof(PakFile* file) override;

    // Archive names matching pattern in key order, then matching files on disk.
    PakFindHandle* FindFirst(const std::string& pattern, PakFindData& record) override;
    bool FindNext(PakFindHandle* handle, PakFindData& record) override;

    // The directory key for a name: separators become single backslashes,
    // "folder\.." steps out, letters are upper-cased, and a leading current
    // folder is dropped from absolute names.
    static std::string NormalizeName(const std::string& name);

private:
    const PakRecord* Find(const std::string& key) const;
    // Reports the next archive entry after handle->lastName matching its pattern.
    bool NextArchiveMatch(PakFindHandle* handle, PakFindData& record) const;

    std::vector<std::unique_ptr<PakArchive>> archives;
    std::map<std::string, PakRecord> directory; // by upper-cased name
};

} // namespace Kiva
