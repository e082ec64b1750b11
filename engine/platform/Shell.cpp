#include "engine/platform/Shell.h"

#include <thread>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace Kiva {

bool Shell::OpenUrl(const std::string& url)
{
    if (url.empty() || url[0] == '-') // never an option of the opener
        return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // Some openers wait for the browser to close; reap it in the background so
    // the caller never blocks and no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace Kiva
