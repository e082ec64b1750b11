/*
 * Reads and writes the scene archive layout. It has a header of reserved words and four 32-bit
 * fields (directory offset, scene count, resource offset, resource size), fixed-size directory
 * rows of name, offset and size, a resource block, and one node tree per scene. The Parse
 * functions each read one block through ArchiveReader and take their result from its Ok state.
 * Parse cuts every block out of a whole archive with bounds checks. Write lays out scenes first,
 * then the directory, then the resources, and fills in the header fields once those offsets are
 * known.
 */
#include "game/scene/SceneArchiveFile.h"

#include "game/scene/ArchiveReader.h"
#include "game/scene/ArchiveWriter.h"

namespace {

// The `size` bytes at `offset`; false when they do not lie inside `bytes`.
bool Block(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size, std::span<const uint8_t>& block)
{
    // offset is checked first, so size > bytes.size() - offset cannot underflow and the sum is
    // never formed.
    if (offset > bytes.size() || size > bytes.size() - offset)
        return false;
    block = bytes.subspan(size_t(offset), size_t(size));
    return true;
}

} // namespace

bool SceneArchiveFile::ParseHeader(std::span<const uint8_t> bytes, Header& header)
{
    ArchiveReader reader(bytes);
    for (uint32_t& word : header.reserved)
        word = reader.Uint32();
    header.directoryOffset = reader.Uint32();
    header.directoryCount = reader.Uint32();
    header.resourceOffset = reader.Uint32();
    header.resourceSize = reader.Uint32();
    // Only the reader's final Ok state decides the result; no field is checked on its own.
    return reader.Ok();
}

bool SceneArchiveFile::ParseDirectory(std::span<const uint8_t> bytes, uint32_t count,
                                      std::vector<DirectoryEntry>& directory)
{
    directory.clear();
    // A count that cannot fit in the bytes is rejected before the resize, so a large stored count
    // does not allocate a huge vector.
    if (uint64_t(count) * DirectoryEntrySize > bytes.size())
        return false;
    ArchiveReader reader(bytes);
    directory.resize(count);
    for (DirectoryEntry& entry : directory) {
        reader.Take(entry.name.bytes.data(), entry.name.bytes.size());
        entry.offset = reader.Uint32();
        entry.size = reader.Uint32();
    }
    return reader.Ok();
}

bool SceneArchiveFile::ParseResources(std::span<const uint8_t> bytes, Resources& resources)
{
    ArchiveReader reader(bytes);
    uint16_t entryCount = 0;
    resources.header.properties.clear();
    resources.header.children.clear();
    resources.header.ReadHeader(reader, resources.propertyCount, entryCount);
    resources.entries.clear();
    // ReadHeader supplies propertyCount and entryCount; each entry then gets propertyCount
    // properties, and both loops stop as soon as a read fails.
    for (uint16_t i = 0; i < entryCount && reader.Ok(); ++i) {
        std::vector<Property>& entry = resources.entries.emplace_back();
        for (uint16_t j = 0; j < resources.propertyCount && reader.Ok(); ++j)
            entry.push_back(reader.Property());
    }
    return reader.Ok();
}

bool SceneArchiveFile::ParseScene(std::span<const uint8_t> bytes, SceneArchiveNode& root)
{
    ArchiveReader reader(bytes);
    return root.Read(reader);
}

bool SceneArchiveFile::Parse(std::span<const uint8_t> bytes)
{
    Header header;
    std::span<const uint8_t> block;
    std::vector<DirectoryEntry> directory;
    if (!ParseHeader(bytes, header) ||
        !Block(bytes, header.directoryOffset, uint64_t(header.directoryCount) * DirectoryEntrySize, block) ||
        !ParseDirectory(block, header.directoryCount, directory) ||
        !Block(bytes, header.resourceOffset, header.resourceSize, block) || !ParseResources(block, resources))
        return false;
    // reserved and resources are replaced only after the header, directory and resources parse.
    // Scenes are then rebuilt one at a time, and the first scene whose block is out of range or
    // does not parse ends the call.
    reserved = header.reserved;
    scenes.clear();
    scenes.reserve(directory.size());
    for (const DirectoryEntry& entry : directory) {
        Scene& scene = scenes.emplace_back();
        scene.name = entry.name;
        if (!Block(bytes, entry.offset, entry.size, block) || !ParseScene(block, scene.root))
            return false;
    }
    return true;
}

bool SceneArchiveFile::Write(std::vector<uint8_t>& out) const
{
    out.clear();
    ArchiveWriter writer(out);
    for (uint32_t word : reserved)
        writer.Uint32(word);
    // The four header fields are written as zeros here because their offsets are known only after
    // the scenes, directory and resources are laid out.
    const size_t headerFieldsAt = writer.Position();
    for (int i = 0; i < 4; ++i)
        writer.Uint32(0); // patched below

    std::vector<DirectoryEntry> directory(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i) {
        directory[i].name = scenes[i].name;
        size_t start = writer.Position();
        // Offsets and sizes come from the writer position; a position past 32 bits fails the write
        // because the directory stores uint32 values.
        if (!scenes[i].root.Write(writer) || writer.Position() > UINT32_MAX)
            return false;
        directory[i].offset = uint32_t(start);
        directory[i].size = uint32_t(writer.Position() - start);
    }

    const size_t directoryOffset = writer.Position();
    for (const DirectoryEntry& entry : directory) {
        writer.Bytes(entry.name.bytes.data(), entry.name.bytes.size());
        writer.Uint32(entry.offset);
        writer.Uint32(entry.size);
    }

    const size_t resourceOffset = writer.Position();
    // The entry count must fit the 16-bit header field, and each entry must have exactly
    // propertyCount properties, which is what ParseResources reads back.
    if (resources.entries.size() > UINT16_MAX)
        return false;
    resources.header.WriteHeader(writer, resources.propertyCount, uint16_t(resources.entries.size()));
    for (const std::vector<Property>& entry : resources.entries) {
        if (entry.size() != resources.propertyCount)
            return false;
        for (const Property& property : entry)
            if (!writer.Property(property))
                return false;
    }
    const size_t end = writer.Position();
    if (end > UINT32_MAX || scenes.size() > UINT32_MAX)
        return false;

    // The patches at +0, +4, +8 and +12 fill directoryOffset, scene count, resourceOffset and
    // resource size in the order ParseHeader reads them.
    writer.PatchUint32(headerFieldsAt, uint32_t(directoryOffset));
    writer.PatchUint32(headerFieldsAt + 4, uint32_t(scenes.size()));
    writer.PatchUint32(headerFieldsAt + 8, uint32_t(resourceOffset));
    writer.PatchUint32(headerFieldsAt + 12, uint32_t(end - resourceOffset));
    return true;
}
