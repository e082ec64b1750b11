// The example's background: one colour over the whole window, with the
// loaded badge picture at the left of the counter once it is there.
// Opaque, so nothing below it is ever redrawn.
#pragma once

#include "engine/graphics/SharedImageRef.h"
#include "engine/widget/Widget.h"

class Backdrop : public Kiva::Widget {
public:
    void Draw(Kiva::Graphics& g) override;
    // Holds the picture until the backdrop goes; it must go before the
    // application's shared images.
    void SetBadge(Kiva::SharedImageRef image);

private:
    Kiva::SharedImageRef badge;
};
