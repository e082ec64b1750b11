// One subcommand of the content tool (kiva-tool NAME ...). Needs only the
// standard streams; a command reads and writes only the files it is given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Kiva {

class ToolCommand {
public:
    virtual ~ToolCommand() = default;

    virtual std::string Name() const = 0;
    // One line for the tool's own help.
    virtual std::string Summary() const = 0;
    // Runs with the arguments after the command name; returns the exit code
    // (0 done, 1 failed, 2 bad usage). Messages go to out and err.
    virtual int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = 0;
};

} // namespace Kiva
