// One entry of the application's shared images: an image loaded once by name
// and used by many holders, with a count of the references to it.
// The count is guarded by the SharedImageMap that owns the entry.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/Image.h"

namespace Kiva {

struct SharedImage {
    std::unique_ptr<Image> image; // may be filled by the first holder ("!" names)
    int32_t refCount = 0;
};

} // namespace Kiva
