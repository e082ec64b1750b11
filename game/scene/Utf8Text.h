// Character-wise access to UTF-8 text for the text entry: encoding a code
// point, counting characters and finding a character's bytes.
// Needs nothing but the standard library; pure functions. A character is a
// lead byte with its continuation bytes (malformed input never overruns).
#pragma once

#include <cstddef>
#include <string>

struct Utf8Text {
    // The UTF-8 bytes of a code point; empty for surrogates and values
    // beyond U+10FFFF.
    static std::string Encode(char32_t codePoint);
    static size_t CharCount(const std::string& text);
    // Byte offset where character `charIndex` starts; the text's size when
    // charIndex is the count or more.
    static size_t ByteOffset(const std::string& text, size_t charIndex);
    // The bytes of character `charIndex`; empty past the end.
    static std::string CharAt(const std::string& text, size_t charIndex);
    // Erases character `charIndex`; nothing past the end.
    static void Erase(std::string& text, size_t charIndex);
};
