/*
 * Converts effect files to and from EmitterDefinition records. Each 400-byte record is copied
 * verbatim after a 16-byte header of four little-endian words, and texture keys are derived from
 * the records' file names.
 */
#include "game/scene/EffectReader.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 16;

uint32_t ReadWord(const uint8_t* data)
{
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void WriteWord(std::vector<uint8_t>& out, size_t offset, uint32_t value)
{
    std::memcpy(out.data() + offset, &value, sizeof value);
}

} // namespace

bool EffectReader::Parse(const uint8_t* data, size_t size, std::vector<EmitterDefinition>& out,
                         uint32_t* headerReserved)
{
    out.clear();
    if (data == nullptr || size < kHeaderSize || ReadWord(data + 8) != kHeaderSize)
        return false;
    // The count is widened to 64 bits so that count * 400 cannot wrap; a file of 816 bytes needs
    // count 2 (16 + 2 * 400).
    const uint64_t count = ReadWord(data + 12);
    if (static_cast<uint64_t>(size) != kHeaderSize + count * EmitterDefinition::kSize)
        return false;
    if (headerReserved != nullptr) {
        headerReserved[0] = ReadWord(data);
        headerReserved[1] = ReadWord(data + 4);
    }
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(&out[i]), data + kHeaderSize + i * EmitterDefinition::kSize,
                    EmitterDefinition::kSize);
    return true;
}

std::vector<uint8_t> EffectReader::Write(const std::vector<EmitterDefinition>& definitions,
                                         const uint32_t* headerReserved)
{
    std::vector<uint8_t> out(kHeaderSize + definitions.size() * EmitterDefinition::kSize);
    WriteWord(out, 0, headerReserved != nullptr ? headerReserved[0] : 0);
    WriteWord(out, 4, headerReserved != nullptr ? headerReserved[1] : 0);
    WriteWord(out, 8, kHeaderSize);
    WriteWord(out, 12, static_cast<uint32_t>(definitions.size()));
    for (size_t i = 0; i < definitions.size(); ++i)
        std::memcpy(out.data() + kHeaderSize + i * EmitterDefinition::kSize, &definitions[i],
                    EmitterDefinition::kSize);
    return out;
}

std::string EffectReader::TextureKey(const EmitterDefinition& definition)
{
    const char* name = definition.emitter.texture;
    // strnlen stops at the field's 128 bytes when the name has no NUL.
    std::string text(name, strnlen(name, sizeof definition.emitter.texture));
    const size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
    // Drops the last four characters, so fx\spark.png gives spark; names of four or fewer
    // characters give an empty key.
    text.resize(text.size() > 4 ? text.size() - 4 : 0);
    return text;
}
