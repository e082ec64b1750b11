/*
 * Fills its whole area with one flat colour and draws the badge over it once one is set.
 */
#include "examples/example/Backdrop.h"

#include <utility>

#include "engine/graphics/Graphics.h"

void Backdrop::Draw(Kiva::Graphics& g)
{
    g.SetColor({28, 36, 64});
    g.FillRect(0, 0, width, height);
    if (badge)
        g.DrawImage(badge.Get(), 18, 58);
}

void Backdrop::SetBadge(Kiva::SharedImageRef image)
{
    badge = std::move(image);
    // So the new badge shows at the next draw.
    Invalidate();
}
