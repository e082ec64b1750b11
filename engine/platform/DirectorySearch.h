// Lists the entries of one folder whose names match a "*" / "?" pattern
// without regard to case, skipping "." and "..". Needs only the operating
// system's directory calls; reads names and status, never file contents.
#pragma once

#include <cstdint>
#include <string>

namespace Kiva {

class DirectorySearch {
public:
    struct Entry {
        std::string name; // file name only, no folder
        bool isDirectory = false;
        uint64_t size = 0;
        uint64_t writeTime = 0; // 100-ns units since 1601, see FileTimes
    };

    DirectorySearch() = default;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    ~DirectorySearch();

    // Starts listing folder ("" means the current folder) for pattern; "*.*"
    // matches every name. False when the folder cannot be opened.
    bool Open(const std::string& folder, const std::string& pattern);
    // Fills entry with the next match; false when there is none left.
    bool Next(Entry& entry);
    void Close();

private:
    void* dir = nullptr; // the open directory stream, or null
    std::string folder;
    std::string pattern;
};

} // namespace Kiva
