// Drawing context: a destination image plus translation, clipping, colour and
// draw mode, with a stack of saved states. Needs Image; never owns the image.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

// The copyable part of a drawing context.
class GraphicsState {
public:
    Image* destination = nullptr; // never owned
    float translateX = 0;
    float translateY = 0;
    Rect clipRect;
    Color color{0, 0, 0, 255};
    int32_t drawMode = 0; // 0 normal, 1 additive
    bool is3D = false;
};

class Graphics : public GraphicsState {
public:
    // A null image draws into an empty process-wide image (measuring only).
    explicit Graphics(Image* image = nullptr);
    // Copies the other's current state; the state stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;

    void PushState();
    void PopState();

    void SetColor(const Color& c) { color = c; }
    const Color& GetColor() const { return color; }
    void SetDrawMode(int32_t mode) { drawMode = mode; }
    int32_t GetDrawMode() const { return drawMode; }
    void Set3D(bool on) { is3D = on; }
    bool Get3D() const { return is3D; }

    void Translate(int32_t x, int32_t y);
    void ClearClipRect();
    // Only ever shrinks the clip rectangle.
    void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h);

    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void ClearRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h);

private:
    Rect Translated(int32_t x, int32_t y, int32_t w, int32_t h) const;

    std::vector<GraphicsState> stateStack;
};

} // namespace Kiva
