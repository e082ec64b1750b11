/*
 * Clears the buffer first, so a refused size or a failed allocation leaves it empty with width and
 * height 0.
 */
#include "engine/imagelib/PixelBuffer.h"

#include <new>

namespace Kiva {

bool PixelBuffer::Allocate(int64_t w, int64_t h)
{
    width = height = 0;
    pixels.clear();
    if (!SizeAllowed(w, h))
        return false;
    try {
        pixels.assign(size_t(w * h), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

} // namespace Kiva
