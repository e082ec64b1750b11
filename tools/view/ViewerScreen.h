// The scene viewer's screen: one archive scene on a screen base that prints
// every event its objects report, and hands keys and unused clicks on.
// Needs the screen base; the owner outlives it.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "game/scene/CBaseMenu.h"

class ViewerScreen : public CBaseMenu {
public:
    struct Hooks {
        std::function<void(int32_t key)> keyDown;            // after the objects had the key
        std::function<void(int32_t x, int32_t y)> freeClick; // a press no object used
        std::function<void()> update;                        // after the objects' update
        std::function<void(Kiva::Graphics&)> drawOver;       // after the scene is drawn
    };

    // events: where the lines go; must outlive the screen.
    ViewerScreen(const std::string& sceneName, std::ostream& events, Hooks hooks);

    void OnClick(std::string name) override;
    void OnDialogResult(std::string name) override;
    void OnCheck(std::string name, bool checked) override;
    void OnValue(std::string name, float value) override;
    void OnSelect(std::string name, std::string item) override;
    void OnItemEvent(std::string name, int32_t index) override;

    void OnKeyDown(int32_t key) override;
    void OnUnhandledMouseDown(int32_t x, int32_t y, int32_t clickCode) override;
    void Update() override;
    void Draw(Kiva::Graphics& graphics) override;

private:
    void Print(const std::string& line);

    std::ostream& out;
    Hooks hooks;
};
