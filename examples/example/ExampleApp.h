// The engine's example application: a few buttons that light up when hovered
// and pressed and click when pressed, a counter of updates, and music: the
// third button fades from one tune to the other, and a panel drawn in every
// way the drawing context offers. Shows the loop, input, redraw-on-demand,
// drawing and sound at work in a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/app/KivaAppBase.h"

class ColorButton;
class GraphicsShowcase;
class TextPanel;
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
    void SwitchTune();

    int clickSound = -1;
    int currentTune = 0;
    std::unique_ptr<Kiva::Widget> background;
    std::vector<std::unique_ptr<ColorButton>> buttons;
    std::unique_ptr<SegmentCounter> updateCounter;
    std::unique_ptr<GraphicsShowcase> showcase;
    std::unique_ptr<TextPanel> textPanel;
};
