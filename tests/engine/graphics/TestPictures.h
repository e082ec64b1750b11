// Test helper: small deterministic pictures used as sources and backgrounds
// by the drawing tests. Needs only MemoryImage; test code only.
#pragma once

#include "engine/graphics/MemoryImage.h"

namespace Kiva::Test {

// Opaque diagonal colour gradient.
MemoryImage Background(int32_t w, int32_t h);
// 16 x 16 sprite: a ring of opaque and partly transparent pixels around a
// transparent hole, with a different colour in each quadrant so orientation
// and mirroring show.
MemoryImage Sprite();
// size x size soft disc: alpha falls from the middle to 0 at the rim and
// stays 0 in the corners; colours vary across it so wrong texels show.
MemoryImage SoftDisc(int32_t size);

} // namespace Kiva::Test
