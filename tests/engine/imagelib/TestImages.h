// Builders of small image files in memory for the decoder tests and the fuzz
// seeds: TGA in its accepted layout and GIF with a real LZW encoder. Needs
// only the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Kiva::TestImages {

inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// An uncompressed 32-bit TGA: B, G, R, A bytes after the 18-byte header.
inline std::vector<uint8_t> Tga(int width, int height, const std::vector<uint32_t>& pixels, uint8_t descriptor = 0x28,
    uint8_t bitsPerPixel = 32)
{
    std::vector<uint8_t> out = {0, 0, 2};
    Put16(out, 0);
    Put16(out, 0);
    out.push_back(0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(width));
    Put16(out, uint32_t(height));
    out.push_back(bitsPerPixel);
    out.push_back(descriptor);
    for (uint32_t pixel : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(uint8_t(pixel >> shift));
    return out;
}

// GIF LZW compression of indices with the given minimum code size, packed
// into data sub-blocks (without the code size byte).
inline std::vector<uint8_t> Lzw(const std::vector<uint8_t>& indices, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int bitCount = 0;
    int width = minimumCodeSize + 1;
    auto emit = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            bytes.push_back(uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    auto reset = [&] {
        emit(clear);
        table.clear();
        width = minimumCodeSize + 1;
        next = clear + 2;
    };
    reset();
    int prefix = indices.empty() ? 0 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (next < 4095) {
            table[{prefix, indices[i]}] = next++;
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            reset();
        }
        prefix = indices[i];
    }
    emit(prefix);
    emit(clear + 1);
    if (bitCount > 0)
        bytes.push_back(uint8_t(bits));
    std::vector<uint8_t> blocks;
    for (size_t i = 0; i < bytes.size(); i += 255) {
        size_t length = std::min<size_t>(255, bytes.size() - i);
        blocks.push_back(uint8_t(length));
        blocks.insert(blocks.end(), bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(i + length));
    }
    blocks.push_back(0);
    return blocks;
}

struct GifOptions {
    int transparentIndex = -1;   // written in a graphic control extension
    bool transparencyBit = true; // that extension's flag
    bool interlaced = false;     // rows stored in the four interlace passes
    bool localPalette = false;   // palette after the image descriptor
    int minimumCodeSize = 8;
};

// A GIF89a with a 256-entry palette (RGB, 0x00RRGGBB values) and one image.
// indices are in display order; interlacing reorders them in the file.
inline std::vector<uint8_t> Gif(int width, int height, const std::vector<uint32_t>& palette,
    const std::vector<uint8_t>& indices, const GifOptions& options = {})
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, uint32_t(width));
    Put16(out, uint32_t(height));
    auto putPalette = [&] {
        for (int i = 0; i < 256; ++i) {
            uint32_t colour = size_t(i) < palette.size() ? palette[size_t(i)] : 0;
            out.push_back(uint8_t(colour >> 16));
            out.push_back(uint8_t(colour >> 8));
            out.push_back(uint8_t(colour));
        }
    };
    out.push_back(options.localPalette ? 0x07 : 0x87);
    out.push_back(0);
    out.push_back(0);
    if (!options.localPalette)
        putPalette();
    // An application extension that the reader skips.
    std::vector<uint8_t> application = {'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    out.insert(out.end(), application.begin(), application.end());
    if (options.transparentIndex >= 0)
        out.insert(out.end(), {'!', 0xF9, 4, uint8_t(options.transparencyBit ? 1 : 0), 0, 0,
                                  uint8_t(options.transparentIndex), 0});
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(width));
    Put16(out, uint32_t(height));
    out.push_back(uint8_t((options.localPalette ? 0x87 : 0) | (options.interlaced ? 0x40 : 0)));
    if (options.localPalette)
        putPalette();
    std::vector<uint8_t> stored;
    if (options.interlaced) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass])
                stored.insert(stored.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    } else {
        stored = indices;
    }
    out.push_back(uint8_t(options.minimumCodeSize));
    std::vector<uint8_t> data = Lzw(stored, options.minimumCodeSize);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(';');
    return out;
}

} // namespace Kiva::TestImages
