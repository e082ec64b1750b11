// The scene viewer on a small archive: the command line, the first scene,
// events of the objects printed as lines, stepping through the scenes with
// keys, and the reload when the archive's files change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/FileTimes.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneTextFile.h"
#include "tests/game/scene/ArchiveRecords.h"
#include "tests/engine/app/AppTestFixture.h"
#include "tools/view/SceneViewerApp.h"
#include "tools/view/ViewerScreen.h"

namespace {

namespace fs = std::filesystem;

// A node over the rectangle (x, y, w, h).
SceneArchiveNode Box(const std::string& name, int32_t typeId, float x, float y, float w, float h,
                     std::vector<SceneArchiveNode> children = {})
{
    SceneArchiveNode node = Node(name, typeId, {}, std::move(children));
    // The corners are listed as x,y pairs (x,y), (x+w,y), (x+w,y+h), (x,y+h). Box("btnPlay", 4,
    // 10, 10, 100, 30) gives (10,10), (110,10), (110,40), (10,40).
    node.quad = {x, y, x + w, y, x + w, y + h, x, y + h};
    return node;
}


// Save creates any missing parent folders and truncates the file, so each save replaces the old
// contents whole, including the later three-byte damaged archive.
void Save(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every field is checked after Parse, failures included. Options read before an error stay set, as
// "game" does for --scene and --zoom, and with "a", "b" the first folder is kept. manifest keeps
// "data/data.xml" unless it is given.
TEST(ViewerOptionsTest, CommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string folder, scene, manifest, effect, error;
    };
    const Case cases[] = {
        {{"game"}, true, "game", "", "data/data.xml", "", ""},
        {{"game", "--scene", "Menu", "--effect", "fx.eff", "--manifest", "m.xml"}, true, "game", "Menu", "m.xml",
         "fx.eff", ""},
        {{}, false, "", "", "data/data.xml", "", "no game folder given"},
        {{"game", "--scene"}, false, "game", "", "data/data.xml", "", "--scene needs a value"},
        {{"game", "--zoom"}, false, "game", "", "data/data.xml", "", "unknown option --zoom"},
        {{"a", "b"}, false, "a", "", "data/data.xml", "", "more than one game folder given"},
    };
    for (const Case& c : cases) {
        ViewerOptions options;
        std::string error;
        EXPECT_EQ(options.Parse(c.arguments, error), c.ok) << error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(options.gameFolder, c.folder);
        EXPECT_EQ(options.scene, c.scene);
        EXPECT_EQ(options.manifest, c.manifest);
        EXPECT_EQ(options.effect, c.effect);
    }
    // --help alone parses successfully even though no game folder is given, and it sets help.
    ViewerOptions help;
    std::string error;
    EXPECT_TRUE(help.Parse({"--help"}, error));
    EXPECT_TRUE(help.help);
}

// The fixture makes instanceFolder/game the current folder and writes a three-scene archive into
// it. The viewer's relative paths "data/data.dtm" and "data/data.dtt", with gameFolder ".", then
// resolve there.
class SceneViewerAppTest : public Kiva::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app.reset(); // the viewer is the application here
        // The previous folder is kept so TearDown can restore it; otherwise later tests would run
        // with a changed working folder.
        previousFolder = fs::current_path();
        fs::create_directories(instanceFolder / "game");
        fs::current_path(instanceFolder / "game");
        // Main carries _iXRes and _iYRes of 320 and 200, the size the first test expects even
        // while Menu is shown. In Menu, btnPlay covers (10,10)-(110,40) and chkSound covers
        // (10,60)-(40,90).
        archive.scenes = {
            Scene("Main", Node("Main", 0, {{"_iXRes", "320"}, {"_iYRes", "200"}})),
            Scene("Menu", Box("Menu", 1, 0, 0, 320, 200,
                              {Box("btnPlay", 4, 10, 10, 100, 30), Box("chkSound", 11, 10, 60, 30, 30)})),
            Scene("Options", Box("Options", 1, 0, 0, 320, 200)),
        };
        archive.resources.propertyCount = 0;
        WriteArchive();
    }
    void TearDown() override
    {
        // Objects are undone in reverse: the viewer is destroyed, then the loaded archive is
        // unloaded, then the working folder is restored, and only then does the base TearDown run.
        viewer.reset();
        UnloadSceneArchive();
        fs::current_path(previousFolder);
        AppTest::TearDown();
    }

    void WriteArchive()
    {
        std::vector<uint8_t> bytes;
        // A failed ASSERT in this void helper returns only from WriteArchive. The test that called
        // it goes on.
        ASSERT_TRUE(archive.Write(bytes));
        Save("data/data.dtm", bytes);
        ASSERT_TRUE(texts.Write(bytes));
        Save("data/data.dtt", bytes);
    }

    void Start(const std::string& scene)
    {
        // The archive files are loaded before the viewer is built. The manifest is cleared, so
        // none is given in place of the default path.
        ASSERT_TRUE(LoadSceneArchiveFiles("data/data.dtm", "data/data.dtt"));
        ViewerOptions options;
        options.gameFolder = ".";
        options.scene = scene;
        options.manifest.clear();
        viewer = std::make_unique<SceneViewerApp>(options, events, env);
        viewer->Initialize();
    }

    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            viewer->RunUpdate();
    }

    // The lines printed since the last call.
    std::vector<std::string> Lines()
    {
        // Splits what the viewer printed into lines and then empties the stream. Each call
        // therefore returns only new lines, and tests call it once to discard the startup "scene"
        // line.
        std::vector<std::string> lines;
        std::string line;
        std::istringstream in(events.str());
        while (std::getline(in, line))
            lines.push_back(line);
        events.str("");
        return lines;
    }

    void Click(int32_t x, int32_t y)
    {
        // Moves the pointer to (x,y), then presses and releases button 1 there.
        Kiva::WidgetManager& manager = *viewer->widgetManager;
        manager.OnMouseMove(x, y);
        manager.OnMouseDown(x, y, 1);
        manager.OnMouseUp(x, y, 1);
    }

    fs::path previousFolder;
    SceneArchiveFile archive;
    SceneTextFile texts;
    std::ostringstream events;
    std::unique_ptr<SceneViewerApp> viewer;
};

TEST_F(SceneViewerAppTest, ShowsTheSceneAtTheGameSizeAndPrintsWhatItsObjectsReport)
{
    Start("Menu");
    EXPECT_EQ(viewer->width, 320);
    EXPECT_EQ(viewer->height, 200);
    EXPECT_EQ(Lines(), std::vector<std::string>{"scene Menu"});
    // (50,20) lies inside btnPlay. (20,70) lies inside chkSound, so the two clicks there turn it
    // on and then off. (300,190) lies only inside Menu's own box and prints nothing.
    Click(50, 20);
    Click(20, 70);
    Click(20, 70);
    Click(300, 190); // no object there
    EXPECT_EQ(Lines(), (std::vector<std::string>{"click btnPlay", "check chkSound on", "check chkSound off"}));
}

TEST_F(SceneViewerAppTest, PageKeysStepThroughTheScenesInDirectoryOrder)
{
    Start("Menu");
    Lines();
    // Scenes step in the order of archive.scenes (Main, Menu, Options). From Menu, PageDown gives
    // Options, then Main past the end, and PageUp goes back to Options.
    viewer->widgetManager->OnKeyDown(SceneViewerApp::kKeyPageDown);
    Updates(1);
    EXPECT_EQ(viewer->CurrentScene(), "Options");
    viewer->widgetManager->OnKeyDown(SceneViewerApp::kKeyPageDown);
    Updates(1);
    EXPECT_EQ(viewer->CurrentScene(), "Main"); // wraps around
    viewer->widgetManager->OnKeyDown(SceneViewerApp::kKeyPageUp);
    Updates(1);
    // Each scene change prints exactly one "scene" line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"scene Options", "scene Main", "scene Options"}));
}

TEST_F(SceneViewerAppTest, ReloadsWhenTheArchiveChangesAndLivesThroughADamagedSave)
{
    Start("Options");
    Lines();
    // The scene gains a button; the file's time moves on.
    archive.scenes[2].root.children.push_back(Box("btnBack", 4, 200, 150, 100, 30));
    WriteArchive();
    uint64_t time = 0;
    ASSERT_TRUE(Kiva::FileTimes::GetWriteTime("data/data.dtm", time));
    // Each save is given a later write time than the one before: time plus 100000000, 200000000
    // and 300000000. The three saves differ in time whatever the file system's time resolution.
    ASSERT_TRUE(Kiva::FileTimes::SetWriteTime("data/data.dtm", time + 100000000));
    // After kWatchInterval updates the viewer has printed "reloaded" and shown the current scene
    // again.
    Updates(SceneViewerApp::kWatchInterval);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"reloaded", "scene Options"}));
    // (250,160) lies inside btnBack at (200,150)-(300,180). A click report there shows the
    // reloaded scene is in use.
    Click(250, 160);
    EXPECT_EQ(Lines(), std::vector<std::string>{"click btnBack"});

    // A damaged archive (saved half-written) is reported and the viewer goes
    // on; the next good save is picked up.
    Save("data/data.dtm", {1, 2, 3});
    ASSERT_TRUE(Kiva::FileTimes::SetWriteTime("data/data.dtm", time + 200000000));
    Updates(SceneViewerApp::kWatchInterval);
    // A failed reload still prints "scene Options", and the next valid save is reloaded as usual.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"reload failed", "scene Options"}));
    WriteArchive();
    ASSERT_TRUE(Kiva::FileTimes::SetWriteTime("data/data.dtm", time + 300000000));
    Updates(SceneViewerApp::kWatchInterval);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"reloaded", "scene Options"}));
    Click(250, 160);
    // btnBack still answers after the failed reload and the good one that followed.
    EXPECT_EQ(Lines(), std::vector<std::string>{"click btnBack"});
}

} // namespace
