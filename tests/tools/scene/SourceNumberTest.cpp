// Numbers of scene sources: floats read back to the same bits, integers in range.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "tools/scene/SourceNumber.h"

namespace Kiva {
namespace {

// The round trip compares bit patterns rather than float values, because == would treat 0.0f and
// -0.0f as equal and a NaN as unequal to itself. Comparing bits makes the sign of zero and a NaN's
// payload part of the check.
TEST(SourceNumberTest, FloatsReadBackToTheSameBits)
{
    const float values[] = {0.0f, -0.0f, 1.0f, 0.1f, -123.456f, 1e-45f /* smallest subnormal */, 1.17549435e-38f,
                            std::numeric_limits<float>::max(), INFINITY, -INFINITY, std::nanf(""),
                            std::bit_cast<float>(0xFFC01234u) /* NaN with payload and sign */};
    for (float value : values) {
        const std::string text = SourceNumber::FormatFloat(value);
        float back = 0;
        // ASSERT ends the test at the first text that does not parse, so no comparison is made on
        // an unset value.
        ASSERT_TRUE(SourceNumber::ParseFloat(text, back)) << text;
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;
    }
    // Whole values are written without a trailing ".0" or an exponent. 0.1f comes out as "0.1",
    // not the longer digits of the value actually stored.
    EXPECT_EQ(SourceNumber::FormatFloat(640.0f), "640");
    EXPECT_EQ(SourceNumber::FormatFloat(0.1f), "0.1");
}

TEST(SourceNumberTest, RejectsTextThatIsNotWhollyANumber)
{
    float value = 0;
    // Blanks at either end, a bare "0x" and a bad hex digit all fail, so the parse must consume
    // the whole text.
    for (const char* text : {"", "1x", " 1", "1 ", "abc", "0x", "0x1g"})
        EXPECT_FALSE(SourceNumber::ParseFloat(text, value)) << text;
    int64_t integer = 0;
    // The range is checked after the parse: "2147483648" is INT32_MAX + 1 and "-2147483649" is
    // INT32_MIN - 1, each one past the bounds given.
    for (const char* text : {"", "1.5", "-", "0x", "12a", "2147483648", "-2147483649"})
        EXPECT_FALSE(SourceNumber::ParseInteger(text, INT32_MIN, INT32_MAX, integer)) << text;
    // Both bounds are inclusive, so INT32_MIN itself is accepted.
    ASSERT_TRUE(SourceNumber::ParseInteger("-2147483648", INT32_MIN, INT32_MAX, integer));
    EXPECT_EQ(integer, INT32_MIN);
    // Integers may be written in hex. The int64_t result holds 0xFFFFFFFF, which an int32_t could
    // not.
    ASSERT_TRUE(SourceNumber::ParseInteger("0xFFFFFFFF", 0, UINT32_MAX, integer));
    EXPECT_EQ(integer, 0xFFFFFFFFll);
}

} // namespace
} // namespace Kiva
