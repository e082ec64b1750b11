// Turns one SDL event into the window messages it stands for. Internal to the
// platform layer (SDL types appear here); used by SdlWindowSystem and its tests.
#pragma once

#include <vector>

#include <SDL.h>

#include "engine/platform/WindowMessage.h"

namespace Kiva {

class SdlEventTranslator {
public:
    // Appends 0 or more messages for `event` to `out`.
    static void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);
    // The engine's virtual key for an SDL key code; 0 when it has none.
    static int32_t ToVirtualKey(SDL_Keycode key);
};

} // namespace Kiva
