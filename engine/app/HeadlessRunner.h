// Runs an application without a screen or a real clock: a hand-driven clock
// that moves only when the loop sleeps, an in-memory window system and a
// memory display. Used to record and replay demos as fast as the machine
// allows. Owns the clock, the window system and a private folder that holds
// the single-instance lock and, while the runner lives, the settings
// ($XDG_CONFIG_HOME points there), so runs never touch the user's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/AppEnvironment.h"
#include "engine/platform/ManualClock.h"
#include "engine/platform/NullWindowSystem.h"

namespace Kiva {

class KivaAppBase;

class HeadlessRunner {
public:
    HeadlessRunner();
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // The environment to construct the application with.
    const AppEnvironment& GetEnvironment() const { return environment; }
    ManualClock& GetClock() { return clock; }
    NullWindowSystem& GetWindows() { return windows; }

    // Initialize and enter the running state without the real Run (no
    // cursor thread; the loading thread when the application starts it
    // itself); false when the application shut down while starting.
    bool Start(KivaAppBase& app);
    // Steps a playing application until it shuts down or its demo has no
    // more events and the loop is refused further updates. False when
    // maxSteps ran out.
    bool RunDemoToEnd(KivaAppBase& app, int64_t maxSteps = 50000000);

private:
    std::filesystem::path privateFolder;
    std::optional<std::string> savedConfigHome;
    ManualClock clock{100000};
    NullWindowSystem windows;
    AppEnvironment environment;
};

} // namespace Kiva
