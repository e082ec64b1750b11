// 3 x 3 float matrix, row-major, applied to column vectors (x, y, 1).
// Needs nothing; plain value type used by transformed image drawing.
#pragma once

namespace Kiva {

class Matrix3 {
public:
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void LoadIdentity();
    // this * other: other acts first, then this.
    Matrix3 operator*(const Matrix3& other) const;
    // Transforms the point (x, y, 1); the third component is dropped.
    void TransformPoint(float x, float y, float& outX, float& outY) const;
    // Transforms the vector (x, y, z) in place.
    void TransformVector(float& x, float& y, float& z) const;
    bool operator==(const Matrix3&) const = default;
};

} // namespace Kiva
