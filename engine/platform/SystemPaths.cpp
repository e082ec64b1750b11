/*
 * Stateless path helpers built on the /proc executable link, the XDG environment variables and
 * std::filesystem.
 */
#include "engine/platform/SystemPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace Kiva {

std::string SystemPaths::ProgramPath()
{
    std::error_code ec;
    // On Linux this link names the running executable; any read error yields an empty string.
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string SystemPaths::FolderOf(const std::string& path)
{
    // For example, "/usr/bin/app" gives "/usr/bin", "/app" gives "/", and "app" gives ".".
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string SystemPaths::AppDataFolder(const std::string& company, const std::string& product)
{
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With HOME unset the base becomes "./.local/share".
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.local/share";
    }
    for (const std::string& part : {company, product})
        if (!part.empty())
            base += "/" + part;
    return base + "/";
}

bool SystemPaths::ChangeDirectory(const std::string& folder) { return chdir(folder.c_str()) == 0; }

bool SystemPaths::CreateFolders(const std::string& folder)
{
    std::error_code ec;
    // Its error goes unchecked; the is_directory test decides, so an already existing folder
    // counts as success.
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

} // namespace Kiva
