// A panel that draws one picture in each way the drawing context offers:
// plain, additive, tinted, rotated, stretched, mirrored, clipped, and as a
// textured quad in perspective. Its pictures are made in code.
#pragma once

#include "engine/graphics/MemoryImage.h"
#include "engine/widget/Widget.h"

class GraphicsShowcase : public Kiva::Widget {
public:
    GraphicsShowcase();

    void Draw(Kiva::Graphics& g) override;

private:
    Kiva::MemoryImage sprite;  // a ring with soft, see-through edges
    Kiva::MemoryImage texture; // an opaque checkered gradient
};
