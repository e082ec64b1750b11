// A shape prepared for sampling when an emitter starts: a point, line,
// rectangle, parallelogram or disc. Needs ShapeRecord and the game's random
// generator; plain value type.
#pragma once

#include "engine/graphics/PointF.h"
#include "game/scene/ShapeRecord.h"

class EmitterShape {
public:
    int32_t kind = ShapeRecord::kPoint;
    float x = 0; // first point, line start, lower corner, origin or centre
    float y = 0;
    float ax = 0, ay = 0; // line delta, rectangle extent or first edge
    float bx = 0, by = 0; // second edge
    float radius1 = 0, radius2 = 0;       // disc radii; ring radius range (sorted)
    float range2Low = 0, range2High = 0;  // second ring range (sorted)
    float angleLow = 0, angleHigh = 0;    // ring angles
    float scaleX = 1, scaleY = 1;         // disc axis scales

    static EmitterShape Prepare(const ShapeRecord& record);
    // Draws the random values the kind needs; unknown kinds and rings give (0, 0).
    Kiva::PointF Sample() const;

    // Approximate 1 / sqrt(v) (one refinement step from a bit-level guess).
    static float InvSqrtApprox(float v);
    // (vx, vy) scaled to length; the zero vector stays zero.
    static void ScaleToLength(float& vx, float& vy, float length);
};
