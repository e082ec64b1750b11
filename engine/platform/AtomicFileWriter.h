// Replaces a file as a whole or not at all: the data goes to a temporary file
// in the same folder, is flushed to disk and then renamed over the target, so
// a crash during a write leaves either the old or the new file. Needs POSIX
// file calls; knows nothing of what the bytes mean.
#pragma once

#include <cstddef>
#include <string>

namespace Kiva {

class AtomicFileWriter {
public:
    // Creates the target's folder when missing and opens the temporary file.
    explicit AtomicFileWriter(std::string targetPath);
    // Without a successful Commit the temporary file is removed and the
    // target is left as it was.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return fd >= 0; }
    // Path of the temporary file; empty when it could not be created.
    const std::string& GetTempPath() const { return tempPath; }
    bool Write(const void* data, size_t size);
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();

    // The whole sequence for one block of bytes.
    static bool WriteFile(const std::string& targetPath, const std::string& bytes);

private:
    void Discard();

    std::string targetPath;
    std::string tempPath;
    int fd = -1;
    bool failed = false;
};

} // namespace Kiva
