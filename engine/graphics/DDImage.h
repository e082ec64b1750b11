// Image known to the display: the screen's draw buffer or any picture the
// display may draw through its 3D device. Needs MemoryImage and the display;
// it draws in software on its own pixels, and its 3D operations and matrix
// blits through the software 3D device when it is the screen in 3D mode.
#pragma once

#include <cstdint>

#include "engine/graphics/MemoryImage.h"

namespace Kiva {

class DDInterface;

class DDImage : public MemoryImage {
public:
    // Registers with the display (which may be null); not owned.
    explicit DDImage(DDInterface* display);
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    DDInterface* GetDisplay() const { return display; }
    // Called by the display when it is torn down before the image.
    void DetachDisplay() { display = nullptr; }

    bool Is3D() const override;
    // On the screen in 3D mode the quad goes through the 3D device, which
    // honours the draw mode (additive particles); elsewhere as MemoryImage.
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect, const Color& color,
                   int32_t drawMode, const Rect& srcRect, bool blend) override;
    void DrawTriangleStrip3D(Image* image, Image* image2, const Vertex3D* vertices, int32_t triangleCount,
                             const Rect& clipRect, const Color& color, int32_t drawMode, float tx, float ty,
                             bool blend, bool repeat) override;
    void Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view) override;
    void End3D() override;
    void FillRect3D(const Rect& rect, const Color& color, int32_t drawMode) override;

private:
    DDInterface* display;
};

} // namespace Kiva
