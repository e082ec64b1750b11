/*
 * Puts archives on top of the disk. AddPakFile maps each archive and merges its entries into one
 * map keyed by upper-case, backslash-separated names. Each file call checks PakFile::entry to
 * choose between reading from the mapping and deferring to DirectFileAccess. Archived reads
 * unscramble bytes from the mapping on the fly, keep their own position, and drop every '\r'
 * whatever the mode. Directory search walks matching archive keys in map order, resuming after
 * lastName, and then falls through to the disk search.
 */
#include "engine/resource/PakInterface.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/resource/PakAccess.h"
#include "engine/resource/PakArchiveFormat.h"

namespace Kiva {

namespace {

// Handles ASCII letters only and does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperCase(const std::string& text)
{
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(), Upper);
    return result;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool EqualNoCase(const std::string& a, size_t aStart, const std::string& b, size_t length)
{
    // Returns false when either side is shorter than length, so a prefix test never reads past the
    // end.
    if (a.size() - aStart < length || b.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (Upper(a[aStart + i]) != Upper(b[i]))
            return false;
    return true;
}

// Valid only for archived files. The bytes belong to the archive's mapping, which stays open while
// this object keeps the archive in archives.
const uint8_t* Bytes(const PakFile* file) { return file->entry->archive->mapping.Data() + file->entry->offset; }

// Gives the bytes left after position. For example, size 100 at position 97 leaves 3.
int32_t Remaining(const PakFile* file) { return int32_t(file->entry->size) - file->position; }

} // namespace

// RegisterPakInterface refuses later instances, so only the first one created actually registers.
PakInterface::PakInterface() { RegisterPakInterface(this); }

PakInterface::~PakInterface() { UnregisterPakInterface(this); }

std::string PakInterface::NormalizeName(const std::string& name)
{
    size_t start = 0;
    // For an absolute name that starts with the current folder, that prefix is cut off. With
    // current folder /game, "/game/data/a.png" becomes "DATA\A.PNG". The comparison ignores case,
    // and backslashes in the name count as slashes.
    if (!name.empty() && IsSeparator(name[0])) {
        std::error_code error;
        std::string current = std::filesystem::current_path(error).string() + "/";
        if (!error && EqualNoCase(DiskPath(name), 0, current, current.size()))
            start = current.size();
    }
    std::string key;
    for (size_t i = start; i < name.size(); ++i) {
        char c = name[i];
        // A run of separators collapses into one backslash, so "a//b" gives "A\B".
        if (IsSeparator(c)) {
            if (key.empty() || key.back() != '\\')
                key += '\\';
            continue;
        }
        bool parent = c == '.' && i + 1 < name.size() && name[i + 1] == '.'
            && (i + 2 == name.size() || IsSeparator(name[i + 2]));
        // Steps out of the last folder: in "a/b/../c", the ".." removes "B\" and the result is
        // "A\C". At the start of a key, ".." is kept as ordinary characters.
        if (parent && !key.empty() && key.back() == '\\') {
            key.pop_back();
            size_t previous = key.rfind('\\');
            key.erase(previous == std::string::npos ? 0 : previous + 1);
            i += 2; // the ".." and the separator after it
            continue;
        }
        key += Upper(c);
    }
    return key;
}

bool PakInterface::AddPakFile(const std::string& path)
{
    auto archive = std::make_unique<PakArchive>();
    if (!archive->mapping.Open(DiskPath(path)))
        return false;
    std::vector<PakArchiveFormat::Entry> entries;
    // On failure the unique_ptr frees the mapping, and the directory is left untouched.
    if (!PakArchiveFormat::ReadDirectory(archive->mapping.Data(), archive->mapping.Size(), entries))
        return false;
    for (PakArchiveFormat::Entry& entry : entries) {
        // operator[] creates or overwrites an entry, so a later archive replaces an earlier
        // archive's entry with the same name.
        PakRecord& record = directory[UpperCase(entry.name)];
        record.archive = archive.get();
        record.name = std::move(entry.name);
        record.fileTime = entry.fileTime;
        record.offset = entry.offset;
        record.size = entry.size;
    }
    // Records point into this archive, so it is kept for the lifetime of this object.
    archives.push_back(std::move(archive));
    return true;
}

const PakRecord* PakInterface::Find(const std::string& key) const
{
    auto found = directory.find(key);
    return found == directory.end() ? nullptr : &found->second;
}

PakFile* PakInterface::FOpen(const std::string& name, const char* mode)
{
    std::string lowerMode = mode;
    std::transform(lowerMode.begin(), lowerMode.end(), lowerMode.begin(), [](char c) { return char(c | 0x20); });
    // Mode letters are lower-cased by OR-ing with 0x20, so "RB" also matches. Only read modes can
    // use an archive; any other mode, or a name not in the directory, goes to disk.
    if (lowerMode == "r" || lowerMode == "rb" || lowerMode == "rt") {
        if (const PakRecord* record = Find(NormalizeName(name))) {
            auto* file = new PakFile;
            // The position starts at 0 and stream stays null. The record lives in directory, so
            // the handle must not outlive this object.
            file->entry = record;
            return file;
        }
    }
    return DirectFileAccess::FOpen(name, mode);
}

int PakInterface::FClose(PakFile* file)
{
    // An archived handle owns no stream, so deleting it is the whole close.
    if (file != nullptr && file->entry != nullptr) {
        delete file;
        return 0;
    }
    return DirectFileAccess::FClose(file);
}

int PakInterface::FSeek(PakFile* file, int32_t offset, int origin)
{
    if (file->entry == nullptr)
        return DirectFileAccess::FSeek(file, offset, origin);
    int64_t base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file->position; break;
    case SEEK_END: base = file->entry->size; break;
    default: return -1;
    }
    // Seeking past either end clamps instead of failing. With size 100 and position 90, SEEK_CUR
    // +20 gives 100, and SEEK_SET -5 gives 0.
    file->position = int32_t(std::clamp<int64_t>(base + offset, 0, file->entry->size));
    return 0;
}

int PakInterface::FTell(PakFile* file)
{
    return file->entry != nullptr ? file->position : DirectFileAccess::FTell(file);
}

int PakInterface::FRead(void* buffer, int elementSize, int count, PakFile* file)
{
    if (file->entry == nullptr)
        return DirectFileAccess::FRead(buffer, elementSize, count, file);
    if (elementSize <= 0 || count <= 0)
        return 0;
    // Computed in 64 bits so elementSize*count cannot overflow before it is capped by what
    // remains.
    int64_t wanted = int64_t(elementSize) * count;
    int32_t length = int32_t(std::min<int64_t>(wanted, Remaining(file)));
    const uint8_t* source = Bytes(file) + file->position;
    auto* target = static_cast<uint8_t*>(buffer);
    for (int32_t i = 0; i < length; ++i)
        target[i] = source[i] ^ PakArchiveFormat::kKey;
    file->position += length;
    // Counts whole elements only. With 10 bytes left and 4-byte elements, all 10 bytes are copied,
    // position moves by 10, and 2 is returned.
    return length / elementSize;
}

int PakInterface::FGetC(PakFile* file)
{
    if (file->entry == nullptr)
        return DirectFileAccess::FGetC(file);
    // Every '\r' is skipped, not only those before '\n'. The function returns -1 at the end of the
    // entry.
    while (Remaining(file) > 0) {
        int character = Bytes(file)[file->position++] ^ PakArchiveFormat::kKey;
        if (character != '\r')
            return character;
    }
    return -1;
}

int PakInterface::UnGetC(int character, PakFile* file)
{
    if (file->entry == nullptr)
        return DirectFileAccess::UnGetC(character, file);
    // Steps back one byte and does not use the given character. At position 0, nothing moves.
    file->position = std::max(file->position - 1, 0);
    return character;
}

char* PakInterface::FGetS(char* buffer, int length, PakFile* file)
{
    if (file->entry == nullptr)
        return DirectFileAccess::FGetS(buffer, length, file);
    if (length <= 0)
        return nullptr;
    if (Remaining(file) <= 0)
        return nullptr;
    int used = 0;
    // Reads up to length-1 characters and stops after '\n'. '\r' bytes are dropped and do not
    // count. "ab\r\ncd" gives "ab\n" and leaves the position at 'c'.
    while (used < length - 1 && Remaining(file) > 0) {
        char c = char(Bytes(file)[file->position++] ^ PakArchiveFormat::kKey);
        if (c == '\r')
            continue;
        buffer[used++] = c;
        if (c == '\n')
            break;
    }
    buffer[used] = '\0';
    return buffer;
}

int PakInterface::FEof(PakFile* file)
{
    if (file->entry == nullptr)
        return DirectFileAccess::FEof(file);
    // Reports the end as soon as the last byte is consumed, unlike feof, which waits for a failed
    // read.
    return Remaining(file) <= 0 ? 1 : 0;
}

bool PakInterface::NextArchiveMatch(PakFindHandle* handle, PakFindData& record) const
{
    const std::string& pattern = handle->pattern;
    // Only a pattern containing '*' can match archive names. The part before it must be a prefix
    // of the key and the part after it a suffix; an empty suffix or ".*" means any suffix.
    size_t star = pattern.find('*');
    if (star == std::string::npos)
        return false;
    std::string tail = pattern.substr(star + 1);
    bool anyTail = tail.empty() || tail == ".*";
    // Resumes after the last key reported, so each entry is reported once, in map order, without
    // keeping an iterator.
    auto it = handle->lastName ? directory.upper_bound(*handle->lastName) : directory.begin();
    for (; it != directory.end(); ++it) {
        const std::string& key = it->first;
        // The star can span backslashes, so "IMAGES\*.PNG" matches both "IMAGES\A.PNG" and
        // "IMAGES\SUB\B.PNG".
        if (key.compare(0, star, pattern, 0, star) != 0 || key.size() < star)
            continue;
        bool directoryFlag = false;
        if (!anyTail) {
            if (key.size() < star + tail.size() || key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            directoryFlag = tail.find('\\') != std::string::npos;
        }
        const PakRecord& entry = it->second;
        size_t slash = entry.name.rfind('\\');
        record.attributes = directoryFlag ? PakFindData::kDirectory : 0;
        // Reports only the part of the stored name after its last backslash, in its stored case.
        record.fileName = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        record.sizeLow = entry.size;
        record.creationTime = record.lastAccessTime = record.lastWriteTime = entry.fileTime;
        handle->lastName = key;
        return true;
    }
    return false;
}

PakFindHandle* PakInterface::FindFirst(const std::string& pattern, PakFindData& record)
{
    PakFindHandle* handle = NewFindHandle(pattern);
    handle->pattern = NormalizeName(pattern);
    // The archive is searched first. The disk search starts only when the archive has no match,
    // and a handle with no match in either is freed.
    if (NextArchiveMatch(handle, record) || StartDiskSearch(handle, record))
        return handle;
    delete handle;
    return nullptr;
}

bool PakInterface::FindNext(PakFindHandle* handle, PakFindData& record)
{
    // Once the disk search has started, no more archive matches are reported.
    if (handle->osSearch != nullptr)
        return NextDiskMatch(handle, record);
    return NextArchiveMatch(handle, record) || StartDiskSearch(handle, record);
}

} // namespace Kiva
