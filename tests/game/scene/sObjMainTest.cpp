/*
 * Checks that sObjMain::Init copies the game name, company, version, data path and resolution from
 * its key/value properties. A repeated key's last value wins, and the properties stay attached
 * afterwards.
 */
#include <gtest/gtest.h>

#include "game/scene/sObjMain.h"

namespace {

// "768px" still reads as 768, so the leading digits are taken. The unknown _sUnused key is
// ignored.
TEST(sObjMainTest, InitReadsTheMainRecordAndTheLastValueWins)
{
    sObjMain main;
    main.properties = {{"_sNameGame", "Hidden Rooms"}, {"_sCompany", "Maker"},  {"_sVersion", "1.0"},
                       {"_sPathData", "data"},         {"_iXRes", "1024"},      {"_iYRes", "768px"},
                       {"_sVersion", "1.1"},           {"_sUnused", "kept"},    {"_iXRes", "800"}};
    main.Init();
    EXPECT_EQ(main.gameName, "Hidden Rooms");
    EXPECT_EQ(main.company, "Maker");
    EXPECT_EQ(main.version, "1.1");
    EXPECT_EQ(main.dataPath, "data");
    EXPECT_EQ(main.xRes, 800);
    EXPECT_EQ(main.yRes, 768);
    EXPECT_EQ(main.properties.size(), 9u); // the properties stay attached
}

// A value with no leading digits, such as "wide", leaves xRes at 0, just as an absent key does.
TEST(sObjMainTest, MissingKeysLeaveTheDefaults)
{
    sObjMain main;
    main.properties = {{"_iXRes", "wide"}};
    main.Init();
    EXPECT_EQ(main.xRes, 0);
    EXPECT_EQ(main.yRes, 0);
    EXPECT_TRUE(main.gameName.empty());
}

} // namespace
