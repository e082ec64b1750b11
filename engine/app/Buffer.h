// A growable run of bits with separate read and write positions: values of
// any bit width, bytes, 16/32-bit numbers, texts and byte runs, each stored
// least significant bit and byte first. Reading past the end yields zeros and
// never fails. Plain memory, no platform calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kiva {

class Buffer {
public:
    std::vector<uint8_t> bytes;
    int32_t bitLength = 0;
    int32_t readBitPos = 0;
    int32_t writeBitPos = 0;

    Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
    virtual ~Buffer() = default;

    void PutBits(int32_t value, int32_t count);
    // Missing bits read as 0; signed fills the bits above count from the last
    // bit taken.
    int32_t TakeBits(int32_t count, bool isSigned = false);
    void PutByte(uint8_t value);
    // 0, without moving, when a whole byte is not there.
    uint8_t TakeByte();
    void PutFlag(bool value) { PutByte(value ? 1 : 0); }
    bool TakeFlag() { return TakeByte() != 0; }
    void PutInt16(int16_t value);
    int16_t TakeInt16();
    void PutInt32(int32_t value);
    int32_t TakeInt32();
    // A 16-bit length, then the bytes; reads back lengths 1 to 32767 only.
    void PutText(const std::string& text);
    std::string TakeText();
    void PutBytes(const void* data, size_t count);
    void TakeBytes(void* data, size_t count);

    // Replaces the bytes; the positions stay.
    void LoadBytes(const void* data, size_t count);
    void Reset();
    void Rewind() { readBitPos = 0; }
    const uint8_t* ByteData() const { return bytes.empty() ? nullptr : bytes.data(); }
    int32_t ByteLength() const { return (bitLength + 7) / 8; }
    bool Exhausted() const { return readBitPos >= bitLength; }
    // Whole bytes still unread.
    int32_t RemainingBytes() const { return (bitLength - readBitPos) / 8; }
};

} // namespace Kiva
