// Shapes prepared from records and sampled with the game's random generator.
#include <gtest/gtest.h>

#include <cmath>

#include "game/scene/EmitterShape.h"
#include "game/scene/Random.h"

namespace {

// Builds a record of the given kind with its first values filled in order; the rest stay as a new
// ShapeRecord has them.
ShapeRecord Record(int32_t kind, std::initializer_list<float> values)
{
    ShapeRecord record;
    record.kind = kind;
    int i = 0;
    for (float v : values)
        record.f[i++] = v;
    return record;
}

TEST(EmitterShapeTest, SamplesStayInsideTheirShape)
{
    struct Case {
        const char* name;
        ShapeRecord record;
        float minX, maxX, minY, maxY;
    };
    // Each case gives the box every sample must lie in. Swapped rectangle corners give the same
    // box. The parallelogram's bounds are its origin (1, 1) plus any share of (4, 0) and (2, 3),
    // so x runs from 1 to 7 and y from 1 to 4. The radius-2 disc around (5, 5) gets 0.1 slack. A
    // ring and an unknown kind give only (0, 0).
    const Case cases[] = {
        {"point", Record(ShapeRecord::kPoint, {3, -4}), 3, 3, -4, -4},
        {"line", Record(ShapeRecord::kLine, {0, 0, 10, 5}), 0, 10, 0, 5},
        {"rectangle, corners swapped", Record(ShapeRecord::kRectangle, {10, 8, 2, 4}), 2, 10, 4, 8},
        {"parallelogram", Record(ShapeRecord::kParallelogram, {1, 1, 0, 0, 4, 0, 2, 3}), 1, 7, 1, 4},
        {"disc", Record(ShapeRecord::kDisc, {5, 5, 0, 0, 0, 0, 0, 0, 2, 2}), 2.9f, 7.1f, 2.9f, 7.1f},
        {"ring gives the origin", Record(ShapeRecord::kRing, {5, 5, 0, 0, 0, 0, 1, 2, 3, 4}), 0, 0, 0, 0},
        {"unknown kind", Record(9, {5, 5}), 0, 0, 0, 0},
    };
    // A fixed seed makes the 200 samples per case the same on every run.
    SetRandomSeed(321);
    for (const Case& c : cases) {
        const EmitterShape shape = EmitterShape::Prepare(c.record);
        for (int i = 0; i < 200; ++i) {
            const Kiva::PointF p = shape.Sample();
            EXPECT_GE(p.x, c.minX) << c.name;
            EXPECT_LE(p.x, c.maxX) << c.name;
            EXPECT_GE(p.y, c.minY) << c.name;
            EXPECT_LE(p.y, c.maxY) << c.name;
        }
    }
}

TEST(EmitterShapeTest, DiscWithEqualRadiiSamplesItsCircle)
{
    // With both radii 10 around (0, 0), every sample should lie on the circle of radius 10.
    const EmitterShape shape = EmitterShape::Prepare(Record(ShapeRecord::kDisc, {0, 0, 0, 0, 0, 0, 0, 0, 10, 10}));
    SetRandomSeed(5);
    for (int i = 0; i < 100; ++i) {
        const Kiva::PointF p = shape.Sample();
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        if (length != 0) { // the rare zero vector stays at the centre
            // The 0.1 slack is 1%, the same tolerance the approximate inverse square root is held
            // to below.
            EXPECT_NEAR(length, 10.0f, 0.1f);
        }
    }
}

TEST(EmitterShapeTest, ApproximateInverseSquareRoot)
{
    // The approximation must stay within 1% of the true inverse square root for values from 0.01
    // to 12345.
    for (float v : {0.01f, 0.25f, 1.0f, 2.0f, 100.0f, 12345.0f})
        EXPECT_NEAR(EmitterShape::InvSqrtApprox(v) * std::sqrt(v), 1.0f, 0.01f) << v;
    float x = 3, y = 4;
    // (3, 4) has length 5, so scaling it to 10 doubles it to about (6, 8), within 1%.
    EmitterShape::ScaleToLength(x, y, 10);
    EXPECT_NEAR(x, 6.0f, 0.06f);
    EXPECT_NEAR(y, 8.0f, 0.08f);
    float zx = 0, zy = 0;
    // A zero vector has no direction, so it stays exactly zero.
    EmitterShape::ScaleToLength(zx, zy, 10);
    EXPECT_EQ(zx, 0.0f);
    EXPECT_EQ(zy, 0.0f);
}

} // namespace
