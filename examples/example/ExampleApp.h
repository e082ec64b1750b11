// The engine's example application: a few buttons that light up when hovered
// and pressed, and a counter of updates, so the loop, input and
// redraw-on-demand can be watched in a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/app/KivaAppBase.h"

class ColorButton;
class SegmentCounter;
namespace Kiva {
class Widget;
}

class ExampleApp : public Kiva::KivaAppBase {
public:
    explicit ExampleApp(const Kiva::AppEnvironment& environment = {});
    ~ExampleApp() override;

    void Initialize() override;
    // Also keeps each button's click count, read back at the next start.
    void WriteSettings() override;

private:
    std::unique_ptr<Kiva::Widget> background;
    std::vector<std::unique_ptr<ColorButton>> buttons;
    std::unique_ptr<SegmentCounter> updateCounter;
};
