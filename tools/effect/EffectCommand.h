// "kiva-tool effect": compiles an effect source (XML) into an effect file and
// dumps an effect file back into source. Reads and writes only the files named.
#pragma once

#include "tools/ToolCommand.h"

namespace Kiva {

class EffectCommand : public ToolCommand {
public:
    std::string Name() const override { return "effect"; }
    std::string Summary() const override { return "build an effect file from XML source, or dump one back"; }
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

} // namespace Kiva
