/*
 * Tests DemoStream, which records window messages and data events as a compact bit stream. Each
 * entry is tagged with its update number and replays in the same order. The fixture records into
 * one stream and loads those bytes into a second stream for playback. The tests check sizes in
 * bits and what TakeDueEvent and the Take calls for settings, sync data and display give back.
 * DemoFileTest covers the file: its header layout, marker table, version check, and how bad or
 * shortened files fail.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/DemoStream.h"

namespace Kiva {
namespace {

// Builds a message for window 1 with zero wParam and the coordinates packed into lParam.
WindowMessage Mouse(uint32_t message, int32_t x, int32_t y) { return {1, message, 0, PackXY(x, y)}; }

// Records into one stream, then reads it back from the start.
class DemoStreamTest : public ::testing::Test {
protected:
    // Passes true for both flags. The only call that passes false for both, which is for window 2,
    // leaves nothing in the stream.
    void Record(int32_t update, const WindowMessage& m) { recorder.RecordMessage(update, m, true, true); }
    // Hands what was recorded to `player`.
    void StartPlayback()
    {
        // The player is fresh, so reading starts at bit 0. Its length becomes a whole number of
        // bytes, which is why trailing padding must not read as an event.
        player.eventStream.LoadBytes(recorder.eventStream.ByteData(), size_t(recorder.eventStream.ByteLength()));
    }
    DemoStream recorder;
    DemoStream player;
};

TEST_F(DemoStreamTest, PointerAndKeyEventsHaveTheirCompactSizes)
{
    Record(0, Mouse(MsgMouseMove, 5, -3));
    EXPECT_EQ(recorder.eventStream.bitLength, 18); // small move
    Record(0, Mouse(MsgLButtonDown, 5, -3));
    EXPECT_EQ(recorder.eventStream.bitLength, 28); // button at the same place
    Record(0, {1, MsgKeyDown, 'A', 0});
    // The key down adds 18 bits, as many as the small move.
    EXPECT_EQ(recorder.eventStream.bitLength, 46);
}

TEST_F(DemoStreamTest, MovesWithinThirtyOneAreRelativeFartherOnesAbsolute)
{
    Record(0, Mouse(MsgMouseMove, 31, -31));
    EXPECT_EQ(recorder.eventStream.bitLength, 18);
    Record(0, Mouse(MsgMouseMove, 63, -31)); // dx = 32
    // A move of 32 no longer fits the relative form, so it takes 34 bits instead of 18.
    EXPECT_EQ(recorder.eventStream.bitLength, 18 + 34);
    Record(0, Mouse(MsgMouseMove, 63, -31)); // no movement: nothing written
    EXPECT_EQ(recorder.eventStream.bitLength, 18 + 34);

    StartPlayback();
    DemoStream::Event e;
    ASSERT_TRUE(player.TakeDueEvent(0, e));
    EXPECT_TRUE(e.shortForm);
    // A short-form move changes no event fields; it updates the player's own pointer position.
    EXPECT_EQ(player.demoMouseX, 31);
    EXPECT_EQ(player.demoMouseY, -31);
    ASSERT_TRUE(player.TakeDueEvent(0, e));
    EXPECT_FALSE(e.shortForm);
    EXPECT_EQ(e.type, DemoStream::LongMouseMoveTo);
    EXPECT_EQ(player.demoMouseX, 63);
    EXPECT_EQ(player.demoMouseY, 4096 - 31); // absolute positions keep 12 bits, unsigned
    EXPECT_FALSE(player.TakeDueEvent(0, e)); // the last byte's padding is no event
    EXPECT_EQ(player.demoMouseX, 63);
}

TEST_F(DemoStreamTest, EveryRecordedMessageReplaysAsItsEvent)
{
    struct Case {
        WindowMessage message;
        bool shortForm;
        int32_t type;
        int32_t value;
        bool down;
    };
    const Case cases[] = {
        {{1, MsgActivateApp, 1, 0}, false, DemoStream::LongActivate, 1, false},
        {{1, MsgActivateApp, 0, 0}, false, DemoStream::LongActivate, 0, false},
        {{1, MsgSize, SizeMinimized, 0}, false, DemoStream::LongSize, 1, false},
        {{1, MsgSize, SizeMaximized, 0}, false, DemoStream::LongSize, 0, false},
        {{1, MsgKeyDown, 0x1A5, 0}, false, DemoStream::LongKeyDown, 0xA5, false},
        {{1, MsgSysKeyDown, 18, 0}, false, DemoStream::LongKeyDown, 18, false},
        {{1, MsgKeyUp, 40, 0}, false, DemoStream::LongKeyUp, 40, false},
        {{1, MsgSysKeyUp, 41, 0}, false, DemoStream::LongKeyUp, 41, false},
        {{1, MsgChar, 0x4E2D, 0}, false, DemoStream::LongChar, 0x2D, false},
        {{1, MsgClose, 0, 0}, false, DemoStream::LongClose, 0, false},
        {{1, MsgMouseWheel, uint32_t(-240) << 16, 0}, false, DemoStream::LongMouseWheel, -2, false},
        {{1, MsgMouseWheel, uint32_t(-100) << 16, 0}, false, DemoStream::LongMouseWheel, 0, false},
        {Mouse(MsgLButtonDown, 0, 0), true, DemoStream::ShortMouseButton, 1, true},
        {Mouse(MsgLButtonUp, 0, 0), true, DemoStream::ShortMouseButton, 1, false},
        {Mouse(MsgLButtonDblClk, 0, 0), true, DemoStream::ShortMouseButton, 2, true},
        {Mouse(MsgRButtonDown, 0, 0), true, DemoStream::ShortMouseButton, -1, true},
        {Mouse(MsgRButtonUp, 0, 0), true, DemoStream::ShortMouseButton, -1, false},
        {Mouse(MsgRButtonDblClk, 0, 0), true, DemoStream::ShortMouseButton, -2, true},
        {Mouse(MsgMButtonDown, 0, 0), true, DemoStream::ShortMouseButton, 3, true},
        {Mouse(MsgMButtonUp, 0, 0), true, DemoStream::ShortMouseButton, 3, false},
    };
    // Case i is recorded at update i, so each event is due at the update equal to its index.
    for (size_t i = 0; i < std::size(cases); ++i)
        Record(int32_t(i), cases[i].message);
    Record(30, Mouse(MsgMButtonDblClk, 0, 0)); // not recorded
    Record(30, {1, MsgTimer, 100, 0});         // not recorded
    recorder.RecordMessage(30, {2, MsgActivateApp, 1, 0}, false, false); // another window's

    StartPlayback();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        DemoStream::Event e;
        EXPECT_FALSE(player.TakeDueEvent(int32_t(i) - 1, e)) << "not due before its update";
        ASSERT_TRUE(player.TakeDueEvent(int32_t(i), e));
        EXPECT_EQ(e.shortForm, cases[i].shortForm);
        EXPECT_EQ(e.type, cases[i].type);
        EXPECT_EQ(e.value, cases[i].value);
        EXPECT_EQ(e.down, cases[i].down);
    }
    // Nothing follows the last case, so the three unrecorded messages left no trace.
    EXPECT_FALSE(player.HasEventsLeft());
}

TEST_F(DemoStreamTest, LongGapsAreBridgedByFillersThatDoNothing)
{
    // A gap of 40 updates is written as two fillers and then a delta of 10, so each filler stands
    // for 15 updates.
    Record(40, {1, MsgKeyDown, 'K', 0});
    EXPECT_EQ(recorder.eventStream.bitLength, 2 * 10 + 18); // two fillers, then delta 10
    StartPlayback();
    DemoStream::Event e;
    // The first call each update may read a filler, which yields no event. The second call shows
    // that nothing is due.
    for (int32_t update = 0; update < 40; ++update) {
        player.TakeDueEvent(update, e);
        EXPECT_FALSE(player.TakeDueEvent(update, e)) << update;
    }
    EXPECT_EQ(player.eventUpdate, 40); // the next header is read ahead
    ASSERT_TRUE(player.TakeDueEvent(40, e));
    EXPECT_EQ(e.type, DemoStream::LongKeyDown);
    EXPECT_EQ(e.value, 'K');
}

TEST_F(DemoStreamTest, DataEventsAreTakenByTheirConsumers)
{
    // The first read carries found, a type and four raw bytes. The second records a read that
    // found nothing.
    recorder.RecordSettingRead(3, true, 4, std::string("\x55\0\0\0", 4));
    recorder.RecordSettingRead(3, false, 0, "");
    recorder.RecordSettingWrite(4, true);
    recorder.RecordSettingWrite(4, false);
    Buffer data;
    data.PutText("sync");
    recorder.RecordSyncData(5, data);
    // Only the low byte of the refresh rate is kept, so 0x13C comes back as 0x3C.
    recorder.RecordDisplay(6, true, 0x13C);
    Record(7, {1, MsgClose, 0, 0});

    StartPlayback();
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(player.TakeSettingRead(3, type, bytes, 4));
    EXPECT_EQ(type, 4u);
    EXPECT_EQ(bytes, std::string("\x55\0\0\0", 4));
    // The second recorded read had found nothing, so it replays as false.
    EXPECT_FALSE(player.TakeSettingRead(3, type, bytes, 4));
    EXPECT_TRUE(player.TakeSettingWrite(4));
    EXPECT_FALSE(player.TakeSettingWrite(4));
    Buffer synced;
    // Consumers are called in the order the events were recorded, each at its recorded update.
    player.TakeSyncData(5, synced);
    EXPECT_EQ(synced.TakeText(), "sync");
    bool windowed = false;
    int32_t refresh = 0;
    player.TakeDisplay(6, windowed, refresh);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(refresh, 0x3C);
    DemoStream::Event e;
    EXPECT_FALSE(player.TakeDueEvent(6, e)); // the pump at update 6 reads the next header ahead
    ASSERT_TRUE(player.TakeDueEvent(7, e));
    EXPECT_EQ(e.type, DemoStream::LongClose);
}

TEST_F(DemoStreamTest, ASettingReadLargerThanTheCallersRoomOrTheStreamReadsAsNotFound)
{
    // Nine bytes exceed the caller's room of four, so the read reports not found and leaves the
    // caller's text untouched.
    recorder.RecordSettingRead(0, true, 1, "123456789");
    recorder.RecordSettingWrite(0, true);
    StartPlayback();
    uint32_t type = 0;
    std::string bytes = "kept";
    EXPECT_FALSE(player.TakeSettingRead(0, type, bytes, 4));
    EXPECT_EQ(bytes, "kept");
    EXPECT_TRUE(player.TakeSettingWrite(0)); // the stream stays in step

    // A forged length far beyond the stream.
    DemoStream forged;
    // Builds a setting-read event by hand: a found bit, type 1, a length of 0x7FFFFFFF, and then
    // only two data bytes.
    forged.WriteLongEvent(0, DemoStream::LongSettingRead);
    forged.eventStream.PutBits(1, 1);
    forged.eventStream.PutInt32(1);
    forged.eventStream.PutInt32(0x7FFFFFFF);
    forged.eventStream.PutBytes("ab", 2);
    DemoStream forgedPlayer;
    forgedPlayer.eventStream.LoadBytes(forged.eventStream.ByteData(), size_t(forged.eventStream.ByteLength()));
    // Even when the caller has room for the full length, the stream is too short. The read fails,
    // and nothing is left to play afterwards.
    EXPECT_FALSE(forgedPlayer.TakeSettingRead(0, type, bytes, 0x7FFFFFFF));
    EXPECT_FALSE(forgedPlayer.HasEventsLeft());
}

TEST_F(DemoStreamTest, DataEventsReachingThePumpArePassedOver)
{
    recorder.RecordSettingRead(0, true, 1, "abc");
    Buffer data;
    data.PutInt32(5);
    recorder.RecordSyncData(0, data);
    recorder.RecordSettingWrite(0, true);
    Record(0, {1, MsgKeyDown, 'Z', 0});
    StartPlayback();
    DemoStream::Event e;
    // When TakeDueEvent reaches the data events first, it passes over them, so the key down at the
    // same update still arrives.
    ASSERT_TRUE(player.TakeDueEvent(0, e));
    EXPECT_EQ(e.type, DemoStream::LongKeyDown);
    EXPECT_EQ(e.value, 'Z');
}

// ---------------------------------------------------------------------------
// The file

class DemoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name includes the process id so parallel runs do not share a file, and TearDown
        // removes the file.
        path = (std::filesystem::temp_directory_path() / ("kiva-demo-file-" + std::to_string(::getpid()) + ".dmo"))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::vector<uint8_t> Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Expects the read to fail and returns its message. The tick and the player are thrown away.
    std::string ReadError(const std::vector<uint8_t>& bytes, const std::string& version = "1.0")
    {
        DemoStream player;
        uint32_t tick = 0;
        std::string message;
        EXPECT_FALSE(player.ReadDemoBytes(bytes, version, tick, message));
        return message;
    }
    static void Put32(std::vector<uint8_t>& v, uint32_t n)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(n >> (8 * i)));
    }
    // A version-2 file with the given marker table and event bytes.
    static std::vector<uint8_t> Make(const std::vector<uint8_t>& table, size_t eventBytes, uint32_t version = 2)
    {
        // Layout: magic, format version, tick, and a 16-bit length followed by the game version
        // text. For format 2 and up, a sized marker table comes next. Then come the demo length
        // and the event bytes.
        std::vector<uint8_t> v;
        Put32(v, DemoStream::fileMagic);
        Put32(v, version);
        Put32(v, 1234);
        // The game version's length is stored as two bytes, low byte first.
        v.push_back(3);
        v.push_back(0);
        v.insert(v.end(), {'1', '.', '0'});
        if (version > 1) {
            Put32(v, uint32_t(table.size()));
            v.insert(v.end(), table.begin(), table.end());
        }
        Put32(v, 77);
        // The event bytes are 0xAB filler, because only their count matters to the header checks.
        v.insert(v.end(), eventBytes, 0xAB);
        return v;
    }
    std::string path;
};

TEST_F(DemoFileTest, WrittenFilesHaveTheDocumentedLayoutAndReadBack)
{
    DemoStream recorder;
    recorder.RecordMessage(3, {1, MsgKeyDown, 'Q', 0}, true, true);
    ASSERT_TRUE(recorder.WriteDemoFile(path, 0xCAFE, "1.0", 250));
    std::vector<uint8_t> bytes = Bytes();
    std::vector<uint8_t> expected;
    // Magic, format 2, the tick, and the game version, followed by a table size of 4 holding a
    // count of 0, then the demo length, then the event bytes as recorded.
    Put32(expected, 0x42BEEF78);
    Put32(expected, 2);
    Put32(expected, 0xCAFE);
    expected.insert(expected.end(), {3, 0, '1', '.', '0'});
    Put32(expected, 4); // an empty marker table: its count only
    Put32(expected, 0);
    Put32(expected, 250);
    expected.insert(expected.end(), recorder.eventStream.bytes.begin(), recorder.eventStream.bytes.end());
    EXPECT_EQ(bytes, expected);

    DemoStream player;
    uint32_t tick = 0;
    std::string message;
    ASSERT_TRUE(player.ReadDemoHeader(path, "1.0", tick, message)) << message;
    EXPECT_EQ(tick, 0xCAFEu);
    EXPECT_EQ(player.demoLength, 250);
    DemoStream::Event e;
    // The only event is due at update 3.
    EXPECT_FALSE(player.TakeDueEvent(0, e));
    ASSERT_TRUE(player.TakeDueEvent(3, e));
    EXPECT_EQ(e.value, 'Q');
    EXPECT_FALSE(player.TakeDueEvent(3, e)); // the padding is no event
}

TEST_F(DemoFileTest, MarkersAndVersionOneFilesAreRead)
{
    Buffer table;
    table.PutInt32(2);
    table.PutText("start");
    table.PutInt32(10);
    table.PutText("boss");
    table.PutInt32(500);
    DemoStream player;
    uint32_t tick = 0;
    std::string message;
    // The five event bytes after the table end up as exactly the player's stream.
    ASSERT_TRUE(player.ReadDemoBytes(Make(table.bytes, 5), "1.0", tick, message)) << message;
    ASSERT_EQ(player.markerList.size(), 2u);
    EXPECT_EQ(player.markerList[1].name, "boss");
    EXPECT_EQ(player.markerList[1].update, 500);
    EXPECT_EQ(player.demoLength, 77);
    EXPECT_EQ(player.eventStream.ByteLength(), 5);

    DemoStream old;
    // A version-1 file has no marker table, so the demo length follows the game version directly.
    ASSERT_TRUE(old.ReadDemoBytes(Make({}, 3, 1), "1.0", tick, message)) << message;
    EXPECT_EQ(old.eventStream.ByteLength(), 3);
}

TEST_F(DemoFileTest, BadFilesGiveTheirMessages)
{
    const std::string invalid = "Invalid demo file.";
    Buffer shortTable;
    shortTable.PutInt32(3);
    shortTable.PutText("only one");
    shortTable.PutInt32(1);
    Buffer negative;
    negative.PutInt32(-1);
    std::vector<uint8_t> badMagic = Make(negative.bytes, 4);
    badMagic[0] ^= 1;
    std::vector<uint8_t> hugeTable = Make(negative.bytes, 4);
    hugeTable[17] = 0xFF; // the table size's high byte

    EXPECT_EQ(ReadError(badMagic), invalid);
    EXPECT_EQ(ReadError(Make(negative.bytes, 4, 3)), invalid); // unknown format version
    EXPECT_EQ(ReadError(Make(negative.bytes, 4)), invalid);    // negative marker count
    EXPECT_EQ(ReadError(Make(shortTable.bytes, 4)), invalid);
    EXPECT_EQ(ReadError(hugeTable), invalid);
    EXPECT_EQ(ReadError(Make({0, 0, 0, 0}, 0)), invalid); // no event bytes
    EXPECT_EQ(ReadError(Make({}, 0, 1)), invalid);
    // When the versions differ, the message names the version the file was written for.
    EXPECT_EQ(ReadError(Make({0, 0, 0, 0}, 4), "2.0"), "This demo file appears to be for '1.0'");
    std::vector<uint8_t> full = Make({0, 0, 0, 0}, 4);
    // A prefix that keeps any event bytes would still read, so only cuts before the first event
    // byte are tried.
    for (size_t cut = 0; cut < full.size() - 4; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> truncated(full.begin(), full.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(ReadError(truncated), invalid);
    }

    DemoStream player;
    uint32_t tick = 0;
    std::string message;
    EXPECT_FALSE(player.ReadDemoHeader(path + ".missing", "1.0", tick, message));
    EXPECT_EQ(message, "Demo file not found: " + path + ".missing");
}

TEST_F(DemoFileTest, OnlyTheFirst255BytesOfTheVersionCount)
{
    // Only the first 255 bytes of the version are written, so matching that prefix succeeds and
    // the full text fails.
    std::string longVersion(300, 'v');
    DemoStream recorder;
    recorder.RecordMessage(0, {1, MsgClose, 0, 0}, true, true);
    ASSERT_TRUE(recorder.WriteDemoFile(path, 1, longVersion, 5));
    DemoStream player;
    uint32_t tick = 0;
    std::string message;
    EXPECT_TRUE(player.ReadDemoHeader(path, longVersion.substr(0, 255), tick, message)) << message;
    EXPECT_FALSE(player.ReadDemoHeader(path, longVersion, tick, message));
    EXPECT_EQ(message, "This demo file appears to be for '" + longVersion.substr(0, 255) + "'");
}

TEST_F(DemoFileTest, AnUnwritablePathIsGivenUpSilently)
{
    DemoStream recorder;
    // The write fails with false and produces no message.
    EXPECT_FALSE(recorder.WriteDemoFile(path + "/no/such/folder.dmo", 1, "1.0", 0));
}

} // namespace
} // namespace Kiva
