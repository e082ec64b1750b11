#include "game/scene/Utf8Text.h"

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Byte offset just past the character starting at `from`.
size_t NextChar(const std::string& text, size_t from)
{
    ++from;
    while (from < text.size() && IsContinuation(text[from]))
        ++from;
    return from;
}

} // namespace

std::string Utf8Text::Encode(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return {};
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

size_t Utf8Text::CharCount(const std::string& text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = NextChar(text, at))
        ++count;
    return count;
}

size_t Utf8Text::ByteOffset(const std::string& text, size_t charIndex)
{
    size_t at = 0;
    for (size_t i = 0; i < charIndex && at < text.size(); ++i)
        at = NextChar(text, at);
    return at;
}

std::string Utf8Text::CharAt(const std::string& text, size_t charIndex)
{
    const size_t at = ByteOffset(text, charIndex);
    return at < text.size() ? text.substr(at, NextChar(text, at) - at) : std::string();
}

void Utf8Text::Erase(std::string& text, size_t charIndex)
{
    const size_t at = ByteOffset(text, charIndex);
    if (at < text.size())
        text.erase(at, NextChar(text, at) - at);
}
