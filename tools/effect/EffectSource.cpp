/*
 * Converts between emitter definitions, each a 400-byte record, and the XML source form. Dump
 * writes the named fields as attributes and the two shapes as child elements. Any byte run that
 * differs from a new definition carrying only those named parts becomes a reserved child. Build
 * walks the file element by element, starts each Emitter from a new definition, and lets Apply
 * write each attribute into its bytes at the fixed offsets in the tables.
 */
#include "tools/effect/EffectSource.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/resource/XMLElement.h"
#include "engine/resource/XMLParser.h"

namespace {

// A named field of the 400-byte record: byte offset, kind and value count.
struct Field {
    const char* name;
    size_t offset;
    bool isFloat;
    int count;
};

// Offsets are bytes into the record and count is the number of consecutive 4-byte words. So
// keyStart covers offsets 64 to 87, and keyMiddle starts right after it at 88.
constexpr Field kFields[] = {
    {"flags", 36, false, 1},     {"life", 40, true, 1},       {"damping", 44, true, 1},
    {"accelX", 48, true, 1},     {"accelY", 52, true, 1},     {"midTime", 56, true, 1},
    {"repeats", 60, false, 1},   {"keyStart", 64, true, 6},   {"keyMiddle", 88, true, 6},
    {"keyEnd", 112, true, 6},    {"emitterLife", 136, true, 1}, {"emitterDelay", 140, true, 1},
    {"rate", 172, false, 1},
};

struct ShapeField {
    const char* name;
    size_t offset;
};
// Each shape is a kind word at its offset followed by ten float words f1 to f10. So positionShape
// spans offsets 176 to 219, and velocityShape starts at 220.
constexpr ShapeField kShapes[] = {{"positionShape", 176}, {"velocityShape", 220}};
constexpr size_t kTextureSize = 128;

// These are raw views of a definition's bytes; every field is read and written through them at the
// table offsets.
uint8_t* Bytes(EmitterDefinition& d)
{
    return reinterpret_cast<uint8_t*>(&d);
}

const uint8_t* Bytes(const EmitterDefinition& d)
{
    return reinterpret_cast<const uint8_t*>(&d);
}

uint32_t WordAt(const uint8_t* bytes, size_t offset)
{
    uint32_t word = 0;
    // memcpy reads a word at any offset without an aligned or type-punned access; the word keeps
    // the host byte order.
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

void SetWord(uint8_t* bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes + offset, &word, sizeof word);
}

// Floats print so that reading them back gives the same bits; values that
// are not finite print as their bits in hex.
std::string FormatWord(uint32_t word, bool isFloat)
{
    char text[32];
    const float value = std::bit_cast<float>(word);
    if (isFloat && std::isfinite(value))
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    else if (isFloat)
        std::snprintf(text, sizeof text, "0x%08X", word);
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(word));
    return text;
}

bool ParseWord(const std::string& text, bool isFloat, uint32_t& word)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // Text with a 0x prefix is always taken as raw bits, float fields included, which matches how
    // FormatWord writes non-finite floats.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    if (isFloat && !hex) {
        const float value = std::strtof(begin, &end);
        word = std::bit_cast<uint32_t>(value);
    } else {
        // Base 0 accepts decimal, 0x hex and leading-zero octal. The range admits both signed and
        // unsigned spellings, so -1 and 4294967295 give the same word.
        const long long value = std::strtoll(begin, &end, 0);
        if (errno == ERANGE || value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
            return false;
        word = static_cast<uint32_t>(value);
    }
    // Parsing fails on empty text or on anything left after the number; for example "1.5f" stops
    // at the f.
    return !text.empty() && end != nullptr && *end == 0;
}

bool ParseWords(const std::string& text, bool isFloat, int count, uint32_t* words)
{
    // Items are split on whitespace. With count 6, "1 2 3" fails for having too few items, and a
    // seventh item fails at once, before words could overflow.
    std::istringstream stream(text);
    std::string item;
    int n = 0;
    while (stream >> item) {
        if (n == count || !ParseWord(item, isFloat, words[n]))
            return false;
        ++n;
    }
    return n == count;
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Apostrophes stay as they are, because every attribute this file writes is in double
        // quotes.
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The texture name as far as it is printable text.
std::string TextureText(const EmitterDefinition& d)
{
    std::string text;
    for (size_t i = 0; i < kTextureSize; ++i) {
        // Reading stops at the first byte outside printable ASCII, including a terminating zero.
        // Bytes after that point are left for the reserved runs.
        const char c = d.emitter.texture[i];
        if (c < 0x20 || c > 0x7E)
            break;
        text += c;
    }
    return text;
}

// The named fields of d on a new definition: what its source attributes give.
EmitterDefinition NamedPart(const EmitterDefinition& d)
{
    EmitterDefinition named;
    for (const Field& field : kFields)
        std::memcpy(Bytes(named) + field.offset, Bytes(d) + field.offset, 4 * field.count);
    for (const ShapeField& shape : kShapes)
        std::memcpy(Bytes(named) + shape.offset, Bytes(d) + shape.offset, sizeof(ShapeRecord));
    const std::string texture = TextureText(d);
    // Only texture.size() bytes are copied, so the rest of named's texture keeps a new
    // definition's content.
    std::memcpy(named.emitter.texture, texture.data(), texture.size());
    return named;
}

void DumpDefinition(const EmitterDefinition& d, std::ostream& out)
{
    const uint8_t* bytes = Bytes(d);
    out << "  <Emitter";
    for (const Field& field : kFields) {
        out << "\n      " << field.name << "=\"";
        for (int i = 0; i < field.count; ++i)
            out << (i > 0 ? " " : "") << FormatWord(WordAt(bytes, field.offset + 4 * i), field.isFloat);
        out << "\"";
    }
    out << "\n      texture=\"" << Escape(TextureText(d)) << "\">\n";
    for (const ShapeField& shape : kShapes) {
        // The kind is written as an integer and f1 to f10 as floats; Apply parses them back with
        // the same kinds.
        out << "    <" << shape.name << " kind=\"" << FormatWord(WordAt(bytes, shape.offset), false) << "\"";
        for (int i = 1; i <= 10; ++i)
            out << " f" << i << "=\"" << FormatWord(WordAt(bytes, shape.offset + 4 * i), true) << "\"";
        out << "/>\n";
    }
    // Every run of bytes the named fields do not give back.
    const EmitterDefinition named = NamedPart(d);
    const uint8_t* given = Bytes(named);
    for (size_t i = 0; i < EmitterDefinition::kSize;) {
        // Runs are maximal. If bytes 300, 301 and 305 differ, two elements come out: offset 300
        // with four hex digits and offset 305 with two.
        if (given[i] == bytes[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < EmitterDefinition::kSize && given[end] != bytes[end])
            ++end;
        out << "    <reserved offset=\"" << i << "\" bytes=\"";
        char hex[3];
        for (size_t k = i; k < end; ++k) {
            std::snprintf(hex, sizeof hex, "%02x", bytes[k]);
            out << hex;
        }
        out << "\"/>\n";
        i = end;
    }
    out << "  </Emitter>\n";
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& out)
{
    // Each byte takes two hex digits. The isxdigit check rejects pairs such as " f" or "+f", which
    // strtol alone would accept.
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (*end != 0 || !std::isxdigit(static_cast<unsigned char>(pair[0])))
            return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// Applies one element's attributes to the definition; message on error.
bool Apply(const Kiva::XMLElement& element, EmitterDefinition& d, std::string& message)
{
    uint8_t* bytes = Bytes(d);
    // Attributes are handled in document order, and the first unknown or bad one ends the element
    // with a message.
    for (const std::string& name : element.attributeOrder) {
        const std::string& value = element.attributes.at(name);
        // An attribute named "/" is skipped rather than reported as unknown.
        if (name == "/")
            continue;
        bool ok = false, known = false;
        if (element.value == "Emitter") {
            for (const Field& field : kFields) {
                if (name != field.name)
                    continue;
                known = true;
                // Six words hold the longest field, whose count is 6.
                uint32_t words[6];
                ok = ParseWords(value, field.isFloat, field.count, words);
                if (ok)
                    std::memcpy(bytes + field.offset, words, 4 * field.count);
            }
            if (name == "texture") {
                known = true;
                // Names of up to 128 bytes fit. The whole texture is zeroed first, so a shorter
                // name leaves no earlier bytes behind; a name of exactly 128 bytes has no
                // terminating zero.
                ok = value.size() <= kTextureSize;
                if (ok) {
                    std::memset(d.emitter.texture, 0, kTextureSize);
                    std::memcpy(d.emitter.texture, value.data(), value.size());
                }
            }
        } else if (element.value == "reserved") {
            known = name == "offset" || name == "bytes";
            ok = known; // applied below, once both are read
        } else {
            for (const ShapeField& shape : kShapes) {
                if (element.value != shape.name)
                    continue;
                const bool isKind = name == "kind";
                // Index 0 addresses the kind word. "f3" gives 3, while "f03" or "f3x" fail the
                // name check below, even though atoi would read 3 from them.
                const int index = isKind ? 0 : (name.size() >= 2 && name[0] == 'f') ? std::atoi(name.c_str() + 1) : -1;
                known = isKind || (index >= 1 && index <= 10 && name == "f" + std::to_string(index));
                uint32_t word = 0;
                ok = known && ParseWord(value, !isKind, word);
                if (ok)
                    SetWord(bytes, shape.offset + 4 * index, word);
            }
        }
        if (!known) {
            message = "unknown attribute " + name + " of " + element.value;
            return false;
        }
        if (!ok) {
            message = "bad value \"" + value + "\" for " + name;
            return false;
        }
    }
    // The offset is checked before the subtraction so the subtraction cannot wrap. With offset
    // 396, four bytes fit and five fail.
    if (element.value == "reserved") {
        std::vector<uint8_t> data;
        uint32_t offset = 0;
        const auto offsetText = element.attributes.find("offset");
        const auto hexText = element.attributes.find("bytes");
        if (offsetText == element.attributes.end() || hexText == element.attributes.end() ||
            !ParseWord(offsetText->second, false, offset) || !ParseHexBytes(hexText->second, data) ||
            offset > EmitterDefinition::kSize || data.size() > EmitterDefinition::kSize - offset) {
            message = "reserved needs an offset and hex bytes inside the 400-byte record";
            return false;
        }
        std::memcpy(bytes + offset, data.data(), data.size());
    }
    return true;
}

bool IsChild(const std::string& name)
{
    // These are the only elements allowed inside an Emitter.
    return name == "reserved" || name == kShapes[0].name || name == kShapes[1].name;
}

} // namespace

std::string EffectSource::Dump(const std::vector<EmitterDefinition>& definitions, const uint32_t headerReserved[2])
{
    std::ostringstream out;
    out << "<Effect";
    // Header words that are zero are left out; Build starts both at zero, so omitting them loses
    // nothing.
    for (int i = 0; i < 2; ++i)
        if (headerReserved[i] != 0)
            out << " reserved" << i << "=\"" << headerReserved[i] << "\"";
    out << ">\n";
    for (const EmitterDefinition& d : definitions)
        DumpDefinition(d, out);
    out << "</Effect>\n";
    return out.str();
}

bool EffectSource::Build(const std::string& path, std::vector<EmitterDefinition>& definitions,
                         uint32_t headerReserved[2], std::string& error)
{
    definitions.clear();
    headerReserved[0] = headerReserved[1] = 0;
    Kiva::XMLParser parser;
    if (!parser.OpenFile(path)) {
        error = parser.GetErrorText();
        return false;
    }
    bool inEffect = false;
    Kiva::XMLElement element;
    std::string message;
    // The loop stops right after the element that set a message, so GetLineNumber below is read at
    // that point.
    while (message.empty() && parser.NextElement(element)) {
        // Only start elements are checked; end elements and any other kind are passed over.
        if (element.type != Kiva::XMLElement::kStart)
            continue;
        // section is the path of enclosing elements: empty for the root, "Effect" for an Emitter
        // and "Effect/Emitter" for the Emitter's children.
        if (element.value == "Effect" && element.section.empty()) {
            inEffect = true;
            for (const std::string& name : element.attributeOrder) {
                const int index = name == "reserved0" ? 0 : name == "reserved1" ? 1 : -1;
                if (name != "/" && (index < 0 || !ParseWord(element.attributes.at(name), false,
                                                            headerReserved[index])))
                    message = "bad attribute " + name + " of Effect";
            }
        } else if (element.value == "Emitter" && element.section == "Effect") {
            definitions.emplace_back();
            // Apply's result is not needed here, because a failure sets message and that ends the
            // loop.
            Apply(element, definitions.back(), message);
        } else if (element.section == "Effect/Emitter" && IsChild(element.value)) {
            // Children are applied after their Emitter's own attributes and in document order. A
            // reserved run therefore overwrites whatever earlier attributes put at its bytes.
            Apply(element, definitions.back(), message);
        } else {
            message = "unexpected element " + element.value;
        }
    }
    if (message.empty() && parser.HasFailed())
        message = parser.GetErrorText();
    if (message.empty() && !inEffect)
        message = "no Effect element";
    if (!message.empty()) {
        error = path + ":" + std::to_string(parser.GetLineNumber()) + ": " + message;
        // On error, no partial list is returned.
        definitions.clear();
        return false;
    }
    return true;
}
