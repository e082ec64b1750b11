// The platform services an application runs on. Tests hand in a hand-driven
// clock, an in-memory window system and a memory display; a null member means
// the real one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kiva {

class AudioDevice;
class Clock;
class DisplayDevice;
class WindowSystem;

struct AppEnvironment {
    Clock* clock = nullptr;                 // not owned
    WindowSystem* windowSystem = nullptr;   // not owned
    // Makes the display for a logical screen of width x height.
    std::function<std::unique_ptr<DisplayDevice>(int width, int height)> createDisplay;
    // Opens the sound output; default: the system's device, or silence when
    // none opens. Not called when the application runs with noSound.
    std::function<std::unique_ptr<AudioDevice>()> createAudioDevice;
    // Hands a link to the desktop; false when that failed. Default: Shell::OpenUrl.
    std::function<bool(const std::string& url)> openUrl;
    // Folder for the single-instance lock; empty means the user's runtime folder.
    std::string instanceFolder;
};

} // namespace Kiva
