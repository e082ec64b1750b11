/*
 * Keeps a transform as simple parameters while it can and builds the matrix from them lazily. Once
 * an operation cannot be folded in, MakeComplex bakes the matrix, and every later Scale or
 * RotateRad multiplies onto it.
 */
#include "engine/graphics/Transform.h"

#include <cmath>

namespace Kiva {

namespace {

Matrix3 TranslationMatrix(float x, float y)
{
    Matrix3 m;
    m.m[0][2] = x;
    m.m[1][2] = y;
    return m;
}

Matrix3 ScaleMatrix(float sx, float sy)
{
    Matrix3 m;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    return m;
}

Matrix3 RotationMatrix(float a)
{
    Matrix3 m;
    float c = std::cos(a), s = std::sin(a);
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

} // namespace

const Matrix3& Transform::GetMatrix()
{
    if (needsMatrix) {
        needsMatrix = false;
        // The order is translate1, then scale or rotation, then translate2, with each later step
        // multiplied on the left. Scale and RotateRad never leave both hasScale and hasRotation
        // set in simple form.
        matrix = TranslationMatrix(translate1X, translate1Y);
        if (hasScale)
            matrix = ScaleMatrix(scaleX, scaleY) * matrix;
        else if (hasRotation)
            matrix = RotationMatrix(rotation) * matrix;
        if (translate2X != 0 || translate2Y != 0)
            matrix = TranslationMatrix(translate2X, translate2Y) * matrix;
    }
    return matrix;
}

void Transform::MakeComplex()
{
    if (complex)
        return;
    // Bakes any pending simple state; needsMatrix then stays false, so the simple fields no longer
    // count until Reset.
    GetMatrix();
    complex = true;
}

void Transform::Apply(const Matrix3& op)
{
    MakeComplex();
    matrix = op * matrix;
}

void Transform::Scale(float sx, float sy)
{
    bool simple = !complex && !hasRotation && translate1X == 0 && translate1Y == 0 && sy >= 0 &&
                  (sx >= 0 || sx * scaleX == -1);
    if (!simple) {
        Apply(ScaleMatrix(sx, sy));
        return;
    }
    scaleX *= sx;
    scaleY *= sy;
    hasScale = true;
    needsMatrix = true;
}

void Transform::RotateRad(float angle)
{
    if (complex || hasScale) {
        Apply(RotationMatrix(angle));
        return;
    }
    rotation += angle;
    hasRotation = true;
    needsMatrix = true;
}

} // namespace Kiva
