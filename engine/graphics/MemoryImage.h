// Picture held in main memory as 32-bit 0xAARRGGBB pixels (not premultiplied),
// drawn into in software. Needs only Image; never touches the display.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/Image.h"

namespace Kiva {

class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int32_t w, int32_t h) { Create(w, h); }

    // Resizes to w x h fully transparent pixels. Negative sizes count as 0.
    void Create(int32_t w, int32_t h);
    // Row-major pixels, width * height entries; empty for a 0-sized image.
    uint32_t* GetBits() { return bits.data(); }
    const uint32_t* GetBits() const { return bits.data(); }

    void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
    void ClearRect(const Rect& rect) override;

private:
    std::vector<uint32_t> bits;
};

} // namespace Kiva
