// A list box of a scene: lines of text, one selected and one under the
// pointer, scrolled by the wheel; reports the line the user picks.
// Needs the drawing context and SceneFonts; never owns its font. Without a
// font (line height 0) it draws nothing and detects no hover.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiva {
class Font;
}

class sObjListbox : public sObj {
public:
    // Reads "_colObjNorm" (text colour), "_iAlph", "_colObjSel" (hover),
    // "_colObjPress" (selection), "_sFont"; with a font also the line
    // height and ComputeCenter.
    void Init() override;
    void Draw(Kiva::Graphics& graphics) override;
    void MouseMove(int32_t x, int32_t y) override;
    // Any button selects the line under the pointer and reports it.
    bool MouseDown(int32_t x, int32_t y, int32_t clickCode) override;
    // Positive delta scrolls up, negative down, one step per call.
    void MouseWheel(int32_t x, int32_t y, int32_t delta) override;

    // An empty line is ignored; the added line becomes the selection.
    virtual void AddLine(const std::string& line);
    // Afterwards the last line is selected (or none when the list is empty).
    virtual void RemoveLine(int32_t lineIndex);
    virtual void RemoveLineByText(const std::string& line);
    // Scrolls by `pixels` while the first line sticks out above the box.
    virtual void ScrollUp(int32_t pixels);
    // Scrolls by `pixels` while the last line sticks out below the box.
    virtual void ScrollDown(int32_t pixels);
    // Selects and scrolls into view; an index outside the list does nothing.
    virtual void Select(int32_t lineIndex);
    virtual void SelectByText(const std::string& line);
    // Empty when nothing is selected.
    virtual std::string GetSelectedText() const;
    // hoverLine from a screen y; -1 outside the lines or without a font.
    virtual void SetHoverFromY(int32_t y);
    virtual void EnsureVisible(int32_t lineIndex);
    // Negative: pixels the line sticks out above; positive: below; 0: inside.
    virtual int32_t LineOverflow(int32_t lineIndex) const;
    // First exact match, -1 when none.
    virtual int32_t IndexOfText(const std::string& line) const;
    virtual void Clear();
    ~sObjListbox() override = default;

    int32_t hoverRed = 255, hoverGreen = 255, hoverBlue = 255; // line under the pointer
    int32_t selRed = 255, selGreen = 255, selBlue = 255;       // selected line
    Kiva::Font* font = nullptr;
    std::string fontName;             // last "_sFont" value
    std::vector<std::string> entries; // the lines, UTF-8
    int32_t selected = -1;
    int32_t hoverLine = -1;
    int32_t lineHeight = 0;           // the font's height
    int32_t scroll = 0;               // offset of the first line, 0 or negative

private:
    int32_t LineCount() const { return int32_t(entries.size()); }
    // Screen y of line i's top.
    int32_t LineTop(int32_t lineIndex) const;
    // Draws line i highlighted: a dimmed bar, then the text, in one colour.
    void DrawHighlighted(Kiva::Graphics& graphics, int32_t lineIndex, int32_t r, int32_t g, int32_t b) const;
    void DrawLine(Kiva::Graphics& graphics, int32_t lineIndex) const;
};
