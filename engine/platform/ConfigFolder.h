// The per-user folder for settings: $XDG_CONFIG_HOME, or ~/.config when that
// is unset or not absolute. Reads the environment only.
#pragma once

#include <string>

namespace Kiva {

class ConfigFolder {
public:
    // No trailing '/'.
    static std::string Path();
};

} // namespace Kiva
