// The command-line text rules: joining argv into one line, finding the text
// after the program name, and splitting that text into name/value pairs with
// double quotes and "=". Pure text handling; acting on options is the
// application's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Kiva {

class CommandLine {
public:
    // Arguments joined by single blanks; one that is empty or holds a blank
    // is wrapped in double quotes.
    static std::string Join(int argc, const char* const* argv);
    // The text after the program name (a quoted program name may hold
    // blanks). False when there is nothing to parse.
    static bool ArgumentsOf(const std::string& line, std::string& arguments);
    // Calls onPair(name, value) for each option in order.
    static void Split(const std::string& text,
                      const std::function<void(const std::string& name, const std::string& value)>& onPair);
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    // The decimal number at the start of text (a sign allowed), clamped to
    // 32 bits; 0 when there is none.
    static int32_t DecimalValue(const std::string& text);
};

} // namespace Kiva
