/*
 * A screen-switch curtain driven by Update. StartSwitch raises it and raises level by 5 per
 * update; at 255 SceneHost shows the new screen and the fade reverses; at 0 the widget lowers
 * itself and focuses the new screen.
 */
#include "game/scene/CFade.h"

#include "engine/graphics/Graphics.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/SceneHost.h"

CFade::CFade()
{
    hasAlpha = true;
    hasTransparencies = true;
}

void CFade::StartFadeIn(int32_t screen)
{
    oldScreen = -1;
    newScreen = screen;
    state = StateFadingIn;
}

void CFade::StartSwitch(int32_t toScreen, int32_t fromScreen, int32_t switchParam)
{
    newScreen = toScreen;
    oldScreen = fromScreen;
    param = switchParam;
    if (manager != nullptr)
        manager->RaiseToTop(this);
    state = StateFadingOut;
}

void CFade::Update()
{
    // An idle fade does nothing, not even Widget::Update.
    if (state == StateIdle)
        return;
    Widget::Update();
    if (state == StateFadingIn) {
        level -= LevelStep;
        if (level <= 0) {
            level = 0;
            state = StateFinished;
            if (manager != nullptr) {
                manager->LowerToBottom(this);
                if (gSceneHost != nullptr)
                    manager->SetFocus(gSceneHost->GetScreen(newScreen));
            }
        }
    } else if (state == StateFadingOut) {
        level += LevelStep;
        // level is static, so a switch started during a fade-in continues from the shared level:
        // from 100 it needs 31 updates to reach 255.
        if (level >= 255) {
            level = 255;
            if (gSceneHost != nullptr)
                gSceneHost->ShowScreen(newScreen, oldScreen, param);
            state = StateFadingIn;
        }
    }
    if (state == StateFadingIn || state == StateFadingOut)
        Invalidate();
}

void CFade::Draw(Kiva::Graphics& graphics)
{
    // An idle fade still draws, so the initial level of 255 shows black until a fade starts.
    if (gSceneHost == nullptr || state == StateFinished)
        return;
    graphics.SetColor({0, 0, 0, level});
    graphics.FillRect(0, 0, gSceneHost->GetScreenWidth(), gSceneHost->GetScreenHeight());
}
