// Open-file handle of the file layer and the directory record it may point
// to. Plain data shared by the archive reader and its callers; holds no
// resources itself (the owner closes the stream through the file layer).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Kiva {

struct PakArchive;

// One file listed in a mounted archive.
struct PakRecord {
    const PakArchive* archive = nullptr; // the archive holding the bytes
    std::string name;                    // as stored, backslash-separated
    uint64_t fileTime = 0;               // 100-ns units since 1601
    uint64_t offset = 0;                 // from the start of the archive file
    uint32_t size = 0;
};

// Returned by FOpen, owned by the caller until FClose. Exactly one of entry
// and stream is set.
struct PakFile {
    const PakRecord* entry = nullptr; // archived file, or null
    int32_t position = 0;             // inside entry, 0..size
    std::FILE* stream = nullptr;      // file on disk, or null
    bool textMode = false;            // disk file opened without "b": "\r\n" reads as "\n"
};

} // namespace Kiva
