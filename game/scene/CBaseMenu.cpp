/*
 * A full-screen widget that owns a scene and forwards updates, drawing and input to its objects,
 * listening to their events and passing presses and releases no object used to subclass hooks.
 * Unlike a dialog it has no fader, and it hands the pointer position to its objects during updates
 * while it has the focus.
 */
#include "game/scene/CBaseMenu.h"

#include "engine/graphics/Graphics.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/CFade.h"
#include "game/scene/SceneHost.h"

#include <utility>

CBaseMenu::CBaseMenu(SceneObjectList scene) : SceneContainer(std::move(scene)) {}

void CBaseMenu::OnAttached(Kiva::WidgetManager* newManager)
{
    Widget::OnAttached(newManager);
    AttachObjects(this);
}

void CBaseMenu::Update()
{
    Widget::Update();
    const Kiva::Point pointer = manager != nullptr ? Kiva::Point{manager->lastMouseX, manager->lastMouseY}
                                                   : Kiva::Point{};
    // The pointer is the manager's last mouse position, passed only while the widget is focused;
    // otherwise the objects get null.
    UpdateObjects(updateCount, hasFocus && manager != nullptr ? &pointer : nullptr);
    const CFade* fade = gSceneHost != nullptr ? gSceneHost->GetFade() : nullptr;
    const bool switchDone = fade != nullptr && fade->state == CFade::StateFinished;
    // Without SceneHost or its fade, switchDone stays false and every update redraws; once the
    // switch has finished only even counts redraw, so count 7 is skipped.
    if (!switchDone || updateCount % 2 == 0)
        Invalidate();
}

void CBaseMenu::Draw(Kiva::Graphics& graphics)
{
    graphics.SetColorizeImages(true);
    if (gSceneHost != nullptr)
        graphics.Begin3D(gSceneHost->GetWorldTransform(), gSceneHost->GetProjectionTransform(),
                         gSceneHost->GetViewTransform());
    DrawObjects(graphics);
    if (gSceneHost != nullptr)
        graphics.End3D();
    graphics.SetColorizeImages(false);
}

void CBaseMenu::OnKeyChar(char32_t character)
{
    KeyCharObjects(character);
    Invalidate();
}

void CBaseMenu::OnKeyDown(int32_t key)
{
    KeyDownObjects(key);
    Invalidate();
}

void CBaseMenu::OnKeyUp(int32_t key)
{
    KeyUpObjects(key);
    Invalidate();
}

void CBaseMenu::OnMouseMove(int32_t localX, int32_t localY)
{
    MoveObjects(localX, localY, true);
    Invalidate();
}

void CBaseMenu::OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount)
{
    // The redraw is requested first, so it happens even when the active child uses the press and
    // the method returns early.
    Invalidate();
    sObj* active = ActiveObject();
    if (active != nullptr && active->MouseDown(localX, localY, clickCount))
        return;
    // Reached when there is no active child or its MouseDown returns false.
    OnUnhandledMouseDown(localX, localY, clickCount);
}

void CBaseMenu::OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount)
{
    Invalidate();
    sObj* active = ActiveObject();
    if (active != nullptr && active->MouseUp(localX, localY, clickCount))
        return;
    OnUnhandledMouseUp(localX, localY, clickCount);
}

void CBaseMenu::OnMouseDrag(int32_t localX, int32_t localY)
{
    MoveObjects(localX, localY, true);
    Invalidate();
}

void CBaseMenu::OnMouseWheel(int32_t delta)
{
    WheelObjects(delta);
    Invalidate();
}

void CBaseMenu::OnUnhandledMouseDown(int32_t, int32_t, int32_t) {}
void CBaseMenu::OnUnhandledMouseUp(int32_t, int32_t, int32_t) {}
void CBaseMenu::SetPaused(bool isPaused) { paused = isPaused; }
