// "kiva-tool pak": builds an archive from a folder, lists one, extracts one.
// Needs the archive format and the platform's file times; writes only the
// output named on the command line and never outside the extract folder.
#pragma once

#include "tools/ToolCommand.h"

namespace Kiva {

class PakCommand : public ToolCommand {
public:
    std::string Name() const override { return "pak"; }
    std::string Summary() const override { return "build, list or extract an archive"; }
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;

    // The path below an extract folder for an archive name; empty when the
    // name is absolute, empty, or steps out with "..".
    static std::string SafeRelativePath(const std::string& name);

private:
    int Build(const std::string& folder, const std::string& output, std::ostream& out, std::ostream& err);
    int List(const std::string& archive, std::ostream& out, std::ostream& err);
    int Extract(const std::string& archive, const std::string& folder, std::ostream& out, std::ostream& err);
};

} // namespace Kiva
