#include "engine/graphics/AlphaHull.h"

#include <algorithm>
#include <climits>

namespace Kiva {

namespace {

// Keeps the part of the polygon where a * x + b * y <= c.
int32_t ClipHalfPlane(double (*corners)[2], int32_t count, double a, double b, double c)
{
    double out[AlphaHull::MaxCorners][2];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % count];
        const double fp = c - (a * p[0] + b * p[1]), fq = c - (a * q[0] + b * q[1]);
        if (fp >= 0) {
            out[n][0] = p[0];
            out[n++][1] = p[1];
        }
        if ((fp >= 0) != (fq >= 0)) {
            const double t = fp / (fp - fq);
            out[n][0] = p[0] + (q[0] - p[0]) * t;
            out[n++][1] = p[1] + (q[1] - p[1]) * t;
        }
    }
    // A convex polygon cut by a line gains at most one corner: the
    // rectangle's four and one per cut fit.
    std::copy(&out[0][0], &out[0][0] + 2 * n, &corners[0][0]);
    return n;
}

} // namespace

AlphaHull AlphaHull::Of(const uint32_t* pixels, int32_t width, int32_t height, double margin)
{
    // Bounds of the pixel squares with alpha along x, y, x + y and x - y.
    int32_t xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
    int32_t sumMin = INT32_MAX, sumMax = INT32_MIN, diffMin = INT32_MAX, diffMax = INT32_MIN;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if ((pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) == 0)
                continue;
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x + 1);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y + 1);
            sumMin = std::min(sumMin, x + y);
            sumMax = std::max(sumMax, x + y + 2);
            diffMin = std::min(diffMin, x - y - 1);
            diffMax = std::max(diffMax, x - y + 1);
        }
    AlphaHull hull;
    if (xMin == INT32_MAX)
        return hull;
    hull.empty = false;
    const double left = std::max(0.0, xMin - margin), right = std::min(double(width), xMax + margin);
    const double top = std::max(0.0, yMin - margin), bottom = std::min(double(height), yMax + margin);
    double(*c)[2] = hull.corners;
    c[0][0] = left, c[0][1] = top;
    c[1][0] = right, c[1][1] = top;
    c[2][0] = right, c[2][1] = bottom;
    c[3][0] = left, c[3][1] = bottom;
    int32_t n = 4;
    // Along a diagonal a margin of m texels is m * sqrt(2) in x + y: 2 m is more.
    const double diagonal = 2 * margin;
    n = ClipHalfPlane(c, n, -1, -1, -(sumMin - diagonal));
    n = ClipHalfPlane(c, n, 1, 1, sumMax + diagonal);
    n = ClipHalfPlane(c, n, -1, 1, -(diffMin - diagonal));
    n = ClipHalfPlane(c, n, 1, -1, diffMax + diagonal);
    // Cuts that only touch a corner leave it twice.
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = c[i];
        if (kept > 0 && p[0] == c[kept - 1][0] && p[1] == c[kept - 1][1])
            continue;
        c[kept][0] = p[0];
        c[kept++][1] = p[1];
    }
    if (kept > 1 && c[kept - 1][0] == c[0][0] && c[kept - 1][1] == c[0][1])
        --kept;
    hull.count = kept;
    for (int32_t i = 0; i < kept; ++i) {
        const double* p = c[i];
        const double* q = c[(i + 1) % kept];
        const bool border = (p[0] == q[0] && (p[0] == 0 || p[0] == width)) ||
                            (p[1] == q[1] && (p[1] == 0 || p[1] == height));
        if (border)
            continue;
        // Clockwise with y down, the inside lies to the right of p -> q.
        double* cut = hull.cuts[hull.cutCount++];
        cut[0] = q[1] - p[1];
        cut[1] = p[0] - q[0];
        cut[2] = cut[0] * p[0] + cut[1] * p[1];
    }
    hull.full = kept == 4 && left == 0 && top == 0 && right == width && bottom == height;
    return hull;
}

} // namespace Kiva
