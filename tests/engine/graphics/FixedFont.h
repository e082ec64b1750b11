// Test font: every character 5 pixels wide, ascent 8 with padding 1, height
// 10, line spacing 12. Records each drawn string with its position and colour
// in a log that its copies share, so a widget's private copy can be checked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Font.h"

namespace Kiva {

class FixedFont : public Font {
public:
    struct Drawn {
        std::string text;
        int32_t x;
        int32_t y;
        Color color;
    };
    std::shared_ptr<std::vector<Drawn>> drawn = std::make_shared<std::vector<Drawn>>();

    FixedFont()
    {
        ascent = 8;
        ascentPadding = 1;
        height = 10;
        lineSpacingOffset = 2;
    }
    int32_t StringWidth(const std::string& s) override { return int32_t(s.size()) * 5; }
    void DrawString(Graphics*, int32_t x, int32_t y, const std::string& s, const Color& c, const Rect&) override
    {
        if (!s.empty())
            drawn->push_back({s, x, y, c});
    }
    Font* Duplicate() override { return new FixedFont(*this); }
};

} // namespace Kiva
