/*
 * Finds the character's byte offset with TextCodec::ByteOffset and its byte length with
 * TextCodec::Decode, then copies or erases that byte range.
 */
#include "game/scene/Utf8Text.h"

#include "engine/graphics/TextCodec.h"

using Kiva::TextCodec;

std::string Utf8Text::CharAt(const std::string& text, size_t charIndex)
{
    const size_t at = TextCodec::ByteOffset(text, charIndex);
    return text.substr(at, TextCodec::Decode(text, at).length);
}

void Utf8Text::Erase(std::string& text, size_t charIndex)
{
    const size_t at = TextCodec::ByteOffset(text, charIndex);
    text.erase(at, TextCodec::Decode(text, at).length);
}
