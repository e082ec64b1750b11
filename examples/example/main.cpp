// Starts the example application.
#include <memory>

#include "examples/example/ExampleApp.h"

int main(int argc, char** argv)
{
    auto app = std::make_unique<ExampleApp>();
    // Order: command line, then Initialize, then Run; the exit code is always zero.
    app->SetCommandLine(argc, argv);
    app->Initialize();
    app->Run();
    return 0;
}
