// The fixed 24-byte name field of the scene archive (scene and node names):
// NUL-terminated text, kept byte for byte so that a rewrite is exact.
// Plain value type; knows nothing of files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class ArchiveName {
public:
    static constexpr size_t Size = 24;

    // The bytes before the first NUL; all 24 when there is none.
    std::string Get() const;
    // Stores the name followed by NULs; false (field unchanged) when it is
    // longer than 24 bytes or holds a NUL. A 24-byte name has no terminator.
    bool Set(std::string_view name);

    std::array<char, Size> bytes{}; // everything after the first NUL is kept too

    bool operator==(const ArchiveName&) const = default;
};
