/*
 * Tests AlphaHull::Of, which turns a picture's alpha bytes into a convex polygon of corners plus a
 * set of half-plane cuts. The first test runs a table of pictures through Of with a margin of
 * 0.25. For each, it checks the flags and counts, that each corner lies in the picture and turns
 * clockwise, and that every pixel with alpha, grown by the margin, is inside the polygon and every
 * cut. The second test pins the exact corners for a single pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "engine/graphics/AlphaHull.h"

namespace Kiva {
namespace {

// One table row: picture size, alpha per pixel, and the expected flags and counts of corners and
// cuts.
struct HullCase {
    std::string name;
    int32_t width, height;
    std::function<uint32_t(int32_t x, int32_t y)> alpha;
    bool empty, full;
    int32_t count, cutCount;
};

// Which side of the edge p -> q the point lies on: >= 0 inside a polygon
// turning clockwise on the screen (y down).
double Side(const double* p, const double* q, double x, double y)
{
    // Cross product of (q - p) and (point - p). For p = (0,0), q = (1,0) and the point (0,1): 1 *
    // 1 - 0 * 0 = 1, so a point below an edge running right counts as inside.
    return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
}

TEST(AlphaHullTest, OctagonHoldsEveryPixelWithAlphaAndCutsTheRest)
{
    const MemoryImage disc = Kiva::Test::SoftDisc(16);
    const std::vector<HullCase> cases{
        {"opaque", 4, 3, [](int32_t, int32_t) { return 255u; }, false, true, 4, 0},
        {"transparent", 4, 3, [](int32_t, int32_t) { return 0u; }, true, false, 0, 0},
        {"one pixel", 5, 4, [](int32_t x, int32_t y) { return x == 2 && y == 1 ? 9u : 0u; }, false, false, 4, 4},
        {"corner pixel", 8, 8, [](int32_t x, int32_t y) { return x == 7 && y == 7 ? 1u : 0u; }, false, false, 4, 2},
        {"diagonal", 6, 6, [](int32_t x, int32_t y) { return x == y ? 200u : 0u; }, false, false, 6, 2},
        {"soft disc", 16, 16, [&](int32_t x, int32_t y) { return disc.bits[size_t(y * 16 + x)] >> 24; }, false, false,
         8, 4},
    };
    const double margin = 0.25;
    for (const HullCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(size_t(c.width) * size_t(c.height));
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                pixels[size_t(y * c.width + x)] = (c.alpha(x, y) << 24) | 0x123456u;
        const AlphaHull hull = AlphaHull::Of(pixels.data(), c.width, c.height, margin);
        EXPECT_EQ(hull.empty, c.empty);
        EXPECT_EQ(hull.full, c.full);
        ASSERT_EQ(hull.count, c.count);
        ASSERT_EQ(hull.cutCount, c.cutCount);
        for (int32_t i = 0; i < hull.count; ++i) {
            const double* p = hull.corners[i];
            const double* q = hull.corners[(i + 1) % hull.count];
            const double* r = hull.corners[(i + 2) % hull.count];
            EXPECT_TRUE(p[0] >= 0 && p[0] <= c.width && p[1] >= 0 && p[1] <= c.height) << "corner " << i;
            // The turn must be strictly positive, so repeated or collinear corners fail this
            // check.
            EXPECT_GT(Side(p, q, r[0], r[1]), 0) << "corner " << i << " does not turn clockwise";
        }
        // Every pixel square with alpha, grown by the margin, lies in the
        // octagon (where inside the picture) and on the inside of every cut
        // (also past the picture's border).
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                if (c.alpha(x, y) == 0)
                    continue;
                for (double px : {x - margin, x + 1 + margin})
                    for (double py : {y - margin, y + 1 + margin}) {
                        // Corners are clamped into the picture only for the polygon test, since
                        // the polygon stays inside the picture; the cuts below take the unclamped
                        // px, py.
                        const double cx = std::clamp(px, 0.0, double(c.width));
                        const double cy = std::clamp(py, 0.0, double(c.height));
                        for (int32_t i = 0; i < hull.count; ++i)
                            EXPECT_GE(Side(hull.corners[i], hull.corners[(i + 1) % hull.count], cx, cy), -1e-12)
                                << "pixel " << x << "," << y << " edge " << i;
                        for (int32_t i = 0; i < hull.cutCount; ++i) {
                            const double* cut = hull.cuts[i];
                            // A cut {a, b, c} keeps points with a * x + b * y <= c; 1e-12 absorbs
                            // rounding.
                            EXPECT_LE(cut[0] * px + cut[1] * py, cut[2] + 1e-12)
                                << "pixel " << x << "," << y << " cut " << i;
                        }
                    }
            }
    }
}

// The octagon is tight: one pixel gives its square grown by the margin.
TEST(AlphaHullTest, OnePixelGivesItsSquareGrownByTheMargin)
{
    std::vector<uint32_t> pixels(20, 0x00FFFFFFu);
    // Index 1 * 5 + 2 is pixel (2,1), the only one with nonzero alpha.
    pixels[1 * 5 + 2] = 0x01000000u;
    const AlphaHull hull = AlphaHull::Of(pixels.data(), 5, 4, 0.25);
    ASSERT_EQ(hull.count, 4);
    // Pixel (2,1) spans x 2..3 and y 1..2; grown by 0.25 that is 1.75..3.25 by 0.75..2.25, listed
    // clockwise from the top left.
    const double expected[4][2] = {{1.75, 0.75}, {3.25, 0.75}, {3.25, 2.25}, {1.75, 2.25}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(hull.corners[i][0], expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(hull.corners[i][1], expected[i][1]) << i;
    }
}

} // namespace
} // namespace Kiva
