/*
 * Lets the application run with no window, screen or sound. The runner supplies its own clock and
 * window system, a memory display, a null audio device, a refusing URL opener and a private
 * temporary folder. XDG_CONFIG_HOME points into that folder while the runner lives. Start
 * initialises the app, and RunDemoToEnd steps its loop until the demo's events are spent.
 */
#include "engine/app/HeadlessRunner.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "engine/app/KivaAppBase.h"
#include "engine/graphics/MemoryDisplay.h"
#include "engine/platform/NullAudioDevice.h"

namespace Kiva {

HeadlessRunner::HeadlessRunner()
{
    // The clock stamp plus a counter keeps folder names distinct even for runners created at the
    // same clock tick.
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    privateFolder = std::filesystem::temp_directory_path() /
                    ("kiva-headless-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    std::filesystem::create_directories(privateFolder, ec);
    // The earlier value is saved so the destructor can restore it; setenv changes the whole
    // process's environment.
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"))
        savedConfigHome = configHome;
    setenv("XDG_CONFIG_HOME", (privateFolder / "config").c_str(), 1);
    environment.clock = &clock;
    environment.windowSystem = &windows;
    environment.instanceFolder = privateFolder.string();
    environment.createDisplay = [](int w, int h) { return std::make_unique<MemoryDisplay>(w, h); };
    environment.openUrl = [](const std::string&) { return false; };
    environment.createAudioDevice = [] { return std::make_unique<NullAudioDevice>(); };
}

HeadlessRunner::~HeadlessRunner()
{
    if (savedConfigHome)
        setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // Removes the folder with every file the app wrote there; errors are ignored through ec.
    std::filesystem::remove_all(privateFolder, ec);
}

bool HeadlessRunner::Start(KivaAppBase& app)
{
    app.notifyOnSecondInstance = false;
    app.Initialize();
    // Initialize can request shutdown, in which case the app is not started.
    if (app.shuttingDown)
        return false;
    app.running = true;
    // As Run does: a demo that recorded the end of loading waits for it.
    if (app.autoStartLoadingThread)
        app.StartLoadingThread();
    return true;
}

bool HeadlessRunner::RunDemoToEnd(KivaAppBase& app, int64_t maxSteps)
{
    for (int64_t step = 0; step < maxSteps; ++step) {
        if (app.shuttingDown)
            return true;
        // At the end of the events every update is refused: the loop stays
        // in Ready and counts the attempts.
        const DemoStream& demo = app.demo;
        // The header has been used, fewer than 8 bits are left and the update count sits at the
        // last stamp. In this state TakeDueEvent can only return false.
        bool ended = demo.headerPending && !demo.HasEventsLeft() && app.updateCount == demo.eventUpdate;
        // Stops once the loop has counted two refused attempts in Ready after the events ran out.
        if (ended && app.loopState == KivaAppBase::LoopReady && app.consecutiveUpdates >= 2)
            return true;
        bool updated = false;
        app.StepLoop(updated);
    }
    // False means maxSteps ran out before the demo ended or the app shut down.
    return false;
}

} // namespace Kiva
