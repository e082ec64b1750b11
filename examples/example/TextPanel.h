// A panel of text: a font baked from a TrueType face at build time (an image
// font with a shadow layer) and a system font found by name, with colour codes.
// Needs the fonts; draws nothing in a font that failed to load.
#pragma once

#include <memory>

#include "engine/widget/Widget.h"

namespace Kiva {
class Font;
}

class TextPanel : public Kiva::Widget {
public:
    // Both fonts are owned by the panel; either may be null.
    TextPanel(std::unique_ptr<Kiva::Font> bakedFont, std::unique_ptr<Kiva::Font> systemFont);
    ~TextPanel() override;

    void Draw(Kiva::Graphics& g) override;

private:
    std::unique_ptr<Kiva::Font> bakedFont;
    std::unique_ptr<Kiva::Font> systemFont;
};
