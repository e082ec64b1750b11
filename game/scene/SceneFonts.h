// Fonts the scene objects find by name ("FONT_GENERAL", ...): the game
// application registers its fonts here before it loads scenes.
// Needs the engine's Font; never owns a font. Main thread only.
#pragma once

#include <string>

namespace Kiva {
class Font;
}

class SceneFonts {
public:
    // A later registration of the same name replaces the earlier one; a null
    // font removes the name.
    static void Register(const std::string& fontName, Kiva::Font* font);
    // Null for a name never registered (the object then has no font).
    static Kiva::Font* Find(const std::string& fontName);
    // Forgets every name (when the application releases its fonts).
    static void Clear();
};
