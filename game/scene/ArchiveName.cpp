/*
 * Converts between the fixed name field and text: Get stops at the first NUL, and Set pads with
 * NULs and refuses names that do not fit.
 */
#include "game/scene/ArchiveName.h"

#include <algorithm>

std::string ArchiveName::Get() const
{
    auto end = std::find(bytes.begin(), bytes.end(), '\0');
    return std::string(bytes.begin(), end);
}

bool ArchiveName::Set(std::string_view name)
{
    if (name.size() > Size || name.find('\0') != std::string_view::npos)
        return false;
    // Clearing first drops any bytes left over from an earlier, longer name.
    bytes.fill('\0');
    std::copy(name.begin(), name.end(), bytes.begin());
    return true;
}
