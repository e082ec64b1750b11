/*
 * Escapes archive strings for attribute values and element content and refuses any string that
 * would not read back byte for byte. Both escapers first call Decode, which converts the code-page
 * bytes to UTF-8 and requires that converting back gives the same bytes. They then substitute
 * entities for the characters that would end or disturb the value.
 */
#include "tools/scene/SourceText.h"

#include "engine/graphics/TextCodec.h"

namespace {

// Entities the engine's XML reader decodes, for the characters that would
// otherwise end or disturb a value.
const char* Entity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\n': return "&cr;";
    default: return nullptr;
    }
}

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

} // namespace

std::optional<std::string> SourceText::Decode(std::string_view raw)
{
    std::string text = Kiva::TextCodec::Cp1251ToUtf8(raw);
    std::string back;
    if (!Kiva::TextCodec::Utf8ToCp1251(text, back) || back != raw)
        return std::nullopt;
    return text;
}

std::optional<std::string> SourceText::AsAttribute(std::string_view raw)
{
    const std::optional<std::string> text = Decode(raw);
    if (!text || (!raw.empty() && raw.back() == '/'))
        return std::nullopt;
    std::string out;
    for (char c : *text) {
        // Tab passes through literally in attributes, while content refuses it along with the
        // other control characters.
        if (c == '=' || (IsControl(c) && c != '\t' && c != '\n'))
            return std::nullopt;
        const char* entity = Entity(c);
        out += entity != nullptr ? std::string(entity) : std::string(1, c);
    }
    return out;
}

std::optional<std::string> SourceText::AsContent(std::string_view raw)
{
    const std::optional<std::string> text = Decode(raw);
    if (!text)
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (IsControl(c) && c != '\n')
            return std::nullopt;
        // The reader drops leading and trailing blanks and keeps one of a run.
        if (c == ' ') {
            // A blank is written plainly only when it follows a non-blank and is not the last
            // character; every other blank becomes &nbsp;. Traced: "a  b" gives "a &nbsp;b", " a"
            // gives "&nbsp;a" and "a " gives "a&nbsp;".
            const bool kept = !out.empty() && out.back() != ' ' && i + 1 < text->size();
            out += kept ? " " : "&nbsp;";
            continue;
        }
        const char* entity = Entity(c);
        out += entity != nullptr ? std::string(entity) : std::string(1, c);
    }
    return out;
}

bool SourceText::ToArchive(std::string_view text, std::string& raw)
{
    return Kiva::TextCodec::Utf8ToCp1251(text, raw);
}

std::string SourceText::Hex(std::string_view raw)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

bool SourceText::ParseHex(std::string_view hex, std::string& raw)
{
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    // raw is emptied first; on a bad digit it keeps the bytes decoded before that digit.
    raw.clear();
    if (hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Upper-case digits are read too, so "C0" and "c0" give the same byte.
        raw += static_cast<char>(high * 16 + low);
    }
    return true;
}
