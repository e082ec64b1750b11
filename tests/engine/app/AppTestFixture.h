// A headless application for tests: hand-driven clock, in-memory window
// system and memory display, with counters on the loop's hooks.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/KivaAppBase.h"
#include "engine/graphics/MemoryDisplay.h"
#include "engine/platform/ManualClock.h"
#include "engine/platform/NullWindowSystem.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

// Wraps the application base so tests can watch each update and redraw, count focus changes and
// supply the loading work themselves.
class TestApp : public KivaAppBase {
public:
    using KivaAppBase::KivaAppBase;
    using KivaAppBase::PlaceWindow;

    void RunUpdate() override
    {
        // The base update runs first, so onUpdate receives updateCount as it stands after that
        // update.
        KivaAppBase::RunUpdate();
        if (onUpdate)
            onUpdate(updateCount);
    }
    bool Redraw() override
    {
        bool presented = KivaAppBase::Redraw();
        // Each redraw is logged with the update it followed and whether the base presented it.
        redraws.push_back({updateCount, presented});
        return presented;
    }
    void OnFocusGained() override { focusGained += 1; }
    void OnFocusLost() override { focusLost += 1; }
    // When no loadingTask is set, the loading work returns at once.
    void RunLoadingTask() override
    {
        if (loadingTask)
            loadingTask();
    }

    struct RedrawRecord {
        int32_t atUpdate;
        bool presented;
    };
    // Called after every update with the update count; tests use it to log updates and post
    // scripted input.
    std::function<void(int32_t)> onUpdate;
    std::function<void()> loadingTask;
    // One entry per Redraw call, in call order.
    std::vector<RedrawRecord> redraws;
    int focusGained = 0;
    int focusLost = 0;
};

// A widget that writes every input call into a shared log.
class LogWidget : public Widget {
public:
    explicit LogWidget(std::vector<std::string>& callLog) : log(callLog) {}
    void OnMouseMove(int32_t x, int32_t y) override { Add("move", x, y); }
    void OnMouseDown(int32_t x, int32_t y, int32_t count) override { Add("down", x, y, count); }
    void OnMouseUp(int32_t x, int32_t y, int32_t count) override { Add("up", x, y, count); }
    void OnMouseWheel(int32_t delta) override { log.push_back("wheel " + std::to_string(delta)); }
    void OnKeyDown(int32_t key) override { log.push_back("keydown " + std::to_string(key)); }
    void OnKeyUp(int32_t key) override { log.push_back("keyup " + std::to_string(key)); }
    void OnKeyChar(char32_t c) override { log.push_back("char " + std::to_string(uint32_t(c))); }

private:
    // Builds lines such as "down 10,20 1". A zero count is left out, so a move reads "move 10,20".
    void Add(const char* what, int32_t x, int32_t y, int32_t count = 0)
    {
        std::string line = std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
        if (count != 0)
            line += " " + std::to_string(count);
        log.push_back(line);
    }
    // A reference to a log owned by the test, so the log must outlive the widget.
    std::vector<std::string>& log;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id plus a running counter gives each test its own folder. Tests run side by
        // side or one after another therefore never share files.
        instanceFolder = std::filesystem::temp_directory_path() /
                         ("kiva-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(instanceFolder);
        env.clock = &clock;
        env.windowSystem = &windows;
        env.instanceFolder = instanceFolder.string();
        // The display is handed to the application, and displayPtr keeps a plain pointer to it for
        // inspection.
        env.createDisplay = [this](int w, int h) {
            auto d = std::make_unique<MemoryDisplay>(w, h);
            displayPtr = d.get();
            return d;
        };
        // Opened URLs are only logged, and openUrlResult decides what the application is told.
        env.openUrl = [this](const std::string& url) {
            openedUrls.push_back(url);
            return openUrlResult;
        };
        app = std::make_unique<TestApp>(env);
        app->programDirectory = std::filesystem::current_path().string();
    }
    void TearDown() override
    {
        // The application is destroyed before its folder is removed.
        app.reset();
        std::filesystem::remove_all(instanceFolder);
    }

    // Runs the loop until the clock has moved `ms` on.
    void RunFor(uint32_t ms)
    {
        // The guard ends the loop after a million steps if stepping never moves the clock far
        // enough.
        uint32_t end = clock.NowMs() + ms;
        bool updated = false;
        for (int guard = 0; TimeDiff(end, clock.NowMs()) > 0 && guard < 1000000; ++guard)
            app->StepLoop(updated);
    }

    // The id that Post uses to address messages to the main window.
    uint32_t MainId() const { return app->mainWindow->GetId(); }

    static inline int counter = 0;
    std::filesystem::path instanceFolder;
    ManualClock clock{100000};
    NullWindowSystem windows;
    AppEnvironment env;
    MemoryDisplay* displayPtr = nullptr;
    std::vector<std::string> openedUrls;
    bool openUrlResult = true;
    std::unique_ptr<TestApp> app;
};

} // namespace Kiva
