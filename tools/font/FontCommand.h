// "kiva-tool font": bakes a scalable font face into a bitmap font the engine
// reads (kiva-tool font bake FACE --size N [--size M ...] -o OUTBASE
// [--outline W] [--shadow]). Writes only the files under OUTBASE.
#pragma once

#include "tools/ToolCommand.h"

namespace Kiva {

class FontCommand : public ToolCommand {
public:
    std::string Name() const override { return "font"; }
    std::string Summary() const override { return "bake a scalable font face into a bitmap font"; }
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

} // namespace Kiva
