// What screens, dialogs and the fade need from the game application: 3D
// transforms, screen size, screen slots and switch, dialog table, named sounds.
// Needs no module above the widget tree; the game implements it, tests fake it.
#pragma once

#include <cstdint>
#include <string>

namespace Kiva {
class Dialog;
class Matrix4;
class Widget;
} // namespace Kiva
class CFade;

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // The three transforms every screen draws its scene with (Begin3D).
    virtual const Kiva::Matrix4& GetWorldTransform() const = 0;
    virtual const Kiva::Matrix4& GetProjectionTransform() const = 0;
    virtual const Kiva::Matrix4& GetViewTransform() const = 0;
    // Logical screen size in pixels.
    virtual int32_t GetScreenWidth() const = 0;
    virtual int32_t GetScreenHeight() const = 0;

    // Called by the fade widget when the picture is black: deletes the screen
    // in slot oldScreen (-1: none) and creates the one of newScreen.
    virtual void ShowScreen(int32_t newScreen, int32_t oldScreen, int32_t param) = 0;
    // The screen in `slot`; null when the slot is empty.
    virtual Kiva::Widget* GetScreen(int32_t slot) = 0;
    // The full-screen fade widget; null before it exists.
    virtual CFade* GetFade() = 0;

    // Registers `dialog` under `dialogId` (closing an older one with that id)
    // and adds it to the widget tree; the application owns it from then on.
    virtual void AddDialogWithId(int32_t dialogId, Kiva::Dialog* dialog) = 0;
    // Removes the dialog registered under `dialogId` and deletes it at the
    // next safe point; false when no dialog has that id.
    virtual bool CloseDialogById(int32_t dialogId) = 0;

    // Plays the sound bound to a name such as "SOUND_BTN_CLK"; a name without
    // a sound plays nothing.
    virtual void PlaySample(const std::string& soundName) = 0;
};

// The process-wide game application; null while none exists.
extern SceneHost* gSceneHost;
