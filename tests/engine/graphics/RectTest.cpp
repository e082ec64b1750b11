/*
 * Checks the rules of Rect::Intersection through a table. Overlap gives the shared area.
 * Rectangles that lie apart, or an input with negative size, give an all-zero rectangle.
 * Rectangles that only touch keep a zero width at the shared edge. Intersects counts touching
 * edges as no overlap. Color keeps alpha in the top byte of a packed value.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"

namespace Kiva {
namespace {

TEST(RectTest, IntersectionRules)
{
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {0, 0, 0, 0}},  // apart: negative width -> empty
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}}, // touching: zero width stays
        {{0, 0, 10, 10}, {2, 3, -4, 5}, {0, 0, 0, 0}},  // negative input
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
}

TEST(RectTest, TouchingEdgesDoNotOverlap)
{
    // The second rectangle starts at x = 10, where the first one ends (0 + 10), so the two share
    // only an edge.
    EXPECT_FALSE((Rect{0, 0, 10, 10}).Intersects({10, 0, 5, 5}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}).Intersects({9, 9, 5, 5}));
}

TEST(ColorTest, PackedZeroAlphaMeansOpaque)
{
    EXPECT_EQ(Color::FromPacked(0x123456), Color(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(Color::FromPacked(0x80123456).alpha, 0x80);
    EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203u);
}

} // namespace
} // namespace Kiva
