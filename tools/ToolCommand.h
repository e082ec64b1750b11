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

protected:
    // The "build SRC -o OUT" / "dump IN -o OUT" line of the compilers. True
    // when the command should go on with args[0], args[1] and args[3];
    // otherwise "--help" printed the usage (exit code 0) or a malformed line
    // printed it to err (exit code 2).
    static bool ReadBuildOrDump(const std::vector<std::string>& args, const char* usage, std::ostream& out,
                                std::ostream& err, int& exitCode)
    {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            out << usage;
            exitCode = 0;
            return false;
        }
        if (args.size() != 4 || args[2] != "-o" || (args[0] != "build" && args[0] != "dump")) {
            err << usage;
            exitCode = 2;
            return false;
        }
        return true;
    }
};

} // namespace Kiva
