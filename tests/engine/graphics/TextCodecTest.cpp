// The text codec: UTF-8 decoding (malformed bytes read as Windows-1251),
// encoding, the Windows-1251 table both ways, and whole-string conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/TextCodec.h"

namespace {

using Kiva::TextCodec;

// ---- single characters

TEST(TextCodecTest, EveryDefinedByteRoundTripsThroughItsCodePoint)
{
    // Byte 0 is left out. Every other byte must map to a code point that maps back to the same
    // byte, except 0x98, which reads as the replacement character and has no byte on the way back.
    for (int b = 1; b < 256; ++b) {
        const char32_t c = TextCodec::FromCp1251(uint8_t(b));
        if (b == 0x98) {
            EXPECT_EQ(c, TextCodec::ReplacementCharacter);
            EXPECT_EQ(TextCodec::ToCp1251(c), 0);
            continue;
        }
        EXPECT_EQ(TextCodec::ToCp1251(c), b) << std::hex << b;
        if (b >= 0x80) {
            EXPECT_GE(c, 0xA0u) << std::hex << b << " reads as a printable non-ASCII character";
        }
    }
}

TEST(TextCodecTest, MapsKnownCharactersOfTheCodePage)
{
    struct Case {
        char32_t codePoint;
        uint8_t byte; // 0: none in the code page
    };
    // The last row lists code points the code page does not have, including the replacement
    // character and 0x110000, which is one past the Unicode range.
    const Case cases[] = {
        {U'A', 0x41},  {0x410, 0xC0},  {0x44F, 0xFF},  {0x401, 0xA8}, {0x451, 0xB8}, {0x20AC, 0x88},
        {0x2116, 0xB9}, {0x2013, 0x96}, {0xA9, 0xA9},  {0xA0, 0xA0},  {0x490, 0xA5},  {0x40F, 0x8F},
        {0xE9, 0},     {0x4E2D, 0},    {0x1F600, 0},  {0xFFFD, 0},   {0x450, 0},     {0x110000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCodec::ToCp1251(c.codePoint), c.byte) << std::hex << uint32_t(c.codePoint);
}

TEST(TextCodecTest, EncodesEveryLength)
{
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    // The cases sit at each length boundary; for example, 0x7FF is the largest two-byte value and
    // 0x800 the smallest three-byte value. Surrogates and values above 0x10FFFF encode to nothing
    // and are not decoded back.
    const Case cases[] = {{U'A', "A"},
                          {0x7F, "\x7F"},
                          {0x80, "\xC2\x80"},
                          {0x416, "\xD0\x96"}, // Cyrillic Zhe
                          {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"},
                          {0x20AC, "\xE2\x82\xAC"},
                          {0xFFFF, "\xEF\xBF\xBF"},
                          {0x10000, "\xF0\x90\x80\x80"},
                          {0x1F600, "\xF0\x9F\x98\x80"},
                          {0x10FFFF, "\xF4\x8F\xBF\xBF"},
                          {0xD800, ""},
                          {0xDFFF, ""},
                          {0x110000, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextCodec::EncodeUtf8(c.codePoint), c.bytes) << std::hex << uint32_t(c.codePoint);
        if (c.bytes.empty())
            continue;
        // Each encoded sequence must decode as well-formed, give the same code point, and use all
        // of its bytes.
        const TextCodec::Decoded d = TextCodec::Decode(c.bytes, 0);
        EXPECT_TRUE(d.wellFormed);
        EXPECT_EQ(d.codePoint, c.codePoint) << "decodes back";
        EXPECT_EQ(d.length, c.bytes.size());
    }
}

// ---- decoding

// The code points Decode reads one after the other, and whether each was
// well-formed UTF-8.
struct Steps {
    std::vector<char32_t> codePoints;
    std::vector<bool> wellFormed;
};

// Walks the string with Decode. Each step must take at least one byte and must not go past the
// end.
Steps DecodeAll(const std::string& text)
{
    Steps steps;
    for (size_t at = 0; at < text.size();) {
        const TextCodec::Decoded d = TextCodec::Decode(text, at);
        EXPECT_GE(d.length, 1u);
        EXPECT_LE(at + d.length, text.size()) << "never overruns";
        steps.codePoints.push_back(d.codePoint);
        steps.wellFormed.push_back(d.wellFormed);
        at += d.length;
    }
    return steps;
}

TEST(TextCodecTest, MalformedBytesReadAsWindows1251)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> codePoints;
        std::vector<bool> wellFormed;
    };
    // A malformed byte is read by itself as a Windows-1251 character, and decoding resumes at the
    // next byte, so a bad lead byte does not swallow the bytes after it; in "lead followed by
    // ASCII", a and b are still read as well-formed.
    const Case cases[] = {
        {"legacy byte string", "\xCF\xF0\xE8", {0x41F, 0x440, 0x438}, {false, false, false}},
        {"valid then legacy", "\xD0\x96\xC6", {0x416, 0x416}, {true, false}},
        {"stray continuations", "\x80\xBFy", {0x402, 0x457, U'y'}, {false, false, true}},
        {"truncated two-byte sequence", "x\xD0", {U'x', 0x420}, {true, false}},
        {"truncated three-byte sequence", "x\xE2\x82", {U'x', 0x432, 0x201A}, {true, false, false}},
        {"truncated four-byte sequence", "\xF0\x9F\x98", {0x440, 0x45F, 0xFFFD}, {false, false, false}},
        {"lead followed by ASCII", "\xE2" "ab", {0x432, U'a', U'b'}, {false, true, true}},
        {"overlong slash", "\xC0\xAF", {0x410, 0x407}, {false, false}},
        {"overlong three-byte", "\xE0\x80\xAF", {0x430, 0x402, 0x407}, {false, false, false}},
        {"surrogate", "\xED\xA0\x80", {0x43D, 0xA0, 0x402}, {false, false, false}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0x444, 0x452, 0x402, 0x402}, {false, false, false, false}},
        {"lead byte F5", "\xF5\x80", {0x445, 0x402}, {false, false}},
        {"undefined byte", "\x98", {0xFFFD}, {false}},
        {"NUL is a character", std::string("a\0b", 3), {U'a', 0, U'b'}, {true, true, true}},
    };
    for (const Case& c : cases) {
        const Steps steps = DecodeAll(c.text);
        EXPECT_EQ(steps.codePoints, c.codePoints) << c.name;
        EXPECT_EQ(steps.wellFormed, c.wellFormed) << c.name;
        // CharCount must agree with the number of Decode steps, malformed bytes included.
        EXPECT_EQ(TextCodec::CharCount(c.text), c.codePoints.size()) << c.name;
    }
}

TEST(TextCodecTest, StepsAndCountsCharacters)
{
    // The byte positions are a at 0, Zhe at 1 and 2, the euro sign at 3 to 5, and b at 6, so the
    // string is 7 bytes long.
    const std::string text = "a\xD0\x96\xE2\x82\xAC" "b"; // a, Zhe, euro, b
    EXPECT_EQ(TextCodec::CharCount(text), 4u);
    EXPECT_EQ(TextCodec::ByteOffset(text, 2), 3u);
    EXPECT_EQ(TextCodec::ByteOffset(text, 4), text.size());
    // A character index past the last character gives the string size.
    EXPECT_EQ(TextCodec::ByteOffset(text, 99), text.size());
    size_t at = 1;
    EXPECT_EQ(TextCodec::NextChar(text, at), 0x416u);
    EXPECT_EQ(at, 3u);
    at = text.size();
    // At the end, NextChar returns 0 and leaves the position where it was.
    EXPECT_EQ(TextCodec::NextChar(text, at), 0u) << "past the end";
    EXPECT_EQ(at, text.size());
    // Decode at an offset past the end uses no bytes.
    EXPECT_EQ(TextCodec::Decode(text, 99).length, 0u);
    EXPECT_EQ(TextCodec::CharCount(""), 0u);
}

// ---- whole strings

struct Pair {
    const char* cp1251;
    const char* utf8;
};

TEST(TextCodecTest, ConvertsBothWays)
{
    // Each pair is checked in both directions: Cp1251ToUtf8 on the left side and Utf8ToCp1251 on
    // the right side.
    const Pair cases[] = {
        {"", ""},
        {"plain ASCII 123", "plain ASCII 123"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\x88 \xB9 \x96", "€ № –"},
        {"a\xC6z", "aЖz"},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(TextCodec::Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
        std::string back;
        EXPECT_TRUE(TextCodec::Utf8ToCp1251(c.utf8, back)) << c.utf8;
        EXPECT_EQ(back, c.cp1251) << c.utf8;
    }
}

TEST(TextCodecTest, EveryDefinedByteRoundTrips)
{
    // All 254 defined non-zero bytes must come back unchanged from UTF-8.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98)
            all += char(b);
    std::string utf8 = TextCodec::Cp1251ToUtf8(all);
    std::string back;
    ASSERT_TRUE(TextCodec::Utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(TextCodecTest, UndefinedByteReadsAsReplacementCharacter)
{
    EXPECT_EQ(TextCodec::Cp1251ToUtf8("a\x98\x98z"), "a\uFFFD\uFFFDz");
    // Each 0x98 becomes the three-byte U+FFFD, so 600 input bytes give 1800 output bytes.
    EXPECT_EQ(TextCodec::Cp1251ToUtf8(std::string(600, '\x98')).size(), 600u * 3) << "longer than one output chunk";
}

TEST(TextCodecTest, TextOutsideTheCodePageIsRefused)
{
    const char* cases[] = {
        "\uFFFD",         // the undefined byte's stand-in
        "ok \u4E2D",      // a CJK letter
        "\xC3",           // cut multi-byte sequence
        "a\xFF" "b",      // not UTF-8
        "\xC0\xAF",       // overlong slash
        "\xED\xA0\x80",   // a surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xC3\xA9",       // e acute: UTF-8, but not in the code page
    };
    for (const char* text : cases) {
        // The output starts non-empty, which shows that a refusal clears it.
        std::string out = "stale";
        EXPECT_FALSE(TextCodec::Utf8ToCp1251(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
}

TEST(TextCodecTest, LongTextConvertsCompletely)
{
    // The string is 5000 copies of a letter that takes two bytes in UTF-8, so the output is
    // exactly twice as long.
    std::string cp1251(5000, '\xE0');
    std::string utf8 = TextCodec::Cp1251ToUtf8(cp1251);
    EXPECT_EQ(utf8.size(), 10000u);
    std::string back;
    ASSERT_TRUE(TextCodec::Utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, cp1251);
}

TEST(TextCodecTest, NulCharacterConvertsBothWays)
{
    const std::string withNul("a\0b", 3);
    // NUL is an ordinary character in both directions, so conversion must go by the string's
    // length and not stop at the first zero byte.
    EXPECT_EQ(TextCodec::Cp1251ToUtf8(withNul), withNul);
    std::string back;
    ASSERT_TRUE(TextCodec::Utf8ToCp1251(withNul, back));
    EXPECT_EQ(back, withNul);
}

} // namespace
