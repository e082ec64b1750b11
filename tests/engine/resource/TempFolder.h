// A fresh folder below the system's temporary folder for one test, removed
// with everything in it when the test ends. Needs only the standard library.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace Kiva {

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        auto base = std::filesystem::temp_directory_path();
        auto stamp = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        path = base / ("kiva-test-" + stamp + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    // Absolute path of name (slash-separated) inside the folder.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::string Path() const { return path.string(); }

    // Writes bytes to name, creating folders as needed; returns the full path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file.string();
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    static std::vector<uint8_t> Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path;
};

} // namespace Kiva
