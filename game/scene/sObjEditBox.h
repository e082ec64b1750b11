// A one-line text entry of a scene: letters and digits typed at a caret that
// the pointer and the editing keys move. Text is UTF-8; the length limit, the
// caret and the editing keys count characters, not bytes.
// Needs the drawing context and SceneFonts; never owns its font; reports
// nothing (the owner reads GetText).
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>

namespace Kiva {
class Font;
}

class sObjEditBox : public sObj {
public:
    // Key codes of the widget layer that the box handles.
    static constexpr int32_t kKeyBackspace = 0x08;
    static constexpr int32_t kKeyEnd = 0x23;
    static constexpr int32_t kKeyHome = 0x24;
    static constexpr int32_t kKeyLeft = 0x25;
    static constexpr int32_t kKeyRight = 0x27;
    static constexpr int32_t kKeyDelete = 0x2E;

    // Reads "_colObj", "_iAlph", "_intNumChar", "_sFont"; with a font also
    // the caret height and ComputeCenter.
    void Init() override;
    // Draws the text and, always, the caret (it does not blink).
    void Draw(Kiva::Graphics& graphics) override;
    void MouseMove(int32_t x, int32_t y) override;
    // Places the caret; always false so the press also reaches the screen.
    bool MouseDown(int32_t x, int32_t y, int32_t clickCode) override;
    bool MouseUp(int32_t x, int32_t y, int32_t clickCode) override;
    void KeyDown(int32_t key) override;
    // Accepts the digits, the Latin letters and the Cyrillic letters
    // U+0410..U+044F (the letters of the game's 8-bit code page).
    void KeyChar(char32_t character) override;
    // Refuses while the pointer button is held on the box.
    bool YieldActive(sObj* other) override;

    ~sObjEditBox() override = default;
    // Puts the caret at the character boundary nearest to screen x.
    virtual void PlaceCaretAt(int32_t x);
    virtual void MoveCaret(bool left);
    // Replaces the text and puts the caret at its end.
    virtual void SetText(const std::string& newText);
    virtual std::string GetText() const;
    virtual void CaretToEnd();

    std::string text;            // UTF-8
    int32_t caretX = 0;          // pixels from the quad's left edge
    int32_t caretWidth = 3;
    int32_t caretHeight = 0;     // the quad's height once a font is set
    Kiva::Font* font = nullptr;  // may be null: widths are 0, no text drawn
    std::string fontName;        // last "_sFont" value
    int32_t maxChars = 0;        // no character is added at this many
    int32_t caretIndex = -1;     // character just before the caret; -1 none
    bool pressed = false;        // pointer button went down inside, still held

private:
    int32_t Length() const;
    // Width of the character at `at` (0 without a font).
    int32_t CharWidthAt(int32_t at) const;
    int32_t TextWidth() const;
};
