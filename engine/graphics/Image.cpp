#include "engine/graphics/Image.h"

namespace Kiva {

void Image::FillRect(const Rect&, const Color&, int32_t) {}

void Image::DrawRect(const Rect& r, const Color& color, int32_t drawMode)
{
    FillRect({r.x, r.y, r.width + 1, 1}, color, drawMode);
    FillRect({r.x, r.y + r.height, r.width + 1, 1}, color, drawMode);
    FillRect({r.x, r.y + 1, 1, r.height - 1}, color, drawMode);
    FillRect({r.x + r.width, r.y + 1, 1, r.height - 1}, color, drawMode);
}

void Image::ClearRect(const Rect&) {}

} // namespace Kiva
