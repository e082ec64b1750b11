// The scene archive file ("data.dtm") as records: header words, the scene
// directory with each scene's node tree, and the resource block. Parses from
// bytes with every bound checked and writes back to bytes. Memory only.
#pragma once

#include "game/scene/ArchiveName.h"
#include "game/scene/SceneArchiveNode.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Written layout: the 28-byte header, the scenes in directory order, the
// directory, the resource block. A file laid out that way (with no bytes
// between or after the parts) is rewritten byte for byte by Write(Parse()).
class SceneArchiveFile {
public:
    using Property = SceneArchiveNode::Property;
    static constexpr size_t HeaderSize = 28;
    static constexpr size_t DirectoryEntrySize = 32;

    struct Header {
        std::array<uint32_t, 3> reserved{}; // carry no meaning; kept for exact rewrites
        uint32_t directoryOffset = 0;
        uint32_t directoryCount = 0;
        uint32_t resourceOffset = 0;
        uint32_t resourceSize = 0;
    };
    // Where a scene's bytes lie in the file.
    struct DirectoryEntry {
        ArchiveName name;
        uint32_t offset = 0;
        uint32_t size = 0; // the root node with all its descendants
    };
    struct Scene {
        ArchiveName name;
        SceneArchiveNode root;
        bool operator==(const Scene&) const = default;
    };
    // The resource block: a node header whose name, quad and typeId nobody
    // reads (kept for exact rewrites), then N entries of P properties each.
    struct Resources {
        SceneArchiveNode header;       // its properties and children stay empty
        uint16_t propertyCount = 0;    // P: the size of every entry
        std::vector<std::vector<Property>> entries;
        bool operator==(const Resources&) const = default;
    };

    std::array<uint32_t, 3> reserved{};
    std::vector<Scene> scenes; // in directory order; names may repeat
    Resources resources;

    // The whole file, every scene included. False when any part lies outside
    // the bytes or does not parse; the object is then unspecified.
    bool Parse(std::span<const uint8_t> bytes);
    // False (out unspecified) when a count, length or offset does not fit its
    // field, an entry's size differs from propertyCount, or nesting is too deep.
    bool Write(std::vector<uint8_t>& out) const;

    // The parts, for a reader that fetches the blocks one by one.
    // The first 28 bytes; false when there are fewer.
    static bool ParseHeader(std::span<const uint8_t> bytes, Header& header);
    // `count` entries of 32 bytes; false when the bytes are too few.
    static bool ParseDirectory(std::span<const uint8_t> bytes, uint32_t count, std::vector<DirectoryEntry>& directory);
    // One resource block; false when its records run past the bytes.
    static bool ParseResources(std::span<const uint8_t> bytes, Resources& resources);
    // One scene's bytes (the directory entry's offset and size); false when
    // the tree runs past them. Bytes after the tree are ignored.
    static bool ParseScene(std::span<const uint8_t> bytes, SceneArchiveNode& root);
};
