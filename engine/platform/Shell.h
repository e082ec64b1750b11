// Hands a link to the desktop's opener program. The link is passed as one
// argument, never through a shell, so it cannot change what is run.
#pragma once

#include <string>

namespace Kiva {

class Shell {
public:
    // Starts "xdg-open URL" without waiting for it; false when it could not be
    // started (or the link looks like an option).
    static bool OpenUrl(const std::string& url);
};

} // namespace Kiva
