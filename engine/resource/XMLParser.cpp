/*
 * Turns a file opened through the pak layer into a stream of XML elements. OpenFile sniffs a
 * byte-order mark to choose byte, UTF-16 or UTF-8 decoding. ReadFromFile decodes one character,
 * GetChar adds a pushback stack and line-end folding, and NextElement runs a
 * character-by-character state machine over that stream to build one element per call. The member
 * section holds the slash-joined path of open elements across calls, and a self-closing tag pushes
 * a synthetic end tag back into the stream. Any error records its text, and every later
 * NextElement call returns false until OpenFile is called again.
 */
#include "engine/resource/XMLParser.h"

#include <cstdio>

#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

// Space plus the control characters tab through carriage return (9 to 13).
bool IsSpace(uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Compares the tail of a UTF-16 string with ASCII text, widening each byte; NextElement uses it to
// find the closing "-->" and "?>".
bool EndsWith(const std::u16string& text, const char* tail)
{
    size_t length = std::char_traits<char>::length(tail);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[text.size() - length + i] != char16_t(tail[i]))
            return false;
    return true;
}

// Names, text and comment bodies keep the low 8 bits of each character.
std::string LowBytes(const std::u16string& text)
{
    // Characters above 255 are truncated rather than rejected, so U+0141 becomes the byte 0x41.
    std::string result(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = char(text[i] & 0xFF);
    return result;
}

// Attribute names and values: empty when any character is above 255.
std::string Narrow(const std::u16string& text)
{
    for (char16_t c : text)
        if (c > 0xFF)
            return {};
    return LowBytes(text);
}

// The attribute being read inside a start tag.
struct Attribute {
    std::u16string name;
    std::u16string value;
    bool inValue = false; // an equals sign was seen
};

void AddAttribute(XMLElement& element, const Attribute& attribute)
{
    // Entities are decoded after narrowing, in the name as well as the value.
    std::string name = XMLParser::DecodeEntities(Narrow(attribute.name));
    std::string value = XMLParser::DecodeEntities(Narrow(attribute.value));
    // A repeated name overwrites the stored value but keeps its first place in attributeOrder. A
    // stray "/" from a tag such as <a / b> goes into the map but is kept out of the order list.
    bool known = element.attributes.count(name) != 0;
    element.attributes[name] = value;
    if (name != "/" && !known)
        element.attributeOrder.push_back(name);
}

} // namespace

XMLParser::~XMLParser() { CloseFile(); }

void XMLParser::CloseFile()
{
    // Does nothing when no file is open, so OpenFile and the destructor can both call it.
    if (file != nullptr)
        PakClose(file);
    file = nullptr;
}

void XMLParser::Fail(const std::string& message)
{
    // hasFailed stays set until OpenFile succeeds, and NextElement checks it before reading
    // anything.
    hasFailed = true;
    errorText = message;
}

bool XMLParser::OpenFile(const std::string& name)
{
    // Clears reader state left over from an earlier file before anything new is read.
    CloseFile();
    pushback.clear();
    readerFailed = false;
    bigEndian = false;
    file = PakOpen(name, "r");
    if (file == nullptr) {
        Fail("Unable to open file " + name);
        // fileName keeps its earlier value here; only a successful open replaces it.
        lineNumber = 0;
        return false;
    }
    uint8_t head[3] = {0, 0, 0};
    // Peeks at up to three bytes and rewinds, so the mark itself is still read by ReadFromFile,
    // which drops it.
    int headLength = PakRead(head, 1, 3, file);
    PakSeek(file, 0, SEEK_SET);
    charReader = CharReader::kByte;
    // Either UTF-16 mark selects UTF-16, and the byte order is settled later from the first
    // decoded character. Without any mark, each byte is one character.
    if (headLength >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        charReader = CharReader::kUtf16;
    else if (headLength >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        charReader = CharReader::kUtf8;
    fileName = name;
    section.clear();
    errorText.clear();
    lineNumber = 1;
    hasFailed = false;
    // Makes ReadFromFile check the first character for a byte-order mark.
    atFirstChar = true;
    return true;
}

bool XMLParser::ReadByte(uint8_t& byte) { return file != nullptr && PakRead(&byte, 1, 1, file) == 1; }

XMLParser::ReadResult XMLParser::DecodeUtf8(uint32_t& c)
{
    uint8_t lead = 0;
    if (!ReadByte(lead))
        return ReadResult::kEnd;
    if (lead < 0x80) {
        c = lead;
        return ReadResult::kOk;
    }
    // Counts the continuation bytes from the lead byte: 110xxxxx has one, 1110xxxx two, and so on
    // up to five.
    int extra = 0;
    if (lead >= 0xC0 && lead < 0xE0)
        extra = 1;
    else if (lead >= 0xE0 && lead < 0xF0)
        extra = 2;
    else if (lead >= 0xF0 && lead < 0xF8)
        extra = 3;
    else if (lead >= 0xF8 && lead < 0xFC)
        extra = 4;
    else if (lead >= 0xFC && lead < 0xFE)
        extra = 5;
    else
        return ReadResult::kIllegal; // a continuation byte in lead position, or FE / FF
    // The smallest value each length may encode; anything lower is an overlong form, such as C0 80
    // for zero.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    // Keeps the payload bits of the lead byte: 0x1F for two-byte forms, 0x0F for three, 0x07 for
    // four. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        uint8_t next = 0;
        if (!ReadByte(next) || (next & 0xC0) != 0x80)
            return ReadResult::kIllegal;
        value = (value << 6) | (next & 0x3F);
    }
    // Surrogates, U+FFFE, U+FFFF and anything past U+FFFF are rejected, so four-byte and longer
    // sequences never decode successfully.
    if (value < kSmallest[extra] || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF
        || value > 0xFFFF)
        return ReadResult::kIllegal;
    c = value;
    return ReadResult::kOk;
}

XMLParser::ReadResult XMLParser::DecodeChar(uint32_t& c)
{
    switch (charReader) {
    case CharReader::kByte: {
        uint8_t byte = 0;
        if (!ReadByte(byte))
            return ReadResult::kEnd;
        c = byte;
        return ReadResult::kOk;
    }
    case CharReader::kUtf16: {
        uint8_t bytes[2];
        // A lone trailing byte counts as the end of the file.
        if (!ReadByte(bytes[0]) || !ReadByte(bytes[1]))
            return ReadResult::kEnd;
        // Decoded little-endian until ReadFromFile sees a swapped mark and sets bigEndian.
        c = bigEndian ? (bytes[0] << 8) | bytes[1] : (bytes[1] << 8) | bytes[0];
        return ReadResult::kOk;
    }
    case CharReader::kUtf8: return DecodeUtf8(c);
    }
    return ReadResult::kEnd;
}

XMLParser::ReadResult XMLParser::ReadFromFile(uint32_t& c)
{
    // Once an illegal sequence is met, every later read fails the same way until OpenFile clears
    // the flag.
    if (readerFailed)
        return ReadResult::kIllegal;
    ReadResult result = DecodeChar(c);
    if (result == ReadResult::kOk && atFirstChar) {
        atFirstChar = false;
        // The first UTF-16 character is always read little-endian. Bytes FF FE give 0xFEFF,
        // meaning little-endian, while FE FF give 0xFFFE, meaning big-endian. The mark is skipped
        // and the next character is returned in its place.
        if (charReader == CharReader::kUtf16 && (c == 0xFEFF || c == 0xFFFE)) {
            bigEndian = c == 0xFFFE;
            result = DecodeChar(c);
        } else if (charReader == CharReader::kUtf8 && c == 0xFEFF) {
            // A UTF-8 mark is skipped the same way.
            result = DecodeChar(c);
        }
    }
    if (result == ReadResult::kIllegal)
        readerFailed = true;
    return result;
}

XMLParser::ReadResult XMLParser::GetChar(uint32_t& c)
{
    // Pushed-back characters come out last in, first out, and bypass line-end folding and line
    // counting.
    if (!pushback.empty()) {
        c = pushback.back();
        pushback.pop_back();
        return ReadResult::kOk;
    }
    ReadResult result = ReadFromFile(c);
    if (result != ReadResult::kOk)
        return result;
    if (c == '\r') {
        // Text-file line ends: a carriage return before a line feed is dropped.
        uint32_t next = 0;
        // A carriage return not followed by a line feed stays a carriage return, and the character
        // after it is pushed back. At end of file, the carriage return is returned alone.
        if (ReadFromFile(next) == ReadResult::kOk) {
            if (next == '\n')
                c = next;
            else
                pushback.push_back(char16_t(next));
        }
    }
    // Counts line feeds as they come from the file, so CR LF counts once.
    if (c == '\n')
        ++lineNumber;
    return ReadResult::kOk;
}

void XMLParser::PushBack(const std::string& text)
{
    // Pushed in reverse because GetChar takes from the back: "</a>" comes out as '<', '/', 'a',
    // '>'.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        pushback.push_back(char16_t(uint8_t(*it)));
}

std::string XMLParser::DecodeEntities(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // An ampersand with no later semicolon, like any other character, is copied as it is.
        size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
        if (semicolon == std::string::npos) {
            result += text[i++];
            continue;
        }
        // The name runs to the next semicolon anywhere after the ampersand, even across spaces, so
        // "a & b; c" becomes "a & c".
        std::string name = text.substr(i + 1, semicolon - i - 1);
        // Known names map to one character. Any other name, "amp" included, becomes a single
        // ampersand, so "&amp;" gives "&" and so does "&x;".
        if (name == "lt")
            result += '<';
        else if (name == "gt")
            result += '>';
        else if (name == "quot")
            result += '"';
        else if (name == "apos")
            result += '\'';
        else if (name == "nbsp")
            result += ' ';
        else if (name == "cr")
            result += '\n';
        else
            result += '&';
        i = semicolon + 1;
    }
    return result;
}

bool XMLParser::NextElement(XMLElement& element)
{
    // A failed parser returns false without touching the file again.
    if (hasFailed || file == nullptr)
        return false;
    // Loops only to drop comments when returnComments is off; every other element returns from
    // inside.
    for (;;) {
        element.Clear();
        // Taken before any tag updates section, so a start tag sees its ancestors and an end tag
        // sees the path including itself.
        element.section = section;
        std::u16string value;       // name, text or comment body
        std::u16string instruction; // rest of a processing instruction
        Attribute attribute;        // the attribute being read in a start tag
        bool inQuotes = false;
        bool wasQuoted = false;
        bool separator = false;
        bool inAttributes = false;
        bool inInstruction = false;
        bool finished = false;

        // In text, a whitespace run becomes one space only between ordinary characters, so "  a
        // b  " followed by '<' yields "a b". In a start tag, the first separator ends the name and
        // starts the attributes.
        auto addOrdinary = [&](char16_t c) {
            if (element.type == XMLElement::kNone)
                element.type = XMLElement::kText;
            if (element.type == XMLElement::kStart) {
                if (!inAttributes) {
                    if (!separator) {
                        value += c;
                        return;
                    }
                    inAttributes = true;
                } else if (separator) {
                    // A separator ends the current attribute when the next character begins a new
                    // one. A value ends once it has characters or was quoted, so a="" stays empty.
                    // A bare name ends unless '=' follows, which lets a = "b" parse as one
                    // attribute.
                    bool ends = attribute.inValue ? (!attribute.value.empty() || wasQuoted) : c != u'=';
                    if (ends) {
                        if (!attribute.name.empty())
                            AddAttribute(element, attribute);
                        attribute = Attribute();
                        wasQuoted = false;
                    }
                }
                separator = false;
                if (c == u'=' && !inQuotes) {
                    attribute.inValue = true;
                    wasQuoted = false;
                } else {
                    (attribute.inValue ? attribute.value : attribute.name) += c;
                }
                return;
            }
            if (separator)
                value += u' ';
            separator = false;
            value += c;
        };

        // Three forms mark a self-closing tag: a lone "/" attribute as in <a x="1" />, a value
        // ending in '/' as in <a x=1/>, or a name ending in '/' with no attributes as in <br/>.
        auto finishStartTag = [&]() {
            bool selfClosing = false;
            if (!attribute.name.empty()) {
                if (attribute.name == u"/") {
                    selfClosing = true;
                } else {
                    if (!attribute.value.empty() && attribute.value.back() == u'/') {
                        attribute.value.pop_back();
                        selfClosing = true;
                    }
                    AddAttribute(element, attribute);
                }
            } else if (element.attributes.empty() && !value.empty() && value.back() == u'/') {
                value.pop_back();
                selfClosing = true;
            }
            std::string name = LowBytes(value);
            // The start tag is returned now, and its end tag is pushed back so the next call
            // returns it and pops section.
            if (selfClosing)
                PushBack("</" + name + ">");
            // Opening appends the name to section, so "a" plus "b" gives "a/b".
            section = section.empty() ? name : section + "/" + name;
        };

        auto finishEndTag = [&]() {
            std::string name = LowBytes(value);
            size_t slash = section.rfind('/');
            std::string last = slash == std::string::npos ? section : section.substr(slash + 1);
            // An end tag with nothing open, or one naming other than the innermost open element,
            // fails with a message the caller can read through GetErrorText.
            if (section.empty()) {
                Fail("Unexpected End");
                return false;
            }
            if (last != name) {
                Fail("End '" + name + "' Doesn't Match Start '" + last + "'");
                return false;
            }
            // Cuts "/last", or the whole path at the top level, so "a/b" becomes "a".
            section.erase(slash == std::string::npos ? 0 : slash);
            return true;
        };

        while (!finished) {
            uint32_t c = 0;
            ReadResult read = GetChar(c);
            if (read == ReadResult::kIllegal) {
                Fail("Illegal Character");
                return false;
            }
            if (read == ReadResult::kEnd) {
                // End of file between elements is a normal end. Inside any element, including a
                // run of trailing text, it is an error.
                if (element.type != XMLElement::kNone)
                    Fail("Unexpected End of File");
                return false;
            }
            // A comment body takes every character verbatim until it ends in "-->", which is
            // removed.
            if (element.type == XMLElement::kComment) {
                value += char16_t(c);
                if (c == '>' && EndsWith(value, "-->")) {
                    value.erase(value.end() - 3, value.end());
                    finished = true;
                }
                continue;
            }
            if (element.type == XMLElement::kInstruction) {
                // The first whitespace splits the instruction name from the rest: <?xml
                // version="1.0"?> gives value "xml" and instruction version="1.0".
                if (!inInstruction && IsSpace(c)) {
                    inInstruction = true;
                    continue;
                }
                std::u16string& target = inInstruction ? instruction : value;
                target += char16_t(c);
                if (c == '>' && EndsWith(target, "?>")) {
                    target.erase(target.end() - 2, target.end());
                    finished = true;
                }
                continue;
            }
            bool inTag = element.type == XMLElement::kStart || element.type == XMLElement::kEnd;
            // Quote marks toggle a quoted run. In text the quote mark is kept; in a tag it is
            // dropped and only marks the attribute as quoted.
            if (c == '"') {
                inQuotes = !inQuotes;
                if (!inQuotes)
                    wasQuoted = true;
                if (!inTag)
                    addOrdinary(u'"');
                continue;
            }
            // Inside quotes, spaces, '<' and '>' are kept as ordinary characters.
            if (inQuotes) {
                if (!(inTag && c == '='))
                    addOrdinary(char16_t(c));
                continue;
            }
            // '/' and '?' switch the tag type only directly after '<', before any name; later they
            // are ordinary, as in <br/>.
            bool collected = !value.empty() || inAttributes;
            switch (c) {
            case '<':
                if (element.type == XMLElement::kText) {
                    // Text ends at '<', which is pushed back so the next call starts the tag with
                    // it.
                    pushback.push_back(u'<');
                    finished = true;
                } else if (element.type != XMLElement::kNone) {
                    Fail("Unexpected '<'");
                    return false;
                } else {
                    element.type = XMLElement::kStart;
                }
                continue;
            case '>':
                if (element.type == XMLElement::kStart) {
                    finishStartTag();
                } else if (element.type == XMLElement::kEnd) {
                    if (!finishEndTag())
                        return false;
                } else {
                    Fail("Unexpected '>'");
                    return false;
                }
                finished = true;
                continue;
            case '/':
                if (element.type == XMLElement::kStart && !collected) {
                    element.type = XMLElement::kEnd;
                    continue;
                }
                break;
            case '?':
                if (element.type == XMLElement::kStart && !collected) {
                    element.type = XMLElement::kInstruction;
                    continue;
                }
                break;
            default: break;
            }
            if (IsSpace(c)) {
                // A comment is recognised only when whitespace follows "<!--"; "<!--x-->" is read
                // as a start tag.
                if (element.type == XMLElement::kStart && !inAttributes && value == u"!--") {
                    element.type = XMLElement::kComment;
                    value.clear();
                } else if (collected) {
                    separator = true;
                }
                continue;
            }
            // Other control characters below 33 are illegal anywhere outside quotes, comments and
            // instructions.
            if (c <= 32) {
                Fail("Illegal Character");
                return false;
            }
            addOrdinary(char16_t(c));
        }
        if (element.type == XMLElement::kComment && !returnComments)
            continue;
        // Entities are decoded in the value but not in the instruction text.
        element.value = DecodeEntities(LowBytes(value));
        element.instruction = LowBytes(instruction);
        return true;
    }
}

} // namespace Kiva
