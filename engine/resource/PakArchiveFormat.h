// Byte layout of an archive file: scrambled header, directory and contents.
// Reads a directory from bytes already in memory and builds whole archives;
// needs nothing else and never touches files itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiva {

class PakArchiveFormat {
public:
    static constexpr uint32_t kMagic = 0xBAC04AC0;
    static constexpr uint32_t kVersion = 0;
    // Every byte of an archive is stored XOR-combined with this key.
    static constexpr uint8_t kKey = 0xF7;
    static constexpr size_t kMaxNameLength = 255;

    struct Entry {
        std::string name;      // backslash-separated path inside the archive
        uint32_t size = 0;
        uint64_t fileTime = 0; // 100-ns units since 1601
        uint64_t offset = 0;   // of the content, from the start of the file
    };

    struct SourceFile {
        std::string name;
        uint64_t fileTime = 0;
        std::vector<uint8_t> content;
    };

    // Reads the directory of the scrambled archive bytes data[0..size). False
    // for a wrong magic or version, a directory cut off inside an entry, or a
    // content that would run past the end of the bytes.
    static bool ReadDirectory(const uint8_t* data, size_t size, std::vector<Entry>& entries);

    // Builds a whole scrambled archive. False when a name is longer than
    // kMaxNameLength or a content is 4 GiB or more.
    static bool Build(const std::vector<SourceFile>& files, std::vector<uint8_t>& archive);
};

} // namespace Kiva
