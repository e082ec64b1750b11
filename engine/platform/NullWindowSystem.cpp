/*
 * Records what the engine asks of the window system and answers from fields a test sets. Windows
 * get ids from a counter starting at 1. PumpMessages replays the messages queued with Post. The
 * last SetTimer call and every message box are kept for inspection.
 */
#include "engine/platform/NullWindowSystem.h"

namespace Kiva {

std::unique_ptr<PlatformWindow> NullWindowSystem::CreateMainWindow(const WindowDesc& desc)
{
    // With failCreate set, nothing is recorded and no id is used.
    if (failCreate)
        return nullptr;
    created.push_back(desc);
    auto window = std::make_unique<NullPlatformWindow>(nextId++);
    window->title = desc.title;
    window->position = {desc.x, desc.y};
    // A full-screen window takes desktopSize and ignores the requested size; the position is
    // copied either way.
    window->clientSize = desc.fullScreen ? desktopSize : Point{desc.width, desc.height};
    lastWindow = window.get();
    return window;
}

void NullWindowSystem::PumpMessages(const WindowProc& proc)
{
    while (!pending.empty()) {
        WindowMessage m = pending.front();
        pending.pop_front();
        // When proc returns false, the remaining messages stay queued for the next call.
        if (!proc(m))
            return;
    }
}

void NullWindowSystem::SetTimer(uint32_t windowId, uint32_t id, uint32_t periodMs)
{
    timerWindow = windowId;
    timerId = id;
    timerPeriod = periodMs;
}

int32_t NullWindowSystem::ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    boxes.push_back({text, caption, type});
    if (boxAnswer != 0)
        return boxAnswer;
    // The low four bits hold the button set, so a Yes/No or Yes/No/Cancel box answers Yes and any
    // other answers OK.
    uint32_t buttons = type & 0x0F;
    return buttons == BoxYesNo || buttons == BoxYesNoCancel ? BoxResultYes : BoxResultOk;
}

} // namespace Kiva
