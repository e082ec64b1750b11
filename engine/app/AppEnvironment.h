// The platform services an application runs on. Tests hand in a hand-driven
// clock, an in-memory window system and a memory display; a null member means
// the real one.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Kiva {

class Clock;
class DisplayDevice;
class WindowSystem;

struct AppEnvironment {
    Clock* clock = nullptr;                 // not owned
    WindowSystem* windowSystem = nullptr;   // not owned
    // Makes the display for a logical screen of width x height.
    std::function<std::unique_ptr<DisplayDevice>(int width, int height)> createDisplay;
    // Hands a link to the desktop; false when that failed. Default: Shell::OpenUrl.
    std::function<bool(const std::string& url)> openUrl;
    // Folder for the single-instance lock; empty means the user's runtime folder.
    std::string instanceFolder;
};

} // namespace Kiva
