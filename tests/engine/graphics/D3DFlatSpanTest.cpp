#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/graphics/CpuFeatures.h"
#include "engine/graphics/D3DFlatSpan.h"

namespace Kiva {
namespace {

// The quad set-up's lanes against the plain arithmetic they stand for. Only
// where the processor has AVX2.
class D3DFlatSpanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CpuFeatures::HasAvx2())
            GTEST_SKIP() << "no AVX2";
    }
};

// A transform that halves x and quarters y (exact in doubles), keeps z and
// gives w 1, or w 1 + z with perspective.
struct Transform4 {
    double m[4][4] = {{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    explicit Transform4(bool perspective = false) { m[2][3] = perspective ? 1 : 0; }
};

TEST_F(D3DFlatSpanTest, QuadCornersTakeOnlyQuadsOfOneColourDepthAndSecondPosition)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const uint32_t tint = 0x80FF2040u;
    struct Case {
        const char* name;
        int vertex; // the vertex changed, -1 none, 4 all
        void (*change)(Vertex3D&);
        bool perspective;
        bool flat;
    };
    const Case cases[] = {
        {"as given", -1, nullptr, false, true},
        {"colour 0 is the tint", 2, [](Vertex3D& v) { v.color = 0; }, false, true},
        {"another colour", 1, [](Vertex3D& v) { v.color = 0x80FF2041u; }, false, false},
        {"another depth", 3, [](Vertex3D& v) { v.z = 0.5f; }, false, false},
        {"w 2 with perspective", 4, [](Vertex3D& v) { v.z = 1; }, true, false},
        {"depth 1 without", 4, [](Vertex3D& v) { v.z = 1; }, false, true},
        {"another second u", 2, [](Vertex3D& v) { v.tu2 = 0.25f; }, false, false},
        {"another second v", 3, [](Vertex3D& v) { v.tv2 = 0.25f; }, false, false},
        {"a NaN second v", 0, [](Vertex3D& v) { v.tv2 = nan; }, false, false},
        {"a NaN x", 1, [](Vertex3D& v) { v.x = nan; }, false, false},
        {"an infinite y", 3, [](Vertex3D& v) { v.y = -inf; }, false, false},
        {"a NaN depth everywhere", 4, [](Vertex3D& v) { v.z = nan; }, false, false},
    };
    for (const Case& c : cases) {
        // Vertices: x, -y, z, u, v, u2, v2, colour; the first given the tint's colour.
        Vertex3D v[4] = {{10, -20, 0, 0, 1, 0.5f, 0.5f, tint},
                         {10, -4, 0, 0, 0, 0.5f, 0.5f, tint},
                         {42, -20, 0, 1, 1, 0.5f, 0.5f, tint},
                         {42, -4, 0, 1, 0, 0.5f, 0.5f, tint}};
        for (int i = 0; i < 4; ++i)
            if (c.vertex == i || c.vertex == 4)
                c.change(v[i]);
        Transform4 t(c.perspective);
        double x[4], y[4], z = -1;
        uint32_t color = 0;
        const bool flat = D3DFlatSpan::QuadCorners(t.m, v, 2, 1, 50, 40, tint, x, y, z, color);
        EXPECT_EQ(flat, c.flat) << c.name;
        if (!flat || !c.flat)
            continue;
        EXPECT_EQ(color, tint) << c.name;
        EXPECT_EQ(z, double(v[0].z)) << c.name;
        for (int i = 0; i < 4; ++i) {
            // ((x + tx) - halfW) / 2 and ((y - ty) + halfH) / 4.
            EXPECT_EQ(x[i], (double(v[i].x) + 2 - 50) * 0.5) << c.name << " " << i;
            EXPECT_EQ(y[i], (double(v[i].y) - 1 + 40) * 0.25) << c.name << " " << i;
        }
    }
}

// Corners snap to 1/256 pixel, halves away from zero, and come out in order
// around the quad (strip vertices 0, 1, 3, 2): on ties, off the screen's top
// left (negative), far off it and at zero of either sign.
TEST_F(D3DFlatSpanTest, SnapQuadRoundsAsThePlainSetUp)
{
    const double halfW = 256, halfH = 128; // ties stay exact
    // Clip-space values whose pixel position in 1/256 pixels is k + 0.5 for
    // whole k, of both signs, and others around them.
    auto tieX = [&](double k) { return (k + 0.5) / 256 / halfW - 1; };
    auto tieY = [&](double k) { return 1 - (k + 0.5) / 256 / halfH; };
    const std::vector<std::array<double, 2>> corners = {
        {tieX(3), tieY(7)},          {tieX(-4), tieY(-9)},       {tieX(0), tieY(-1)},
        {tieX(-1), tieY(0)},         {-1.0, 1.0},                {-1.0, -1.0},
        {0.123456789, -0.987654321}, {1e20, -1e20},              {-7.75 / halfW, 3.5 / halfH},
        {tieX(1e6) + 1e-12, tieY(2e6) - 1e-12},
    };
    for (size_t first = 0; first + 4 <= corners.size(); ++first) {
        double x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = corners[first + size_t(i)][0];
            y[i] = corners[first + size_t(i)][1];
        }
        double px[4], py[4];
        D3DFlatSpan::SnapQuad(x, y, halfW, halfH, px, py);
        const int ring[4] = {0, 1, 3, 2};
        for (int i = 0; i < 4; ++i) {
            const int k = ring[i];
            EXPECT_EQ(px[i], std::round((x[k] + 1.0) * halfW * 256.0) / 256.0) << first << " " << i;
            EXPECT_EQ(py[i], std::round((1.0 - y[k]) * halfH * 256.0) / 256.0) << first << " " << i;
            EXPECT_EQ(std::signbit(px[i]), std::signbit(std::round((x[k] + 1.0) * halfW * 256.0)));
        }
    }
}

// Edges run from their upper end; horizontal ones are left out; clockwise,
// the side that runs up is the left one.
TEST_F(D3DFlatSpanTest, QuadEdgesAsThePolygonsEdges)
{
    // A quad with a horizontal top edge, clockwise on the screen (y down).
    const double px[4] = {10, 30, 40, 5}, py[4] = {2, 2, 22, 12};
    for (bool clockwise : {true, false}) {
        D3DFlatSpan::Edge edges[4];
        double top = 0, bottom = 0;
        const int32_t count = D3DFlatSpan::QuadEdges(px, py, clockwise, edges, top, bottom);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(top, 2);
        EXPECT_EQ(bottom, 22);
        struct Expected {
            double x, y, slope, yEnd;
            bool down; // runs down in the ring's order
        };
        const Expected expected[3] = {{30, 2, 10.0 / 20, 22, true}, {5, 12, 35.0 / 10, 22, false},
                                      {10, 2, -5.0 / 10, 12, false}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(edges[i].x, expected[i].x) << i;
            EXPECT_EQ(edges[i].y, expected[i].y) << i;
            EXPECT_EQ(edges[i].slope, expected[i].slope) << i;
            EXPECT_EQ(edges[i].yEnd, expected[i].yEnd) << i;
            EXPECT_EQ(edges[i].left, expected[i].down != clockwise) << i;
        }
    }
}

} // namespace
} // namespace Kiva
