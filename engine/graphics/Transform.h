// 2D transform that stays a simple translation, scale or rotation while it
// can and becomes a full matrix otherwise. Needs Matrix3; plain value type.
#pragma once

#include "engine/graphics/Matrix3.h"

namespace Kiva {

class Transform {
public:
    Matrix3 matrix;
    bool needsMatrix = true;
    bool complex = false;
    bool hasRotation = false;
    bool hasScale = false;
    float translate1X = 0, translate1Y = 0; // before scale / rotation
    float translate2X = 0, translate2Y = 0; // after scale / rotation
    float scaleX = 1, scaleY = 1;
    float rotation = 0; // radians

    void Reset() { *this = Transform(); }
    void Scale(float sx, float sy);
    void RotateRad(float angle);
    // Computes the matrix if needed.
    const Matrix3& GetMatrix();

private:
    void MakeComplex();
    void Apply(const Matrix3& op);
};

} // namespace Kiva
