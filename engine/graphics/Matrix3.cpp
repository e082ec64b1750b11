#include "engine/graphics/Matrix3.h"

namespace Kiva {

void Matrix3::LoadIdentity() { *this = Matrix3(); }

Matrix3 Matrix3::operator*(const Matrix3& o) const
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

void Matrix3::TransformPoint(float x, float y, float& outX, float& outY) const
{
    outX = m[0][0] * x + m[0][1] * y + m[0][2];
    outY = m[1][0] * x + m[1][1] * y + m[1][2];
}

void Matrix3::TransformVector(float& x, float& y, float& z) const
{
    float nx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    float ny = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    float nz = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    x = nx;
    y = ny;
    z = nz;
}

} // namespace Kiva
