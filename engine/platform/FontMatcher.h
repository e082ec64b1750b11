// Finds the installed font file closest to a family name, weight and slant.
// Needs the system's font configuration; must not open or render the file.
#pragma once

#include <string>

namespace Kiva {

class FontMatcher {
public:
    // Path of the best matching face file; empty when none is installed.
    static std::string FindFile(const std::string& family, bool bold, bool italic);
};

} // namespace Kiva
