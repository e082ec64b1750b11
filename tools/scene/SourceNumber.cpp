/*
 * Writes and reads scene-source numbers so that a written value parses back to the same bits.
 * Ordinary floats go through std::to_chars and std::from_chars. A NaN is written and read as its
 * raw 32-bit pattern in hex, because to_chars would drop its payload. ParseFloat hands that hex
 * form to ParseInteger.
 */
#include "tools/scene/SourceNumber.h"

#include <bit>
#include <charconv>
#include <cmath>

std::string SourceNumber::FormatFloat(float value)
{
    char text[32];
    if (std::isnan(value)) {
        const auto bits = std::bit_cast<uint32_t>(value);
        const auto end = std::to_chars(text, text + sizeof text, bits, 16).ptr;
        return "0x" + std::string(text, end);
    }
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

bool SourceNumber::ParseFloat(const std::string& text, float& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        int64_t bits = 0;
        // The range 0..UINT32_MAX admits every bit pattern, so hex text can also give ordinary
        // floats; 0x3f800000, for example, reads as 1.0.
        if (!ParseInteger(text, 0, UINT32_MAX, bits))
            return false;
        value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        return true;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    // from_chars must consume the whole text, so an empty text is refused, and so is one with
    // trailing characters such as "1.5x".
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool SourceNumber::ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, hex ? 16 : 10);
    return begin != end && result.ec == std::errc() && result.ptr == end && value >= min && value <= max;
}
