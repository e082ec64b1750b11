/*
 * Runs the viewer around one ViewerScreen at a time, which ShowScene builds for a named scene. Key
 * presses only set pendingStep or pendingReload, and RunUpdate carries these out after the base
 * update. Every kWatchInterval updates, RunUpdate also compares the archive files' write times and
 * calls Reload when they change. When an effect was given, clicks that no object takes start it,
 * and it is unloaded and loaded again around each archive reload.
 */
#include "tools/view/SceneViewerApp.h"

#include <algorithm>
#include <iostream>

#include "engine/graphics/D3DInterface.h"
#include "engine/platform/FileTimes.h"
#include "engine/resource/ResourceManager.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/ArchiveTextures.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/sObjMain.h"
#include "tools/view/ViewerScreen.h"

namespace {

const char* const archiveFiles[] = {"data/data.dtm", "data/data.dtt"};
constexpr int32_t particleCount = 4000, emitterCount = 300;

} // namespace

SceneViewerApp::SceneViewerApp(ViewerOptions viewerOptions, std::ostream& events,
                               const Kiva::AppEnvironment& environment)
    : KivaAppBase(environment), options(std::move(viewerOptions)), out(events)
{
    productName = "KivaView";
    windowTitle = "Scene viewer";
    // The head scene gives the game's screen size, as it does in the game.
    SceneObjectList head;
    // Unless the Main scene's first object is an sObjMain with positive sizes, width and height
    // keep their defaults.
    if (LoadScene("Main", head) && !head.empty())
        if (auto* main = dynamic_cast<sObjMain*>(head.front().get()); main != nullptr && main->xRes > 0 &&
                                                                      main->yRes > 0) {
            width = main->xRes;
            height = main->yRes;
        }
    projection = Kiva::D3DInterface::DefaultProjection(width, height);
    // Taken now so that the first watch check sees no change.
    watchedTimes = ArchiveTimes();
    // Published as the scene host; the destructor clears it again as its last step.
    gSceneHost = this;
}

SceneViewerApp::~SceneViewerApp()
{
    // The screen goes first, before the effect, particles, fonts and archive.
    RemoveScreen();
    if (effectLoaded)
        ParticleSystem::Instance().UnloadEffect(effect);
    ParticleSystem::Instance().ClearParticles();
    SceneFonts::Clear();
    UnloadSceneArchive();
    gSceneHost = nullptr;
}

void SceneViewerApp::Initialize()
{
    KivaAppBase::Initialize();
    LoadResources();
    if (!options.effect.empty()) {
        ParticleSystem& particles = ParticleSystem::Instance();
        effectTextures = std::make_unique<ArchiveTextures>();
        particles.SetTextureSource(effectTextures.get());
        particles.CreatePools(particleCount, emitterCount);
        effectLoaded = particles.LoadEffect(effect, options.effect);
        // After a failed load, effectLoaded stays false, so ShowScene installs no click or
        // particle hooks.
        if (!effectLoaded)
            std::cerr << "kiva-view: cannot read the effect " << options.effect << "\n";
    }
    const std::vector<std::string> names = SceneNames();
    // An empty --scene means the first scene. An unknown name falls back to the first scene with a
    // message. If the archive has no scenes, nothing is shown.
    std::string first = options.scene.empty() && !names.empty() ? names.front() : options.scene;
    if (!ShowScene(first) && !names.empty() && first != names.front()) {
        std::cerr << "kiva-view: no scene named " << first << "\n";
        ShowScene(names.front());
    }
}

void SceneViewerApp::LoadResources()
{
    // Without a manifest option, resources are skipped silently; a manifest that fails to load is
    // reported and skipped.
    if (options.manifest.empty() || !resourceManager->LoadManifest(options.manifest)) {
        if (!options.manifest.empty())
            std::cerr << "kiva-view: " << resourceManager->GetErrorText() << "\n";
        return;
    }
    // A group that fails is reported, and the remaining groups are still loaded.
    for (const auto& group : resourceManager->groups)
        if (!resourceManager->LoadGroup(group.first))
            std::cerr << "kiva-view: " << resourceManager->GetErrorText() << "\n";
    // Every font of the manifest is offered to the scene objects under its id.
    for (const auto& font : resourceManager->fonts)
        SceneFonts::Register(font.first, resourceManager->FindFont(font.first));
}

void SceneViewerApp::RemoveScreen()
{
    if (screen == nullptr)
        return;
    // Taken out of the widget tree before it is deleted, so the manager keeps no pointer to the
    // freed screen.
    widgetManager->RemoveChild(screen);
    delete screen;
    screen = nullptr;
}

bool SceneViewerApp::ShowScene(const std::string& name)
{
    if (!SceneExists(name))
        return false;
    RemoveScreen();
    // The previous scene's particles are dropped along with it.
    ParticleSystem::Instance().ClearParticles();
    ViewerScreen::Hooks hooks;
    hooks.keyDown = [this](int32_t key) {
        // Acted on at the next update: the screen may not go away under its own call.
        if (key == kKeyPageDown)
            pendingStep += 1;
        else if (key == kKeyPageUp)
            pendingStep -= 1;
        else if (key == kKeyF5)
            pendingReload = true;
    };
    if (effectLoaded) {
        hooks.freeClick = [this](int32_t x, int32_t y) {
            ParticleSystem::Instance().StartEffect(effect, float(x), float(y));
        };
        hooks.update = [] { ParticleSystem::Instance().UpdateParticles(); };
        hooks.drawOver = [](Kiva::Graphics& g) { ParticleSystem::Instance().DrawParticles(g); };
    }
    screen = new ViewerScreen(name, out, std::move(hooks));
    screen->SetBounds(0, 0, width, height);
    widgetManager->AddChild(screen);
    widgetManager->SetFocus(screen);
    sceneName = name;
    // Flushed at once so that a reader of the events sees each scene change as it happens.
    out << "scene " << name << '\n';
    out.flush();
    return true;
}

void SceneViewerApp::StepScene(int32_t delta)
{
    const std::vector<std::string> names = SceneNames();
    if (names.empty())
        return;
    const auto at = std::find(names.begin(), names.end(), sceneName);
    const auto count = int32_t(names.size());
    // A current name that is no longer in the archive counts as index 0. The double modulo wraps
    // negative steps: with 5 scenes, index 0 and delta -1 give (-1 % 5 + 5) % 5 = 4.
    int32_t index = at == names.end() ? 0 : int32_t(at - names.begin());
    index = ((index + delta) % count + count) % count;
    ShowScene(names[size_t(index)]);
}

std::vector<uint64_t> SceneViewerApp::ArchiveTimes() const
{
    std::vector<uint64_t> times;
    for (const char* file : archiveFiles) {
        uint64_t time = 0;
        // The call's result is not checked, so 0 is recorded when it leaves time unset.
        Kiva::FileTimes::GetWriteTime(file, time);
        times.push_back(time);
    }
    return times;
}

bool SceneViewerApp::Reload()
{
    // The scene gives its images back before the table that owns them goes.
    const std::string shown = sceneName;
    RemoveScreen();
    if (effectLoaded)
        ParticleSystem::Instance().UnloadEffect(effect);
    const bool loaded = LoadSceneArchiveFiles(archiveFiles[0], archiveFiles[1]);
    if (!loaded)
        std::cerr << "kiva-view: cannot read " << archiveFiles[0] << " and " << archiveFiles[1]
                  << "; waiting for the next save\n";
    // Read again only if it had loaded before; if this load fails, click effects stay off for the
    // rest of the run.
    if (effectLoaded)
        effectLoaded = ParticleSystem::Instance().LoadEffect(effect, options.effect);
    out << (loaded ? "reloaded\n" : "reload failed\n");
    // StepScene(0) falls back to the first scene when the shown one is gone from the new archive.
    if (!ShowScene(shown))
        StepScene(0);
    return loaded;
}

void SceneViewerApp::RunUpdate()
{
    KivaAppBase::RunUpdate();
    if (pendingReload) {
        pendingReload = false;
        // A manual reload drops pending steps and takes the write times first, so the watch below
        // does not reload the same files a second time.
        pendingStep = 0;
        watchedTimes = ArchiveTimes();
        Reload();
    } else if (pendingStep != 0) {
        StepScene(pendingStep);
        pendingStep = 0;
    }
    // The stored times are replaced even when Reload fails, so a damaged archive is tried again
    // only after its files change again.
    if (updateCount % kWatchInterval == 0) {
        std::vector<uint64_t> times = ArchiveTimes();
        if (times != watchedTimes) {
            watchedTimes = times;
            Reload();
        }
    }
}

// Every slot gives the single viewer screen.
Kiva::Widget* SceneViewerApp::GetScreen(int32_t) { return screen; }

void SceneViewerApp::AddDialogWithId(int32_t dialogId, Kiva::Dialog* dialog)
{
    KivaAppBase::AddDialogWithId(dialogId, dialog);
}

bool SceneViewerApp::CloseDialogById(int32_t dialogId) { return KivaAppBase::CloseDialogById(dialogId); }

void SceneViewerApp::PlaySample(const std::string& soundName)
{
    const auto found = resourceManager->sounds.find(soundName);
    if (found == resourceManager->sounds.end())
        return;
    // Names missing from the manifest and sounds with a negative id play nothing.
    if (const auto* sound = dynamic_cast<const Kiva::SoundRes*>(found->second.get()); sound && sound->soundId >= 0)
        KivaAppBase::PlaySample(sound->soundId);
}
