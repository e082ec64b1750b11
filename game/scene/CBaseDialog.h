// Base of every dialog of the game: a full-screen engine dialog owning one scene
// that fades in over a dimmed backdrop and, after a click, out with a result.
// Needs the widget tree, the scene archive and SceneHost; no engine buttons.
#pragma once

#include "engine/widget/Dialog.h"
#include "game/scene/DialogFader.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneContainer.h"
#include "game/scene/sListener.h"

#include <cstdint>
#include <string>

class CBaseDialog : public Kiva::Dialog, public sListener, public SceneContainer {
public:
    std::string pendingResult; // control whose click started the fade-out; empty while none did
    DialogFader fader;
    Kiva::Widget* owner;       // gets the focus back on Close; not owned, may be null
    int32_t dimMax = 100;      // darkest backdrop alpha

    // The archive scene `sceneName` (empty when the archive does not have it),
    // registered as `id` once shown.
    CBaseDialog(const std::string& sceneName, int32_t id, Kiva::Widget* ownerWidget)
        : CBaseDialog(SceneObjectList{}, id, ownerWidget)
    {
        LoadScene(sceneName, objects);
    }
    // A scene built elsewhere.
    CBaseDialog(SceneObjectList scene, int32_t id, Kiva::Widget* ownerWidget);

    // Attaches the scene with this dialog as its listener.
    void OnAttached(Kiva::WidgetManager* newManager) override;
    // Updates the objects (never with the pointer), steps the fader and
    // delivers the result when a fade-out ends.
    void Update() override;
    // The backdrop over the whole screen, then the objects colourised, at the
    // fader's alpha while it runs, inside the application's 3D transforms.
    void Draw(Kiva::Graphics& graphics) override;
    // The dialog's layout, then the input focus.
    void SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) override;
    void OnKeyChar(char32_t character) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    // No leave check: the last control to take the active role keeps it.
    void OnMouseMove(int32_t localX, int32_t localY) override;
    // Presses and releases go to the root's active child only; unused ones are dropped.
    void OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount) override;
    void OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount) override;
    void OnMouseDrag(int32_t localX, int32_t localY) override;
    void OnMouseWheel(int32_t delta) override;

    // Registers the dialog with the application, covers the screen and fades in.
    virtual void Show();
    // The application closes (and later deletes) the dialog; the owner gets the focus.
    virtual void Close();

    // A control was clicked: the click sound, then the fade-out; ignored while
    // a fade-out is pending.
    void OnClick(std::string name) override;
    // The fade-out after a click has ended: closes. Dialogs act on `name` first.
    void OnDialogResult(std::string name) override;
};
