// kiva-tool: the project's content tool. Dispatches to one subcommand.

#include <iomanip>
#include <iostream>
#include <memory>

#include "tools/PakCommand.h"
#include "tools/demo/DemoCommand.h"
#include "tools/effect/EffectCommand.h"
#include "tools/font/FontCommand.h"
#include "tools/scene/SceneCommand.h"

int main(int argc, char** argv)
{
    // Registration order is the order of the help listing and of the name lookup below.
    std::vector<std::unique_ptr<Kiva::ToolCommand>> commands;
    commands.push_back(std::make_unique<Kiva::PakCommand>());
    commands.push_back(std::make_unique<Kiva::DemoCommand>());
    commands.push_back(std::make_unique<Kiva::FontCommand>());
    commands.push_back(std::make_unique<Kiva::EffectCommand>());
    commands.push_back(std::make_unique<Kiva::SceneCommand>());

    // With no argument the name is empty, and the listing goes to stderr with exit code 2. --help
    // or -h sends the listing to stdout with exit code 0.
    std::string name = argc > 1 ? argv[1] : "";
    if (name.empty() || name == "--help" || name == "-h") {
        std::ostream& stream = name.empty() ? std::cerr : std::cout;
        stream << "usage: kiva-tool COMMAND [ARGS...]   (kiva-tool COMMAND --help for more)\n";
        for (const auto& command : commands)
            stream << "  " << std::left << std::setw(8) << command->Name() << command->Summary() << "\n";
        return name.empty() ? 2 : 0;
    }
    for (const auto& command : commands)
        if (command->Name() == name)
            return command->Run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    std::cerr << "kiva-tool: unknown command " << name << "\n";
    // An unknown command exits with 2, as a missing one does.
    return 2;
}
