#include "engine/graphics/Graphics.h"

namespace Kiva {

namespace {
Image emptyImage;
}

Graphics::Graphics(Image* image)
{
    destination = image != nullptr ? image : &emptyImage;
    clipRect = {0, 0, destination->width, destination->height};
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

void Graphics::PushState() { stateStack.push_back(*this); }

void Graphics::PopState()
{
    if (stateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = stateStack.back();
    stateStack.pop_back();
}

void Graphics::Translate(int32_t x, int32_t y)
{
    translateX += float(x);
    translateY += float(y);
}

void Graphics::ClearClipRect() { clipRect = {0, 0, destination->width, destination->height}; }

void Graphics::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    clipRect = clipRect.Intersection(Translated(x, y, w, h));
}

Rect Graphics::Translated(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    return {int32_t(float(x) + translateX), int32_t(float(y) + translateY), w, h};
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (color.alpha == 0)
        return;
    destination->FillRect(Translated(x, y, w, h).Intersection(clipRect), color, drawMode);
}

void Graphics::ClearRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    destination->ClearRect(Translated(x, y, w, h).Intersection(clipRect));
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (color.alpha == 0)
        return;
    Rect outer = Translated(x, y, w + 1, h + 1);
    if (outer.Intersection(clipRect) == outer) {
        destination->DrawRect({outer.x, outer.y, w, h}, color, drawMode);
        return;
    }
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

} // namespace Kiva
