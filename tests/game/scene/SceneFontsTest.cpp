/*
 * Tests the registry that maps font names to font pointers: lookups match only exact names,
 * registering a name again replaces its font, a null pointer makes it unfound, and Clear empties
 * the registry. TearDown clears it, since registrations otherwise outlive each test; the fonts are
 * fixture members, so their addresses stay valid for the whole test.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/SceneFonts.h"

namespace {

class SceneFontsTest : public ::testing::Test {
protected:
    void TearDown() override { SceneFonts::Clear(); }
    SceneTest::BlockFont general, stage;
};

TEST_F(SceneFontsTest, FindsRegisteredNamesExactly)
{
    SceneFonts::Register("FONT_GENERAL", &general);
    SceneFonts::Register("FONT_STAGE", &stage);
    EXPECT_EQ(SceneFonts::Find("FONT_GENERAL"), &general);
    EXPECT_EQ(SceneFonts::Find("FONT_STAGE"), &stage);
    // Case, a trailing space, a longer name, a prefix and the empty name all miss.
    for (const char* unknown : {"", "font_general", "FONT_GENERAL ", "FONT_GENERAL_BLACK", "FONT"})
        EXPECT_EQ(SceneFonts::Find(unknown), nullptr) << unknown;
}

TEST_F(SceneFontsTest, ReplaceRemoveAndClear)
{
    SceneFonts::Register("FONT_TEXT", &general);
    SceneFonts::Register("FONT_TEXT", &stage);
    EXPECT_EQ(SceneFonts::Find("FONT_TEXT"), &stage);
    SceneFonts::Register("FONT_TEXT", nullptr);
    EXPECT_EQ(SceneFonts::Find("FONT_TEXT"), nullptr);
    SceneFonts::Register("FONT_TUTORIAL", &general);
    SceneFonts::Clear();
    EXPECT_EQ(SceneFonts::Find("FONT_TUTORIAL"), nullptr);
}

} // namespace
