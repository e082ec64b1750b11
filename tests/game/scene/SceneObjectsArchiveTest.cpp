// The object kinds created from a written scene archive: images, texts and
// fonts reached through the archive's keys and the font names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "SceneTestKit.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/imagelib/ImageLib.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/SceneTextFile.h"
#include "game/scene/sObjButton.h"
#include "game/scene/sObjCheck.h"
#include "game/scene/sObjGameSprite.h"
#include "game/scene/sObjText.h"
#include "tests/engine/app/AppTestFixture.h"

namespace {

namespace fs = std::filesystem;
using Property = SceneArchiveNode::Property;

// Builds a child node with a 24 by 8 quad. It uses EXPECT_TRUE rather than ASSERT_TRUE because
// gtest's ASSERT macros can only be used in functions that return void.
SceneArchiveNode Node(const std::string& name, int32_t typeId, std::vector<Property> properties)
{
    SceneArchiveNode node;
    EXPECT_TRUE(node.name.Set(name));
    node.typeId = typeId;
    node.quad = {0, 0, 24, 0, 24, 8, 0, 8};
    node.properties = std::move(properties);
    return node;
}

// Creates any missing parent folders first, then writes the bytes in binary mode with truncation,
// so a later save to the same path replaces the earlier contents.
void Save(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A headless application (the archive loads images through it) working in a
// fresh folder holding the archive and its pictures.
class SceneObjectsArchiveTest : public Kiva::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The archive and picture paths used later are relative, so the test works inside
        // instanceFolder/work and TearDown restores the folder saved here.
        previousFolder = fs::current_path();
        fs::create_directories(instanceFolder / "work");
        fs::current_path(instanceFolder / "work");
        // Registered before any scene loads, so "_sFont" values of FONT_GENERAL resolve to this
        // font's address, which the test then compares against.
        SceneFonts::Register("FONT_GENERAL", &font);
    }
    void TearDown() override
    {
        // Objects hold image pointers handed out by the loaded archive (button.image equals
        // GetImageByKey), so they release them before UnloadSceneArchive runs. SceneFonts::Clear
        // then empties the global font registry for the next test.
        for (const auto& object : list)
            object->ReleaseImages();
        list.clear();
        UnloadSceneArchive();
        SceneFonts::Clear();
        fs::current_path(previousFolder);
        AppTest::TearDown();
    }
    // Writes the archive with one scene "Dialog" (a group root and `objects`)
    // and loads the scene into `list`.
    void LoadDialog(std::vector<SceneArchiveNode> objects)
    {
        SceneArchiveFile archive;
        SceneArchiveFile::Scene scene;
        ASSERT_TRUE(scene.name.Set("Dialog"));
        scene.root = Node("Dialog", 1, {});
        scene.root.children = std::move(objects);
        archive.scenes.push_back(std::move(scene));
        // Each resource entry carries three properties (key, path and column), and propertyCount
        // states that number.
        archive.resources.propertyCount = 3;
        archive.resources.entries = {{{"key", "BTN"}, {"path", "img/btn.png"}, {"column", "3"}},
                                     {{"key", "OLD"}, {"path", "img/old.png"}, {"column", "1"}},
                                     {{"key", "NEW"}, {"path", "img/new.png"}, {"column", "1"}}};
        SceneTextFile texts;
        // The text table maps the "_keyText" values used by the test to the strings the objects
        // end up holding.
        texts.entries = {{"TXT_OK", "OK"}, {"TXT_ITEM", "\xCA\xEB\xFE\xF7"}, {"TXT_INFO", "Info"}};
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(archive.Write(bytes));
        Save("data/data.dtm", bytes);
        ASSERT_TRUE(texts.Write(bytes));
        Save("data/data.dtt", bytes);
        for (const char* picture : {"img/btn.png", "img/old.png", "img/new.png"}) {
            fs::create_directories("img");
            // Every resource gets the same 12 by 4 picture of three 4-pixel cells, whatever its
            // column property says.
            ASSERT_TRUE(Kiva::ImageLib::WritePNG(picture, SceneTest::CellPicture(3, 1, 4)));
        }
        // Loading comes last, after both files and all pictures exist; LoadScene fills `list` with
        // the scene's objects, its root group included.
        ASSERT_TRUE(LoadSceneArchiveFiles("data/data.dtm", "data/data.dtt"));
        ASSERT_TRUE(LoadScene("Dialog", list));
    }

    fs::path previousFolder;
    SceneTest::BlockFont font;
    SceneObjectList list;
};

TEST_F(SceneObjectsArchiveTest, KindsTakeTheirImagesTextsAndFonts)
{
    // The typeId decides the kind, as the casts below require: 4 becomes sObjButton, 3 sObjSprite,
    // 7 sObjGameSprite, 5 sObjText and 11 sObjCheck.
    LoadDialog({Node("btnOk", 4, {{"_keyImg", "BTN"}, {"_keyText", "TXT_OK"}, {"_sFont", "FONT_GENERAL"}}),
                Node("sprLogo", 3, {{"_keyImg", "OLD"}, {"_keyImg", "NEW"}}),
                Node("item", 7, {{"_keyImg", "NEW"}, {"_keyText", "TXT_ITEM"}, {"_iGroup", "2"}}),
                Node("txtInfo", 5, {{"_keyText", "TXT_INFO"}, {"_sFont", "FONT_GENERAL"}}),
                Node("chkSound", 11, {{"_keyImg", "BTN"}, {"_keyImg", "MISSING"}})});
    // Six objects: the group root at index 0, followed by the five children in the order given.
    ASSERT_EQ(list.size(), 6u);

    auto& button = dynamic_cast<sObjButton&>(*list[1]);
    EXPECT_EQ(button.caption, "OK");
    EXPECT_EQ(button.font, &font);
    ASSERT_NE(button.image, nullptr);
    EXPECT_EQ(button.image, GetImageByKey("BTN"));
    // SetListener recomputes the cells from the image's column count, which gives the three-column
    // layout seen in the button tests.
    button.SetListener(nullptr);
    EXPECT_EQ(std::vector<int32_t>(button.cells, button.cells + 4), (std::vector<int32_t>{1, 1, 2, 3}));

    auto& sprite = dynamic_cast<sObjSprite&>(*list[2]);
    EXPECT_EQ(sprite.image, GetImageByKey("NEW")); // the last "_keyImg" counts
    auto& item = dynamic_cast<sObjGameSprite&>(*list[3]);
    EXPECT_EQ(item.text, "Ключ");
    EXPECT_EQ(item.group, 2);
    // Both objects that name the key NEW share one image object.
    EXPECT_EQ(item.image, sprite.image);
    auto& text = dynamic_cast<sObjText&>(*list[4]);
    EXPECT_EQ(text.text, "Info");
    EXPECT_EQ(text.font, &font);
    auto& check = dynamic_cast<sObjCheck&>(*list[5]);
    EXPECT_EQ(check.image, nullptr); // its last key names no resource

    // ReleaseImages clears the object's own pointer; TearDown later calls it again on every object
    // in the list.
    button.ReleaseImages();
    EXPECT_EQ(button.image, nullptr);
}

} // namespace
