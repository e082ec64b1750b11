/*
 * Stores typed settings values in one text file made of bracketed section headers and name=value
 * lines. Read, Write and Erase each load and parse the whole file into a Sections map. Write and
 * Erase then format the whole map again and replace the file through AtomicFileWriter. A name is
 * split at its last backslash into a section and a value name. Escape and Unescape let any bytes
 * pass through quoted text. Lines that cannot be read are counted, reported and dropped, so the
 * next write leaves them out.
 */
#include "engine/app/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/ConfigFolder.h"

namespace Kiva {

namespace {

void SplitName(const std::string& name, std::string& section, std::string& valueName)
{
    // "Test3D\\RuntimeError" gives section "Test3D" and value "RuntimeError"; "A\\B\\C" gives
    // "A\\B" and "C"; a name with no backslash goes in the top section "".
    size_t cut = name.rfind('\\');
    if (cut == std::string::npos) {
        section.clear();
        valueName = name;
    } else {
        section = name.substr(0, cut);
        valueName = name.substr(cut + 1);
    }
}

// Printable ASCII stays except the characters that structure a line;
// everything else becomes \xHH.
std::string Escape(const std::string& text, bool isName)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        // Names and section headers also escape the characters the parser splits on, so a name
        // never holds '=', never starts a comment and never ends a header early. Byte 0x0A becomes
        // "\x0a", while a backslash or a quote gets a backslash prefix instead.
        bool special = c == '\\' || c == '"' || c < 0x20 || c >= 0x7F ||
                       (isName && (c == '=' || c == '[' || c == ']' || c == ' ' || c == ';' || c == '#'));
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (special) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Fails on a bare quote, a trailing lone backslash, an unknown escape, or \x without two hex
// digits after it; upper-case hex is accepted as well.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= text.size())
            return false;
        char next = text[++i];
        if (next == '\\' || next == '"') {
            out += next;
        } else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// A whole decimal number in [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    // errno is reset so that an out-of-range strtoll (ERANGE) is caught; end must reach the text's
    // end, so "12abc" fails.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size() && value >= low && value <= high;
}

std::string Trim(const std::string& s)
{
    // Dropping '\r' lets files with CRLF line endings parse.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "\"...\"" with escapes.
bool ParseQuoted(const std::string& text, std::string& out)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    return Unescape(text.substr(1, text.size() - 2), out);
}

bool ParseValue(const std::string& text, SettingsStore::Value& value)
{
    // The kind is the word before the first space, e.g. "bytes 3 \"..\"" gives "bytes" and rest "3
    // \"..\"".
    size_t space = text.find(' ');
    std::string kind = text.substr(0, space);
    std::string rest = space == std::string::npos ? std::string() : Trim(text.substr(space + 1));
    if (kind == "number") {
        long long n = 0;
        if (!ParseNumber(rest, INT32_MIN, INT32_MAX, n))
            return false;
        // The number is stored least significant byte first, so -1 becomes four 0xFF bytes.
        uint32_t bits = uint32_t(int32_t(n));
        value.type = SettingsStore::TypeNumber;
        value.data.clear();
        for (int i = 0; i < 4; ++i)
            value.data += char((bits >> (8 * i)) & 0xFF);
        return true;
    }
    if (kind == "string") {
        value.type = SettingsStore::TypeString;
        return ParseQuoted(rest, value.data);
    }
    if (kind == "bytes") {
        size_t cut = rest.find(' ');
        long long type = 0;
        // A bytes line needs a type from 0 to UINT32_MAX, then a space, then a quoted string.
        if (cut == std::string::npos || !ParseNumber(rest.substr(0, cut), 0, UINT32_MAX, type))
            return false;
        value.type = uint32_t(type);
        return ParseQuoted(Trim(rest.substr(cut + 1)), value.data);
    }
    return false;
}

std::string FormatValue(const SettingsStore::Value& value)
{
    // A number value whose data is not exactly 4 bytes falls through to the bytes form with type
    // 4, which Parse accepts back unchanged.
    if (value.type == SettingsStore::TypeNumber && value.data.size() == 4) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(uint8_t(value.data[size_t(i)])) << (8 * i);
        return "number " + std::to_string(int32_t(bits));
    }
    if (value.type == SettingsStore::TypeString)
        return "string \"" + Escape(value.data, false) + "\"";
    return "bytes " + std::to_string(value.type) + " \"" + Escape(value.data, false) + "\"";
}

} // namespace

SettingsStore::SettingsStore(std::string path) : filePath(std::move(path)) {}

std::string SettingsStore::PathFor(const std::string& registryKey)
{
    // An empty key gives an empty path, which makes a store that reads nothing and refuses writes.
    if (registryKey.empty())
        return {};
    return ConfigFolder::Path() + "/" + registryKey + "/settings.ini";
}

std::string SettingsStore::Format(const Sections& sections)
{
    std::string out;
    for (const auto& [section, values] : sections) {
        // std::map sorts "" first, so top-section values come before any header, as Parse requires
        // because it starts in section "". Empty sections are omitted.
        if (values.empty())
            continue;
        if (!section.empty())
            out += "[" + Escape(section, true) + "]\n";
        for (const auto& [name, value] : values)
            out += Escape(name, true) + "=" + FormatValue(value) + "\n";
    }
    return out;
}

SettingsStore::Sections SettingsStore::Parse(const std::string& text, int& badLines)
{
    Sections sections;
    std::string section;
    bool sectionBroken = false; // values under an unreadable header are skipped
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        // Escaped names can never start with ';' or '#', so no value line is mistaken for a
        // comment.
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            std::string name;
            // A lone "[" fails the ']' check, and "[]" selects the top section "".
            sectionBroken = line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), name);
            if (sectionBroken)
                badLines += 1;
            else
                section = name;
            continue;
        }
        // The first '=' ends the name because names escape '='; quoted values may hold '='.
        size_t eq = line.find('=');
        std::string name;
        Value value;
        if (sectionBroken || eq == std::string::npos || !Unescape(Trim(line.substr(0, eq)), name) ||
            !ParseValue(Trim(line.substr(eq + 1)), value)) {
            badLines += 1;
            continue;
        }
        // When a name appears twice in a section, the later line wins.
        sections[section][name] = value;
    }
    return sections;
}

SettingsStore::Sections SettingsStore::Load() const
{
    if (filePath.empty())
        return {};
    std::error_code ec;
    // A missing file counts as empty and is not reported.
    if (!std::filesystem::exists(filePath, ec))
        return {};
    std::ifstream in(filePath, std::ios::binary);
    std::stringstream content;
    bool readable = std::filesystem::is_regular_file(filePath, ec) && in.is_open();
    // Copying an empty stream sets failbit, so an empty file skips the copy and is not treated as
    // unreadable.
    if (readable && in.peek() != std::ifstream::traits_type::eof())
        readable = bool(content << in.rdbuf());
    if (!readable || in.bad()) {
        std::fprintf(stderr, "settings: cannot read %s; using no stored values\n", filePath.c_str());
        return {};
    }
    int badLines = 0;
    Sections sections = Parse(content.str(), badLines);
    if (badLines > 0)
        std::fprintf(stderr, "settings: %s is damaged; %d unreadable line(s) ignored\n", filePath.c_str(),
                     badLines);
    return sections;
}

bool SettingsStore::Read(const std::string& name, Value& value) const
{
    std::string section, valueName;
    SplitName(name, section, valueName);
    // The file is read again on every call; nothing is cached between calls.
    Sections sections = Load();
    auto s = sections.find(section);
    if (s == sections.end())
        return false;
    auto v = s->second.find(valueName);
    if (v == s->second.end())
        return false;
    value = v->second;
    return true;
}

bool SettingsStore::Write(const std::string& name, const Value& value)
{
    // Read and Erase need no such check, since Load returns nothing for an empty path.
    if (filePath.empty())
        return false;
    std::string section, valueName;
    SplitName(name, section, valueName);
    Sections sections = Load();
    sections[section][valueName] = value;
    // The whole file is rewritten, so lines Load dropped as unreadable are gone from then on.
    return AtomicFileWriter::WriteFile(filePath, Format(sections));
}

void SettingsStore::Erase(const std::string& name)
{
    std::string section, valueName;
    SplitName(name, section, valueName);
    Sections sections = Load();
    auto s = sections.find(section);
    // The file is rewritten only when a value was actually removed.
    if (s == sections.end() || s->second.erase(valueName) == 0)
        return;
    AtomicFileWriter::WriteFile(filePath, Format(sections));
}

} // namespace Kiva
