/*
 * Maps SDL events onto the engine's window messages. Window, key, text, mouse, wheel, display and
 * quit events each become zero or more WindowMessage records in the caller's vector. Key codes go
 * through ToVirtualKey, which handles letter, digit, function and keypad ranges by arithmetic and
 * the rest through keyTable. Typed text is split into one character message per code point. Keys
 * that produce control characters get an extra character message of their own.
 */
#include "engine/platform/SdlEventTranslator.h"

#include "engine/platform/VirtualKey.h"

namespace Kiva {

namespace {

struct KeyEntry {
    SDL_Keycode sdl;
    int32_t virtualKey;
};

// The left and right forms of Shift, Control and Alt share one virtual key, as do Return and
// keypad Enter. Search is linear, and the first match wins.
const KeyEntry keyTable[] = {
    {SDLK_BACKSPACE, KeyBack},    {SDLK_TAB, KeyTab},
    {SDLK_RETURN, KeyReturn},     {SDLK_KP_ENTER, KeyReturn},
    {SDLK_LSHIFT, KeyShift},      {SDLK_RSHIFT, KeyShift},
    {SDLK_LCTRL, KeyControl},     {SDLK_RCTRL, KeyControl},
    {SDLK_LALT, KeyAlt},          {SDLK_RALT, KeyAlt},
    {SDLK_PAUSE, KeyPause},       {SDLK_CAPSLOCK, KeyCapital},
    {SDLK_ESCAPE, KeyEscape},     {SDLK_SPACE, KeySpace},
    {SDLK_PAGEUP, KeyPrior},      {SDLK_PAGEDOWN, KeyNext},
    {SDLK_END, KeyEnd},           {SDLK_HOME, KeyHome},
    {SDLK_LEFT, KeyLeft},         {SDLK_UP, KeyUp},
    {SDLK_RIGHT, KeyRight},       {SDLK_DOWN, KeyDown},
    {SDLK_PRINTSCREEN, KeySnapshot}, {SDLK_INSERT, KeyInsert},
    {SDLK_DELETE, KeyDelete},     {SDLK_KP_MULTIPLY, KeyMultiply},
    {SDLK_KP_PLUS, KeyAdd},       {SDLK_KP_MINUS, KeySubtract},
    {SDLK_KP_PERIOD, KeyDecimal}, {SDLK_KP_DIVIDE, KeyDivide},
    {SDLK_SEMICOLON, KeySemicolon}, {SDLK_EQUALS, KeyPlus},
    {SDLK_COMMA, KeyComma},       {SDLK_MINUS, KeyMinus},
    {SDLK_PERIOD, KeyPeriod},     {SDLK_SLASH, KeySlash},
    {SDLK_BACKQUOTE, KeyBackquote}, {SDLK_LEFTBRACKET, KeyLeftBracket},
    {SDLK_BACKSLASH, KeyBackslash}, {SDLK_RIGHTBRACKET, KeyRightBracket},
    {SDLK_QUOTE, KeyQuote},
};

// Characters a key press produces by itself (text input does not report them).
uint32_t ControlCharFor(int32_t virtualKey)
{
    // These are the ASCII codes for backspace, tab, carriage return and escape.
    switch (virtualKey) {
    case KeyBack: return 8;
    case KeyTab: return 9;
    case KeyReturn: return 13;
    case KeyEscape: return 27;
    default: return 0;
    }
}

// Decodes UTF-8 into code points; malformed bytes are skipped.
void AppendCodePoints(const char* text, uint32_t window, std::vector<WindowMessage>& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        // The lead byte picks how many continuation bytes follow. A stray continuation or invalid
        // lead byte is skipped alone.
        uint32_t c = *p;
        int extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07;
            extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // A missing continuation byte drops the code point. Parsing resumes at the byte that
            // broke the sequence, so the terminating 0 still ends the loop.
            if ((p[0] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Example: bytes C3 A9 give 0x03 from the lead, then (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (p[0] & 0x3F);
            ++p;
        }
        if (ok)
            out.push_back({window, MsgChar, c, 0});
    }
}

bool IsSystemKey(int32_t virtualKey, uint16_t mods)
{
    // Alt and F10 are system keys even alone. Any other key counts only when Alt is held without
    // Control.
    if (virtualKey == KeyAlt || virtualKey == KeyF10)
        return true;
    return (mods & KMOD_ALT) != 0 && (mods & KMOD_CTRL) == 0;
}

void TranslateWindowEvent(const SDL_WindowEvent& w, std::vector<WindowMessage>& out)
{
    uint32_t id = w.windowID;
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({id, MsgActivateApp, 1, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({id, MsgActivateApp, 0, 0}); break;
    case SDL_WINDOWEVENT_MINIMIZED: out.push_back({id, MsgSize, SizeMinimized, 0}); break;
    case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({id, MsgSize, SizeMaximized, 0}); break;
    case SDL_WINDOWEVENT_RESTORED: out.push_back({id, MsgSize, SizeRestored, 0}); break;
    // Only a size change carries the new size packed into the second field. Minimize, maximize and
    // restore send 0 there.
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back({id, MsgSize, SizeRestored, PackXY(w.data1, w.data2)}); break;
    case SDL_WINDOWEVENT_MOVED: out.push_back({id, MsgMove, 0, PackXY(w.data1, w.data2)}); break;
    case SDL_WINDOWEVENT_CLOSE: out.push_back({id, MsgClose, 0, 0}); break;
    case SDL_WINDOWEVENT_EXPOSED: out.push_back({id, MsgPaint, 0, 0}); break;
    default: break;
    }
}

void TranslateButton(const SDL_MouseButtonEvent& b, bool down, std::vector<WindowMessage>& out)
{
    uint32_t message = 0;
    // Only even click counts are double clicks: clicks 2 and 4 give a double-click message, clicks
    // 3 gives a plain press.
    bool doubleClick = down && b.clicks >= 2 && b.clicks % 2 == 0;
    switch (b.button) {
    case SDL_BUTTON_LEFT: message = !down ? MsgLButtonUp : doubleClick ? MsgLButtonDblClk : MsgLButtonDown; break;
    case SDL_BUTTON_RIGHT: message = !down ? MsgRButtonUp : doubleClick ? MsgRButtonDblClk : MsgRButtonDown; break;
    case SDL_BUTTON_MIDDLE: message = !down ? MsgMButtonUp : doubleClick ? MsgMButtonDblClk : MsgMButtonDown; break;
    // Buttons other than left, right and middle produce no message.
    default: return;
    }
    out.push_back({b.windowID, message, 0, PackXY(b.x, b.y)});
}

} // namespace

int32_t SdlEventTranslator::ToVirtualKey(SDL_Keycode key)
{
    // Letters map to uppercase 'A'..'Z' and digits to '0'..'9'. SDLK_a + 2 gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return KeyF1 + (key - SDLK_F1);
    // Keypad 1..9 are offset from KeyNumpad0, so SDLK_KP_3 gives KeyNumpad0 + 3. Keypad 0 is
    // matched apart below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return KeyNumpad0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return KeyNumpad0;
    for (const KeyEntry& e : keyTable)
        if (e.sdl == key)
            return e.virtualKey;
    return 0;
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t vk = ToVirtualKey(event.key.keysym.sym);
        // Keys with no virtual key produce no message at all.
        if (vk == 0)
            break;
        bool down = event.type == SDL_KEYDOWN;
        bool system = IsSystemKey(vk, event.key.keysym.mod);
        uint32_t message = down ? (system ? MsgSysKeyDown : MsgKeyDown) : (system ? MsgSysKeyUp : MsgKeyUp);
        // The last field is 1 for an auto-repeated press and 0 otherwise.
        out.push_back({event.key.windowID, message, uint32_t(vk), event.key.repeat ? 1u : 0u});
        uint32_t c = down ? ControlCharFor(vk) : 0;
        // The character follows the key message, only on press, and never for system keys.
        if (c != 0 && !system)
            out.push_back({event.key.windowID, MsgChar, c, 0});
        break;
    }
    case SDL_TEXTINPUT:
        AppendCodePoints(event.text.text, event.text.windowID, out);
        break;
    case SDL_MOUSEMOTION:
        out.push_back({event.motion.windowID, MsgMouseMove, 0, PackXY(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
        TranslateButton(event.button, true, out);
        break;
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, false, out);
        break;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel is negated so that positive always means the same direction.
        int32_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches != 0)
            out.push_back({event.wheel.windowID, MsgMouseWheel, uint32_t(uint16_t(int16_t(notches * 120))) << 16, 0});
        break;
    }
    case SDL_DISPLAYEVENT:
        // Display changes are not tied to a window, so id 0 is used.
        out.push_back({0, MsgDisplayChange, 0, 0});
        break;
    case SDL_QUIT:
        // Quit becomes an end-of-session message with 1 in the first field and no window.
        out.push_back({0, MsgEndSession, 1, 0});
        break;
    default:
        break;
    }
}

} // namespace Kiva
