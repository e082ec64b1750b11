/*
 * Gates stderr writes on an environment flag that is read once, with one writer at a time.
 */
#include "engine/platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Kiva {

bool DebugOutput::Enabled()
{
    // Read on the first call only; later changes to the variable are ignored.
    static const bool enabled = std::getenv("KIVA_DEBUG_OUTPUT") != nullptr;
    return enabled;
}

void DebugOutput::Write(const std::string& text)
{
    if (!Enabled())
        return;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fputs(text.c_str(), stderr);
}

} // namespace Kiva
