/*
 * Wraps opendir/readdir: Open remembers the folder and pattern and opens the stream, Next reads
 * until a name matches and can be stat'ed, and Close releases the stream and may be called
 * repeatedly.
 */
#include "engine/platform/DirectorySearch.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "engine/platform/FileTimes.h"

namespace Kiva {

DirectorySearch::~DirectorySearch() { Close(); }

bool DirectorySearch::Open(const std::string& folderName, const std::string& namePattern)
{
    Close();
    folder = folderName.empty() ? "." : folderName;
    // fnmatch would demand a dot for "*.*", so that pattern is widened to also match names without
    // one.
    pattern = namePattern == "*.*" ? "*" : namePattern;
    dir = ::opendir(folder.c_str());
    return dir != nullptr;
}

bool DirectorySearch::Next(Entry& entry)
{
    if (dir == nullptr)
        return false;
    while (const dirent* item = ::readdir(static_cast<DIR*>(dir))) {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        struct stat info {};
        // stat follows links, so a link to a folder is listed as a folder.
        if (::stat((folder + "/" + name).c_str(), &info) != 0)
            continue; // vanished or a dangling link
        entry.name = name;
        entry.isDirectory = S_ISDIR(info.st_mode);
        // Folders report size 0.
        entry.size = entry.isDirectory ? 0 : uint64_t(info.st_size);
        entry.writeTime = FileTimes::FromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        return true;
    }
    return false;
}

void DirectorySearch::Close()
{
    if (dir != nullptr)
        ::closedir(static_cast<DIR*>(dir));
    dir = nullptr;
}

} // namespace Kiva
