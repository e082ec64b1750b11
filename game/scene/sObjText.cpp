/*
 * Reads a text object's look, text, font name, alignment and line spacing from its properties,
 * then draws the text word-wrapped in the quad's rectangle. Each key is offered to ReadLook first,
 * so a key it accepts never reaches the text keys.
 */
#include "game/scene/sObjText.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/SceneProperties.h"

void sObjText::Init()
{
    for (const Property& property : properties) {
        const std::string& key = property.first;
        if (SceneProperties::ReadLook(property, *this))
            continue;
        if (key == "_keyText")
            text = GetText(property.second);
        else if (key == "_sFont")
            fontName = property.second;
        else if (key == "_iAlign")
            align = SceneProperties::Int(property.second);
        else if (key == "_iLineSpacing")
            lineSpacing = SceneProperties::Int(property.second);
    }
    // An unknown name leaves any font already set in place rather than clearing it.
    if (Kiva::Font* named = SceneFonts::Find(fontName))
        font = named;
}

void sObjText::Draw(Kiva::Graphics& graphics)
{
    if (!visible || text.empty() || font == nullptr)
        return;
    graphics.SetFont(font);
    SceneProperties::SetColour(graphics, *this);
    // The width is corner 1 minus corner 0 in x and the height is corner 3 minus corner 0 in y, so
    // the quad is taken as axis-aligned.
    const Kiva::Rect area{SceneProperties::Pixel(quad[0].x), SceneProperties::Pixel(quad[0].y),
                          SceneProperties::Pixel(quad[1].x - quad[0].x),
                          SceneProperties::Pixel(quad[3].y - quad[0].y)};
    graphics.WriteWordWrapped(area, text, lineSpacing, align);
}
