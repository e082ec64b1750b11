// 3 x 3 float matrix, row-major, applied to column vectors (x, y, 1).
// Needs nothing; plain value type used by transformed image drawing.
#pragma once

namespace Kiva {

class Matrix3 {
public:
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void LoadIdentity();
    // this * other: other acts first, then this. Inline, as every turned or
    // scaled image (each particle) composes and applies a few.
    Matrix3 operator*(const Matrix3& other) const
    {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        return r;
    }
    // Transforms the point (x, y, 1); the third component is dropped.
    void TransformPoint(float x, float y, float& outX, float& outY) const
    {
        outX = m[0][0] * x + m[0][1] * y + m[0][2];
        outY = m[1][0] * x + m[1][1] * y + m[1][2];
    }
    // Transforms the vector (x, y, z) in place.
    void TransformVector(float& x, float& y, float& z) const;
    bool operator==(const Matrix3&) const = default;
};

} // namespace Kiva
