/*
 * Turns a file's ShapeRecord into an EmitterShape whose fields suit sampling. Prepare reads the
 * coordinate slots each kind uses and normalises the extents, and Sample then draws a random point
 * from the shape with RandomFloat. Disc lengths are set with ScaleToLength, which uses an
 * approximate inverse square root.
 */
#include "game/scene/EmitterShape.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "game/scene/Random.h"

EmitterShape EmitterShape::Prepare(const ShapeRecord& record)
{
    const float* f = record.f;
    EmitterShape shape;
    shape.kind = record.kind;
    switch (record.kind) {
    case ShapeRecord::kPoint:
        shape.x = f[0], shape.y = f[1];
        break;
    case ShapeRecord::kLine:
        shape.x = f[0], shape.y = f[1];
        // A line keeps its start and the delta to its end, so a random factor r in 0..1 walks
        // along it: from (0,0) to (10,4), r 0.5 gives (5,2).
        shape.ax = f[2] - f[0], shape.ay = f[3] - f[1];
        break;
    case ShapeRecord::kRectangle:
        // The corners are sorted so that x, y is the lower corner and the extents are never
        // negative: corners (8,1) and (2,5) give x 2, y 1 and extents 6 and 4.
        shape.x = std::min(f[0], f[2]), shape.y = std::min(f[1], f[3]);
        shape.ax = std::max(f[0], f[2]) - shape.x, shape.ay = std::max(f[1], f[3]) - shape.y;
        break;
    case ShapeRecord::kParallelogram:
        shape.x = f[0], shape.y = f[1];
        shape.ax = f[4], shape.ay = f[5], shape.bx = f[6], shape.by = f[7];
        break;
    case ShapeRecord::kDisc:
        shape.x = f[0], shape.y = f[1];
        shape.radius1 = f[8], shape.radius2 = f[9];
        break;
    case ShapeRecord::kRing:
        shape.x = f[0], shape.y = f[1];
        shape.radius1 = std::min(f[8], f[9]), shape.radius2 = std::max(f[8], f[9]);
        shape.range2Low = std::min(f[6], f[7]), shape.range2High = std::max(f[6], f[7]);
        shape.angleLow = 0, shape.angleHigh = 6.28f;
        break;
    default:
        break;
    }
    return shape;
}

Kiva::PointF EmitterShape::Sample() const
{
    switch (kind) {
    case ShapeRecord::kPoint:
        return {x, y};
    case ShapeRecord::kLine: {
        const float r = RandomFloat(0, 1);
        return {x + r * ax, y + r * ay};
    }
    case ShapeRecord::kRectangle:
    case ShapeRecord::kParallelogram: {
        const float r = RandomFloat(0, 1);
        const float s = RandomFloat(0, 1);
        if (kind == ShapeRecord::kRectangle)
            return {x + r * ax, y + s * ay};
        return {x + r * ax + s * bx, y + r * ay + s * by};
    }
    case ShapeRecord::kDisc: {
        float vx = RandomFloat(0, 1) - 0.5f;
        float vy = RandomFloat(0, 1) - 0.5f;
        if (radius1 == radius2) {
            ScaleToLength(vx, vy, radius1);
        } else {
            ScaleToLength(vx, vy, 1);
            // The length lies between the two radii: radius1 10, radius2 4 and a draw of 0.5 give
            // 7.
            const float length = radius2 + (radius1 - radius2) * RandomFloat(0, 1);
            vx *= length, vy *= length;
        }
        return {x + vx * scaleX, y + vy * scaleY};
    }
    default:
        return {0, 0};
    }
}

float EmitterShape::InvSqrtApprox(float v)
{
    const uint32_t bits = (0xBE800000u - std::bit_cast<uint32_t>(v)) >> 1;
    const float y = std::bit_cast<float>(bits);
    return y * (1.47f - 0.47f * v * y * y);
}

void EmitterShape::ScaleToLength(float& vx, float& vy, float length)
{
    const float squared = vx * vx + vy * vy;
    // The zero check means InvSqrtApprox is never given zero.
    if (squared == 0)
        return;
    const float factor = length * InvSqrtApprox(squared);
    vx *= factor, vy *= factor;
}
