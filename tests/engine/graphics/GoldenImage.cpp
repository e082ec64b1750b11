/*
 * Loads the expected PAM file, writes into a stream the first reason the image fails to match it,
 * and turns an empty reason into success. Any mismatch, a missing file included, either rewrites
 * the expected file when the update variable is exactly "1" or saves the actual image beside it
 * and fails.
 */
#include "GoldenImage.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/graphics/PamFile.h"

namespace Kiva::Test {

::testing::AssertionResult MatchesGolden(const MemoryImage& image, const std::string& name)
{
    const std::string base = std::string(KIVA_TEST_DATA_DIR) + "/graphics/" + name;
    const char* update = std::getenv("KIVA_UPDATE_GOLDEN");
    MemoryImage expected;
    bool loaded = PamFile::Read(base + ".pam", expected);
    // Multiplied as size_t so that a large width times height cannot overflow int32_t.
    size_t count = size_t(image.width) * size_t(image.height);
    std::ostringstream why;
    if (!loaded) {
        why << "no expected image " << name << ".pam";
    } else if (expected.width != image.width || expected.height != image.height) {
        why << "size " << image.width << "x" << image.height << " expected " << expected.width << "x"
            << expected.height;
    } else {
        const uint32_t* a = image.GetBits();
        const uint32_t* e = expected.GetBits();
        for (size_t i = 0; i < count; ++i)
            if (a[i] != e[i]) {
                // Turns the linear index back into column and row: in a 64-wide image, index 130
                // is (2, 2).
                why << "first difference at (" << i % size_t(image.width) << ", " << i / size_t(image.width)
                    << "): 0x" << std::hex << a[i] << " expected 0x" << e[i];
                break;
            }
        if (why.str().empty())
            return ::testing::AssertionSuccess();
    }
    if (update != nullptr && std::string(update) == "1") {
        PamFile::Write(base + ".pam", image);
        return ::testing::AssertionSuccess() << "rewrote " << name;
    }
    PamFile::Write(base + ".actual.pam", image);
    return ::testing::AssertionFailure() << name << ": " << why.str() << " (actual written to " << name
                                         << ".actual.pam)";
}

} // namespace Kiva::Test
