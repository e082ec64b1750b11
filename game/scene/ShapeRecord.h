// Shape of an emitter definition as stored in an effect file: a kind and ten
// floats whose meaning depends on the kind. Plain 44-byte record; needs nothing.
#pragma once

#include <cstdint>

struct ShapeRecord {
    enum Kind : int32_t { kPoint = 0, kLine = 1, kRectangle = 2, kParallelogram = 3, kDisc = 4, kRing = 5 };

    int32_t kind = kPoint;
    float f[10] = {}; // f1 .. f10
};

static_assert(sizeof(ShapeRecord) == 44);
