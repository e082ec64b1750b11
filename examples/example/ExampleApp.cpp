#include "examples/example/ExampleApp.h"

#include <string>

#include "engine/app/Buffer.h"
#include "engine/audio/MusicInterface.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceManagerException.h"
#include "engine/widget/WidgetManager.h"
#include "examples/example/Backdrop.h"
#include "examples/example/ColorButton.h"
#include "examples/example/GraphicsShowcase.h"
#include "examples/example/LoadingBar.h"
#include "examples/example/TextPanel.h"
#include "examples/example/SegmentCounter.h"

namespace {

std::string ClickSetting(size_t buttonIndex) { return "Clicks" + std::to_string(buttonIndex + 1); }

} // namespace

ExampleApp::ExampleApp(const Kiva::AppEnvironment& environment) : KivaAppBase(environment)
{
    productName = "KivaExample";
    registryKey = "KivaExample";
    windowTitle = "Kiva example";
    width = 800;
    height = 600;
    autoStartLoadingThread = true;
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

    // Everything is made at build time beside the program, the working
    // folder. A manifest that does not read shows its error once loading is over.
    resourceManager->LoadManifest("resources.xml");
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

    textPanel = std::make_unique<TextPanel>();
    textPanel->SetBounds(20, 280, 760, 80);
    widgetManager->AddChild(textPanel.get());

    loadingBar = std::make_unique<LoadingBar>([this] { return ShownLoadingProgress(); });
    loadingBar->SetBounds(100, 550, 600, 24);
    widgetManager->AddChild(loadingBar.get());
}

void ExampleApp::RunLoadingTask() { LoadResourceGroup("Example"); }

double ExampleApp::ShownLoadingProgress()
{
    if (loadingCompleteHandled)
        return 1.0;
    // The loading thread's pace differs from run to run: a demo records the
    // value shown at each update and a replay shows the recorded one.
    Kiva::Buffer value;
    value.PutInt32(int32_t(GetLoadingProgress() * 1000));
    SyncData(value);
    value.Rewind();
    return value.TakeInt32() / 1000.0;
}

void ExampleApp::OnLoadingComplete()
{
    if (!resourceManager->HadError()) {
        try {
            background->SetBadge(resourceManager->GetImageOrThrow("IMAGE_badge"));
            clickSound = resourceManager->GetSoundOrThrow("SOUND_click");
            textPanel->SetFonts(resourceManager->GetFontOrThrow("FONT_baked"),
                                resourceManager->GetFontOrThrow("FONT_system"));
            loadingBar->SetVisible(false);
            return;
        } catch (const Kiva::ResourceManagerException&) {
            // A name the manifest does not declare: shown below.
        }
    }
    loadingBar->ShowError(resourceManager->GetErrorText());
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
