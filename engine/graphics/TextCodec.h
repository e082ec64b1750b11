// The engine's one text codec: steps through UTF-8 (every std::string of the
// engine) and converts to and from Windows-1251, the game's code page.
// Pure functions over the standard library; touches no files, fonts or platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kiva {

class TextCodec {
public:
    static constexpr char32_t ReplacementCharacter = 0xFFFD;

    // One character of UTF-8 text. A byte that does not start a well-formed
    // sequence (stray continuation, cut or overlong sequence, surrogate,
    // value above U+10FFFF) is a character of its own: its Windows-1251
    // character, so byte strings from before UTF-8 still read sensibly.
    struct Decoded {
        char32_t codePoint = 0;
        size_t length = 0;       // bytes taken: 1 to 4; 0 only at the end of the text
        bool wellFormed = false; // false for a byte read as Windows-1251
    };

    // The character that starts at byte `at`; length 0 when at is past the end.
    static Decoded Decode(std::string_view text, size_t at);
    // The code point at `at`, moving `at` past it; never beyond text.size().
    static char32_t NextChar(std::string_view text, size_t& at);
    // Number of characters as Decode steps through them.
    static size_t CharCount(std::string_view text);
    // Byte offset where character `charIndex` starts; text.size() when
    // charIndex is the count or more.
    static size_t ByteOffset(std::string_view text, size_t charIndex);

    // The UTF-8 bytes of a code point; empty for surrogates and values
    // beyond U+10FFFF.
    static std::string EncodeUtf8(char32_t codePoint);
    static void AppendUtf8(std::string& out, char32_t codePoint);

    // The Windows-1251 byte of a code point; 0 when the code page has none
    // (and for U+0000).
    static uint8_t ToCp1251(char32_t codePoint);
    // The character of a Windows-1251 byte; the undefined byte 0x98 gives
    // U+FFFD.
    static char32_t FromCp1251(uint8_t byte);

    // Every byte string converts; 0x98 becomes U+FFFD.
    static std::string Cp1251ToUtf8(std::string_view text);
    // False (out cleared) when the text is not well-formed UTF-8 or holds a
    // character that Windows-1251 cannot encode (U+FFFD among them).
    static bool Utf8ToCp1251(std::string_view text, std::string& out);
};

} // namespace Kiva
