/*
 * Reads and writes the text table through ArchiveReader and ArchiveWriter: four header words, then
 * the entry records. On read the third word must equal HeaderSize, and on write it is always set
 * to HeaderSize.
 */
#include "game/scene/SceneTextFile.h"

#include "game/scene/ArchiveReader.h"
#include "game/scene/ArchiveWriter.h"

bool SceneTextFile::Parse(std::span<const uint8_t> bytes)
{
    ArchiveReader reader(bytes);
    for (uint32_t& word : reserved)
        word = reader.Uint32();
    uint32_t firstEntry = reader.Uint32();
    uint32_t entryCount = reader.Uint32();
    if (!reader.Ok() || firstEntry != HeaderSize)
        return false;
    entries.clear();
    // entryCount is not checked against the data; a too-large count ends at the first short
    // record, and nothing is reserved from it.
    for (uint32_t i = 0; i < entryCount; ++i) {
        Entry entry = reader.Property();
        if (!reader.Ok())
            break;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool SceneTextFile::Write(std::vector<uint8_t>& out) const
{
    out.clear();
    ArchiveWriter writer(out);
    for (uint32_t word : reserved)
        writer.Uint32(word);
    writer.Uint32(HeaderSize);
    // The count written is the number of entries held, so a file shortened on read is written back
    // with a smaller count.
    writer.Uint32(uint32_t(entries.size()));
    for (const Entry& entry : entries)
        if (!writer.Property(entry))
            return false;
    return true;
}
