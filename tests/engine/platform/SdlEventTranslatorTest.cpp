/*
 * Feeds hand-built SDL events through SdlEventTranslator::Translate and compares the WindowMessage
 * list it appends. Each message holds a window id, a message kind and two parameters. The helpers
 * fill only the fields each event kind uses, always with window id 7, which every expected message
 * carries back.
 */
#include <gtest/gtest.h>

#include "engine/platform/SdlEventTranslator.h"
#include "engine/platform/VirtualKey.h"

namespace Kiva {
namespace {

SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = 0, uint8_t repeat = 0)
{
    // Value-initialising the event zeroes every field the helper does not set.
    SDL_Event e{};
    e.type = type;
    e.key.windowID = 7;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Button(uint32_t type, uint8_t button, uint8_t clicks, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.windowID = 7;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Window(uint8_t event, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 7;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event Wheel(int y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = 7;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    // snprintf truncates to the fixed text buffer and always writes a terminating NUL.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

TEST(SdlEventTranslatorTest, EventsBecomeWindowMessages)
{
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<WindowMessage> expected;
    };
    // Letters map to uppercase codes. F10 and Alt without Ctrl give system-key messages, and the
    // repeat flag lands in the first parameter's neighbour. Return alone adds character 13 after
    // its key-down, and unmapped keys give nothing. Text gives one MsgChar per code point, so a
    // two-byte and a three-byte sequence give 0xE9 and 0x20AC, and an invalid byte is dropped.
    const Case cases[] = {
        {"key a", Key(SDL_KEYDOWN, SDLK_a), {{7, MsgKeyDown, 'A', 0}}},
        {"key up", Key(SDL_KEYUP, SDLK_F10), {{7, MsgSysKeyUp, KeyF10, 0}}},
        {"repeat", Key(SDL_KEYDOWN, SDLK_LEFT, 0, 1), {{7, MsgKeyDown, KeyLeft, 1}}},
        {"return gives a char", Key(SDL_KEYDOWN, SDLK_RETURN), {{7, MsgKeyDown, KeyReturn, 0}, {7, MsgChar, 13, 0}}},
        {"alt+return is a system key", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), {{7, MsgSysKeyDown, KeyReturn, 0}}},
        {"ctrl+alt is not", Key(SDL_KEYDOWN, SDLK_d, KMOD_LALT | KMOD_LCTRL), {{7, MsgKeyDown, 'D', 0}}},
        {"alt itself", Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), {{7, MsgSysKeyDown, KeyAlt, 0}}},
        {"unknown key", Key(SDL_KEYDOWN, SDLK_APPLICATION), {}},
        {"text", Text("a\xC3\xA9\xE2\x82\xAC"), {{7, MsgChar, 'a', 0}, {7, MsgChar, 0xE9, 0}, {7, MsgChar, 0x20AC, 0}}},
        {"bad utf-8 skipped", Text("\xFFz"), {{7, MsgChar, 'z', 0}}},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20), {{7, MsgLButtonDown, 0, PackXY(10, 20)}}},
        {"left double", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20),
         {{7, MsgLButtonDblClk, 0, PackXY(10, 20)}}},
        {"left triple is a press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 1, 1),
         {{7, MsgLButtonDown, 0, PackXY(1, 1)}}},
        {"right double", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 1, 1), {{7, MsgRButtonDblClk, 0, PackXY(1, 1)}}},
        {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, -3, 4), {{7, MsgMButtonUp, 0, PackXY(-3, 4)}}},
        {"extra button ignored", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0), {}},
        {"wheel", Wheel(2), {{7, MsgMouseWheel, uint32_t(240) << 16, 0}}},
        {"flipped wheel", Wheel(1, SDL_MOUSEWHEEL_FLIPPED), {{7, MsgMouseWheel, uint32_t(uint16_t(-120)) << 16, 0}}},
        {"focus", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{7, MsgActivateApp, 1, 0}}},
        {"blur", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{7, MsgActivateApp, 0, 0}}},
        {"minimise", Window(SDL_WINDOWEVENT_MINIMIZED), {{7, MsgSize, SizeMinimized, 0}}},
        {"maximise", Window(SDL_WINDOWEVENT_MAXIMIZED), {{7, MsgSize, SizeMaximized, 0}}},
        {"resize", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {{7, MsgSize, SizeRestored, PackXY(800, 600)}}},
        {"move", Window(SDL_WINDOWEVENT_MOVED, -5, 30), {{7, MsgMove, 0, PackXY(-5, 30)}}},
        {"close", Window(SDL_WINDOWEVENT_CLOSE), {{7, MsgClose, 0, 0}}},
        {"expose", Window(SDL_WINDOWEVENT_EXPOSED), {{7, MsgPaint, 0, 0}}},
    };
    // A click count of 2 becomes a double-click, but 3 is a plain press, and X1 is ignored. Each
    // wheel notch is 120 in the high 16 bits, so y 2 gives 240 and a flipped y 1 gives -120 as
    // uint16. Window events map to activate, size, move, close and paint messages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WindowMessage> out;
        SdlEventTranslator::Translate(c.event, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(SdlEventTranslatorTest, PackedCoordinatesKeepTheirSign)
{
    // The signed readers sign-extend each 16-bit half, so -3 comes back negative.
    uint32_t packed = PackXY(-3, 400);
    EXPECT_EQ(LowWordSigned(packed), -3);
    EXPECT_EQ(HighWordSigned(packed), 400);
}

} // namespace
} // namespace Kiva
