/*
 * Text helpers for command lines that share no state. Join builds one line from argv, and
 * ArgumentsOf drops the program name from such a line. Split walks what is left as name=value
 * options, and DecimalValue reads numbers out of the values.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace Kiva {

std::string CommandLine::Join(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        // A null entry counts as an empty argument, which the next line then wraps as "".
        std::string arg = argv[i] != nullptr ? argv[i] : "";
        bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (i > 0)
            line += ' ';
        line += quote ? "\"" + arg + "\"" : arg;
    }
    return line;
}

bool CommandLine::ArgumentsOf(const std::string& line, std::string& arguments)
{
    size_t start = 0;
    // A quoted program name is skipped up to its closing quote, so blanks inside it do not end it;
    // a missing closing quote gives false.
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        if (close == std::string::npos)
            return false;
        start = close + 1;
    }
    // Only the first blank after the name is dropped. For example, "prog" gives false and "prog
    // a=1" gives "a=1".
    size_t blank = line.find_first_of(" \t", start);
    if (blank == std::string::npos)
        return false;
    arguments = line.substr(blank + 1);
    return true;
}

void CommandLine::Split(const std::string& text,
                        const std::function<void(const std::string& name, const std::string& value)>& onPair)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool inValue = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool tokenEnded = false;
        // The quote characters themselves are never kept. A closing quote ends the token, so
        // name="a b" reports the name "name" with the value "a b".
        if (c == '"') {
            inQuotes = !inQuotes;
            tokenEnded = !inQuotes;
        } else if (IsBlank(c) && !inQuotes) {
            tokenEnded = true;
        } else if (c == '=') {
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
        // The last character also ends a token, so a final option needs no trailing blank. A token
        // with an empty name is not reported.
        if ((tokenEnded || i + 1 == text.size()) && !name.empty()) {
            onPair(name, value);
            name.clear();
            value.clear();
            inValue = false;
        }
    }
}

int32_t CommandLine::DecimalValue(const std::string& text)
{
    // strtoll skips leading blanks and stops at the first non-digit. On overflow it returns the
    // largest long long, which the clamp turns into INT32_MAX.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace Kiva
