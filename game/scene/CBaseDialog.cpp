/*
 * A full-screen dialog that owns a scene. Show registers it with SceneHost, sizes it to the screen
 * and starts a fade-in. A click from the objects starts a fade-out, and Update hands the stored
 * result to OnDialogResult once the fader reports the end; by default that closes the dialog and
 * gives the focus back to the owner. Input and drawing go to the scene objects, and each input
 * ends in a redraw request.
 */
#include "game/scene/CBaseDialog.h"

#include "engine/graphics/Graphics.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/SceneHost.h"

#include <utility>

// No engine buttons, header, lines or footer: the scene is the whole dialog.
CBaseDialog::CBaseDialog(SceneObjectList scene, int32_t id, Kiva::Widget* ownerWidget)
    : Dialog(nullptr, nullptr, id, true, "", "", "", NoButtons), SceneContainer(std::move(scene)), owner(ownerWidget)
{
}

void CBaseDialog::OnAttached(Kiva::WidgetManager* newManager)
{
    Dialog::OnAttached(newManager);
    // The scene is attached only after the engine dialog has its manager, with this dialog as the
    // listener for the objects' clicks.
    AttachObjects(this);
}

void CBaseDialog::Update()
{
    UpdateObjects(updateCount, nullptr);
    const bool wasRunning = fader.IsRunning();
    // wasRunning is read before Step, because Step clears the direction on the update that ends a
    // fade.
    const bool fadedOut = fader.Step();
    // The last alpha reaches the objects too (Draw sets it only while running).
    if (wasRunning && !fader.IsRunning())
        SetObjectsAlpha(fader.alpha);
    // The result is delivered before Dialog::Update, so a close from OnDialogResult happens in
    // this same update.
    if (fadedOut)
        OnDialogResult(pendingResult);
    Dialog::Update();
}

void CBaseDialog::Draw(Kiva::Graphics& graphics)
{
    if (gSceneHost != nullptr) {
        // The backdrop alpha comes from fader.dim, which stays at dimMax after a fade-in: with
        // dimMax 100 it reaches 100 after 20 updates, while the objects reach 255 after 51.
        graphics.SetColor({0, 0, 0, fader.dim});
        graphics.FillRect(0, 0, gSceneHost->GetScreenWidth(), gSceneHost->GetScreenHeight());
    }
    graphics.SetColorizeImages(true);
    if (gSceneHost != nullptr)
        graphics.Begin3D(gSceneHost->GetWorldTransform(), gSceneHost->GetProjectionTransform(),
                         gSceneHost->GetViewTransform());
    if (fader.IsRunning())
        SetObjectsAlpha(fader.alpha);
    DrawObjects(graphics);
    if (gSceneHost != nullptr)
        graphics.End3D();
    graphics.SetColorizeImages(false);
}

void CBaseDialog::SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    Dialog::SetBounds(newX, newY, newWidth, newHeight);
    if (manager != nullptr)
        manager->SetFocus(this);
}

void CBaseDialog::OnKeyChar(char32_t character)
{
    KeyCharObjects(character);
    Invalidate();
}

void CBaseDialog::OnKeyDown(int32_t key)
{
    KeyDownObjects(key);
    Invalidate();
}

void CBaseDialog::OnKeyUp(int32_t key)
{
    KeyUpObjects(key);
    Invalidate();
}

void CBaseDialog::OnMouseMove(int32_t localX, int32_t localY)
{
    MoveObjects(localX, localY, false);
    Invalidate();
}

void CBaseDialog::OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount)
{
    if (sObj* active = ActiveObject())
        active->MouseDown(localX, localY, clickCount);
    Invalidate();
}

void CBaseDialog::OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount)
{
    if (sObj* active = ActiveObject())
        active->MouseUp(localX, localY, clickCount);
    Invalidate();
}

void CBaseDialog::OnMouseDrag(int32_t localX, int32_t localY)
{
    MoveObjects(localX, localY, false);
    Invalidate();
}

void CBaseDialog::OnMouseWheel(int32_t delta)
{
    WheelObjects(delta);
    Invalidate();
}

void CBaseDialog::Show()
{
    if (gSceneHost != nullptr) {
        gSceneHost->AddDialogWithId(dialogId, this);
        // Registration comes first, and SetBounds then takes the focus only if manager is set by
        // then.
        SetBounds(0, 0, gSceneHost->GetScreenWidth(), gSceneHost->GetScreenHeight());
    }
    fader.StartIn(dimMax);
}

void CBaseDialog::Close()
{
    // Closing takes the dialog out of the tree: the owner's own manager gives
    // the focus back.
    Kiva::Widget* focusTarget = owner;
    if (gSceneHost != nullptr)
        gSceneHost->CloseDialogById(dialogId);
    if (focusTarget != nullptr && focusTarget->manager != nullptr)
        focusTarget->manager->SetFocus(focusTarget);
}

void CBaseDialog::OnClick(std::string name)
{
    // An empty name leaves pendingResult empty, so such a click does not block later ones.
    if (!pendingResult.empty())
        return;
    if (gSceneHost != nullptr)
        gSceneHost->PlaySample("SOUND_BTN_CLK");
    pendingResult = std::move(name);
    fader.StartOut(dimMax);
}

void CBaseDialog::OnDialogResult(std::string) { Close(); }
