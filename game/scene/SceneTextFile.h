// The text table file ("data.dtt") as records: two header words kept as they
// are and the (key, text) entries as raw byte strings. Parses from bytes with
// every bound checked and writes back to bytes. Memory only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Layout: reserved, reserved, firstEntry (always 16), entryCount, then the
// entries as uint16 key length, uint16 text length, key bytes, text bytes.
class SceneTextFile {
public:
    using Entry = std::pair<std::string, std::string>;
    static constexpr uint32_t HeaderSize = 16;

    std::array<uint32_t, 2> reserved{}; // carry no meaning; kept for exact rewrites
    std::vector<Entry> entries;         // file order; keys may repeat

    // False when the bytes are fewer than the header or the third word is not
    // 16. Entries are read in order up to the first one that would run past
    // the end; that one and any after it are left out (not a failure).
    bool Parse(std::span<const uint8_t> bytes);
    // False (out unspecified) when a key or text is longer than 65535 bytes.
    bool Write(std::vector<uint8_t>& out) const;
};
