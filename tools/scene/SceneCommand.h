// "kiva-tool scene": compiles a folder of scene sources (XML) into the scene
// archive and its text table (data.dtm, data.dtt) and dumps such a pair back
// into sources. Reads and writes only the folders named.
#pragma once

#include "tools/ToolCommand.h"

namespace Kiva {

class SceneCommand : public ToolCommand {
public:
    std::string Name() const override { return "scene"; }
    std::string Summary() const override { return "build the scene archive and texts from XML sources, or dump them"; }
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

} // namespace Kiva
