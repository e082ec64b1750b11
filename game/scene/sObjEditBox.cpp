/*
 * Implements the text entry box. The caret is kept twice: `caretIndex` is the character before it
 * (-1 at the start) and `caretX` is its pixel offset, and each caret move updates both together. A
 * press inside sets `pressed` and places the caret, moves while pressed drag it, and YieldActive
 * refuses the active role during the drag. KeyDown edits and moves the caret, KeyChar inserts at
 * it, and Draw paints the text and the caret.
 */
#include "game/scene/sObjEditBox.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextCodec.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/SceneProperties.h"
#include "game/scene/Utf8Text.h"

void sObjEditBox::Init()
{
    for (const Property& property : properties) {
        if (SceneProperties::ReadLook(property, *this))
            continue;
        if (property.first == "_intNumChar")
            maxChars = SceneProperties::Int(property.second);
        else if (property.first == "_sFont")
            fontName = property.second;
    }
    if (Kiva::Font* named = SceneFonts::Find(fontName)) {
        font = named;
        // The caret height is set only when a font is found; without a font the caret is drawn 0
        // pixels high.
        caretHeight = SceneProperties::Pixel(quad[3].y - quad[0].y);
        ComputeCenter();
    }
}

int32_t sObjEditBox::Length() const { return int32_t(Kiva::TextCodec::CharCount(text)); }

int32_t sObjEditBox::CharWidthAt(int32_t at) const
{
    return font != nullptr && at >= 0 ? font->StringWidth(Utf8Text::CharAt(text, size_t(at))) : 0;
}

int32_t sObjEditBox::TextWidth() const { return font != nullptr ? font->StringWidth(text) : 0; }

void sObjEditBox::PlaceCaretAt(int32_t x)
{
    // `d` is the pointer's distance from the quad's left edge. At or left of that edge, the caret
    // goes before the first character.
    const int64_t d = int64_t(x) - SceneProperties::Pixel(quad[0].x);
    if (d <= 0) {
        caretX = 0;
        caretIndex = -1;
        return;
    }
    if (TextWidth() < d) {
        CaretToEnd();
        return;
    }
    int64_t left = d;
    int32_t before = 0;
    const int32_t length = Length();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t w = CharWidthAt(i);
        // `left` is how far into the current character the pointer lies. With two 10-pixel
        // characters and d = 14, the first character leaves left = 4. For the second, 5 < 10-4
        // puts the caret before it (caretX 10, caretIndex 0). With d = 17, left is 7, 5 < 3 fails,
        // and the caret goes after it (caretX 20, caretIndex 1).
        if (left - w <= 0) {
            // Nearer the character's left half: before it, else after it.
            if ((w >> 1) < w - left) {
                caretX = before;
                caretIndex = i - 1;
            } else {
                caretX = before + w;
                caretIndex = i;
            }
            return;
        }
        left -= w;
        before += w;
    }
    CaretToEnd(); // the widths summed to less than the text's width (kerning)
}

void sObjEditBox::MoveCaret(bool left)
{
    // Moving left subtracts the width of the character passed over. Moving right adds the width of
    // the next character. At either end the caret does not move.
    if (left) {
        if (caretIndex >= 0) {
            caretX -= CharWidthAt(caretIndex);
            --caretIndex;
        }
    } else if (caretIndex < Length() - 1) {
        ++caretIndex;
        caretX += CharWidthAt(caretIndex);
    }
}

void sObjEditBox::SetText(const std::string& newText)
{
    text = newText;
    CaretToEnd();
}

std::string sObjEditBox::GetText() const { return text; }

void sObjEditBox::CaretToEnd()
{
    caretX = TextWidth();
    // With empty text, this gives caretIndex -1 and caretX 0.
    caretIndex = Length() - 1;
}

void sObjEditBox::KeyDown(int32_t key)
{
    switch (key) {
    case kKeyBackspace:
        // The caret steps back first, so caretIndex + 1 is the character just passed. For example,
        // caret after 'b' in "abc" (index 1) moves to 0, and 'b' at 1 is erased.
        if (caretIndex >= 0) {
            MoveCaret(true);
            Utf8Text::Erase(text, size_t(caretIndex + 1));
        }
        break;
    case kKeyEnd:
        CaretToEnd();
        break;
    case kKeyHome:
        caretX = 0;
        caretIndex = -1;
        break;
    case kKeyLeft:
        MoveCaret(true);
        break;
    case kKeyRight:
        MoveCaret(false);
        break;
    case kKeyDelete:
        // Delete erases the character after the caret without moving it; at the end of the text
        // nothing happens.
        if (caretIndex < Length() - 1)
            Utf8Text::Erase(text, size_t(caretIndex + 1));
        break;
    default:
        break;
    }
}

void sObjEditBox::KeyChar(char32_t character)
{
    const bool accepted = (character >= U'0' && character <= U'9') || (character >= U'A' && character <= U'Z') ||
                          (character >= U'a' && character <= U'z') || (character >= 0x410 && character <= 0x44F);
    // When no "_intNumChar" property was read, maxChars is 0 and nothing can be typed.
    if (!accepted || Length() >= maxChars)
        return;
    // Inserts at the byte offset of the character after the caret. MoveCaret then steps over the
    // new character, and its bound already counts it.
    text.insert(Kiva::TextCodec::ByteOffset(text, size_t(caretIndex + 1)), Kiva::TextCodec::EncodeUtf8(character));
    MoveCaret(false);
}

void sObjEditBox::MouseMove(int32_t x, int32_t y)
{
    // Leaving the box ends a drag even while the button is still held.
    if (!visible || !Contains(float(x), float(y))) {
        pressed = false;
        return;
    }
    if (pressed)
        PlaceCaretAt(x);
    TryTakeActive();
}

bool sObjEditBox::MouseDown(int32_t x, int32_t y, int32_t)
{
    if (visible && Contains(float(x), float(y))) {
        pressed = true;
        PlaceCaretAt(x);
    }
    return false;
}

bool sObjEditBox::MouseUp(int32_t, int32_t, int32_t)
{
    pressed = false;
    return false;
}

// While a drag is in progress the role is kept, so the caret keeps following the pointer;
// otherwise the base rule decides.
bool sObjEditBox::YieldActive(sObj* other) { return !pressed && sObj::YieldActive(other); }

void sObjEditBox::Draw(Kiva::Graphics& graphics)
{
    if (!visible)
        return;
    if (!text.empty()) {
        const int32_t ascent = font != nullptr ? font->GetAscent() : 0;
        // The same baseline rule as a button caption; the text is left-aligned at the quad's left
        // edge.
        const float y = center.y + float((ascent - ascent / 6 - 1) >> 1);
        graphics.SetFont(font);
        SceneProperties::SetColour(graphics, *this);
        graphics.DrawString(text, SceneProperties::Pixel(quad[0].x), SceneProperties::Pixel(y));
    }
    // The caret is drawn even when the text is empty, at caretX from the left edge and from the
    // quad's top.
    graphics.FillRect3D(SceneProperties::Pixel(float(caretX) + quad[0].x), SceneProperties::Pixel(quad[0].y),
                        caretWidth, caretHeight);
}
