// One horizontal run of pixels handed to the scan-line fills.
// Needs nothing; plain value type.
#pragma once

#include <cstdint>

namespace Kiva {

struct Span {
    int32_t y = 0;
    int32_t x = 0;
    int32_t width = 0;
};

} // namespace Kiva
