// Key codes of the engine: the long-established desktop virtual-key numbers,
// kept so that demos and debug keys mean the same keys everywhere.
// Letters and digits are their upper-case ASCII codes ('A', '0').
#pragma once

#include <cstdint>

namespace Kiva {

enum VirtualKey : int32_t {
    KeyBack = 0x08,
    KeyTab = 0x09,
    KeyReturn = 0x0D,
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyAlt = 0x12,
    KeyPause = 0x13,
    KeyCapital = 0x14,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyPrior = 0x21,
    KeyNext = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeySnapshot = 0x2C,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
    KeyNumpad0 = 0x60,
    KeyMultiply = 0x6A,
    KeyAdd = 0x6B,
    KeySubtract = 0x6D,
    KeyDecimal = 0x6E,
    KeyDivide = 0x6F,
    KeyF1 = 0x70,
    KeyF2 = 0x71,
    KeyF3 = 0x72,
    KeyF4 = 0x73,
    KeyF8 = 0x77,
    KeyF10 = 0x79,
    KeyF11 = 0x7A,
    KeyF12 = 0x7B,
    KeySemicolon = 0xBA,
    KeyPlus = 0xBB,
    KeyComma = 0xBC,
    KeyMinus = 0xBD,
    KeyPeriod = 0xBE,
    KeySlash = 0xBF,
    KeyBackquote = 0xC0,
    KeyLeftBracket = 0xDB,
    KeyBackslash = 0xDC,
    KeyRightBracket = 0xDD,
    KeyQuote = 0xDE,
};

} // namespace Kiva
