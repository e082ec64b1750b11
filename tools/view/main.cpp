// Starts the scene viewer on a game folder (see ViewerOptions::Usage).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SystemPaths.h"
#include "game/scene/SceneArchive.h"
#include "tools/view/SceneViewerApp.h"

int main(int argc, char** argv)
{
    ViewerOptions options;
    std::string error;
    // Exit codes: 2 for a bad command line, 1 when the folder or archive fails, 0 after help or a
    // finished run.
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::cerr << "kiva-view: " << error << "\n" << ViewerOptions::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << ViewerOptions::Usage();
        return 0;
    }
    // Entering the folder must come first, since the archive paths below are relative to it.
    if (!Kiva::SystemPaths::ChangeDirectory(options.gameFolder)) {
        std::cerr << "kiva-view: cannot enter " << options.gameFolder << "\n";
        return 1;
    }
    if (!LoadSceneArchiveFiles("data/data.dtm", "data/data.dtt")) {
        std::cerr << "kiva-view: cannot read " << options.gameFolder << "/data/data.dtm and data.dtt\n";
        return 1;
    }
    // Event lines go to standard output, keeping them apart from the error messages on standard
    // error.
    auto app = std::make_unique<SceneViewerApp>(options, std::cout);
    app->Initialize();
    app->Run();
    return 0;
}
