/*
 * Matrix3 members that are too large to define inline in the header.
 */
#include "engine/graphics/Matrix3.h"

namespace Kiva {

void Matrix3::LoadIdentity() { *this = Matrix3(); }

void Matrix3::TransformVector(float& x, float& y, float& z) const
{
    // Temporaries hold the results so that every row reads the original x, y and z.
    float nx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    float ny = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    float nz = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    x = nx;
    y = ny;
    z = nz;
}

} // namespace Kiva
