// Full-screen widget that darkens the picture while the game switches screens:
// to black, the application's switch, back from black, then out of the way.
// Needs the widget tree and SceneHost (may be absent); takes no input of its own.
#pragma once

#include "engine/widget/Widget.h"

#include <cstdint>

class CFade : public Kiva::Widget {
public:
    static constexpr int32_t StateFadingIn = 0;  // from black back to the picture
    static constexpr int32_t StateFadingOut = 1; // from the picture to black
    static constexpr int32_t StateIdle = 2;
    static constexpr int32_t StateFinished = 3;  // lowered to the bottom, draws nothing
    static constexpr int32_t LevelStep = 5;      // change of the level per update

    // Darkness of the picture, 0 (clear) to 255 (black); one for the process,
    // black at start so that the first frame is black.
    static inline int32_t level = 255;

    int32_t state = StateIdle;
    int32_t oldScreen = -1; // screen slot deleted by the switch; -1 for none
    int32_t newScreen = 0;  // screen slot shown by the switch and focused at the end
    int32_t param = 0;      // passed on with the switch

    // See-through: what lies below is drawn again with it.
    CFade();

    // Fades from black to the picture, then focuses the screen in `screen`.
    void StartFadeIn(int32_t screen);
    // Raises the widget to the top and fades to black; there the application
    // switches to `toScreen`, deleting `fromScreen` (-1: none), then it fades in.
    void StartSwitch(int32_t toScreen, int32_t fromScreen, int32_t switchParam);

    void Update() override;
    // Black at the current level over the whole screen, unless finished.
    void Draw(Kiva::Graphics& graphics) override;
};
