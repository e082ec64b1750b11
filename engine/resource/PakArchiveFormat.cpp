/*
 * Reads and writes the archive layout. It has a 4-byte magic and a 4-byte version, then one
 * directory entry per file (flag byte, name-length byte, name, 4-byte size, 8-byte time). An end
 * byte with bit 0x80 set follows, then every content back to back in directory order. Numbers are
 * little-endian, and every byte, header included, is XOR-combined with kKey when building and when
 * reading. Content offsets are not stored; ReadDirectory derives them by summing the sizes.
 */
#include "engine/resource/PakArchiveFormat.h"

namespace Kiva {

namespace {

// Reads decoded little-endian values from scrambled bytes, never past the end.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool AtEnd() const { return position >= size; }
    size_t Position() const { return position; }

    bool Read(uint64_t& value, size_t byteCount)
    {
        // The check is written as a subtraction so that a large byteCount cannot overflow position
        // + byteCount. position never exceeds size here.
        if (size - position < byteCount)
            return false;
        value = 0;
        // Byte i lands at bits 8*i, so the unscrambled bytes 34 12 read as 0x1234.
        for (size_t i = 0; i < byteCount; ++i)
            value |= uint64_t(uint8_t(data[position + i] ^ PakArchiveFormat::kKey)) << (8 * i);
        position += byteCount;
        return true;
    }

    bool ReadText(std::string& text, size_t length)
    {
        if (size - position < length)
            return false;
        text.resize(length);
        for (size_t i = 0; i < length; ++i)
            text[i] = char(data[position + i] ^ PakArchiveFormat::kKey);
        position += length;
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

void Put(std::vector<uint8_t>& out, uint64_t value, size_t byteCount)
{
    for (size_t i = 0; i < byteCount; ++i)
        out.push_back(uint8_t((value >> (8 * i)) ^ PakArchiveFormat::kKey));
}

} // namespace

bool PakArchiveFormat::ReadDirectory(const uint8_t* data, size_t size, std::vector<Entry>& entries)
{
    entries.clear();
    Cursor cursor(data, size);
    uint64_t magic = 0, version = 0;
    if (!cursor.Read(magic, 4) || !cursor.Read(version, 4) || magic != kMagic || version != kVersion)
        return false;
    uint64_t contentEnd = 0;
    while (!cursor.AtEnd()) {
        uint64_t flags = 0;
        // The loop condition leaves at least one byte, so this read always succeeds. A flag byte
        // with bit 0x80 set ends the directory.
        cursor.Read(flags, 1);
        if (flags & 0x80)
            break;
        Entry entry;
        uint64_t nameLength = 0, entrySize = 0;
        if (!cursor.Read(nameLength, 1) || !cursor.ReadText(entry.name, nameLength) || !cursor.Read(entrySize, 4)
            || !cursor.Read(entry.fileTime, 8)) {
            entries.clear();
            return false;
        }
        entry.size = uint32_t(entrySize);
        // Offsets start out relative to the content block. Sizes 10 and 5 give offsets 0 and 10,
        // and contentEnd becomes 15.
        entry.offset = contentEnd;
        contentEnd += entrySize;
        entries.push_back(std::move(entry));
    }
    uint64_t dataStart = cursor.Position();
    // dataStart is at most size here, so the subtraction cannot wrap. All content must fit in the
    // bytes after the directory; extra bytes after the content are allowed.
    if (contentEnd > size - dataStart) {
        entries.clear();
        return false;
    }
    for (Entry& entry : entries)
        entry.offset += dataStart;
    return true;
}

bool PakArchiveFormat::Build(const std::vector<SourceFile>& files, std::vector<uint8_t>& archive)
{
    archive.clear();
    Put(archive, kMagic, 4);
    Put(archive, kVersion, 4);
    for (const SourceFile& file : files) {
        // These limits match the one-byte name length and the four-byte size field. On failure the
        // partly built archive is discarded.
        if (file.name.size() > kMaxNameLength || file.content.size() > UINT32_MAX) {
            archive.clear();
            return false;
        }
        // A zero flag byte marks an ordinary entry. The 0x80 end marker follows the last entry.
        Put(archive, 0, 1);
        Put(archive, file.name.size(), 1);
        for (char c : file.name)
            archive.push_back(uint8_t(c) ^ kKey);
        Put(archive, file.content.size(), 4);
        Put(archive, file.fileTime, 8);
    }
    Put(archive, 0x80, 1);
    // Contents are written in the same order as their entries, which ReadDirectory needs to
    // rebuild the offsets.
    for (const SourceFile& file : files)
        for (uint8_t byte : file.content)
            archive.push_back(byte ^ kKey);
    return true;
}

} // namespace Kiva
