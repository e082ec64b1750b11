// Little-endian writing of the scene archive's records into a growing byte
// vector. Memory only; the caller owns the vector.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class ArchiveWriter {
public:
    explicit ArchiveWriter(std::vector<uint8_t>& target) : out(target) {}

    size_t Position() const { return out.size(); }
    void Uint16(uint16_t value)
    {
        out.push_back(uint8_t(value));
        out.push_back(uint8_t(value >> 8));
    }
    void Uint32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(uint8_t(value >> shift));
    }
    void Int32(int32_t value) { Uint32(uint32_t(value)); }
    void Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Uint32(bits);
    }
    void Bytes(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + count);
    }
    // Rewrites a 32-bit value written earlier at `at`.
    void PatchUint32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
    // False (nothing written) when the key or value is longer than 65535 bytes.
    bool Property(const std::pair<std::string, std::string>& property)
    {
        if (property.first.size() > UINT16_MAX || property.second.size() > UINT16_MAX)
            return false;
        Uint16(uint16_t(property.first.size()));
        Uint16(uint16_t(property.second.size()));
        Bytes(property.first.data(), property.first.size());
        Bytes(property.second.data(), property.second.size());
        return true;
    }

private:
    std::vector<uint8_t>& out;
};
