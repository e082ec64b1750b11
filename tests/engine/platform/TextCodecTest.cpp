// Windows-1251 <-> UTF-8: letters both ways, the undefined byte, and text
// that cannot be encoded.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TextCodec.h"

namespace {

using Kiva::TextCodec;

// One case: the same text as Windows-1251 bytes and as UTF-8.
struct Pair {
    const char* cp1251;
    const char* utf8;
};

TEST(TextCodecTest, ConvertsBothWays)
{
    const Pair cases[] = {
        {"", ""},
        {"plain ASCII 123", "plain ASCII 123"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\x88 \xB9 \x96", "€ № –"},
        {"a\xC6z", "aЖz"},
    };
    TextCodec codec;
    // Each pair is checked in both directions, with a fresh output string per case.
    for (const Pair& c : cases) {
        EXPECT_EQ(codec.Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
        std::string back;
        EXPECT_TRUE(codec.Utf8ToCp1251(c.utf8, back)) << c.utf8;
        EXPECT_EQ(back, c.cp1251) << c.utf8;
    }
}

TEST(TextCodecTest, EveryDefinedByteRoundTrips)
{
    TextCodec codec;
    std::string all;
    // Byte 0 is left out, and 0x98 is the undefined byte. Every other byte must come back
    // unchanged.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all += char(b);
    std::string utf8 = codec.Cp1251ToUtf8(all);
    std::string back;
    ASSERT_TRUE(codec.Utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(TextCodecTest, UndefinedByteReadsAsReplacementCharacter)
{
    TextCodec codec;
    EXPECT_EQ(codec.Cp1251ToUtf8("a\x98\x98z"), "a\uFFFD\uFFFDz");
    // Each 0x98 becomes U+FFFD, three UTF-8 bytes, so 600 bytes must give 1800.
    EXPECT_EQ(codec.Cp1251ToUtf8(std::string(600, '\x98')).size(), 600u * 3) << "longer than one output chunk";
}

TEST(TextCodecTest, TextOutsideTheCodePageIsRefused)
{
    // Even U+FFFD is refused, so the undefined byte's conversion does not reverse.
    const char* cases[] = {
        "\uFFFD",         // the undefined byte's stand-in
        "ok \u4E2D",      // a CJK letter
        "\xC3",           // cut multi-byte sequence
        "a\xFF" "b",      // not UTF-8
        "\xC0\xAF",       // overlong slash
    };
    TextCodec codec;
    for (const char* text : cases) {
        std::string out = "stale";
        EXPECT_FALSE(codec.Utf8ToCp1251(text, out)) << text;
        // Failure clears the output, so "stale" must not survive.
        EXPECT_TRUE(out.empty());
    }
}

TEST(TextCodecTest, LongTextConvertsCompletely)
{
    TextCodec codec;
    std::string cp1251(5000, '\xE0');
    std::string utf8 = codec.Cp1251ToUtf8(cp1251);
    // Each 0xE0 byte becomes two UTF-8 bytes, so 5000 bytes give 10000.
    EXPECT_EQ(utf8.size(), 10000u);
    std::string back;
    ASSERT_TRUE(codec.Utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, cp1251);
}

} // namespace
