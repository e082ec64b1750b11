// Numbers in scene sources: floats in their shortest form that reads back to
// the same bits (a NaN as its bit pattern in hex), whole numbers in decimal or
// 0x hex. Needs only the standard library.
#pragma once

#include <cstdint>
#include <string>

class SourceNumber {
public:
    static std::string FormatFloat(float value);
    // The whole text must be a number; false otherwise.
    static bool ParseFloat(const std::string& text, float& value);
    // Any number in [min, max]; decimal or "0x" followed by hex digits.
    static bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& value);
};
