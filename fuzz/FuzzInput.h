// Hands a fuzz input to code that reads files: writes the bytes to one
// temporary file per process and slot (below TMPDIR) and returns its path.
// Needs only the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Kiva {

// slot: a target that needs several files at once gives each its own number.
inline std::string WriteFuzzInput(const uint8_t* data, size_t size, int slot = 0)
{
    static const std::string base = [] {
        std::random_device random;
        std::string name = "kiva-fuzz-" + std::to_string(random()) + std::to_string(random());
        return (std::filesystem::temp_directory_path() / name).string();
    }();
    std::string path = slot == 0 ? base : base + "-" + std::to_string(slot);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

} // namespace Kiva
