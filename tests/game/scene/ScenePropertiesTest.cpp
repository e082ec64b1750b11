/*
 * Checks the readers that turn property text into integers, floats, colours, flags and blend
 * modes, along with the helpers that convert floats to pixels and clamp drawing colours. Each
 * reader runs against a table of inputs that includes empty, malformed and out-of-range text. A
 * change in how these values are parsed shows up here before it shows up as a misplaced or
 * miscoloured object.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/scene/SceneProperties.h"

namespace {

TEST(ScenePropertiesTest, IntReadsLikeAtoi)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Parsing stops at the first non-digit after optional whitespace and one sign, and hex is not
    // recognised. Large values wrap modulo 2^32 instead of failing: "4294967297" is 2^32 + 1 and
    // reads as 1.
    const Case cases[] = {
        {"42", 42},        {"  -17", -17},   {"\t\n+8", 8},     {"12abc", 12}, {"abc", 0},
        {"", 0},           {"-", 0},         {"- 5", 0},        {"0x1F", 0},   {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"4294967297", 1}, {"99999999999999999999", 0x630FFFFF}, // wraps, never overflows
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneProperties::Int(c.text), c.value) << '"' << c.text << '"';
}

TEST(ScenePropertiesTest, FloatReadsLikeAtof)
{
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {{"1.5", 1.5f}, {" -2e1", -20.0f}, {"3.75xyz", 3.75f}, {"x1", 0.0f}, {"", 0.0f},
                          {".5", 0.5f},  {"7", 7.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SceneProperties::Float(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(SceneProperties::Float("1e300"))); // out of float range, no undefined cast
}

TEST(ScenePropertiesTest, ColourIsPackedBlueGreenRed)
{
    struct Case {
        const char* text;
        int32_t red, green, blue;
    };
    // The text is read as an integer; red is its low byte, green the next and blue the third, so
    // "1193046" (0x123456) gives red 0x56. Non-numeric text reads as 0, and "-1" has every low
    // byte set, giving white.
    const Case cases[] = {{"16777215", 255, 255, 255}, {"0", 0, 0, 0},         {"white", 0, 0, 0},
                          {"255", 255, 0, 0},           {"65280", 0, 255, 0},   {"16711680", 0, 0, 255},
                          {"1193046", 0x56, 0x34, 0x12}, {"-1", 255, 255, 255}};
    for (const Case& c : cases) {
        // Starting each channel at 7 shows that every channel is written, even when the result is
        // zero.
        int32_t r = 7, g = 7, b = 7;
        SceneProperties::Colour(c.text, r, g, b);
        EXPECT_EQ(r, c.red) << c.text;
        EXPECT_EQ(g, c.green) << c.text;
        EXPECT_EQ(b, c.blue) << c.text;
    }
}

TEST(ScenePropertiesTest, FlagAndMode)
{
    // Only the exact text "0" is false. The comparison is on the string, so "00" and " 0" count as
    // on, and so does an empty value.
    EXPECT_FALSE(SceneProperties::Flag("0"));
    for (const char* on : {"1", "", "00", "no", " 0"})
        EXPECT_TRUE(SceneProperties::Flag(on)) << '"' << on << '"';
    // Likewise, only the exact, case-sensitive "NORMAL" selects normal blending; anything else,
    // even "normal" or an empty value, is additive.
    EXPECT_FALSE(SceneProperties::Additive("NORMAL"));
    for (const char* additive : {"ADD", "normal", "", "NORMAL "})
        EXPECT_TRUE(SceneProperties::Additive(additive)) << '"' << additive << '"';
}

TEST(ScenePropertiesTest, LookKeysAndLastValue)
{
    sObj object;
    object.properties = {{"_colObj", "255"}, {"_iAlph", "100"}, {"_keyImg", "A"}, {"_keyImg", "B"}};
    int handled = 0;
    for (const sObj::Property& p : object.properties)
        handled += SceneProperties::ReadLook(p, object) ? 1 : 0;
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(object.red, 255);
    EXPECT_EQ(object.green, 0);
    EXPECT_EQ(object.blue, 0);
    EXPECT_EQ(object.alpha, 100);
    // LastValue matches the whole key and returns its last occurrence, or empty text when no key
    // matches.
    EXPECT_EQ(SceneProperties::LastValue(object, "_keyImg"), "B");
    EXPECT_EQ(SceneProperties::LastValue(object, "_keyIm"), "");
}

TEST(ScenePropertiesTest, PixelTruncatesAndSaturates)
{
    // Conversion truncates toward zero, NaN gives 0, and values past the int32 range saturate.
    // Offset adds with the same saturation.
    EXPECT_EQ(SceneProperties::Pixel(3.9f), 3);
    EXPECT_EQ(SceneProperties::Pixel(-3.9f), -3);
    EXPECT_EQ(SceneProperties::Pixel(NAN), 0);
    EXPECT_EQ(SceneProperties::Pixel(1e20f), INT32_MAX);
    EXPECT_EQ(SceneProperties::Pixel(-INFINITY), INT32_MIN);
    EXPECT_EQ(SceneProperties::Offset(INT32_MAX, 5), INT32_MAX);
    EXPECT_EQ(SceneProperties::Offset(INT32_MIN, -5), INT32_MIN);
    EXPECT_EQ(SceneProperties::Offset(10, -15), -5);
}

TEST(ScenePropertiesTest, DrawingColourIsClamped)
{
    Kiva::MemoryImage image(1, 1);
    Kiva::Graphics graphics(&image);
    // Each value is clamped into 0..255 before it is set: 300 and 256 become 255, and -5 becomes
    // 0.
    SceneProperties::SetColour(graphics, 300, -5, 128, 256);
    EXPECT_EQ(graphics.GetColor(), (Kiva::Color{0, 128, 255, 255}));
    sObj object;
    object.red = 1;
    object.green = 2;
    object.blue = 3;
    object.alpha = 4;
    // The object overload passes red, green, blue and alpha through unchanged when they are
    // already in range.
    SceneProperties::SetColour(graphics, object);
    EXPECT_EQ(graphics.GetColor(), (Kiva::Color{1, 2, 3, 4}));
}

} // namespace
