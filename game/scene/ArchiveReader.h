// Bounds-checked little-endian reading of the scene archive's byte blocks.
// Works on memory only; never reads outside the span it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

// A read that would pass the end yields zero (or an empty string), reads
// nothing and leaves the reader failed; every later read fails too.
class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const uint8_t> data) : bytes(data) {}

    bool Ok() const { return !failed; }
    size_t Position() const { return position; }
    size_t Remaining() const { return bytes.size() - position; }

    uint16_t Uint16()
    {
        uint8_t b[2] = {};
        Take(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    uint32_t Uint32()
    {
        uint8_t b[4] = {};
        Take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t Int32() { return int32_t(Uint32()); }
    float Float()
    {
        uint32_t bits = Uint32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void Take(void* out, size_t count)
    {
        if (failed || count > Remaining()) {
            failed = true;
            return;
        }
        if (count > 0)
            std::memcpy(out, bytes.data() + position, count);
        position += count;
    }
    std::string Text(size_t count)
    {
        if (failed || count > Remaining()) {
            failed = true;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes.data() + position), count);
        position += count;
        return text;
    }
    // A property record: uint16 key length, uint16 value length, key, value.
    std::pair<std::string, std::string> Property()
    {
        uint16_t keyLength = Uint16();
        uint16_t valueLength = Uint16();
        std::string key = Text(keyLength);
        std::string value = Text(valueLength);
        return {std::move(key), std::move(value)};
    }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
    bool failed = false;
};
