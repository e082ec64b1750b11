/*
 * Builds two pictures in code in the constructor, a ring with soft edges split into four coloured
 * quadrants and an opaque checkerboard, then draws the ring side by side in each way the drawing
 * context offers, ending with the checkerboard on a perspective quad. Draw sets each mode, tint or
 * clip only for its own picture and sets it back before the next.
 */
#include "examples/example/GraphicsShowcase.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/PointF.h"

namespace {

// Packs four 0 to 255 channels into one value, alpha in the top byte; (255, 1, 2, 3) gives
// 0xFF010203.
uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

} // namespace

GraphicsShowcase::GraphicsShowcase()
{
    const int size = 64;
    sprite.Create(size, size);
    uint32_t* bits = sprite.GetBits();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Offset of the pixel's centre from the image centre: at x = 0, dx = 0 - 32 + 0.5 =
            // -31.5.
            double dx = x - size / 2 + 0.5;
            double dy = y - size / 2 + 0.5;
            double r = std::sqrt(dx * dx + dy * dy);
            // Opacity peaks on the circle of radius 20 and falls linearly to zero 10 pixels either
            // side: r = 25 gives 1 - 5 / 10 = 0.5, alpha 127.
            double ring = 1.0 - std::min(1.0, std::fabs(r - 20.0) / 10.0);
            int alpha = int(255.0 * ring);
            // Each quadrant its own colour, so turning and mirroring show.
            int red = x < size / 2 ? 255 : 60;
            int green = y < size / 2 ? 220 : 90;
            // Blue is 255 - red / 2: 128 in the left half, 225 in the right.
            bits[y * size + x] = Argb(alpha, red, green, 255 - red / 2);
        }
    }
    sprite.BitsChanged();

    texture.Create(64, 64);
    bits = texture.GetBits();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Cells of 8 pixels alternate; dark cells get red rising along x, light cells green
            // falling and blue rising down y.
            bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            bits[y * 64 + x] = Argb(255, dark ? 40 + x * 2 : 200, dark ? 60 : 180 - y, dark ? 120 : 90 + y * 2);
        }
    texture.BitsChanged();
}

void GraphicsShowcase::Draw(Kiva::Graphics& g)
{
    g.SetColor({16, 20, 36});
    g.FillRect(0, 0, width, height);
    // Source rectangle covering the whole sprite, used by the stretched and mirrored draws.
    const Kiva::Rect whole{0, 0, sprite.width, sprite.height};
    int x = 12;
    const int y = 20;
    const int step = 90;

    g.DrawImage(&sprite, x, y); // plain alpha blending
    x += step;

    g.SetDrawMode(1); // additive, twice over the same place
    g.DrawImage(&sprite, x, y);
    g.DrawImage(&sprite, x + 6, y + 6);
    g.SetDrawMode(0);
    x += step;

    g.SetColorizeImages(true); // tinted
    g.SetColor({255, 120, 40, 200});
    g.DrawImage(&sprite, x, y);
    g.SetColorizeImages(false);
    x += step;

    g.DrawImageRotated(&sprite, x, y, 0.6, 32, 32); // turned about its centre
    x += step;

    // The 64 by 64 sprite is scaled into an 80 by 90 area starting 10 pixels higher.
    g.DrawImage(&sprite, {x, y - 10, 80, 90}, whole); // stretched
    x += step;

    g.DrawImageMirror(&sprite, x, y, whole);
    x += step;

    g.PushState(); // clipped to the sprite's left half
    g.ClipRect(x, y, 32, 64);
    g.DrawImage(&sprite, x, y);
    g.PopState();
    x += step - 30;

    // A textured quad leaning back in perspective: its first cell (cells
    // count from 1), untinted.
    const Kiva::PointF quad[4] = {{float(x) + 20, float(y)}, {float(x) + 100, float(y)},
                                  {float(x) + 120, float(y) + 70}, {float(x), float(y) + 70}};
    // Replaces the orange set for the tinted draw.
    g.SetColor({255, 255, 255});
    g.DrawQuad3DCel(&texture, quad, 1, 1);
}
