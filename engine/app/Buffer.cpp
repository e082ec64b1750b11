/*
 * Packs values into a growing byte vector bit by bit, least significant bit first within each
 * byte, and reads them back from a separate read position. Whole bytes, 16- and 32-bit integers in
 * little-endian order and texts with a 16-bit length prefix all go through PutByte and TakeByte,
 * so they need not be byte-aligned. bitLength keeps the furthest write or the size of the loaded
 * bytes, and reads past the end give zero bits or zero bytes.
 */
#include "engine/app/Buffer.h"

#include <algorithm>

namespace Kiva {

void Buffer::PutBits(int32_t value, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // A new byte is appended at each byte boundary, which assumes the write position sits at
        // the end of the bytes.
        if (writeBitPos % 8 == 0)
            bytes.push_back(0);
        // Bit i of value goes to the next position; PutBits(5, 3) at position 0 sets bits 0 and 2
        // of the byte.
        if ((uint32_t(value) >> i) & 1u)
            bytes[size_t(writeBitPos / 8)] |= uint8_t(1u << (writeBitPos % 8));
        writeBitPos += 1;
    }
    bitLength = std::max(bitLength, writeBitPos);
}

int32_t Buffer::TakeBits(int32_t count, bool isSigned)
{
    uint32_t result = 0;
    bool lastBit = false;
    for (int32_t i = 0; i < count; ++i) {
        if (size_t(readBitPos / 8) >= bytes.size())
            break;
        lastBit = (bytes[size_t(readBitPos / 8)] >> (readBitPos % 8)) & 1u;
        readBitPos += 1;
        if (lastBit)
            result |= 1u << i;
    }
    // Sign extension from the last bit read: 4 bits holding 1010 read as 10 become 10 - 16 = -6.
    if (isSigned && lastBit && count < 32)
        result |= ~0u << count;
    return int32_t(result);
}

void Buffer::PutByte(uint8_t value)
{
    int32_t r = writeBitPos % 8;
    if (r == 0) {
        bytes.push_back(value);
    } else {
        // The positions may have been moved apart from the bytes by LoadBytes
        // or Reset; grow so that the byte under the write position exists.
        size_t k = size_t(writeBitPos / 8);
        if (bytes.size() < k + 1)
            bytes.resize(k + 1, 0);
        // The low bits of value fill byte k above bit r, and the rest of value starts a new byte.
        bytes[k] |= uint8_t(value << r);
        bytes.push_back(uint8_t(value >> (8 - r)));
    }
    writeBitPos += 8;
    bitLength = std::max(bitLength, writeBitPos);
}

uint8_t Buffer::TakeByte()
{
    // An unaligned byte spans two stored bytes, so the check rounds up and needs byte k + 1 as
    // well; at position 12 it requires at least 3 bytes.
    if (size_t((readBitPos + 7) / 8) >= bytes.size())
        return 0;
    size_t k = size_t(readBitPos / 8);
    int32_t r = readBitPos % 8;
    // The low bits come from the top of byte k and the high bits from the bottom of byte k + 1.
    uint8_t value = r == 0 ? bytes[k] : uint8_t((bytes[k] >> r) | (bytes[k + 1] << (8 - r)));
    readBitPos += 8;
    return value;
}

void Buffer::PutInt16(int16_t value)
{
    PutByte(uint8_t(uint16_t(value) & 0xFF));
    PutByte(uint8_t(uint16_t(value) >> 8));
}

int16_t Buffer::TakeInt16()
{
    uint16_t low = TakeByte();
    uint16_t high = TakeByte();
    return int16_t(uint16_t(low | (high << 8)));
}

void Buffer::PutInt32(int32_t value)
{
    for (int i = 0; i < 4; ++i)
        PutByte(uint8_t((uint32_t(value) >> (8 * i)) & 0xFF));
}

int32_t Buffer::TakeInt32()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(TakeByte()) << (8 * i);
    return int32_t(value);
}

void Buffer::PutText(const std::string& text)
{
    PutInt16(int16_t(uint16_t(text.size() & 0xFFFF)));
    PutBytes(text.data(), text.size());
}

std::string Buffer::TakeText()
{
    // A stored length of 32768 or more reads as negative here and gives an empty text.
    int16_t length = TakeInt16();
    if (length <= 0)
        return {};
    std::string text(size_t(length), '\0');
    TakeBytes(text.data(), text.size());
    return text;
}

void Buffer::PutBytes(const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i)
        PutByte(p[i]);
}

void Buffer::TakeBytes(void* data, size_t count)
{
    uint8_t* p = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < count; ++i)
        p[i] = TakeByte();
}

void Buffer::LoadBytes(const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.assign(p, p + count);
    // The read and write positions stay where they were; calling Reset first lets the loaded bytes
    // be read from the start.
    bitLength = int32_t(8 * count);
}

void Buffer::Reset()
{
    bytes.clear();
    bitLength = 0;
    readBitPos = 0;
    writeBitPos = 0;
}

} // namespace Kiva
