// Where things live on this system: the program file, the per-user data
// folder, the working directory. Paths are UTF-8 with '/' separators.
#pragma once

#include <string>

namespace Kiva {

class SystemPaths {
public:
    // Full path of the running program, empty when unknown.
    static std::string ProgramPath();
    // Folder part of a path, with no trailing '/' ("." for a bare name).
    static std::string FolderOf(const std::string& path);
    // $XDG_DATA_HOME (default ~/.local/share) + "/" + company + "/" + product + "/".
    // Empty company or product parts are left out.
    static std::string AppDataFolder(const std::string& company, const std::string& product);
    static bool ChangeDirectory(const std::string& folder);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateFolders(const std::string& folder);
};

} // namespace Kiva
