// Diagnostic lines (statistics at exit, loading and display notes). They go
// to standard error only when KIVA_DEBUG_OUTPUT is set, like a debugger-only
// channel; thread-safe.
#pragma once

#include <string>

namespace Kiva {

class DebugOutput {
public:
    static void Write(const std::string& text);
    static bool Enabled();
};

} // namespace Kiva
