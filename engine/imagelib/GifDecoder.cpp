/*
 * Decodes the first image of a GIF read sequentially from the file layer. Read checks the
 * signature, loads the global palette, skips extensions up to the image descriptor while noting
 * any transparent index, then loads a local palette. DecodeLzw pulls variable-width codes from
 * CodeReader, which walks the length-prefixed data sub-blocks, and turns them into one palette
 * index per pixel. Only then are pixels allocated, with InterlacedRow placing the decoded rows.
 */
#include "engine/imagelib/GifDecoder.h"

#include <array>
#include <cstring>

#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

using Palette = std::array<uint32_t, 256>;

bool ReadBytes(PakFile* file, uint8_t* bytes, int count) { return PakRead(bytes, 1, count, file) == count; }

int ReadByte(PakFile* file)
{
    uint8_t byte = 0;
    return ReadBytes(file, &byte, 1) ? byte : -1;
}

bool ReadPalette(PakFile* file, int flags, Palette& palette)
{
    // Entries the file does not list stay opaque black, so any byte index has a colour; a local
    // palette replaces every entry.
    palette.fill(0xFF000000);
    // The low three flag bits give the size: 2 gives 1 << 3 = 8 colours, 7 gives 256.
    int count = 1 << ((flags & 7) + 1);
    for (int i = 0; i < count; ++i) {
        uint8_t rgb[3];
        if (!ReadBytes(file, rgb, 3))
            return false;
        palette[size_t(i)] = 0xFF000000 | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
    return true;
}

// Skips data sub-blocks up to and including the empty one; the first
// block's bytes (up to 255) go to first. False when the file ends first.
bool ReadSubBlocks(PakFile* file, std::vector<uint8_t>* first)
{
    for (bool isFirst = true;; isFirst = false) {
        int length = ReadByte(file);
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        uint8_t block[255];
        if (!ReadBytes(file, block, length))
            return false;
        if (isFirst && first != nullptr)
            first->assign(block, block + length);
    }
}

// Delivers the bits of the image's data sub-blocks, least significant first.
class CodeReader {
public:
    explicit CodeReader(PakFile* file) : file(file) {}

    // The next code of width bits; -1 when the data ends first.
    int Next(int width)
    {
        // New bytes go above the bits already held, so codes come out least significant bit first;
        // at most 19 bits are ever held.
        while (bitCount < width) {
            int byte = NextByte();
            if (byte < 0)
                return -1;
            bits |= uint32_t(byte) << bitCount;
            bitCount += 8;
        }
        int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        return code;
    }

private:
    int NextByte()
    {
        if (blockLeft == 0) {
            if (ended)
                return -1;
            int length = ReadByte(file);
            if (length <= 0) {
                ended = true;
                return -1;
            }
            blockLeft = length;
        }
        --blockLeft;
        int byte = ReadByte(file);
        if (byte < 0) {
            ended = true;
            blockLeft = 0;
        }
        return byte;
    }

    PakFile* file;
    uint32_t bits = 0;
    int bitCount = 0;
    int blockLeft = 0;
    bool ended = false;
};

// Decodes LZW codes into count palette indices. False for a code out of
// range or data that ends before count indices.
bool DecodeLzw(PakFile* file, int minimumCodeSize, size_t count, std::vector<uint8_t>& indices)
{
    if (minimumCodeSize < 1 || minimumCodeSize > 11)
        return false;
    constexpr int kTableSize = 4096;
    std::vector<uint16_t> prefix(kTableSize);
    std::vector<uint8_t> suffix(kTableSize);
    std::vector<uint8_t> stack(kTableSize + 1);
    // With minimumCodeSize 2: clear is 4, end is 5, the first new entry is 6, and codes start 3
    // bits wide.
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    uint8_t first = 0;
    // Only roots need setting up: entries at or above next are written before any code can reach
    // them, even after a clear.
    for (int i = 0; i < clear; ++i)
        suffix[size_t(i)] = uint8_t(i);
    indices.clear();
    CodeReader reader(file);
    while (indices.size() < count) {
        int code = reader.Next(codeSize);
        if (code < 0 || code == end)
            return false;
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        // The first code after a start or a clear must be a root and adds no entry, as there is no
        // previous string yet.
        if (previous < 0) {
            if (code > clear)
                return false;
            first = uint8_t(code);
            indices.push_back(first);
            previous = code;
            continue;
        }
        // code == next names the entry about to be made; it is allowed unless the table is full.
        if (code > next || (code == next && next >= kTableSize))
            return false;
        // Unwind the string of code (or of previous + its first byte) backwards.
        size_t depth = 0;
        int current = code;
        // Then the string is previous's string plus its own first byte, so that byte is pushed
        // first and comes out last.
        if (code == next) {
            stack[depth++] = first;
            current = previous;
        }
        while (current > clear) {
            stack[depth++] = suffix[size_t(current)];
            current = prefix[size_t(current)];
        }
        // The chain ends at a root, whose byte starts the string; it is kept as first for the next
        // entry.
        first = suffix[size_t(current)];
        stack[depth++] = first;
        while (depth > 0 && indices.size() < count)
            indices.push_back(stack[--depth]);
        if (next < kTableSize) {
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = first;
            ++next;
            // Width grows once the next free code needs another bit: with 3-bit codes, reaching
            // entry 8 switches to 4 bits, up to 12.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    return true;
}

// Row of the i-th decoded row of an interlaced image of the given height.
int32_t InterlacedRow(int32_t i, int32_t height)
{
    static constexpr int32_t kStart[] = {0, 4, 2, 1};
    static constexpr int32_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // For height 10 the passes hold 2, 1, 2 and 5 rows, so decoded row 3 is the first of the
        // third pass and lands on row 2.
        int32_t rows = kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (i < rows)
            return kStart[pass] + i * kStep[pass];
        i -= rows;
    }
    return 0;
}

} // namespace

bool GifDecoder::Read(PakFile* file, PixelBuffer& out)
{
    out = PixelBuffer();
    uint8_t signature[6];
    if (!ReadBytes(file, signature, 6)
        || (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0))
        return false;
    uint8_t screen[7];
    if (!ReadBytes(file, screen, 7))
        return false;
    Palette palette;
    palette.fill(0xFF000000);
    if ((screen[4] & 0x80) && !ReadPalette(file, screen[4], palette))
        return false;

    int transparent = -1;
    for (;;) {
        int kind = ReadByte(file);
        // A trailer before any image descriptor means the file has no image.
        if (kind < 0 || kind == ';')
            return false;
        if (kind == ',')
            break;
        if (kind != '!')
            return false;
        int label = ReadByte(file);
        std::vector<uint8_t> data;
        if (label < 0 || !ReadSubBlocks(file, &data))
            return false;
        // Bit 0 of the packed byte flags transparency and byte 3 holds the index; a later
        // extension overrides an earlier one.
        if (label == 0xF9 && data.size() >= 4)
            transparent = (data[0] & 1) ? data[3] : -1;
    }

    uint8_t descriptor[9];
    if (!ReadBytes(file, descriptor, 9))
        return false;
    int32_t width = descriptor[4] | (descriptor[5] << 8);
    int32_t height = descriptor[6] | (descriptor[7] << 8);
    uint8_t flags = descriptor[8];
    if (!PixelBuffer::SizeAllowed(width, height))
        return false;
    if ((flags & 0x80) && !ReadPalette(file, flags, palette))
        return false;
    // Set after any local palette is loaded, so it holds for local colours too; 0 is fully
    // transparent.
    if (transparent >= 0)
        palette[size_t(transparent)] = 0;
    int minimumCodeSize = ReadByte(file);
    std::vector<uint8_t> indices;
    size_t count = size_t(width) * size_t(height);
    // Indices grow with the data actually present; pixels only once all are there.
    if (!DecodeLzw(file, minimumCodeSize, count, indices) || !out.Allocate(width, height))
        return false;
    bool interlaced = (flags & 0x40) != 0;
    for (int32_t y = 0; y < height; ++y) {
        // Every row is reached exactly once, so the buffer is fully written.
        uint32_t* row = out.Row(interlaced ? InterlacedRow(y, height) : y);
        const uint8_t* source = indices.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x)
            row[x] = palette[source[x]];
    }
    return true;
}

} // namespace Kiva
