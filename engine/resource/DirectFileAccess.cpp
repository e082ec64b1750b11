/*
 * Implements the disk-only file layer by passing each call to the C library stream held in
 * PakFile, after turning backslashes in names into slashes. Text-mode reads also fold a "\r\n"
 * pair into "\n" on top of what the C library does. Directory search takes three steps, which the
 * archive reader shares: NewFindHandle splits the pattern into a folder and a file part,
 * StartDiskSearch opens the platform search and reports the first match, and NextDiskMatch reports
 * each match after that.
 */
#include "engine/resource/DirectFileAccess.h"

#include <algorithm>
#include <cstring>

namespace Kiva {

std::string DirectFileAccess::DiskPath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

PakFile* DirectFileAccess::FOpen(const std::string& name, const char* mode)
{
    std::FILE* stream = std::fopen(DiskPath(name).c_str(), mode);
    if (stream == nullptr)
        return nullptr;
    // The caller owns the returned record and must hand it back to FClose, which closes the stream
    // and deletes the record.
    auto* file = new PakFile;
    file->stream = stream;
    // Any mode without 'b' counts as text: "r" and "rt" turn on the "\r\n" folding in FGetC and
    // FGetS, while "rb" does not.
    file->textMode = std::strchr(mode, 'b') == nullptr;
    return file;
}

int DirectFileAccess::FClose(PakFile* file)
{
    if (file == nullptr)
        return -1;
    // The record is deleted even when fclose fails, and fclose's result is passed on to the
    // caller.
    int result = file->stream != nullptr ? std::fclose(file->stream) : 0;
    delete file;
    return result;
}

int DirectFileAccess::FSeek(PakFile* file, int32_t offset, int origin)
{
    return std::fseek(file->stream, offset, origin);
}

int DirectFileAccess::FTell(PakFile* file) { return int(std::ftell(file->stream)); }

int DirectFileAccess::FRead(void* buffer, int elementSize, int count, PakFile* file)
{
    // A size or count of zero or less reads nothing and returns 0, so fread never receives a
    // size_t made from a negative value.
    if (elementSize <= 0 || count <= 0)
        return 0;
    return int(std::fread(buffer, size_t(elementSize), size_t(count), file->stream));
}

int DirectFileAccess::FGetC(PakFile* file)
{
    int character = std::fgetc(file->stream);
    // A '\r' followed by '\n' is reported as the single '\n'. Any other following character is
    // pushed back for the next call. At end of file the lone '\r' is returned.
    if (character == '\r' && file->textMode) {
        int next = std::fgetc(file->stream);
        if (next == '\n')
            return next;
        if (next != EOF)
            std::ungetc(next, file->stream);
    }
    return character;
}

int DirectFileAccess::UnGetC(int character, PakFile* file) { return std::ungetc(character, file->stream); }

char* DirectFileAccess::FGetS(char* buffer, int length, PakFile* file)
{
    if (std::fgets(buffer, length, file->stream) == nullptr)
        return nullptr;
    size_t used = std::strlen(buffer);
    // fgets stops after '\n', so a line ending in "\r\n" ends with those two bytes. For example,
    // "ab\r\n" becomes "ab\n". A line cut short by length can still end in '\r'.
    if (file->textMode && used >= 2 && buffer[used - 2] == '\r' && buffer[used - 1] == '\n') {
        buffer[used - 2] = '\n';
        buffer[used - 1] = '\0';
    }
    return buffer;
}

int DirectFileAccess::FEof(PakFile* file) { return std::feof(file->stream); }

PakFindHandle* DirectFileAccess::NewFindHandle(const std::string& pattern)
{
    auto* handle = new PakFindHandle;
    std::string path = DiskPath(pattern);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        handle->osPattern = path;
    } else {
        handle->osFolder = slash == 0 ? "/" : path.substr(0, slash);
        handle->osPattern = path.substr(slash + 1);
    }
    return handle;
}

bool DirectFileAccess::StartDiskSearch(PakFindHandle* handle, PakFindData& record)
{
    // osSearch is set only here. PakInterface::FindNext uses that to tell whether a handle has
    // moved on to disk.
    handle->osSearch = std::make_unique<DirectorySearch>();
    if (!handle->osSearch->Open(handle->osFolder, handle->osPattern))
        return false;
    return NextDiskMatch(handle, record);
}

bool DirectFileAccess::NextDiskMatch(PakFindHandle* handle, PakFindData& record)
{
    DirectorySearch::Entry entry;
    if (!handle->osSearch->Next(entry))
        return false;
    // Only the directory bit is carried over. The write time fills all three time fields, and the
    // size keeps only its low 32 bits.
    record.attributes = entry.isDirectory ? PakFindData::kDirectory : 0;
    record.creationTime = record.lastAccessTime = record.lastWriteTime = entry.writeTime;
    record.sizeLow = uint32_t(entry.size);
    record.fileName = entry.name;
    return true;
}

PakFindHandle* DirectFileAccess::FindFirst(const std::string& pattern, PakFindData& record)
{
    PakFindHandle* handle = NewFindHandle(pattern);
    // A handle is returned only when a first match exists. Otherwise it is freed, and the caller
    // gets null and needs no FindEnd.
    if (!StartDiskSearch(handle, record)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

bool DirectFileAccess::FindNext(PakFindHandle* handle, PakFindData& record)
{
    // A handle whose disk search never started reports no further match.
    return handle->osSearch != nullptr && NextDiskMatch(handle, record);
}

bool DirectFileAccess::FindEnd(PakFindHandle* handle)
{
    delete handle;
    return true;
}

} // namespace Kiva
