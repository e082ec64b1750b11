// Archive strings (Windows-1251 bytes) in scene sources (UTF-8 XML) and back:
// escaping for the engine's XML reader, which drops '=' inside attribute
// values, collapses blanks in content and knows few entities. A string that
// cannot pass through unchanged is written as hex by the caller instead.
// Needs the engine's text codec; touches no files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SourceText {
public:
    // raw as the inside of a quoted attribute value; nullopt when the reader
    // would not give it back: a byte without a character, '=', a control
    // character other than tab and line feed, or a trailing '/' (which the
    // reader takes for "/>" when the attribute is the last one of its tag).
    std::optional<std::string> AsAttribute(std::string_view raw);
    // raw as the text content of an element; nullopt for a byte without a
    // character or a control character other than line feed. Blanks that the
    // reader would collapse are written as "&nbsp;", line feeds as "&cr;".
    std::optional<std::string> AsContent(std::string_view raw);
    // Source text as the reader delivers it (UTF-8) to archive bytes; false
    // when it is not valid UTF-8 or holds a character Windows-1251 lacks.
    bool ToArchive(std::string_view text, std::string& raw);

    // Two lowercase hex digits per byte, and back (false on odd length or a
    // non-hex digit).
    static std::string Hex(std::string_view raw);
    static bool ParseHex(std::string_view hex, std::string& raw);

private:
    // The UTF-8 form of raw, when converting it back gives raw again.
    std::optional<std::string> Decode(std::string_view raw);
};
