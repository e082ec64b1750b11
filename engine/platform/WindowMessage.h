// The record the window layer queues for every input and state event, and the
// message numbers it uses. The numbers follow the long-established desktop
// window-message values so recorded demos keep one meaning everywhere.
#pragma once

#include <cstdint>

namespace Kiva {

struct WindowMessage {
    uint32_t window = 0;  // PlatformWindow::GetId of the target window
    uint32_t message = 0; // one of WindowMessageId
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    bool operator==(const WindowMessage&) const = default;
};

enum WindowMessageId : uint32_t {
    MsgMove = 0x0003,          // lParam: x | y << 16 (client origin, desktop coordinates)
    MsgSize = 0x0005,          // wParam: SizeType; lParam: width | height << 16
    MsgEnable = 0x000A,        // wParam: 1 enabled, 0 disabled
    MsgPaint = 0x000F,         // the window needs its picture again
    MsgClose = 0x0010,         // the user asked to close the window
    MsgSysColorChange = 0x0015,
    MsgEndSession = 0x0016,    // the session ends (log-off, shutdown, terminate signal)
    MsgActivateApp = 0x001C,   // wParam: 1 activated, 0 deactivated
    MsgDisplayChange = 0x007E,
    MsgKeyDown = 0x0100,       // wParam: virtual key
    MsgKeyUp = 0x0101,
    MsgChar = 0x0102,          // wParam: Unicode code point
    MsgSysKeyDown = 0x0104,    // key pressed with Alt held (and Alt itself, F10)
    MsgSysKeyUp = 0x0105,
    MsgTimer = 0x0113,         // wParam: timer id
    MsgMouseMove = 0x0200,     // lParam: x | y << 16, signed 16-bit client coordinates
    MsgLButtonDown = 0x0201,
    MsgLButtonUp = 0x0202,
    MsgLButtonDblClk = 0x0203,
    MsgRButtonDown = 0x0204,
    MsgRButtonUp = 0x0205,
    MsgRButtonDblClk = 0x0206,
    MsgMButtonDown = 0x0207,
    MsgMButtonUp = 0x0208,
    MsgMButtonDblClk = 0x0209,
    MsgMouseWheel = 0x020A,    // wParam high word: signed delta, 120 per notch
    MsgNotify = 0xC000,        // a second instance of the program asked us to come forward
};

enum SizeType : uint32_t {
    SizeRestored = 0,
    SizeMinimized = 1,
    SizeMaximized = 2,
};

inline uint32_t PackXY(int32_t x, int32_t y) { return (uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16); }
inline int32_t LowWordSigned(uint32_t v) { return int16_t(uint16_t(v & 0xFFFF)); }
inline int32_t HighWordSigned(uint32_t v) { return int16_t(uint16_t(v >> 16)); }

} // namespace Kiva
