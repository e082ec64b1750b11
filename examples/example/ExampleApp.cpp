#include "examples/example/ExampleApp.h"

#include <string>

#include "engine/audio/MusicInterface.h"
#include "engine/audio/SoundManager.h"
#include "engine/font/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SysFont.h"
#include "engine/widget/WidgetManager.h"
#include "examples/example/ColorButton.h"
#include "examples/example/GraphicsShowcase.h"
#include "examples/example/TextPanel.h"
#include "examples/example/SegmentCounter.h"

namespace {

// Fills its whole area with one colour; opaque, so nothing below is redrawn.
class Backdrop : public Kiva::Widget {
public:
    void Draw(Kiva::Graphics& g) override
    {
        g.SetColor({28, 36, 64});
        g.FillRect(0, 0, width, height);
    }
};

std::string ClickSetting(size_t buttonIndex) { return "Clicks" + std::to_string(buttonIndex + 1); }

} // namespace

ExampleApp::ExampleApp(const Kiva::AppEnvironment& environment) : KivaAppBase(environment)
{
    productName = "KivaExample";
    registryKey = "KivaExample";
    windowTitle = "Kiva example";
    width = 800;
    height = 600;
}

ExampleApp::~ExampleApp()
{
    // The widgets go before the manager that points at them.
    widgetManager->RemoveAllChildren(false, false);
}

void ExampleApp::Initialize()
{
    KivaAppBase::Initialize();
    if (shuttingDown)
        return;

    background = std::make_unique<Backdrop>();
    background->SetBounds(0, 0, width, height);
    widgetManager->AddChild(background.get());

    // Sounds made at build time beside the program, the working folder.
    clickSound = soundManager->LoadSound("sounds/click");
    musicPlayer->LoadMusic(0, "sounds/tune1.wav");
    musicPlayer->LoadMusic(1, "sounds/tune2.wav");
    musicPlayer->FadeIn(currentTune, 0, 0.01, false);

    const Kiva::Color colors[] = {{200, 60, 60}, {60, 170, 80}, {70, 90, 210}};
    int x = 100;
    for (const Kiva::Color& c : colors) {
        auto button = std::make_unique<ColorButton>(c);
        button->SetBounds(x, 380, 180, 140);
        button->onClick = [this] { PlaySample(clickSound); };
        widgetManager->AddChild(button.get());
        buttons.push_back(std::move(button));
        x += 210;
    }
    buttons.back()->onClick = [this] {
        PlaySample(clickSound);
        SwitchTune();
    };
    for (size_t i = 0; i < buttons.size(); ++i)
        ReadSettingInt(ClickSetting(i), buttons[i]->clicks);

    // Updates so far, taken once a second (every 100 updates) so an idle
    // window redraws only then.
    updateCounter = std::make_unique<SegmentCounter>([this] { return int64_t(updateCount / 100 * 100); });
    updateCounter->SetBounds(100, 40, 600, 100);
    widgetManager->AddChild(updateCounter.get());

    showcase = std::make_unique<GraphicsShowcase>();
    showcase->SetBounds(20, 160, 760, 110);
    widgetManager->AddChild(showcase.get());

    // The baked font lies beside the program (made at build time).
    auto baked = std::make_unique<Kiva::ImageFont>(
        [this](const std::string& text) { ShowMessageBox(text, "Font error", Kiva::BoxOk); }, "fonts/sans.txt");
    auto system = std::make_unique<Kiva::SysFont>("Arial", 14);
    textPanel = std::make_unique<TextPanel>(std::move(baked), std::move(system));
    textPanel->SetBounds(20, 280, 760, 80);
    widgetManager->AddChild(textPanel.get());
}

void ExampleApp::SwitchTune()
{
    // Two seconds out, one second in, overlapping.
    musicPlayer->FadeOut(currentTune, true, 0.005);
    currentTune = 1 - currentTune;
    musicPlayer->FadeIn(currentTune, 0, 0.01, false);
}

void ExampleApp::WriteSettings()
{
    KivaAppBase::WriteSettings();
    for (size_t i = 0; i < buttons.size(); ++i)
        WriteSettingInt(ClickSetting(i), buttons[i]->clicks);
}
