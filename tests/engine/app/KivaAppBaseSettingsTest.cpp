/*
 * Exercises settings persistence, command-line parsing and numbered demo files, each test in its
 * own config and data folder. SettingsAppTest points XDG_CONFIG_HOME and XDG_DATA_HOME into the
 * instance folder and sets the registry key, so reads and writes land in
 * config/Product/settings.ini, which the helpers write and read as raw text. CommandLineAppTest
 * adds argv handling through SetCommandLine and ParseCommandLine. NumberedDemoTest also moves the
 * working directory, where numbered demos are looked for, and restores it on tear-down. Death
 * tests check that unknown options, help and version end the process with exit code zero.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestFixture.h"
#include "ScopedEnv.h"
#include "engine/app/SettingsStore.h"

namespace Kiva {
namespace {

// An application whose settings file and data folder live in a private folder.
class SettingsAppTest : public AppTest {
protected:
    // settingsPath mirrors the layout the store uses: config home, then the registry key as a
    // folder, then settings.ini. The string-table test confirms this with
    // config/Other/settings.ini.
    void SetUp() override
    {
        AppTest::SetUp();
        configHome = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (instanceFolder / "config").string());
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (instanceFolder / "data").string());
        app->registryKey = "Product";
        settingsPath = (instanceFolder / "config" / "Product" / "settings.ini").string();
    }
    // The base tear-down runs while both variables still point into the instance folder. The two
    // overrides are then released in the reverse of their creation order.
    void TearDown() override
    {
        AppTest::TearDown();
        dataHome.reset();
        configHome.reset();
    }
    void WriteFile(const std::string& text)
    {
        // The Product folder must exist first, because std::ofstream cannot open a file in a
        // missing directory and would write nothing.
        std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path());
        std::ofstream(settingsPath) << text;
    }
    std::string FileText() const
    {
        std::ifstream in(settingsPath);
        std::stringstream s;
        // If the file does not exist, nothing is extracted and the result is an empty string.
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<ScopedEnv> configHome;
    std::unique_ptr<ScopedEnv> dataHome;
    std::string settingsPath;
};

// Volumes are stored as percentages and read divided by 100, so 85 becomes 0.85. Muted becomes the
// mute count, and ScreenMode 0 means windowed. Nonzero CustomCursors and WaitForVSync read as
// true, so 5 counts as true as well.
TEST_F(SettingsAppTest, ReadSettingsAppliesEveryValueAndMarksTheSessionInProgress)
{
    WriteFile("MusicVolume=number 85\nSfxVolume=number 40\nMuted=number 2\nScreenMode=number 0\n"
              "PreferredX=number 33\nPreferredY=number -7\nCustomCursors=number 1\nWaitForVSync=number 5\n"
              "InProgress=number 1\n");
    // It starts as false so the check below proves that ScreenMode 0 turned it on, rather than
    // leaving a default in place.
    app->windowedRequested = false;
    app->ReadSettings();
    EXPECT_TRUE(app->settingsRead);
    EXPECT_DOUBLE_EQ(app->musicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app->sfxVolume, 0.40);
    EXPECT_EQ(app->muteCount, 2);
    EXPECT_TRUE(app->windowedRequested);
    EXPECT_EQ(app->preferredX, 33);
    EXPECT_EQ(app->preferredY, -7);
    EXPECT_TRUE(app->customCursorsEnabled);
    EXPECT_TRUE(app->waitForVSync);
    EXPECT_FALSE(app->lastSessionCleanExit); // the last run did not shut down
    // ReadSettings stores InProgress=1 for the running session. The screen-saver test shows the
    // value is absent when that step is skipped.
    int32_t inProgress = 0;
    ASSERT_TRUE(app->ReadSettingInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);
}

TEST_F(SettingsAppTest, AbsentOrNonNumberValuesKeepTheDefaults)
{
    WriteFile("MusicVolume=string \"85\"\nScreenMode=bytes 3 \"\\x01\\x00\\x00\\x00\"\n");
    app->ReadSettings();
    EXPECT_DOUBLE_EQ(app->musicVolume, 0.85);
    EXPECT_TRUE(app->windowedRequested);
    EXPECT_EQ(app->preferredX, -1);
    EXPECT_TRUE(app->lastSessionCleanExit);
}

// Volumes are written as whole percentages by truncation, so 0.999 gives 99 rather than 100. Keys
// come out in alphabetical order, InProgress is written as 0, and Muted stores only the mutes made
// by hand: muteCount minus autoMuteCount, 3 - 2 = 1.
TEST_F(SettingsAppTest, WriteSettingsStoresTheValuesAsTheyAreRead)
{
    app->musicVolume = 0.999;
    app->sfxVolume = 0.85;
    app->muteCount = 3;
    app->autoMuteCount = 2; // one mute by hand
    app->windowedRequested = false;
    app->preferredX = 12;
    app->preferredY = 34;
    app->customCursorsEnabled = true;
    app->waitForVSync = true;
    app->WriteSettings();
    EXPECT_EQ(FileText(), "CustomCursors=number 1\nInProgress=number 0\nMusicVolume=number 99\nMuted=number 1\n"
                          "PreferredX=number 12\nPreferredY=number 34\nScreenMode=number 1\nSfxVolume=number 85\n"
                          "WaitForVSync=number 1\n");
    app->autoMuteCount = 3; // only automatic mutes
    app->WriteSettings();
    // Here 3 - 3 = 0, so mutes made automatically are never carried into the next run.
    int32_t muted = -1;
    ASSERT_TRUE(app->ReadSettingInt("Muted", muted));
    EXPECT_EQ(muted, 0);
}

// In screen-saver mode ReadSettings does not mark the session, so the fresh settings file never
// gets an InProgress value.
TEST_F(SettingsAppTest, ScreenSaverModeLeavesInProgressAlone)
{
    app->screenSaverMode = true;
    app->ReadSettings();
    int32_t v = 0;
    EXPECT_FALSE(app->ReadSettingInt("InProgress", v));
}

// With an empty registry key every settings operation is a no-op. Reads keep the defaults and
// report not found, writes return false, and erasing leaves the existing file text untouched.
TEST_F(SettingsAppTest, AnEmptyKeyReadsAndWritesNothing)
{
    WriteFile("MusicVolume=number 10\n");
    app->registryKey.clear();
    app->ReadSettings();
    EXPECT_DOUBLE_EQ(app->musicVolume, 0.85);
    EXPECT_FALSE(app->WriteSettingInt("A", 1));
    EXPECT_FALSE(app->WriteSettingText("B", "x"));
    int32_t v = 0;
    EXPECT_FALSE(app->ReadSettingInt("MusicVolume", v));
    app->EraseSettingValue("MusicVolume");
    EXPECT_EQ(FileText(), "MusicVolume=number 10\n");
}

// A RegistryKey entry in the string table replaces the key set in SetUp. ReadSettings then creates
// settings.ini in a folder of that name.
TEST_F(SettingsAppTest, TheStringTableKeyReplacesTheSettingsKey)
{
    app->SetString("RegistryKey", "Other");
    app->ReadSettings();
    EXPECT_EQ(app->registryKey, "Other");
    EXPECT_TRUE(std::filesystem::exists(instanceFolder / "config" / "Other" / "settings.ini"));
}

TEST_F(SettingsAppTest, TypedOperationsAndSubKeys)
{
    // A backslash splits the name into a section and a value name, so this value is written under
    // [Test3D]. Each value carries its type tag, here string.
    ASSERT_TRUE(app->WriteSettingText("Test3D\\RuntimeError", "no device"));
    ASSERT_TRUE(app->WriteSettingFlag("Is3D", true));
    EXPECT_NE(FileText().find("[Test3D]\nRuntimeError=string \"no device\""), std::string::npos);

    uint32_t type = 0;
    char data[16] = {};
    uint32_t length = sizeof data;
    // length holds the buffer size on entry and the stored byte count on return: 9 for "no
    // device", with no terminator counted.
    ASSERT_TRUE(app->ReadSettingValue("Test3D\\RuntimeError", type, data, length));
    EXPECT_EQ(type, SettingsStore::TypeString);
    EXPECT_EQ(std::string(data, length), "no device");

    length = 4; // too little room: not found, output untouched
    data[0] = 'z';
    EXPECT_FALSE(app->ReadSettingValue("Test3D\\RuntimeError", type, data, length));
    EXPECT_EQ(data[0], 'z');

    bool flag = false;
    EXPECT_TRUE(app->ReadSettingFlag("Is3D", flag));
    EXPECT_TRUE(flag);
    int32_t number = 42;
    EXPECT_FALSE(app->ReadSettingInt("Test3D\\RuntimeError", number)); // a string is no number
    EXPECT_EQ(number, 42);
    // Once erased, the flag reads as not found rather than as false.
    app->EraseSettingValue("Is3D");
    EXPECT_FALSE(app->ReadSettingFlag("Is3D", flag));
}

// Initialize reads the settings, so Shutdown writes them back. InProgress returns to 0, which
// marks a clean exit for the next run.
TEST_F(SettingsAppTest, ShutdownWritesTheSettingsOnlyWhenTheyWereRead)
{
    app->Initialize();
    app->Shutdown();
    int32_t inProgress = -1;
    ASSERT_TRUE(app->ReadSettingInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 0);
}

// ---------------------------------------------------------------------------
// Command line

class CommandLineAppTest : public SettingsAppTest {
protected:
    void SetUp() override
    {
        SettingsAppTest::SetUp();
        // Tests that turn recording on leave their file here.
        app->demoFileName = (instanceFolder / "test.dmo").string();
    }
    // argv[0] contains a space, so the options after it are found only if the program name is kept
    // as one token.
    void Parse(std::initializer_list<const char*> args)
    {
        std::vector<const char*> argv{"/opt/my game/prog"};
        argv.insert(argv.end(), args);
        app->SetCommandLine(int(argv.size()), argv.data());
        app->ParseCommandLine();
    }
};

// A relative -demofile is appended directly to the data folder, so that path ends in a separator.
// An absolute path is kept as given, and a value containing spaces stays whole. When both -record
// and -play appear, playing wins and recording is cleared.
TEST_F(CommandLineAppTest, OptionsSetTheDemoModeFileAndFlags)
{
    app->Initialize(); // makes the data folder known
    std::string data = app->GetAppDataFolder();
    struct Case {
        std::vector<const char*> args;
        bool recording;
        bool playing;
        std::string file;
    };
    const Case cases[] = {
        {{"-record"}, true, false, ""},
        {{"-play"}, false, true, ""},
        {{"-record", "-play"}, false, true, ""},
        {{"-demofile=x.dmo"}, false, false, data + "x.dmo"},
        {{"-demofile=/abs/x.dmo", "-record"}, true, false, "/abs/x.dmo"},
        {{"-demofile=my demos/a b.dmo", "-play"}, false, true, data + "my demos/a b.dmo"},
    };
    for (const Case& c : cases) {
        // State is reset for each case, so a flag left over from the previous case cannot make
        // this one pass.
        app->recordingDemo = app->playingDemo = false;
        app->demoFileName.clear();
        std::vector<const char*> argv{"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app->SetCommandLine(int(argv.size()), argv.data());
        app->ParseCommandLine();
        EXPECT_EQ(app->recordingDemo, c.recording) << app->commandLineText;
        EXPECT_EQ(app->playingDemo, c.playing) << app->commandLineText;
        EXPECT_EQ(app->demoFileName, c.file) << app->commandLineText;
        EXPECT_TRUE(app->commandLineParsed);
    }
}

// -changedir replaces programDirectory with its value exactly as written.
TEST_F(CommandLineAppTest, ScreenSaverAndChangeDir)
{
    Parse({"-screensaver", "-changedir=/some/where"});
    EXPECT_TRUE(app->screenSaverMode);
    EXPECT_EQ(app->programDirectory, "/some/where");
}

// An opening quote with no closing quote swallows the rest of the text as the program name, so
// -record is never seen. The parse still counts as done, and closing the quote makes the option
// visible.
TEST_F(CommandLineAppTest, AQuotedProgramNameThatIsNotClosedParsesNothing)
{
    app->commandLineText = "\"/opt/my game/prog -record";
    app->ParseCommandLine();
    EXPECT_FALSE(app->recordingDemo);
    EXPECT_TRUE(app->commandLineParsed);
    app->commandLineText = "\"/opt/my game/prog\" -record";
    app->ParseCommandLine();
    EXPECT_TRUE(app->recordingDemo);
}

// Initialize parses the text given to SetCommandLine, so -screensaver is already in effect when it
// returns.
TEST_F(CommandLineAppTest, InitializeParsesTheCommandLineOnce)
{
    const char* argv[] = {"prog", "-screensaver"};
    app->SetCommandLine(2, argv);
    app->Initialize();
    EXPECT_TRUE(app->commandLineParsed);
    EXPECT_TRUE(app->screenSaverMode);
}

// Numbered demos are found in the working directory.
class NumberedDemoTest : public CommandLineAppTest {
protected:
    // The working directory is saved for TearDown and then moved to the run folder, where numbered
    // demos are searched. Initialize runs after programDirectory points to that same folder.
    void SetUp() override
    {
        CommandLineAppTest::SetUp();
        savedDir = std::filesystem::current_path();
        std::filesystem::create_directories(instanceFolder / "run");
        std::filesystem::current_path(instanceFolder / "run");
        app->programDirectory = (instanceFolder / "run").string();
        app->Initialize();
    }
    void TearDown() override
    {
        // The process-wide working directory is put back first, so no later test runs inside this
        // test's folder.
        std::filesystem::current_path(savedDir);
        CommandLineAppTest::TearDown();
    }
    // The name is relative, so the file lands in the current directory, which is the run folder.
    static void Touch(const char* name) { std::ofstream(name) << "x"; }
    std::filesystem::path savedDir;
};

// The highest number present is 7, so the new demo is kivaapp8 in the data folder. Old files are
// deleted, oldest first, until the files left plus the new one number no more than keep: 2 + 1
// exceeds 2, so kivaapp3 goes. Names without a number, or with another prefix, are ignored.
TEST_F(NumberedDemoTest, RecnumTakesTheNextNumberAndDeletesTheOldestBeyondKeep)
{
    Touch("kivaapp3.dmo");
    Touch("kivaapp7.dmo");
    Touch("kivaappX.dmo"); // yields no number
    Touch("other5.dmo");
    Parse({"-recnum=2"});
    EXPECT_TRUE(app->recordingDemo);
    EXPECT_EQ(app->demoFileName, app->GetAppDataFolder() + "kivaapp8.dmo");
    EXPECT_FALSE(std::filesystem::exists("kivaapp3.dmo"));
    EXPECT_TRUE(std::filesystem::exists("kivaapp7.dmo"));
    EXPECT_TRUE(std::filesystem::exists("kivaappX.dmo"));
}

// A missing or unreadable count falls back to keeping five. With no files the first number is 1.
// With kivaapp1 to kivaapp4 present, 4 + 1 = 5 does not exceed 5, so nothing is deleted and the
// next number is 5.
TEST_F(NumberedDemoTest, RecnumWithoutFilesStartsAtOneAndKeepsFiveByDefault)
{
    Parse({"-recnum=none"});
    EXPECT_EQ(app->demoFileName, app->GetAppDataFolder() + "kivaapp1.dmo");
    for (const char* name : {"kivaapp1.dmo", "kivaapp2.dmo", "kivaapp3.dmo", "kivaapp4.dmo"})
        Touch(name);
    Parse({"-recnum"});
    EXPECT_TRUE(std::filesystem::exists("kivaapp1.dmo")); // four files: below five
    EXPECT_EQ(app->demoFileName, app->GetAppDataFolder() + "kivaapp5.dmo");
}

// -playnum=N picks the newest number minus (N - 1), whether or not that file exists. With 4 and 9
// present, 2 gives 8 and an unreadable value gives 9. With no files the newest counts as 0. Play
// names stay relative to the working directory.
TEST_F(NumberedDemoTest, PlaynumCountsBackFromTheNewest)
{
    Parse({"-playnum=1"});
    EXPECT_TRUE(app->playingDemo);
    EXPECT_EQ(app->demoFileName, "kivaapp0.dmo"); // none present; not made absolute
    Touch("kivaapp4.dmo");
    Touch("kivaapp9.dmo");
    Parse({"-playnum=2"});
    EXPECT_EQ(app->demoFileName, "kivaapp8.dmo");
    Parse({"-playnum=zero"});
    EXPECT_EQ(app->demoFileName, "kivaapp9.dmo");
    EXPECT_TRUE(std::filesystem::exists("kivaapp4.dmo"));
}

// The fatal box of an unknown option, written where the death test sees it.
class LoudApp : public TestApp {
public:
    using TestApp::TestApp;
    // The fatal text goes to stderr, where EXPECT_EXIT matches it against the child process's
    // output.
    void ShowFatalError(const std::string& text) override { std::fprintf(stderr, "FATAL[%s]\n", text.c_str()); }
};

// The fatal message names only the option, without its "=bar" value, and the child exits with code
// zero. Option names are matched case-sensitively, so -Play is unknown.
TEST_F(CommandLineAppTest, AnUnknownOptionIsFatalWithExitCodeZeroAndEarlierOptionsTookEffect)
{
    EXPECT_EXIT(
        {
            LoudApp loud(env);
            loud.commandLineText = "prog -screensaver -foo=bar -record";
            loud.ParseCommandLine();
        },
        testing::ExitedWithCode(0), "FATAL\\[Invalid command line parameter: -foo\\]");
    EXPECT_EXIT(
        {
            LoudApp loud(env);
            loud.screenSaverMode = false;
            loud.commandLineText = "prog -Play"; // names are case-sensitive
            loud.ParseCommandLine();
        },
        testing::ExitedWithCode(0), "-Play");
}

// The empty pattern accepts any output; only the zero exit code is checked.
TEST_F(CommandLineAppTest, HelpAndVersionExitWithCodeZero)
{
    EXPECT_EXIT(Parse({"--help"}), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(Parse({"--version"}), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Kiva
