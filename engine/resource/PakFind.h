// Records of the file layer's directory search: what one match reports and
// the state of one running search. Plain data; the file layer owns handles.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/DirectorySearch.h"

namespace Kiva {

// One match of FindFirst / FindNext.
struct PakFindData {
    static constexpr uint32_t kDirectory = 0x10;

    uint32_t attributes = 0; // 0 or kDirectory
    uint64_t creationTime = 0;
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0; // 100-ns units since 1601
    uint32_t sizeLow = 0;       // low 32 bits of the size
    std::string fileName;       // name without folder
};

// Returned by FindFirst, owned by the caller until FindEnd.
struct PakFindHandle {
    std::unique_ptr<DirectorySearch> osSearch; // search on disk, once started
    std::optional<std::string> lastName;       // key of the last archive match, none at first
    std::string pattern;                       // normalised, for the archive
    std::string osFolder;                      // the caller's pattern split for disk
    std::string osPattern;
};

} // namespace Kiva
