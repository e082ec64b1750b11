// Fuzzes the text table reader and the Windows-1251 conversion of its
// entries: what parses must rewrite unchanged, every text without the
// undefined byte must convert to UTF-8 and back unchanged, and stepping
// through the raw bytes as UTF-8 must cover them exactly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/TextCodec.h"
#include "game/scene/SceneTextFile.h"

namespace {

void CheckConversion(const std::string& text)
{
    std::string utf8 = Kiva::TextCodec::Cp1251ToUtf8(text);
    std::string back;
    bool encodable = text.find('\x98') == std::string::npos;
    if (Kiva::TextCodec::Utf8ToCp1251(utf8, back) != encodable || (encodable && back != text))
        std::abort();
    size_t at = 0;
    size_t count = 0;
    while (at < text.size()) {
        const size_t length = Kiva::TextCodec::Decode(text, at).length;
        if (length == 0 || length > 4)
            std::abort();
        at += length;
        ++count;
    }
    if (at != text.size() || count != Kiva::TextCodec::CharCount(text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneTextFile file;
    if (!file.Parse(std::span(data, size)))
        return 0;
    std::vector<uint8_t> written;
    SceneTextFile again;
    if (!file.Write(written) || !again.Parse(written) || again.entries != file.entries ||
        again.reserved != file.reserved)
        std::abort();
    for (const auto& [key, text] : file.entries) {
        CheckConversion(key);
        CheckConversion(text);
    }
    return 0;
}
