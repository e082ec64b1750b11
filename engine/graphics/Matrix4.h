// 4 x 4 float matrix of the 3D device, applied to row vectors (x, y, z, 1)
// from the left: v' = v * M, so A * B applies A first.
// Needs nothing; plain value type.
#pragma once

namespace Kiva {

class Matrix4 {
public:
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    Matrix4 operator*(const Matrix4& other) const
    {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j] +
                            m[i][3] * other.m[3][j];
        return r;
    }
    bool operator==(const Matrix4&) const = default;
};

} // namespace Kiva
