/*
 * Records a scripted run of the example application into a demo file, replays that file, and
 * requires the replay to see the same input at each update and to draw the same frames. Record
 * drives a HeadlessRunner one loop step at a time and posts the script's messages for each update
 * number right after that update happens. The replay depends on Record having returned first,
 * because only then does the file exist. The demo command's verify must print the recorded frame
 * hashes, reject missing or junk files, and return 2 on wrong usage. Each test process gets its
 * own temporary folder, which TearDown removes.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/HeadlessRunner.h"
#include "engine/app/SettingsStore.h"
#include "engine/app/TracedApp.h"
#include "engine/platform/VirtualKey.h"
#include "examples/example/ExampleApp.h"
#include "tools/demo/DemoCommand.h"

namespace Kiva {
namespace {

using Script = std::map<int32_t, std::vector<WindowMessage>>;

// A few hundred updates of the example driven by pointer, keys, focus changes
// and a close; the click counts it keeps are the settings it writes.
Script MakeScript(uint32_t window)
{
    // Every scripted message targets the recorded window; the position is packed into one value by
    // PackXY and defaults to (0, 0) for messages that have none.
    auto at = [window](uint32_t message, uint32_t wParam, int32_t x = 0, int32_t y = 0) {
        return WindowMessage{window, message, wParam, PackXY(x, y)};
    };
    // Keys are update numbers; updates with no entry yield an empty vector when Record reads them
    // with operator[].
    Script s;
    s[5] = {at(MsgActivateApp, 1)};
    s[20] = {at(MsgMouseMove, 0, 150, 380)};
    // Twelve moves from update 21 to 32 step 3 right and 2 up each, ending at (150 + 36, 380 - 24)
    // = (186, 356), where the press at update 45 lands.
    for (int32_t i = 1; i <= 12; ++i)
        s[20 + i] = {at(MsgMouseMove, 0, 150 + 3 * i, 380 - 2 * i)};
    s[45] = {at(MsgLButtonDown, 0, 186, 356)};
    s[48] = {at(MsgLButtonUp, 0, 188, 357)};
    // A press, release, double click and release at nearly the same point within four updates form
    // a complete double click sequence.
    s[60] = {at(MsgMouseMove, 0, 400, 400), at(MsgLButtonDown, 0, 400, 400)};
    s[62] = {at(MsgLButtonUp, 0, 400, 400)};
    s[63] = {at(MsgLButtonDblClk, 0, 401, 400)};
    s[64] = {at(MsgLButtonUp, 0, 401, 400)};
    s[80] = {at(MsgKeyDown, 'A'), at(MsgChar, 'a'), at(MsgKeyUp, 'A')};
    s[100] = {at(MsgActivateApp, 0)}; // focus lost
    // A move sent while the application is inactive is still part of the recorded input.
    s[101] = {at(MsgMouseMove, 0, 420, 410)};
    s[130] = {at(MsgActivateApp, 1)};
    // The wheel amount sits in the high 16 bits of wParam: uint32_t(-240) shifted left 16 keeps
    // its low 16 bits there, so the high word reads as -240.
    s[150] = {at(MsgMouseWheel, uint32_t(-240) << 16, 420, 410)};
    s[160] = {at(MsgMouseMove, 0, 700, 350), at(MsgRButtonDown, 0, 700, 350)};
    s[175] = {at(MsgRButtonUp, 0, 700, 350)};
    s[200] = {at(MsgMouseMove, 0, 10, 10)};
    // Shift is held down around the press and release of a system key.
    s[230] = {at(MsgKeyDown, KeyShift), at(MsgSysKeyDown, 'X'), at(MsgSysKeyUp, 'X'), at(MsgKeyUp, KeyShift)};
    s[250] = {at(MsgMouseMove, 0, 790, 590), at(MsgMButtonDown, 0, 790, 590), at(MsgMButtonUp, 0, 790, 590)};
    // The close at update 320 ends the run, which is why the test requires at least 320 updates.
    s[320] = {at(MsgClose, 0)};
    return s;
}

class ExampleDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes from sharing a demo file; the folder and
        // file names also contain spaces, which the -demofile argument must carry.
        folder = std::filesystem::temp_directory_path() / ("kiva demo test " + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        demoPath = (folder / "example run.dmo").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Builds a three-entry argv: program name, the -record or -play flag, and -demofile=PATH as
    // one argument.
    static void UseDemo(KivaAppBase& app, const char* mode, const std::string& path)
    {
        std::string file = "-demofile=" + path;
        const char* argv[] = {"example", mode, file.c_str()};
        app.SetCommandLine(3, argv);
    }

    // Runs the script while recording; returns what the run saw and showed.
    FrameTrace Record(int32_t& endUpdate)
    {
        HeadlessRunner runner;
        TracedApp<ExampleApp> app(runner.GetEnvironment());
        UseDemo(app, "-record", demoPath);
        EXPECT_TRUE(runner.Start(app));
        Script script = MakeScript(app.mainWindow->GetId());
        // lastPosted records the update whose messages were already posted, so a step that reports
        // an update without a new updateCount posts nothing twice; -1 lets update 0 post.
        int32_t lastPosted = -1;
        // The step cap ends a run that never shuts down, so the EXPECT below fails instead of the
        // test hanging.
        for (int step = 0; step < 1000000 && !app.shuttingDown; ++step) {
            bool updated = false;
            app.StepLoop(updated);
            // Input arrives right after an update, before its redraw.
            if (updated && app.updateCount != lastPosted) {
                lastPosted = app.updateCount;
                for (const WindowMessage& m : script[app.updateCount])
                    runner.GetWindows().Post(m);
            }
        }
        EXPECT_TRUE(app.shuttingDown);
        endUpdate = app.updateCount;
        // The trace member is copied into the return value before app is destroyed at the closing
        // brace.
        return app.trace;
    } // the application's destruction writes the demo

    std::filesystem::path folder;
    std::string demoPath;
};

TEST_F(ExampleDemoTest, AReplayedRunSeesTheSameInputAndShowsTheSameScreens)
{
    int32_t endUpdate = 0;
    FrameTrace recorded = Record(endUpdate);
    ASSERT_TRUE(std::filesystem::exists(demoPath));
    ASSERT_GE(endUpdate, 320);
    // The run did change the screen and the input state many times.
    std::set<uint64_t> screens;
    std::set<uint64_t> inputs;
    for (const auto& f : recorded.frames)
        screens.insert(f.hash);
    for (const auto& i : recorded.inputs)
        inputs.insert(i.hash);
    EXPECT_GE(screens.size(), 8u);
    EXPECT_GE(inputs.size(), 8u);
    // There is at least one traced frame for every update.
    EXPECT_GE(recorded.frames.size(), size_t(endUpdate));

    HeadlessRunner runner;
    // Live settings that differ from the recorded run's must not matter.
    SettingsStore(SettingsStore::PathFor("KivaExample")).Write("Clicks1", {SettingsStore::TypeNumber, "\x63\0\0\0"});
    TracedApp<ExampleApp> replay(runner.GetEnvironment());
    UseDemo(replay, "-play", demoPath);
    ASSERT_TRUE(runner.Start(replay));
    // The window keeps sending live input, which playback ignores.
    runner.GetWindows().Post({replay.mainWindow->GetId(), MsgLButtonDown, 0, PackXY(150, 380)});
    ASSERT_TRUE(runner.RunDemoToEnd(replay));
    EXPECT_TRUE(replay.shuttingDown); // the recorded close
    EXPECT_EQ(replay.updateCount, endUpdate);
    ASSERT_EQ(replay.trace.inputs.size(), recorded.inputs.size());
    for (size_t i = 0; i < recorded.inputs.size(); ++i)
        ASSERT_EQ(replay.trace.inputs[i], recorded.inputs[i]) << "update " << recorded.inputs[i].update;
    ASSERT_EQ(replay.trace.frames.size(), recorded.frames.size());
    for (size_t i = 0; i < recorded.frames.size(); ++i)
        ASSERT_EQ(replay.trace.frames[i], recorded.frames[i]) << "frame " << i;

    // The command prints the same frame hashes.
    DemoCommand command;
    std::ostringstream out, err;
    // verify replays the file by itself and prints the frame hashes in the same text form that
    // FramesText gives.
    EXPECT_EQ(command.Run({"verify", demoPath}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), recorded.FramesText());
}

TEST_F(ExampleDemoTest, TheCommandRejectsBadFilesAndUsage)
{
    DemoCommand command;
    std::ostringstream out, err;
    EXPECT_EQ(command.Run({"verify", (folder / "missing.dmo").string()}, out, err), 1);
    EXPECT_NE(err.str().find("Demo file not found: "), std::string::npos) << err.str();

    // A file of arbitrary text must be rejected as invalid, not as missing.
    std::ofstream(folder / "junk.dmo") << "not a demo at all";
    err.str("");
    EXPECT_EQ(command.Run({"verify", (folder / "junk.dmo").string()}, out, err), 1);
    EXPECT_NE(err.str().find("Invalid demo file."), std::string::npos) << err.str();

    err.str("");
    // No verb, verify without a file, and an unknown verb are usage errors returning 2; out is
    // cleared before help so the usage check sees only help's output.
    EXPECT_EQ(command.Run({}, out, err), 2);
    EXPECT_EQ(command.Run({"verify"}, out, err), 2);
    EXPECT_EQ(command.Run({"play", "x"}, out, err), 2);
    out.str("");
    EXPECT_EQ(command.Run({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("kiva-tool demo verify FILE"), std::string::npos);
}

} // namespace
} // namespace Kiva
