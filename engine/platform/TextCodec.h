// Conversion between Windows-1251 text (the scene archive's byte strings) and
// UTF-8, through the system's character-set converter. Needs only the C
// library's converter; knows nothing of files or scenes.
#pragma once

#include <string>
#include <string_view>

namespace Kiva {

// Holds its converters open; one object per thread (it is not thread-safe).
// Byte 0x98 has no character in Windows-1251: it reads as U+FFFD, and U+FFFD
// (like every other character outside the code page) cannot be written back.
class TextCodec {
public:
    TextCodec();
    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;
    ~TextCodec();

    // Every byte string decodes; undefined bytes become U+FFFD.
    std::string Cp1251ToUtf8(std::string_view text);
    // False (out cleared) when the text is not valid UTF-8 or holds a
    // character that Windows-1251 cannot encode.
    bool Utf8ToCp1251(std::string_view text, std::string& out);

private:
    void* toUtf8;  // converter handles; (void*)-1 when the system lacks one
    void* fromUtf8;
};

} // namespace Kiva
