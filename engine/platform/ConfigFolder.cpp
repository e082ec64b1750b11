/*
 * Prefers an absolute XDG_CONFIG_HOME; otherwise appends /.config to HOME, or to "." when HOME is
 * unset.
 */
#include "engine/platform/ConfigFolder.h"

#include <cstdlib>

namespace Kiva {

std::string ConfigFolder::Path()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config";
}

} // namespace Kiva
