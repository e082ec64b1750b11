// Decoded pixels: width x height 32-bit 0xAARRGGBB values, rows top to
// bottom, not premultiplied. What every image decoder produces; needs only
// the standard library and knows nothing of display images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiva {

struct PixelBuffer {
    // Larger images are refused before any pixel memory is taken.
    static constexpr int64_t kMaxPixels = int64_t(1) << 24;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    // Whether a w x h image may be decoded: both sides positive and at most
    // kMaxPixels pixels in all.
    static bool SizeAllowed(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels && w <= INT32_MAX; }

    // Sizes the buffer to w x h pixels of 0; false (and empty) when the size
    // is not allowed or memory is short.
    bool Allocate(int64_t w, int64_t h);

    uint32_t* Row(int32_t y) { return pixels.data() + int64_t(y) * width; }
};

} // namespace Kiva
