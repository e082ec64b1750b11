/*
 * Reads and writes one archive node and its whole subtree through ArchiveReader and ArchiveWriter.
 * The public Read and Write start the private recursive versions at depth 1, and each child level
 * adds one. ReadHeader and WriteHeader handle the header fields in the same order: name bytes,
 * eight floats, typeId, property count, child count. That shared order is what lets a written node
 * read back equal to the original.
 */
#include "game/scene/SceneArchiveNode.h"

#include <algorithm>

namespace {

// The least a property record takes: its two lengths.
constexpr size_t MinPropertySize = 4;

} // namespace

void SceneArchiveNode::ReadHeader(ArchiveReader& reader, uint16_t& propertyCount, uint16_t& childCount)
{
    reader.Take(name.bytes.data(), name.bytes.size());
    for (float& value : quad)
        value = reader.Float();
    typeId = reader.Int32();
    propertyCount = reader.Uint16();
    childCount = reader.Uint16();
}

void SceneArchiveNode::WriteHeader(ArchiveWriter& writer, uint16_t propertyCount, uint16_t childCount) const
{
    writer.Bytes(name.bytes.data(), name.bytes.size());
    for (float value : quad)
        writer.Float(value);
    writer.Int32(typeId);
    writer.Uint16(propertyCount);
    writer.Uint16(childCount);
}

bool SceneArchiveNode::Read(ArchiveReader& reader) { return Read(reader, 1); }

bool SceneArchiveNode::Read(ArchiveReader& reader, int depth)
{
    // The depth is checked before any header bytes are taken, so in a tree of 101 levels the read
    // fails at the first node of level 101.
    if (depth > MaxDepth)
        return false;
    uint16_t propertyCount = 0;
    uint16_t childCount = 0;
    ReadHeader(reader, propertyCount, childCount);
    // The header reads return no result of their own, so the reader is checked once after all of
    // them; counts from a short header are never used.
    if (!reader.Ok())
        return false;
    properties.clear();
    children.clear();
    // Reserve only what the remaining bytes can hold.
    properties.reserve(std::min<size_t>(propertyCount, reader.Remaining() / MinPropertySize));
    for (uint16_t i = 0; i < propertyCount && reader.Ok(); ++i)
        properties.push_back(reader.Property());
    if (!reader.Ok())
        return false;
    // Every child takes at least a 64-byte header, so a count of 65535 with 640 bytes left
    // reserves at most 10 slots.
    children.reserve(std::min<size_t>(childCount, reader.Remaining() / HeaderSize));
    for (uint16_t i = 0; i < childCount; ++i) {
        // The child is appended before it is read so it is filled in place; on failure it stays
        // half-read in the vector and false goes up.
        children.emplace_back();
        if (!children.back().Read(reader, depth + 1))
            return false;
    }
    return true;
}

bool SceneArchiveNode::Write(ArchiveWriter& writer) const { return Write(writer, 1); }

bool SceneArchiveNode::Write(ArchiveWriter& writer, int depth) const
{
    // Both counts are written as uint16, so this node is refused before any of its bytes are
    // written when either passes 65535.
    if (depth > MaxDepth || properties.size() > UINT16_MAX || children.size() > UINT16_MAX)
        return false;
    WriteHeader(writer, uint16_t(properties.size()), uint16_t(children.size()));
    for (const Property& property : properties)
        if (!writer.Property(property))
            return false;
    for (const SceneArchiveNode& child : children)
        if (!child.Write(writer, depth + 1))
            return false;
    return true;
}
