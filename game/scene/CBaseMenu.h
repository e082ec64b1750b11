// Base of every full screen of the game: a widget that owns one scene and
// passes updates, drawing and input to its objects, and hears their events.
// Needs the widget tree, the scene archive and SceneHost (may be absent).
#pragma once

#include "engine/widget/Widget.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneContainer.h"
#include "game/scene/sListener.h"

#include <cstdint>
#include <string>

class CBaseMenu : public Kiva::Widget, public sListener, public SceneContainer {
public:
    bool paused = false; // set by the application while it lacks the input focus; the base never reads it

    // The archive scene `sceneName`; empty when the archive does not have it.
    explicit CBaseMenu(const std::string& sceneName) : CBaseMenu(SceneObjectList{}) { LoadScene(sceneName, objects); }
    // A scene built elsewhere.
    explicit CBaseMenu(SceneObjectList scene);

    // Attaches the scene with this screen as its listener.
    void OnAttached(Kiva::WidgetManager* newManager) override;
    // Updates the objects (with the pointer while focused) and asks for a redraw,
    // only every second update once the screen switch has finished.
    void Update() override;
    // The objects with colourised images, inside the application's 3D transforms.
    void Draw(Kiva::Graphics& graphics) override;
    void OnKeyChar(char32_t character) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    void OnMouseMove(int32_t localX, int32_t localY) override;
    // A press or release goes to the root's active child; when that does not
    // use it (or none exists) the screen's unhandled hook gets it.
    void OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount) override;
    void OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount) override;
    void OnMouseDrag(int32_t localX, int32_t localY) override;
    void OnMouseWheel(int32_t delta) override;

    // Presses and releases that no object used; empty here.
    virtual void OnUnhandledMouseDown(int32_t x, int32_t y, int32_t clickCode);
    virtual void OnUnhandledMouseUp(int32_t x, int32_t y, int32_t clickCode);
    virtual void SetPaused(bool isPaused);
};
