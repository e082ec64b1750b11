// Test helper: compares an image pixel for pixel with a checked-in expected
// file (a PAM file: netpbm header, then RGBA bytes). On a mismatch the actual
// image is written next to the expected one as NAME.actual.pam. With
// KIVA_UPDATE_GOLDEN=1 in the environment missing or differing files are
// (re)written instead. Needs only MemoryImage; test code only.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/MemoryImage.h"

namespace Kiva::Test {

bool ReadPam(const std::string& path, MemoryImage& image);
// Compares against tests/data/graphics/NAME.pam.
::testing::AssertionResult MatchesGolden(const MemoryImage& image, const std::string& name);

} // namespace Kiva::Test
