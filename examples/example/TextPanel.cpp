/*
 * Paints the panel background, then one line in each font that has been set, skipping any font
 * that is null.
 */
#include "examples/example/TextPanel.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"

void TextPanel::SetFonts(Kiva::Font* baked, Kiva::Font* system)
{
    bakedFont = baked;
    systemFont = system;
    // Invalidate so that the new fonts appear on the next draw.
    Invalidate();
}

void TextPanel::Draw(Kiva::Graphics& g)
{
    g.SetColor({16, 20, 36});
    g.FillRect(0, 0, width, height);
    if (bakedFont != nullptr) {
        g.SetFont(bakedFont);
        g.SetColor({255, 230, 160});
        g.DrawString("Baked image font: find the hidden objects!", 12, 30);
    }
    if (systemFont != nullptr) {
        g.SetFont(systemFont);
        g.SetColor({200, 220, 255});
        // "^RRGGBB^" switches colour, "^oldclr^" goes back.
        g.WriteString("System font, with ^FF8040^colour codes^oldclr^ and clipping at the panel's edge ...", 12, 62);
    }
    // Clears the font so that the context keeps no pointer to the panel's fonts.
    g.SetFont(nullptr);
}
