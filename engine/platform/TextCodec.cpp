/*
 * Two iconv handles, opened once per TextCodec, do the conversions. Both directions return pure
 * ASCII unchanged, since it is identical in both encodings. Both share the Convert loop and differ
 * only in whether a rejected byte is replaced or ends the conversion.
 */
#include "engine/platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

namespace Kiva {

namespace {

const iconv_t NoConverter = iconv_t(-1);
const char ReplacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Converts the whole input; an input byte the converter rejects is skipped and
// `onInvalid` decides whether to go on (appending a replacement) or give up.
template <typename OnInvalid>
bool Convert(iconv_t converter, std::string_view text, std::string& out, OnInvalid onInvalid)
{
    out.clear();
    if (converter == NoConverter)
        return false;
    // Resets the converter's shift state so a previous, possibly aborted, conversion leaves
    // nothing behind.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[512];
    while (inLeft > 0) {
        char* outPointer = buffer;
        size_t outLeft = sizeof(buffer);
        size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, size_t(outPointer - buffer));
        if (result != size_t(-1))
            continue;
        // E2BIG only means the 512-byte buffer filled. Its contents were appended above, so the
        // loop continues with a fresh buffer.
        if (errno == E2BIG)
            continue;
        if (!onInvalid(out))
            return false;
        // Any other error, such as an invalid or incomplete sequence, skips exactly one input
        // byte.
        ++in;
        --inLeft;
    }
    return true;
}

} // namespace

TextCodec::TextCodec()
    : toUtf8(iconv_open("UTF-8", "CP1251")), fromUtf8(iconv_open("CP1251", "UTF-8"))
{
}

TextCodec::~TextCodec()
{
    if (iconv_t(toUtf8) != NoConverter)
        iconv_close(iconv_t(toUtf8));
    if (iconv_t(fromUtf8) != NoConverter)
        iconv_close(iconv_t(fromUtf8));
}

std::string TextCodec::Cp1251ToUtf8(std::string_view text)
{
    if (IsAscii(text))
        return std::string(text);
    std::string out;
    bool converted = Convert(iconv_t(toUtf8), text, out, [](std::string& sofar) {
        sofar += ReplacementCharacter;
        return true;
    });
    if (!converted) // no converter on this system: keep the ASCII part
        for (char c : text)
            out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(ReplacementCharacter);
    return out;
}

bool TextCodec::Utf8ToCp1251(std::string_view text, std::string& out)
{
    if (IsAscii(text)) {
        out.assign(text);
        return true;
    }
    // The first rejected byte fails the whole conversion.
    if (Convert(iconv_t(fromUtf8), text, out, [](std::string&) { return false; }))
        return true;
    out.clear();
    return false;
}

} // namespace Kiva
