/*
 * Decodes UTF-8 one character at a time and converts between UTF-8 and Windows-1251. Any byte that
 * does not start a well-formed sequence is read as its Windows-1251 character. Decode is the
 * single step that NextChar, CharCount, ByteOffset and Utf8ToCp1251 build on. FromCp1251 and
 * ToCp1251 map the letters by arithmetic and the remaining upper bytes through the UpperHalf
 * table.
 */
#include "engine/graphics/TextCodec.h"

#include <algorithm>
#include <array>

namespace Kiva {

namespace {

// Characters of the Windows-1251 bytes 0x80 to 0xBF; 0x98 has none. The
// bytes 0xC0 to 0xFF are the letters U+0410 to U+044F in order.
constexpr std::array<char32_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};
constexpr char32_t FirstLetter = 0x0410; // the character of byte 0xC0

// Length of the sequence a lead byte starts and the range its second byte
// must lie in (narrower than 0x80..0xBF where that excludes overlong forms,
// surrogates and values above U+10FFFF); length 0 for a byte that leads none.
struct LeadInfo {
    size_t length;
    uint8_t secondLow;
    uint8_t secondHigh;
};

// Bytes 0x80..0xC1 and 0xF5..0xFF fall through to length 0, so overlong two-byte leads and leads
// past F4 never start a sequence.
LeadInfo Lead(uint8_t b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

} // namespace

TextCodec::Decoded TextCodec::Decode(std::string_view text, size_t at)
{
    if (at >= text.size())
        return {};
    const uint8_t lead = uint8_t(text[at]);
    if (lead < 0x80)
        return {lead, 1, true};
    const LeadInfo info = Lead(lead);
    const Decoded asByte{FromCp1251(lead), 1, false};
    // A cut sequence is caught before any later byte is read; at < size holds here, so the
    // subtraction cannot wrap.
    if (info.length == 0 || text.size() - at < info.length)
        return asByte;
    const uint8_t second = uint8_t(text[at + 1]);
    // A lone 0xC6 followed by 'a' fails this range check and comes back one byte long as that
    // byte's letter, U+0416.
    if (second < info.secondLow || second > info.secondHigh)
        return asByte;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For D0 96
    // this gives 0x10 << 6 | 0x16 = U+0416.
    char32_t codePoint = lead & (0xFF >> (info.length + 1));
    for (size_t i = 1; i < info.length; ++i) {
        const uint8_t b = uint8_t(text[at + i]);
        // The second byte has already passed this test; the check matters for the third and fourth
        // bytes.
        if ((b & 0xC0) != 0x80)
            return asByte;
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return {codePoint, info.length, true};
}

char32_t TextCodec::NextChar(std::string_view text, size_t& at)
{
    const Decoded d = Decode(text, at);
    at += d.length;
    return d.codePoint;
}

size_t TextCodec::CharCount(std::string_view text)
{
    size_t count = 0;
    // Decode never returns length 0 while at is inside the text, so each pass moves forward.
    for (size_t at = 0; at < text.size(); at += Decode(text, at).length)
        ++count;
    return count;
}

size_t TextCodec::ByteOffset(std::string_view text, size_t charIndex)
{
    size_t at = 0;
    for (size_t i = 0; i < charIndex && at < text.size(); ++i)
        at += Decode(text, at).length;
    return at;
}

void TextCodec::AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // For U+0416: 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return;
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string TextCodec::EncodeUtf8(char32_t codePoint)
{
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

uint8_t TextCodec::ToCp1251(char32_t c)
{
    if (c < 0x80)
        return uint8_t(c);
    // The 64 letters form one contiguous block in both encodings, so an offset maps them.
    if (c >= FirstLetter && c < FirstLetter + 64)
        return uint8_t(0xC0 + (c - FirstLetter));
    // This is checked before the table search because the table holds U+FFFD in the slot of 0x98;
    // without it, U+FFFD would encode as that undefined byte.
    if (c == ReplacementCharacter)
        return 0;
    const auto found = std::find(UpperHalf.begin(), UpperHalf.end(), c);
    return found == UpperHalf.end() ? 0 : uint8_t(0x80 + (found - UpperHalf.begin()));
}

char32_t TextCodec::FromCp1251(uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return FirstLetter + (byte - 0xC0);
    return UpperHalf[byte - 0x80];
}

std::string TextCodec::Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, FromCp1251(uint8_t(c)));
    return out;
}

bool TextCodec::Utf8ToCp1251(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded d = Decode(text, at);
        const uint8_t byte = ToCp1251(d.codePoint);
        // A 0 from ToCp1251 is a failure, except for U+0000 itself, which really is byte 0.
        // Clearing out on failure leaves no partial result.
        if (!d.wellFormed || (byte == 0 && d.codePoint != 0)) {
            out.clear();
            return false;
        }
        out += char(byte);
        at += d.length;
    }
    return true;
}

} // namespace Kiva
