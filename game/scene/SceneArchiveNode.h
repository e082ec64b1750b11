// One node of the scene archive as stored: the 64-byte header (name, quad,
// kind number, counts), its properties as raw byte strings, its children.
// Memory only (reads and writes through ArchiveReader/ArchiveWriter).
#pragma once

#include "game/scene/ArchiveName.h"
#include "game/scene/ArchiveReader.h"
#include "game/scene/ArchiveWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SceneArchiveNode {
    using Property = std::pair<std::string, std::string>;
    static constexpr size_t HeaderSize = 64;
    // Nesting deeper than this (the root is depth 1) is refused by reading
    // and writing alike, so neither can run out of stack.
    static constexpr int MaxDepth = 100;

    ArchiveName name;
    std::array<float, 8> quad{}; // x0, y0, x1, y1, x2, y2, x3, y3
    int32_t typeId = 0;
    std::vector<Property> properties; // raw bytes in record order
    std::vector<SceneArchiveNode> children;

    // Reads the node with all its descendants from the reader's position;
    // false when a record runs past the end or nesting passes MaxDepth.
    bool Read(ArchiveReader& reader);
    // False when a count or a length does not fit its field, or too deep.
    bool Write(ArchiveWriter& writer) const;

    // The 64-byte header alone, whose two counts the caller interprets
    // (the resource block reuses it for its entry and property counts).
    void ReadHeader(ArchiveReader& reader, uint16_t& propertyCount, uint16_t& childCount);
    void WriteHeader(ArchiveWriter& writer, uint16_t propertyCount, uint16_t childCount) const;

    bool operator==(const SceneArchiveNode&) const = default;

private:
    bool Read(ArchiveReader& reader, int depth);
    bool Write(ArchiveWriter& writer, int depth) const;
};
