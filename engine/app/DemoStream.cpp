/*
 * Encodes demo events into a bit stream and decodes them back. Each event starts with a header: a
 * 4-bit count of updates since the previous event, a form bit (1 short, 0 long), then a 1-bit
 * short type or a 5-bit long type, and after that the event's body. Recording appends through the
 * Record methods. In playback, eventUpdate and headerPending carry a header from the moment it is
 * read until its body is taken, whether by TakeDueEvent or by a Take method the caller uses for
 * settings, sync data and display. The file wraps the stream with a header, a marker table and the
 * recorded update count.
 */
#include "engine/app/DemoStream.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Kiva {

namespace {

bool IsRecordedMouseMessage(uint32_t m) { return m >= MsgMouseMove && m <= MsgMButtonUp; }

// (down, click count) of a button message; false for a plain move.
bool ButtonOf(uint32_t message, bool& down, int32_t& clickCount)
{
    switch (message) {
    case MsgLButtonDown: down = true; clickCount = 1; return true;
    case MsgLButtonUp: down = false; clickCount = 1; return true;
    case MsgLButtonDblClk: down = true; clickCount = 2; return true;
    case MsgRButtonDown: down = true; clickCount = -1; return true;
    case MsgRButtonUp: down = false; clickCount = -1; return true;
    case MsgRButtonDblClk: down = true; clickCount = -2; return true;
    case MsgMButtonDown: down = true; clickCount = 3; return true;
    case MsgMButtonUp: down = false; clickCount = 3; return true;
    default: return false;
    }
}

// Reads little-endian fields from a file image; running past the end fails.
class Reader {
public:
    // Keeps only a reference, so the vector must outlive the Reader.
    explicit Reader(const std::vector<uint8_t>& data) : data(data) {}
    bool Bytes(size_t n, const uint8_t*& out)
    {
        // pos never passes the size, so this subtraction cannot wrap, and comparing it with n
        // avoids overflowing pos + n.
        if (data.size() - pos < n)
            return false;
        out = data.data() + pos;
        pos += n;
        return true;
    }
    bool U32(uint32_t& value)
    {
        const uint8_t* p = nullptr;
        if (!Bytes(4, p))
            return false;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return true;
    }
    bool U16(uint16_t& value)
    {
        const uint8_t* p = nullptr;
        if (!Bytes(2, p))
            return false;
        value = uint16_t(p[0] | p[1] << 8);
        return true;
    }
    int64_t Remaining() const { return int64_t(data.size() - pos); }

private:
    const std::vector<uint8_t>& data;
    size_t pos = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Recording

void DemoStream::WriteEventHeader(int32_t updateCount)
{
    // For example, going from eventUpdate 0 to updateCount 40 writes two fillers of 15
    // (eventUpdate becomes 30), then a delta of 10. Each filler is a 10-bit header with no body.
    while (updateCount - eventUpdate > 15) {
        eventStream.PutBits(15, 4);
        eventUpdate += 15;
        eventStream.PutBits(0, 1);
        eventStream.PutBits(LongFiller, 5);
    }
    eventStream.PutBits(updateCount - eventUpdate, 4);
    eventUpdate = updateCount;
}

void DemoStream::WriteShortEvent(int32_t updateCount, int32_t type)
{
    WriteEventHeader(updateCount);
    eventStream.PutBits(1, 1);
    eventStream.PutBits(type, 1);
}

void DemoStream::WriteLongEvent(int32_t updateCount, int32_t type)
{
    WriteEventHeader(updateCount);
    eventStream.PutBits(0, 1);
    eventStream.PutBits(type, 5);
}

void DemoStream::RecordMessage(int32_t updateCount, const WindowMessage& m, bool isMain, bool isMainOrHidden)
{
    switch (m.message) {
    case MsgActivateApp:
        if (isMain) {
            WriteLongEvent(updateCount, LongActivate);
            // Activation is recorded only for the main window; for any other window the message
            // leaves no trace.
            eventStream.PutBits(m.wParam != 0 ? 1 : 0, 1);
        }
        return;
    case MsgClose:
        if (isMainOrHidden)
            WriteLongEvent(updateCount, LongClose);
        return;
    case MsgSize:
        WriteLongEvent(updateCount, LongSize);
        // Written as a whole byte, which TakeDueEvent reads back with TakeFlag.
        eventStream.PutFlag(m.wParam == SizeMinimized);
        return;
    case MsgKeyDown:
    case MsgSysKeyDown:
    case MsgKeyUp:
    case MsgSysKeyUp: {
        bool down = m.message == MsgKeyDown || m.message == MsgSysKeyDown;
        WriteLongEvent(updateCount, down ? LongKeyDown : LongKeyUp);
        eventStream.PutBits(int32_t(m.wParam & 0xFF), 8);
        return;
    }
    case MsgChar:
        WriteLongEvent(updateCount, LongChar);
        // The wide bit is always 0 when recording, so only the low byte of a character is stored;
        // playback also accepts 1 followed by 16 bits.
        eventStream.PutBits(0, 1);
        eventStream.PutBits(int32_t(m.wParam & 0xFF), 8);
        return;
    case MsgMouseWheel:
        WriteLongEvent(updateCount, LongMouseWheel);
        // The wheel delta is stored in units of 120 as a signed 8-bit value; for example, -240
        // becomes -2.
        eventStream.PutBits(HighWordSigned(m.wParam) / 120, 8);
        return;
    default:
        break;
    }
    if (!IsRecordedMouseMessage(m.message))
        return;
    int32_t x = LowWordSigned(m.lParam);
    int32_t y = HighWordSigned(m.lParam);
    int32_t dx = x - demoMouseX;
    int32_t dy = y - demoMouseY;
    // Both deltas within ±31 fit two 6-bit signed fields. For example, moving from (100,100) to
    // (120,90) gives a short move of (20,-10), while moving to (200,100) gives an absolute 12-bit
    // position. If the pointer did not move, nothing is written.
    if (std::abs(dx) < 32 && std::abs(dy) < 32) {
        if (dx != 0 || dy != 0) {
            WriteShortEvent(updateCount, ShortMouseMove);
            eventStream.PutBits(dx, 6);
            eventStream.PutBits(dy, 6);
        }
    } else {
        WriteLongEvent(updateCount, LongMouseMoveTo);
        eventStream.PutBits(x, 12);
        eventStream.PutBits(y, 12);
    }
    bool down = false;
    int32_t clickCount = 0;
    // A button message first records its position, then a button event with a delta of 0 at the
    // same update.
    if (ButtonOf(m.message, down, clickCount)) {
        WriteShortEvent(updateCount, ShortMouseButton);
        eventStream.PutBits(down ? 1 : 0, 1);
        eventStream.PutBits(clickCount, 3);
    }
    // Playback applies the same deltas to these fields, so both sides track the same position and
    // each delta refers to the same starting point.
    demoMouseX = x;
    demoMouseY = y;
}

void DemoStream::RecordSettingRead(int32_t updateCount, bool found, uint32_t type, const std::string& data)
{
    WriteLongEvent(updateCount, LongSettingRead);
    eventStream.PutBits(found ? 1 : 0, 1);
    // "Not found" writes only the flag bit. Otherwise the body is a 32-bit type, a 32-bit length
    // and the bytes.
    if (!found)
        return;
    eventStream.PutInt32(int32_t(type));
    eventStream.PutInt32(int32_t(data.size()));
    eventStream.PutBytes(data.data(), data.size());
}

void DemoStream::RecordSettingWrite(int32_t updateCount, bool result)
{
    WriteLongEvent(updateCount, LongSettingWrite);
    eventStream.PutBits(result ? 1 : 0, 1);
}

void DemoStream::RecordSyncData(int32_t updateCount, const Buffer& data)
{
    WriteLongEvent(updateCount, LongSyncData);
    eventStream.PutInt32(data.ByteLength());
    eventStream.PutBytes(data.ByteData(), size_t(data.ByteLength()));
}

void DemoStream::RecordDisplay(int32_t updateCount, bool windowed, int32_t refreshRate)
{
    WriteLongEvent(updateCount, LongDisplay);
    eventStream.PutFlag(windowed);
    // Only the low 8 bits of the refresh rate are kept, so rates from 0 to 255 come back
    // unchanged.
    eventStream.PutByte(uint8_t(refreshRate & 0xFF));
}

// ---------------------------------------------------------------------------
// Playback

bool DemoStream::ReadEventHeader(int32_t updateCount)
{
    // eventUpdate moves forward by the delta as soon as a header is read. A header that is not due
    // yet stays read, with headerPending false, until its update arrives.
    if (headerPending) {
        eventUpdate += eventStream.TakeBits(4);
        eventShortForm = eventStream.TakeBits(1) == 1;
        eventType = eventStream.TakeBits(eventShortForm ? 1 : 5);
        headerPending = false;
    }
    return updateCount == eventUpdate;
}

bool DemoStream::TakeDueEvent(int32_t updateCount, Event& event)
{
    for (;;) {
        // Nothing is read unless updateCount equals eventUpdate. Once a header stamped later has
        // been read, every call returns false until the update count reaches it, and a drained
        // stream also returns false.
        if (updateCount != eventUpdate || (headerPending && !HasEventsLeft()))
            return false;
        if (!ReadEventHeader(updateCount))
            return false;
        // The header is marked used before its body is read, so the next pass reads a fresh
        // header.
        headerPending = true;
        event = Event();
        event.shortForm = eventShortForm;
        event.type = eventType;
        if (eventShortForm) {
            if (eventType == ShortMouseMove) {
                int32_t dx = eventStream.TakeBits(6, true);
                int32_t dy = eventStream.TakeBits(6, true);
                demoMouseX += dx;
                demoMouseY += dy;
            } else {
                event.down = eventStream.TakeBits(1) == 1;
                event.value = eventStream.TakeBits(3, true);
            }
            return true;
        }
        // Each body read here must take exactly the bits that the matching Record method wrote;
        // otherwise every later header is misread.
        switch (eventType) {
        case LongMouseMoveTo:
            demoMouseX = eventStream.TakeBits(12);
            demoMouseY = eventStream.TakeBits(12);
            return true;
        case LongActivate:
            event.value = eventStream.TakeBits(1);
            return true;
        case LongSize:
            event.value = eventStream.TakeFlag() ? 1 : 0;
            return true;
        case LongKeyDown:
        case LongKeyUp:
            event.value = eventStream.TakeBits(8);
            return true;
        case LongChar: {
            bool wide = eventStream.TakeBits(1) == 1;
            event.value = eventStream.TakeBits(wide ? 16 : 8);
            return true;
        }
        case LongMouseWheel:
            event.value = eventStream.TakeBits(8, true);
            return true;
        case LongDisplay:
            event.value = eventStream.TakeFlag() ? 1 : 0;
            event.refreshRate = eventStream.TakeByte();
            return true;
        case LongClose:
        case LongMouseEnter:
        case LongMouseLeave:
        case LongLoadingComplete:
            return true;
        // A data event reaching the pump means the run took another path than
        // the recorded one; its body is passed over so the stream stays in step.
        case LongSettingRead: {
            uint32_t type = 0;
            std::string data;
            // Clearing headerPending makes TakeSettingRead reuse this header instead of reading
            // the next one. A capacity of 0 throws the data away but still consumes it.
            headerPending = false;
            TakeSettingRead(updateCount, type, data, 0);
            break;
        }
        case LongSettingWrite:
            eventStream.TakeBits(1);
            break;
        case LongSyncData: {
            Buffer ignored;
            headerPending = false;
            TakeSyncData(updateCount, ignored);
            break;
        }
        default:
            // A filler's only effect is the delta it added to eventUpdate; the loop then moves on
            // to the next header.
            break; // fillers and unknown types have no body
        }
    }
}

bool DemoStream::TakeSettingRead(int32_t updateCount, uint32_t& type, std::string& data, size_t capacity)
{
    // The header's type is not checked. The caller must be at a settings-read event, or the bits
    // read here belong to another event.
    ReadEventHeader(updateCount);
    headerPending = true;
    if (eventStream.TakeBits(1) == 0)
        return false;
    uint32_t storedType = uint32_t(eventStream.TakeInt32());
    int32_t length = eventStream.TakeInt32();
    // A negative length becomes 0, and a length beyond the whole bytes left is cut to them. The
    // bytes are consumed even when the result is false, which keeps the stream in step.
    int32_t available = std::clamp(length, 0, eventStream.RemainingBytes());
    std::string bytes(size_t(available), '\0');
    eventStream.TakeBytes(bytes.data(), bytes.size());
    // For example, a length of 10 with a capacity of 4 consumes 10 bytes and returns false,
    // leaving type and data unchanged.
    if (length != available || size_t(length) > capacity)
        return false;
    type = storedType;
    data = std::move(bytes);
    return true;
}

bool DemoStream::TakeSettingWrite(int32_t updateCount)
{
    ReadEventHeader(updateCount);
    headerPending = true;
    return eventStream.TakeBits(1) == 1;
}

void DemoStream::TakeSyncData(int32_t updateCount, Buffer& data)
{
    ReadEventHeader(updateCount);
    headerPending = true;
    // The length is bounded the same way as in TakeSettingRead. data is reset first, so it holds
    // only this body.
    int32_t length = std::clamp(eventStream.TakeInt32(), 0, eventStream.RemainingBytes());
    data.Reset();
    for (int32_t i = 0; i < length; ++i)
        data.PutByte(eventStream.TakeByte());
}

void DemoStream::TakeDisplay(int32_t updateCount, bool& windowed, int32_t& refreshRate)
{
    ReadEventHeader(updateCount);
    headerPending = true;
    // Reads the two bytes in the order RecordDisplay wrote them: the windowed flag, then the rate.
    windowed = eventStream.TakeFlag();
    refreshRate = eventStream.TakeByte();
}

// ---------------------------------------------------------------------------
// File

bool DemoStream::ReadDemoHeader(const std::string& path, const std::string& productVersion, uint32_t& initTick,
                                std::string& message)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "Demo file not found: " + path;
        return false;
    }
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadDemoBytes(file, productVersion, initTick, message);
}

bool DemoStream::ReadDemoBytes(const std::vector<uint8_t>& file, const std::string& productVersion,
                               uint32_t& initTick, std::string& message)
{
    // The file holds, in order: the magic number, a version from 1 to fileVersion, the start tick,
    // a 16-bit text length with its text, then (from version 2) a 32-bit table size with the
    // marker table, a 32-bit update count, and the event bytes up to the end.
    const std::string invalid = "Invalid demo file.";
    Reader reader(file);
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t tick = 0;
    uint16_t textLength = 0;
    const uint8_t* text = nullptr;
    // Each read runs only if the earlier ones succeeded, so a short file fails without reading
    // past its end.
    if (!reader.U32(magic) || magic != fileMagic || !reader.U32(version) || version < 1 ||
        version > uint32_t(fileVersion) || !reader.U32(tick) || !reader.U16(textLength) ||
        !reader.Bytes(textLength, text)) {
        message = invalid;
        return false;
    }
    initTick = tick;
    // Only the first 255 bytes of the version text count.
    std::string recordedVersion(reinterpret_cast<const char*>(text), std::min<size_t>(textLength, 255));
    if (recordedVersion != productVersion) {
        message = "This demo file appears to be for '" + recordedVersion + "'";
        return false;
    }

    // This count still includes the table-size field, which is why the table checks below subtract
    // 4.
    int64_t remaining = reader.Remaining();
    markerList.clear();
    if (version > 1) {
        uint32_t tableSize = 0;
        const uint8_t* table = nullptr;
        // The table must leave at least one byte after itself. For example, with 20 bytes
        // remaining a table of up to 15 bytes is accepted.
        if (!reader.U32(tableSize) || int64_t(tableSize) >= remaining - 4 || !reader.Bytes(tableSize, table)) {
            message = invalid;
            return false;
        }
        Buffer markers;
        markers.LoadBytes(table, tableSize);
        // The count comes first, then pairs of name and update number. The loop stops early if the
        // table runs out; a negative count reads nothing and is rejected below.
        int32_t count = markers.TakeInt32();
        while (int32_t(markerList.size()) < count && !markers.Exhausted()) {
            Marker marker;
            marker.name = markers.TakeText();
            marker.update = markers.TakeInt32();
            markerList.push_back(std::move(marker));
        }
        // A table holding fewer markers than it announces is rejected, and the list is cleared so
        // that no partial list remains.
        if (count < 0 || int32_t(markerList.size()) < count) {
            markerList.clear();
            message = invalid;
            return false;
        }
        remaining -= 4 + int64_t(tableSize);
    }

    uint32_t length = 0;
    const uint8_t* events = nullptr;
    // Requires the 4-byte update count and at least one event byte; everything after the count
    // becomes the event stream.
    if (remaining - 4 < 1 || !reader.U32(length) || !reader.Bytes(size_t(remaining - 4), events)) {
        message = invalid;
        return false;
    }
    demoLength = int32_t(length);
    eventStream.Reset();
    // The file's event bytes replace the stream, and the rewind makes playback start from its
    // first bit.
    eventStream.PutBytes(events, size_t(remaining - 4));
    eventStream.Rewind();
    return true;
}

bool DemoStream::WriteDemoFile(const std::string& path, uint32_t initTick, const std::string& productVersion,
                               int32_t updateCount) const
{
    // trunc replaces any existing file of that name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    Buffer head;
    head.PutInt32(int32_t(fileMagic));
    head.PutInt32(fileVersion);
    head.PutInt32(int32_t(initTick));
    head.PutText(productVersion);
    Buffer markers;
    markers.PutInt32(int32_t(markerList.size()));
    for (const Marker& marker : markerList) {
        markers.PutText(marker.name);
        markers.PutInt32(marker.update);
    }
    // The table's byte size is written before the table, as ReadDemoBytes expects it.
    head.PutInt32(markers.ByteLength());
    head.PutBytes(markers.ByteData(), size_t(markers.ByteLength()));
    // This count is what ReadDemoBytes later stores as demoLength.
    head.PutInt32(updateCount);
    out.write(reinterpret_cast<const char*>(head.ByteData()), head.ByteLength());
    if (eventStream.ByteLength() > 0)
        out.write(reinterpret_cast<const char*>(eventStream.ByteData()), eventStream.ByteLength());
    // Also false when any write failed.
    return bool(out);
}

} // namespace Kiva
