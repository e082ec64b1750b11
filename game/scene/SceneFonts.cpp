/*
 * A name-to-font table in a function-local static map, built on first use; it stores pointers only
 * and never deletes a font.
 */
#include "game/scene/SceneFonts.h"

#include <map>

namespace {

std::map<std::string, Kiva::Font*>& Table()
{
    static std::map<std::string, Kiva::Font*> fonts;
    return fonts;
}

} // namespace

void SceneFonts::Register(const std::string& fontName, Kiva::Font* font)
{
    // A null font erases the name instead of being stored, so the table never holds a null
    // pointer.
    if (font == nullptr)
        Table().erase(fontName);
    else
        Table()[fontName] = font;
}

Kiva::Font* SceneFonts::Find(const std::string& fontName)
{
    const auto found = Table().find(fontName);
    return found == Table().end() ? nullptr : found->second;
}

void SceneFonts::Clear() { Table().clear(); }
