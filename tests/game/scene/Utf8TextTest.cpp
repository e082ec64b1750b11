#include <gtest/gtest.h>

#include <string>

#include "game/scene/Utf8Text.h"

namespace {

TEST(Utf8TextTest, FindsAndErasesCharacters)
{
    const std::string text = "a\xD0\x96\xE2\x82\xAC" "b"; // a, Zhe, euro, b
    EXPECT_EQ(Utf8Text::CharAt(text, 1), "\xD0\x96");
    EXPECT_EQ(Utf8Text::CharAt(text, 2), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8Text::CharAt(text, 4), "");
    std::string edited = text;
    Utf8Text::Erase(edited, 2);
    EXPECT_EQ(edited, "a\xD0\x96" "b");
    Utf8Text::Erase(edited, 3);
    EXPECT_EQ(edited, "a\xD0\x96" "b");
    Utf8Text::Erase(edited, 1);
    EXPECT_EQ(edited, "ab");
}

// A malformed byte is one character, as the fonts draw it: erasing never
// leaves part of a sequence behind and never reaches past the text.
TEST(Utf8TextTest, MalformedBytesAreCharactersOfTheirOwn)
{
    const std::string truncated = "x\xE2\x82"; // a three-byte lead cut short
    EXPECT_EQ(Utf8Text::CharAt(truncated, 1), "\xE2");
    EXPECT_EQ(Utf8Text::CharAt(truncated, 2), "\x82");
    std::string erased = truncated;
    Utf8Text::Erase(erased, 1);
    EXPECT_EQ(erased, "x\x82");
    const std::string strayContinuations = "\x80\x80y";
    EXPECT_EQ(Utf8Text::CharAt(strayContinuations, 2), "y");
    std::string legacy = "\xCF\xF0"; // Windows-1251 bytes
    Utf8Text::Erase(legacy, 0);
    EXPECT_EQ(legacy, "\xF0");
}

} // namespace
