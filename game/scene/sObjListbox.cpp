/*
 * Implements the list box. Lines are laid out from the quad's top every lineHeight pixels, shifted
 * by `scroll`. LineOverflow measures how far a line sticks out of the box, and EnsureVisible,
 * ScrollUp and ScrollDown move `scroll` by it. Selection changes go through Select, which also
 * scrolls the line into view. MouseMove sets hoverLine, and MouseDown selects and reports it. Draw
 * clips to the quad, draws every line, then overlays the selected and hovered lines.
 */
#include "game/scene/sObjListbox.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/SceneProperties.h"
#include "game/scene/sListener.h"

#include <algorithm>

void sObjListbox::Init()
{
    for (const Property& property : properties) {
        const std::string& key = property.first;
        if (key == "_colObjNorm")
            SceneProperties::Colour(property.second, red, green, blue);
        else if (key == "_iAlph")
            alpha = SceneProperties::Int(property.second);
        else if (key == "_colObjSel")
            SceneProperties::Colour(property.second, hoverRed, hoverGreen, hoverBlue);
        else if (key == "_colObjPress")
            SceneProperties::Colour(property.second, selRed, selGreen, selBlue);
        else if (key == "_sFont")
            fontName = property.second;
    }
    if (Kiva::Font* named = SceneFonts::Find(fontName)) {
        font = named;
        // lineHeight is set only with a font. SetHoverFromY checks it for 0 before dividing.
        lineHeight = font->GetHeight();
        ComputeCenter();
    }
}

int32_t sObjListbox::LineTop(int32_t lineIndex) const
{
    // A line's top is the quad top plus scroll plus lineIndex × lineHeight.
    return SceneProperties::Offset(SceneProperties::Pixel(quad[0].y),
                                   int64_t(scroll) + int64_t(lineIndex) * lineHeight);
}

int32_t sObjListbox::LineOverflow(int32_t lineIndex) const
{
    const int64_t top = int64_t(lineIndex) * lineHeight + scroll;
    if (top < 0)
        return SceneProperties::Offset(0, top);
    const int64_t bottom = int64_t(SceneProperties::Pixel(quad[0].y)) + top + lineHeight;
    return SceneProperties::Offset(0, std::max<int64_t>(bottom - SceneProperties::Pixel(quad[3].y), 0));
}

void sObjListbox::EnsureVisible(int32_t lineIndex)
{
    // Subtracting the overflow brings the line to the nearer edge. For example, overflow 20 below
    // sets scroll to -20, and overflow -10 above raises scroll by 10.
    scroll = SceneProperties::Offset(scroll, -int64_t(LineOverflow(lineIndex)));
}

void sObjListbox::Select(int32_t lineIndex)
{
    if (lineIndex < 0 || lineIndex >= LineCount())
        return;
    selected = lineIndex;
    EnsureVisible(lineIndex);
}

void sObjListbox::AddLine(const std::string& line)
{
    if (line.empty())
        return;
    entries.push_back(line);
    // The new line is selected, which also scrolls it into view.
    Select(LineCount() - 1);
}

void sObjListbox::RemoveLine(int32_t lineIndex)
{
    // An index outside the list, such as -1 from IndexOfText, erases nothing but still reselects
    // the last line.
    if (lineIndex >= 0 && lineIndex < LineCount())
        entries.erase(entries.begin() + lineIndex);
    if (hoverLine >= LineCount())
        hoverLine = -1; // the line under the pointer is gone
    if (!entries.empty()) {
        Select(LineCount() - 1);
    } else {
        selected = -1;
        hoverLine = -1;
    }
}

void sObjListbox::RemoveLineByText(const std::string& line) { RemoveLine(IndexOfText(line)); }

void sObjListbox::SelectByText(const std::string& line) { Select(IndexOfText(line)); }

int32_t sObjListbox::IndexOfText(const std::string& line) const
{
    const auto found = std::find(entries.begin(), entries.end(), line);
    return found == entries.end() ? -1 : int32_t(found - entries.begin());
}

void sObjListbox::Clear()
{
    entries.clear();
    selected = -1;
    hoverLine = -1;
}

std::string sObjListbox::GetSelectedText() const
{
    return selected >= 0 && selected < LineCount() ? entries[size_t(selected)] : std::string();
}

void sObjListbox::ScrollUp(int32_t pixels)
{
    // Scrolls only while the first line sticks out above the box.
    if (!entries.empty() && LineOverflow(0) < 0)
        scroll = SceneProperties::Offset(scroll, pixels);
}

void sObjListbox::ScrollDown(int32_t pixels)
{
    if (!entries.empty() && LineOverflow(LineCount() - 1) > 0)
        scroll = SceneProperties::Offset(scroll, -int64_t(pixels));
}

void sObjListbox::MouseWheel(int32_t, int32_t, int32_t delta)
{
    if (delta > 0)
        ScrollUp(delta);
    else if (delta < 0)
        ScrollDown(int32_t(std::min<int64_t>(-int64_t(delta), INT32_MAX)));
}

void sObjListbox::SetHoverFromY(int32_t y)
{
    if (lineHeight <= 0) {
        hoverLine = -1; // no font: no line geometry to hit
        return;
    }
    const int64_t line = (int64_t(y) - SceneProperties::Pixel(quad[0].y) - scroll) / lineHeight;
    hoverLine = line >= 0 && line < LineCount() ? int32_t(line) : -1;
}

void sObjListbox::MouseMove(int32_t x, int32_t y)
{
    if (!visible || !Contains(float(x), float(y))) {
        hoverLine = -1;
        return;
    }
    SetHoverFromY(y);
    TryTakeActive();
}

bool sObjListbox::MouseDown(int32_t, int32_t, int32_t)
{
    // hoverLine is -1 unless the last MouseMove found a line under the pointer.
    if (hoverLine < 0)
        return false;
    Select(hoverLine);
    if (selected < 0)
        return false;
    if (listener != nullptr)
        listener->OnSelect(name, entries[size_t(selected)]);
    return true;
}

void sObjListbox::DrawLine(Kiva::Graphics& graphics, int32_t lineIndex) const
{
    const Kiva::Rect area{SceneProperties::Pixel(quad[0].x), LineTop(lineIndex),
                          SceneProperties::Pixel(quad[1].x - quad[0].x), lineHeight};
    graphics.WriteWordWrapped(area, entries[size_t(lineIndex)], lineHeight, 0);
}

void sObjListbox::DrawHighlighted(Kiva::Graphics& graphics, int32_t lineIndex, int32_t r, int32_t g,
                                  int32_t b) const
{
    // The bar uses the line's colour at 100 below the text's alpha, floored at 0, so the text
    // drawn over it stays stronger.
    SceneProperties::SetColour(graphics, std::max(alpha - 100, 0), r, g, b);
    graphics.FillRect3D(SceneProperties::Pixel(quad[0].x), LineTop(lineIndex),
                        SceneProperties::Pixel(quad[1].x - quad[0].x), lineHeight);
    SceneProperties::SetColour(graphics, alpha, r, g, b);
    DrawLine(graphics, lineIndex);
}

void sObjListbox::Draw(Kiva::Graphics& graphics)
{
    if (!visible || font == nullptr)
        return;
    // Clipping hides scrolled lines outside the quad; it is cleared at the end.
    graphics.ClipRect(SceneProperties::Pixel(quad[0].x), SceneProperties::Pixel(quad[0].y),
                      SceneProperties::Pixel(quad[1].x - quad[0].x), SceneProperties::Pixel(quad[3].y - quad[0].y));
    graphics.SetFont(font);
    SceneProperties::SetColour(graphics, *this);
    for (int32_t i = 0; i < LineCount(); ++i)
        DrawLine(graphics, i);
    // Highlights repaint over the plain text. The hovered line is skipped when it is the selected
    // one, so the selection colour stays.
    if (selected >= 0 && selected < LineCount())
        DrawHighlighted(graphics, selected, selRed, selGreen, selBlue);
    if (hoverLine >= 0 && hoverLine < LineCount() && hoverLine != selected)
        DrawHighlighted(graphics, hoverLine, hoverRed, hoverGreen, hoverBlue);
    graphics.ClearClipRect();
}
