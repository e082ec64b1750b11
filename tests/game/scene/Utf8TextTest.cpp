#include <gtest/gtest.h>

#include <string>

#include "game/scene/Utf8Text.h"

namespace {

TEST(Utf8TextTest, EncodesEveryLength)
{
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    const Case cases[] = {{U'A', "A"},
                          {0x7F, "\x7F"},
                          {0x80, "\xC2\x80"},
                          {0x416, "\xD0\x96"}, // Cyrillic Zhe
                          {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"},
                          {0x20AC, "\xE2\x82\xAC"},
                          {0x1F600, "\xF0\x9F\x98\x80"},
                          {0xD800, ""},
                          {0x110000, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Text::Encode(c.codePoint), c.bytes) << std::hex << uint32_t(c.codePoint);
}

TEST(Utf8TextTest, CountsFindsAndErasesCharacters)
{
    const std::string text = "a\xD0\x96\xE2\x82\xAC" "b"; // a, Zhe, euro, b
    EXPECT_EQ(Utf8Text::CharCount(text), 4u);
    EXPECT_EQ(Utf8Text::ByteOffset(text, 2), 3u);
    EXPECT_EQ(Utf8Text::ByteOffset(text, 4), text.size());
    EXPECT_EQ(Utf8Text::ByteOffset(text, 99), text.size());
    EXPECT_EQ(Utf8Text::CharAt(text, 1), "\xD0\x96");
    EXPECT_EQ(Utf8Text::CharAt(text, 4), "");
    std::string edited = text;
    Utf8Text::Erase(edited, 2);
    EXPECT_EQ(edited, "a\xD0\x96" "b");
    Utf8Text::Erase(edited, 3);
    EXPECT_EQ(edited, "a\xD0\x96" "b");
    EXPECT_EQ(Utf8Text::CharCount(""), 0u);
}

TEST(Utf8TextTest, MalformedTextNeverOverruns)
{
    const std::string truncated = "x\xE2\x82"; // a three-byte lead cut short
    EXPECT_EQ(Utf8Text::CharCount(truncated), 2u);
    EXPECT_EQ(Utf8Text::CharAt(truncated, 1), "\xE2\x82");
    const std::string strayContinuations = "\x80\x80y";
    EXPECT_EQ(Utf8Text::CharCount(strayContinuations), 2u);
    std::string erased = truncated;
    Utf8Text::Erase(erased, 1);
    EXPECT_EQ(erased, "x");
}

} // namespace
