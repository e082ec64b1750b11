// The engine's example application: a few buttons that light up when hovered
// and pressed and click when pressed, a counter of updates, and music: the
// third button fades from one tune to the other, and a panel drawn in every
// way the drawing context offers. Its picture, click and fonts come from the
// resource manifest "resources.xml", loaded on the loading thread behind a
// progress bar. Shows the loop, input, redraw-on-demand, drawing, resources
// and sound at work in a window.
#pragma once

#include <memory>
#include <vector>

#include "engine/app/KivaAppBase.h"

class Backdrop;
class ColorButton;
class GraphicsShowcase;
class LoadingBar;
class TextPanel;
class SegmentCounter;

class ExampleApp : public Kiva::KivaAppBase {
public:
    explicit ExampleApp(const Kiva::AppEnvironment& environment = {});
    ~ExampleApp() override;

    void Initialize() override;
    // Also keeps each button's click count, read back at the next start.
    void WriteSettings() override;
    // Loads the manifest's group "Example".
    void RunLoadingTask() override;
    // Hands the loaded resources to the widgets, or shows why loading failed.
    void OnLoadingComplete() override;

private:
    void SwitchTune();
    // The part of the loading done that the bar shows, 0 to 1.
    double ShownLoadingProgress();

    int clickSound = -1;
    int currentTune = 0;
    std::unique_ptr<Backdrop> background;
    std::vector<std::unique_ptr<ColorButton>> buttons;
    std::unique_ptr<SegmentCounter> updateCounter;
    std::unique_ptr<GraphicsShowcase> showcase;
    std::unique_ptr<TextPanel> textPanel;
    std::unique_ptr<LoadingBar> loadingBar;
};
