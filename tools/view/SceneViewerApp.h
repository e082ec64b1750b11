// The scene viewer: a small application that shows the scenes of a compiled
// scene archive one at a time, prints what their objects report, steps through
// the scenes with keys and reloads them when the archive's files change.
// Needs the application base, the scene archive (loaded by the caller before
// construction) and the resource manager for fonts and sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/KivaAppBase.h"
#include "engine/graphics/Matrix4.h"
#include "game/scene/Effect.h"
#include "game/scene/SceneHost.h"
#include "tools/view/ViewerOptions.h"

class ArchiveTextures;
class ViewerScreen;

class SceneViewerApp : public Kiva::KivaAppBase, public SceneHost {
public:
    // Keys the viewer answers (virtual-key numbers).
    static constexpr int32_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyF5 = 116;
    // How often the archive's files are checked, in updates.
    static constexpr int32_t kWatchInterval = 50;

    // events: where the object events and scene changes are printed; must
    // outlive the application. The archive must be loaded already.
    SceneViewerApp(ViewerOptions options, std::ostream& events, const Kiva::AppEnvironment& environment = {});
    ~SceneViewerApp() override;

    // The base, then the manifest's groups, the fonts by id, the effect and the first scene.
    void Initialize() override;
    // The base update, then the keys' pending actions and the file watch.
    void RunUpdate() override;
    // The viewer stays in the game folder it was started in, where the
    // archive's, manifest's and effects' relative paths point.
    bool OnChangeDirectory(const std::string&) override { return true; }

    // Replaces the shown scene; false (nothing changes) when the archive lacks it.
    bool ShowScene(const std::string& sceneName);
    // Reads the archive again and shows the same scene, or the first one when
    // it is gone; on failure the error is printed and the old directory stays
    // (its scenes read from the damaged file show nothing until the next save).
    bool Reload();
    const std::string& CurrentScene() const { return sceneName; }
    ViewerScreen* GetViewerScreen() { return screen; }

    // SceneHost
    const Kiva::Matrix4& GetWorldTransform() const override { return identity; }
    const Kiva::Matrix4& GetProjectionTransform() const override { return projection; }
    const Kiva::Matrix4& GetViewTransform() const override { return identity; }
    int32_t GetScreenWidth() const override { return width; }
    int32_t GetScreenHeight() const override { return height; }
    void ShowScreen(int32_t, int32_t, int32_t) override {}
    Kiva::Widget* GetScreen(int32_t slot) override;
    CFade* GetFade() override { return nullptr; }
    void AddDialogWithId(int32_t dialogId, Kiva::Dialog* dialog) override;
    bool CloseDialogById(int32_t dialogId) override;
    using KivaAppBase::PlaySample;
    void PlaySample(const std::string& soundName) override;

private:
    void LoadResources();
    void StepScene(int32_t delta);
    void RemoveScreen();
    // The archive files' write times; a change means a reload.
    std::vector<uint64_t> ArchiveTimes() const;

    ViewerOptions options;
    std::ostream& out;
    Kiva::Matrix4 identity;
    Kiva::Matrix4 projection;
    ViewerScreen* screen = nullptr; // owned; in the widget tree while shown
    std::string sceneName;
    int32_t pendingStep = 0;
    bool pendingReload = false;
    std::vector<uint64_t> watchedTimes;
    std::unique_ptr<ArchiveTextures> effectTextures;
    Effect effect;
    bool effectLoaded = false;
};
