// "kiva-tool demo": replays a recorded demo of the example application
// headless, as fast as possible, and prints the hash of the screen after each
// redraw. Reads only the demo file named; settings go to a private folder.
#pragma once

#include "tools/ToolCommand.h"

namespace Kiva {

class DemoCommand : public ToolCommand {
public:
    std::string Name() const override { return "demo"; }
    std::string Summary() const override { return "replay a demo headless and print its frame hashes"; }
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;

private:
    int Verify(const std::string& file, std::ostream& out, std::ostream& err);
};

} // namespace Kiva
