// Test stand-in for the game application: the process-wide host while it lives,
// hands out given screens and fade, keeps dialogs in a manager (may be null),
// records switches, dialogs and sounds. Needs SceneHost; owns nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Matrix4.h"
#include "engine/widget/Dialog.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/CFade.h"
#include "game/scene/SceneHost.h"

class FakeSceneHost : public SceneHost {
public:
    struct Switch {
        int32_t newScreen;
        int32_t oldScreen;
        int32_t param;
        int32_t fadeLevel; // the fade's level and state when the switch was asked for
        int32_t fadeState;
    };

    Kiva::Matrix4 world, projection, view;
    int32_t screenWidth = 100;
    int32_t screenHeight = 80;
    std::map<int32_t, Kiva::Widget*> screens;
    CFade* fade = nullptr;
    std::vector<Switch> switches;
    std::vector<std::string> sounds;
    std::vector<std::string> dialogCalls; // "add <id>", "close <id>"
    std::map<int32_t, Kiva::Dialog*> dialogs;
    Kiva::WidgetManager* manager = nullptr; // where dialogs are added; null: nowhere

    FakeSceneHost()
    {
        world.m[3][0] = 1; // three different transforms, so a mix-up shows
        projection.m[0][0] = 2;
        view.m[3][1] = 3;
        gSceneHost = this;
    }
    ~FakeSceneHost() override { gSceneHost = nullptr; }

    const Kiva::Matrix4& GetWorldTransform() const override { return world; }
    const Kiva::Matrix4& GetProjectionTransform() const override { return projection; }
    const Kiva::Matrix4& GetViewTransform() const override { return view; }
    int32_t GetScreenWidth() const override { return screenWidth; }
    int32_t GetScreenHeight() const override { return screenHeight; }
    void ShowScreen(int32_t newScreen, int32_t oldScreen, int32_t param) override
    {
        switches.push_back({newScreen, oldScreen, param, CFade::level, fade != nullptr ? fade->state : -1});
    }
    Kiva::Widget* GetScreen(int32_t slot) override
    {
        auto it = screens.find(slot);
        return it == screens.end() ? nullptr : it->second;
    }
    CFade* GetFade() override { return fade; }
    void AddDialogWithId(int32_t dialogId, Kiva::Dialog* dialog) override
    {
        dialogCalls.push_back("add " + std::to_string(dialogId));
        dialogs[dialogId] = dialog;
        if (manager == nullptr)
            return;
        manager->AddChild(dialog);
        if (dialog->IsModal())
            manager->AddModal(dialog);
    }
    bool CloseDialogById(int32_t dialogId) override
    {
        dialogCalls.push_back("close " + std::to_string(dialogId));
        auto it = dialogs.find(dialogId);
        if (it == dialogs.end())
            return false;
        if (manager != nullptr) {
            if (it->second->IsModal())
                manager->RemoveModal(it->second);
            manager->RemoveChild(it->second);
        }
        dialogs.erase(it);
        return true;
    }
    void PlaySample(const std::string& soundName) override { sounds.push_back(soundName); }
};
