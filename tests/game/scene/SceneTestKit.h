// Test helpers for the scene object kinds: a block font that draws every
// character as a solid bar and records what it was asked to draw, a small 3D
// screen on which the quad operations draw real pixels, a listener that
// records events, and pictures split into coloured cells. Test code only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/scene/sListener.h"
#include "game/scene/sObj.h"
#include "tests/engine/graphics/FakeWindow.h"

namespace SceneTest {

// Every character (UTF-8 sequence) is kAdvance pixels wide and drawn as a bar
// kAdvance - 1 wide from the baseline up to the ascent.
class BlockFont : public Kiva::Font {
public:
    static constexpr int32_t kAdvance = 6;
    struct Drawn {
        std::string text;
        int32_t x, y;
        Kiva::Color color;
    };
    std::vector<Drawn> drawn;

    BlockFont();
    int32_t StringWidth(const std::string& text) override;
    void DrawString(Kiva::Graphics* g, int32_t x, int32_t y, const std::string& text, const Kiva::Color& color,
                    const Kiva::Rect& clipRect) override;
    Kiva::Font* Duplicate() override { return new BlockFont(*this); }
};

// The screen image of a display in 3D mode, cleared to opaque black.
class Screen3D {
public:
    Screen3D(int32_t width, int32_t height);
    Kiva::MemoryImage& Image() { return *display.GetScreenImage(); }
    uint32_t Pixel(int32_t x, int32_t y) { return Image().GetBits()[y * Image().width + x]; }
    // A drawing context on the screen image (3D operations draw).
    Kiva::Graphics Context() { return Kiva::Graphics(display.GetScreenImage()); }

private:
    Kiva::Test::FakeWindow window;
    Kiva::DDInterface display;
};

class RecordingListener : public sListener {
public:
    std::vector<std::string> events; // "click btn", "check box 1", "select list item"
    void OnClick(std::string name) override { events.push_back("click " + name); }
    void OnCheck(std::string name, bool checked) override
    {
        events.push_back("check " + name + (checked ? " 1" : " 0"));
    }
    void OnSelect(std::string name, std::string item) override { events.push_back("select " + name + " " + item); }
};

// An opaque picture of `columns` x `rows` cells of cellSize pixels, cell
// (c, r) (from 0) filled with CellColour(c, r).
Kiva::MemoryImage CellPicture(int32_t columns, int32_t rows, int32_t cellSize);
uint32_t CellColour(int32_t column, int32_t row);

// A square quad from (x, y) with side `size`.
void SetSquare(sObj& object, float x, float y, float size);

} // namespace SceneTest
