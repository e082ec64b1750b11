// A scene object that draws word-wrapped text in its quad with a named font,
// justified left, centred or right. Needs the drawing context, the text
// table and SceneFonts; never owns its font; no input.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>

namespace Kiva {
class Font;
}

class sObjText : public sObj {
public:
    ~sObjText() override = default;
    // Reads "_colObj", "_iAlph", "_keyText", "_sFont", "_iAlign",
    // "_iLineSpacing"; the centre is left as it is.
    void Init() override;
    // Not clipped to the quad: lines that do not fit run below it.
    void Draw(Kiva::Graphics& graphics) override;

    std::string text;               // UTF-8; screens may replace it at any time
    Kiva::Font* font = nullptr;     // owned by the application; may be null
    std::string fontName;           // last "_sFont" value
    int32_t align = -1;             // -1 left, 0 centred, 1 right
    int32_t lineSpacing = -1;       // pixels between lines; -1 the font's own
};
