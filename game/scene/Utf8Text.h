// Character-wise editing of UTF-8 text for the text entry: a character's
// bytes and erasing one character. Steps through the text with the engine's
// text codec (a malformed byte is a character of its own); pure functions.
#pragma once

#include <cstddef>
#include <string>

struct Utf8Text {
    // The bytes of character `charIndex`; empty past the end.
    static std::string CharAt(const std::string& text, size_t charIndex);
    // Erases character `charIndex`; nothing past the end.
    static void Erase(std::string& text, size_t charIndex);
};
