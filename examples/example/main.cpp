// Starts the example application.
#include <memory>

#include "examples/example/ExampleApp.h"

int main()
{
    auto app = std::make_unique<ExampleApp>();
    app->Initialize();
    app->Run();
    return 0;
}
