// The settings side of the application base: typed values in the settings
// file, the base's own settings, and the command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/app/CommandLine.h"
#include "engine/app/KivaAppBase.h"
#include "engine/app/SettingsStore.h"

namespace Kiva {

namespace {

// Rebuilds a 32-bit value from up to four bytes, least significant first, which is the inverse of
// WriteSettingInt's packing. For example, bytes 0x2C, 0x01, 0, 0 give 300. Missing bytes leave the
// high bits zero.
uint32_t NumberBits(const std::string& data)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        bits |= uint32_t(uint8_t(data[i])) << (8 * i);
    return bits;
}

} // namespace

// ---------------------------------------------------------------------------
// Typed values

bool KivaAppBase::WriteSettingValue(const std::string& name, uint32_t type, const void* data, uint32_t length)
{
    // The key comes from ReadSettings via the string table. Without it there is no settings file
    // to use, and every write returns false.
    if (registryKey.empty())
        return false;
    // During playback the file is never touched: the result recorded for this update is returned
    // instead. After a close request, writes report success without consuming the demo stream.
    if (playingDemo) {
        if (closeRequested)
            return true;
        return demo.TakeSettingWrite(updateCount);
    }
    SettingsStore::Value value;
    value.type = type;
    if (length > 0)
        value.data.assign(static_cast<const char*>(data), length);
    // The store is opened afresh for the key's path on every write; no store object lives between
    // calls.
    bool written = SettingsStore(SettingsStore::PathFor(registryKey)).Write(name, value);
    // The outcome is stored against updateCount, so playback can give the same answer at the same
    // update.
    if (recordingDemo)
        demo.RecordSettingWrite(updateCount, written);
    return written;
}

bool KivaAppBase::WriteSettingText(const std::string& name, const std::string& text)
{
    return WriteSettingValue(name, SettingsStore::TypeString, text.data(), uint32_t(text.size()));
}

bool KivaAppBase::WriteSettingInt(const std::string& name, int32_t value)
{
    // Packs the value little-endian whatever the host order, so NumberBits reads it back
    // unchanged. For example, -1 becomes four 0xFF bytes.
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t((uint32_t(value) >> (8 * i)) & 0xFF);
    return WriteSettingValue(name, SettingsStore::TypeNumber, bytes, 4);
}

bool KivaAppBase::WriteSettingFlag(const std::string& name, bool value) { return WriteSettingInt(name, value ? 1 : 0); }

// length is in/out: on entry it is the room at data, and on success it is the number of bytes
// copied there.
bool KivaAppBase::ReadSettingValue(const std::string& name, uint32_t& type, void* data, uint32_t& length)
{
    if (registryKey.empty())
        return false;
    SettingsStore::Value value;
    bool found = false;
    if (playingDemo) {
        if (closeRequested)
            return false;
        // During playback the found flag, type and bytes come from the demo stream in place of the
        // file. After a close request every read fails.
        found = demo.TakeSettingRead(updateCount, value.type, value.data, length);
    } else {
        // A value larger than the caller's room counts as not found.
        found = SettingsStore(SettingsStore::PathFor(registryKey)).Read(name, value) && value.data.size() <= length;
        // Misses are recorded as well as hits, so playback reproduces both.
        if (recordingDemo)
            demo.RecordSettingRead(updateCount, found, value.type, value.data);
    }
    if (!found)
        return false;
    type = value.type;
    length = uint32_t(value.data.size());
    // Copies exactly the value's bytes with no terminator, so text read this way is not
    // null-terminated.
    value.data.copy(static_cast<char*>(data), value.data.size());
    return true;
}

bool KivaAppBase::ReadSettingInt(const std::string& name, int32_t& value)
{
    uint32_t type = 0;
    char data[4];
    uint32_t length = sizeof data;
    // Anything but a four-byte number, such as a text value, counts as absent and leaves value
    // untouched.
    if (!ReadSettingValue(name, type, data, length) || type != SettingsStore::TypeNumber || length != 4)
        return false;
    value = int32_t(NumberBits(std::string(data, 4)));
    return true;
}

bool KivaAppBase::ReadSettingFlag(const std::string& name, bool& value)
{
    int32_t number = 0;
    if (!ReadSettingInt(name, number))
        return false;
    // Any nonzero number reads as true, not only 1.
    value = number != 0;
    return true;
}

void KivaAppBase::EraseSettingValue(const std::string& name)
{
    if (!registryKey.empty())
        SettingsStore(SettingsStore::PathFor(registryKey)).Erase(name);
}

// ---------------------------------------------------------------------------
// The base's settings

void KivaAppBase::ReadSettings()
{
    settingsRead = true;
    // The key is taken from the string table's RegistryKey entry. If there is no entry, a key set
    // earlier is kept.
    auto key = stringTable.find("RegistryKey");
    if (key != stringTable.end())
        registryKey = key->second;
    if (registryKey.empty())
        return;

    int32_t v = 0;
    // Volumes are stored as whole percentages, so 75 reads back as 0.75. Each setting that is
    // absent keeps the member's current value.
    if (ReadSettingInt("MusicVolume", v))
        musicVolume = v / 100.0;
    if (ReadSettingInt("SfxVolume", v))
        sfxVolume = v / 100.0;
    if (ReadSettingInt("Muted", v))
        muteCount = v;
    // ScreenMode 0 means windowed, matching WriteSettings, which writes windowedRequested ? 0 : 1.
    if (ReadSettingInt("ScreenMode", v))
        windowedRequested = v == 0;
    if (ReadSettingInt("PreferredX", v))
        preferredX = v;
    if (ReadSettingInt("PreferredY", v))
        preferredY = v;
    if (ReadSettingInt("CustomCursors", v))
        SetCustomCursorsEnabled(v != 0);
    bool flag = false;
    if (ReadSettingFlag("WaitForVSync", flag))
        waitForVSync = flag;
    // ReadSettings writes InProgress 1 just below and WriteSettings writes 0. So a 1 found here
    // means the previous run never reached WriteSettings.
    if (ReadSettingInt("InProgress", v))
        lastSessionCleanExit = v == 0;
    // A screen saver run leaves the marker alone, so it neither sets nor clears the unclean-exit
    // signal.
    if (!screenSaverMode)
        WriteSettingInt("InProgress", 1);
}

void KivaAppBase::WriteSettings()
{
    // The int32_t cast truncates, so a volume of 0.755 is stored as 75.
    WriteSettingInt("MusicVolume", int32_t(musicVolume * 100));
    WriteSettingInt("SfxVolume", int32_t(sfxVolume * 100));
    // Counts only mutes beyond autoMuteCount. For example, muteCount 2 with autoMuteCount 2 stores
    // 0.
    WriteSettingInt("Muted", muteCount - autoMuteCount > 0 ? 1 : 0);
    WriteSettingInt("ScreenMode", windowedRequested ? 0 : 1);
    WriteSettingInt("PreferredX", preferredX);
    WriteSettingInt("PreferredY", preferredY);
    WriteSettingInt("CustomCursors", customCursorsEnabled ? 1 : 0);
    WriteSettingInt("InProgress", 0);
    WriteSettingFlag("WaitForVSync", waitForVSync);
}

// ---------------------------------------------------------------------------
// Command line

void KivaAppBase::SetCommandLine(int argc, const char* const* argv) { commandLineText = CommandLine::Join(argc, argv); }

void KivaAppBase::ParseCommandLine()
{
    std::string arguments;
    // The arguments are parsed only when ArgumentsOf extracts some from the joined text;
    // commandLineParsed is set either way.
    if (CommandLine::ArgumentsOf(commandLineText, arguments))
        ParseCommandLineText(arguments);
    commandLineParsed = true;
}

void KivaAppBase::ParseCommandLineText(const std::string& text)
{
    // Pairs are handled in order, so a later option overrides an earlier one. For example, -play
    // followed by -record ends up recording.
    CommandLine::Split(text, [this](const std::string& name, const std::string& value) {
        HandleCommandLineParam(name, value);
    });
}

std::string KivaAppBase::MakeDemoPathAbsolute(const std::string& name) const
{
    // Only a leading '/' counts as absolute. Any other name, even an empty one, is appended to
    // appDataFolder with no separator added.
    return !name.empty() && name[0] == '/' ? name : appDataFolder + name;
}

void KivaAppBase::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    // Each play or record option, numbered forms included, clears the other mode, so at most one
    // of playingDemo and recordingDemo is set.
    if (name == "-play") {
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-record") {
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-demofile") {
        demoFileName = MakeDemoPathAbsolute(value);
    } else if (name == "-recnum") {
        // A keep of zero or less becomes 5.
        int32_t keep = CommandLine::DecimalValue(value);
        if (keep <= 0)
            keep = 5;
        // The new number is one past the highest found, and FindDemoNumbers removes the lowest
        // first once keep or more exist. For example, with demos 3 to 7 and keep 5, demo 3 is
        // removed and demo 8 recorded.
        int64_t number = int64_t(FindDemoNumbers(keep, true)) + 1;
        demoFileName = MakeDemoPathAbsolute(demoBaseName + std::to_string(number) + ".dmo");
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-playnum") {
        // N counts from 1 for the newest, and values below 1 act as 1. For example, -playnum=2
        // makes back 1 and plays the highest number minus 1.
        int32_t back = std::max(CommandLine::DecimalValue(value), 1) - 1;
        int64_t number = int64_t(FindDemoNumbers(back, false)) - back;
        demoFileName = demoBaseName + std::to_string(number) + ".dmo";
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-screensaver") {
        screenSaverMode = true;
    } else if (name == "-changedir") {
        programDirectory = value;
    } else if (name == "-crash") {
        // Ends the process as an unhandled fault does.
        std::abort();
    } else if (name == "--help") {
        std::printf("Usage: %s [options]\n"
                    "  -record              record a demo into the demo file\n"
                    "  -play                play the demo file\n"
                    "  -demofile=FILE       the demo file (relative: below the data folder)\n"
                    "  -recnum[=KEEP]       record into the next numbered demo, keeping KEEP (5)\n"
                    "  -playnum[=N]         play the N-th newest numbered demo (1)\n"
                    "  -screensaver         run as a screen saver\n"
                    "  -changedir=FOLDER    working directory\n"
                    "  -crash               end through the crash path (for testing)\n"
                    "  --help, --version    print this text or the version and exit\n",
                    productName.c_str());
        ExitProcess(0);
    } else if (name == "--version") {
        std::printf("%s %s\n", productName.c_str(), productVersion.c_str());
        ExitProcess(0);
    } else {
        // Any unrecognised name shows an error and exits with code 0.
        ShowFatalError(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
        ExitProcess(0);
    }
}

// Scans the working directory for names made of demoBaseName, a number and ".dmo". It returns the
// highest number found, or 0 when there is none.
int32_t KivaAppBase::FindDemoNumbers(int32_t keep, bool deleteOldest)
{
    std::set<int32_t> numbers;
    std::error_code ec;
    // The error_code overload reports a folder that cannot be opened through ec and yields no
    // entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        std::string fileName = entry.path().filename().string();
        // The size check keeps both compare calls within the name.
        if (fileName.size() < demoBaseName.size() + 4 || fileName.compare(0, demoBaseName.size(), demoBaseName) != 0 ||
            fileName.compare(fileName.size() - 4, 4, ".dmo") != 0)
            continue;
        int number = 0;
        // sscanf returns 1 as soon as the number after the base converts, whatever follows it. A
        // name with no digits there is skipped.
        if (std::sscanf(fileName.c_str() + demoBaseName.size(), "%d.dmo", &number) == 1)
            numbers.insert(number);
    }
    if (numbers.empty())
        return 0;
    // Removes at most the single lowest file per call. The return value comes from the set, so it
    // is the highest number even when that same file was just removed (one demo, keep 1).
    if (deleteOldest && int32_t(numbers.size()) >= keep)
        std::filesystem::remove(demoBaseName + std::to_string(*numbers.begin()) + ".dmo", ec);
    return *numbers.rbegin();
}

} // namespace Kiva
