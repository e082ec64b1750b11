// A whole file mapped read-only into memory, for archives read in place.
// Needs only the operating system's file mapping; never writes to the file.
// Movable, not copyable; the mapping lives as long as the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kiva {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    ~MappedFile();

    // Maps the existing file at path. False (and nothing mapped) when the file
    // is missing, unreadable, not a regular file or empty.
    bool Open(const std::string& path);
    void Close();

    bool IsOpen() const { return data != nullptr; }
    // The mapped bytes; null when nothing is mapped.
    const uint8_t* Data() const { return data; }
    size_t Size() const { return size; }

private:
    const uint8_t* data = nullptr;
    size_t size = 0;
};

} // namespace Kiva
