/*
 * Replaces a target file by writing a uniquely named temporary file beside it and renaming it into
 * place. The constructor opens it, Write appends, and Commit syncs, closes and renames; any
 * failure, or destruction without Commit, unlinks the temporary file.
 */
#include "engine/platform/AtomicFileWriter.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace Kiva {

namespace {

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string FolderPart(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes the rename itself durable; failure here does not undo the write.
void SyncFolder(const std::string& folder)
{
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    fsync(dirFd);
    close(dirFd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string target) : targetPath(std::move(target))
{
    std::error_code ec;
    std::filesystem::create_directories(FolderPart(targetPath), ec);
    std::string pattern = targetPath + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy; if the
    // folder is missing it fails and fd stays -1.
    fd = mkstemp(name.data());
    if (fd >= 0)
        tempPath = name.data();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard()
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (!tempPath.empty()) {
        unlink(tempPath.c_str());
        tempPath.clear();
    }
}

bool AtomicFileWriter::Write(const void* data, size_t size)
{
    if (fd < 0 || failed)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure so the loop cannot spin; the failed flag is sticky,
        // so later Write and Commit calls refuse.
        if (n <= 0) {
            failed = true;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (fd < 0 || failed) {
        Discard();
        return false;
    }
    bool ok = fsync(fd) == 0;
    // Close runs even when fsync failed, so the descriptor is always released.
    ok = close(fd) == 0 && ok;
    fd = -1;
    if (!ok || rename(tempPath.c_str(), targetPath.c_str()) != 0) {
        Discard();
        return false;
    }
    // Cleared so Discard in the destructor does not unlink the renamed target.
    tempPath.clear();
    SyncFolder(FolderPart(targetPath));
    return true;
}

bool AtomicFileWriter::WriteFile(const std::string& targetPath, const std::string& bytes)
{
    AtomicFileWriter writer(targetPath);
    return writer.Write(bytes.data(), bytes.size()) && writer.Commit();
}

} // namespace Kiva
