// The event stream of a demo and its file: writing events stamped with the
// update number they happened at, reading them back when they are due, and
// the file with its header, version text and marker table. Knows the event
// encoding only; what an event does to the application is KivaAppBase's.
// No platform calls beyond standard file streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Buffer.h"
#include "engine/platform/WindowMessage.h"

namespace Kiva {

class DemoStream {
public:
    static constexpr uint32_t fileMagic = 0x42BEEF78;
    static constexpr int32_t fileVersion = 2;

    // Event types: the short form carries the pointer's frequent events.
    enum ShortType : int32_t { ShortMouseMove = 0, ShortMouseButton = 1 };
    enum LongType : int32_t {
        LongMouseMoveTo = 0,
        LongActivate = 1,
        LongSize = 2,
        LongKeyDown = 3,
        LongKeyUp = 4,
        LongChar = 5,
        LongClose = 6,
        LongMouseEnter = 7,
        LongMouseLeave = 8,
        LongLoadingComplete = 9,
        LongSettingRead = 11,
        LongSettingWrite = 12,
        LongSyncData = 18,
        LongMouseWheel = 21,
        LongDisplay = 23,
        LongFiller = 31,
    };

    // One event of the stream as ApplyDemoEvents acts on it. The mouse
    // position is already updated in demoMouseX/Y for pointer events.
    struct Event {
        bool shortForm = false;
        int32_t type = 0;
        int32_t value = 0;      // button: click count; key, char, wheel steps, active, minimised
        bool down = false;      // button
        int32_t refreshRate = 0;
    };

    struct Marker {
        std::string name;
        int32_t update = 0;
    };

    Buffer eventStream;
    // Pointer position as last recorded or replayed; the cursor thread reads
    // it while a demo plays.
    std::atomic<int32_t> demoMouseX{0};
    std::atomic<int32_t> demoMouseY{0};
    int32_t eventUpdate = 0;
    bool headerPending = true;
    bool eventShortForm = false;
    int32_t eventType = 0;
    int32_t demoLength = 0;
    bool demoLoadingMarker = false;
    std::vector<Marker> markerList;

    // ---- Recording.
    // Writes fillers for gaps above 15 updates, then the delta.
    void WriteEventHeader(int32_t updateCount);
    void WriteShortEvent(int32_t updateCount, int32_t type);
    void WriteLongEvent(int32_t updateCount, int32_t type);
    // One queued window message. isMain: it is for the main window;
    // isMainOrHidden: for the main or the invisible window.
    void RecordMessage(int32_t updateCount, const WindowMessage& m, bool isMain, bool isMainOrHidden);
    void RecordSettingRead(int32_t updateCount, bool found, uint32_t type, const std::string& data);
    void RecordSettingWrite(int32_t updateCount, bool result);
    void RecordSyncData(int32_t updateCount, const Buffer& data);
    void RecordDisplay(int32_t updateCount, bool windowed, int32_t refreshRate);

    // ---- Playback.
    // Whether another event can follow: every event takes at least 10 bits,
    // so fewer than 8 unread bits are the zero padding of the last byte.
    bool HasEventsLeft() const { return eventStream.bitLength - eventStream.readBitPos >= 8; }
    // Reads the next header unless one is waiting; true when it is due now.
    bool ReadEventHeader(int32_t updateCount);
    // The next event if it is due (stream not exhausted, stamp reached).
    bool TakeDueEvent(int32_t updateCount, Event& event);
    // The body of a settings read; false for "not found". A body that claims
    // more bytes than capacity or than the stream holds reads as not found.
    bool TakeSettingRead(int32_t updateCount, uint32_t& type, std::string& data, size_t capacity);
    bool TakeSettingWrite(int32_t updateCount);
    void TakeSyncData(int32_t updateCount, Buffer& data);
    // The display record, read without looking at the event's type.
    void TakeDisplay(int32_t updateCount, bool& windowed, int32_t& refreshRate);

    // ---- File.
    // Reads the file's header and events; on failure message holds the reason.
    bool ReadDemoHeader(const std::string& path, const std::string& productVersion, uint32_t& initTick,
                        std::string& message);
    // The same over bytes already in memory; path only names the file in messages.
    bool ReadDemoBytes(const std::vector<uint8_t>& file, const std::string& productVersion, uint32_t& initTick,
                       std::string& message);
    // False when the file cannot be created.
    bool WriteDemoFile(const std::string& path, uint32_t initTick, const std::string& productVersion,
                       int32_t updateCount) const;
};

} // namespace Kiva
