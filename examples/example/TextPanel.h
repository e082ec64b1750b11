// A panel of text: a font baked from a TrueType face at build time (an image
// font with a shadow layer) and a system font found by name, with colour codes.
// Draws nothing in a font it does not have (yet).
#pragma once

#include "engine/widget/Widget.h"

namespace Kiva {
class Font;
}

class TextPanel : public Kiva::Widget {
public:
    // The fonts belong to the caller and must outlive the panel; either may be null.
    void SetFonts(Kiva::Font* baked, Kiva::Font* system);

    void Draw(Kiva::Graphics& g) override;

private:
    Kiva::Font* bakedFont = nullptr;
    Kiva::Font* systemFont = nullptr;
};
