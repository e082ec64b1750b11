/*
 * Implements the push button. Init reads its look, caption, font and caption offsets from the
 * archive properties and takes its image. SetListener then maps each state to an image cell, so it
 * must run after Init has set `image`. Mouse events move `state` through normal, hover and
 * pressed: MouseMove gives hover only while the button holds the parent's active role, MouseDown
 * presses a hovered button, and MouseUp clicks a pressed one. MouseLeaveCheck, called after
 * MouseMove, hands the role back once the pointer is outside.
 */
#include "game/scene/sObjButton.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/SceneProperties.h"
#include "game/scene/sListener.h"

void sObjButton::Init()
{
    for (const Property& property : properties) {
        const std::string& key = property.first;
        // ReadLook takes the shared look keys first, so only the properties it leaves are checked
        // against the button's own keys; a later occurrence overwrites an earlier one.
        if (SceneProperties::ReadLook(property, *this))
            continue;
        if (key == "_keyText")
            caption = GetText(property.second);
        else if (key == "_sFont")
            fontName = property.second;
        else if (key == "_iDeltaX")
            deltaX = SceneProperties::Int(property.second);
        else if (key == "_iDeltaY")
            deltaY = SceneProperties::Int(property.second);
    }
    image = SceneProperties::TakeImage(*this);
    // With an unknown font, `font` stays null and `center` is not recomputed; Draw then places the
    // caption from 0,0 plus the deltas.
    if (Kiva::Font* named = SceneFonts::Find(fontName)) {
        font = named;
        ComputeCenter();
    }
}

void sObjButton::ReleaseImages() { SceneProperties::ReleaseImage(*this, image); }

void sObjButton::SetListener(sListener* newListener)
{
    listener = newListener;
    if (image == nullptr)
        return;
    // The row is picked by the image's column count and holds the cell for disabled, normal, hover
    // and pressed. For example, 3 columns give {1,1,2,3}: disabled and normal share column 1. A
    // count outside 0..4 falls back to row 0, which is all 1s.
    static constexpr int32_t byColumns[5][4] = {
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 3}, {1, 2, 3, 4}};
    const int32_t columns = image->numCols >= 0 && image->numCols <= 4 ? image->numCols : 0;
    std::copy(byColumns[columns], byColumns[columns] + 4, cells);
}

void sObjButton::Draw(Kiva::Graphics& graphics)
{
    if (!visible)
        return;
    SceneProperties::SetColour(graphics, *this);
    // A state the owner set outside 0..3 draws no cell.
    const bool knownState = state >= kDisabled && state <= kPressed;
    if (image != nullptr && knownState && cells[state] != 0)
        graphics.DrawQuad3DCel(image, quad, cells[state], 1);
    if (caption.empty())
        return;
    float x = 0, y = 0;
    if (font != nullptr) {
        const int32_t ascent = font->GetAscent();
        // Centres the caption on `center`: x is half its width to the left, and the baseline sits
        // half of the ascent less a sixth below. For example, ascent 18 gives (18-3-1)>>1 = 7.
        x = center.x - float(font->StringWidth(caption) >> 1);
        y = center.y + float((ascent - ascent / 6 - 1) >> 1);
    }
    graphics.SetFont(font);
    // A pressed button draws its caption one pixel right and down.
    const int32_t shift = state == kPressed ? 1 : 0;
    graphics.DrawString(caption, SceneProperties::Offset(SceneProperties::Pixel(x), deltaX + int64_t(shift)),
                        SceneProperties::Offset(SceneProperties::Pixel(y), deltaY + int64_t(shift)));
}

void sObjButton::MouseMove(int32_t x, int32_t y)
{
    if (!visible || state == kDisabled)
        return;
    if (!Contains(float(x), float(y))) {
        // This also drops kPressed, so the following MouseUp finds no press and reports no click.
        state = kNormal; // a press dragged off the button is cancelled
        return;
    }
    // When the current holder refuses the role, the state is left as it was. A pressed button
    // stays pressed while it moves inside.
    if (TryTakeActive() && state != kPressed)
        state = kHover;
}

void sObjButton::MouseLeaveCheck(int32_t x, int32_t y)
{
    if (!visible || state == kDisabled || parent == nullptr || parent->activeChild != this ||
        Contains(float(x), float(y)))
        return;
    parent->activeChild = nullptr;
    state = kNormal;
}

bool sObjButton::MouseDown(int32_t, int32_t, int32_t clickCode)
{
    // Negative codes are the right button. Requiring kHover means only a button that won the
    // active role in MouseMove can be pressed.
    if (state != kHover || clickCode < 0)
        return false;
    state = kPressed;
    return true;
}

bool sObjButton::MouseUp(int32_t, int32_t, int32_t)
{
    if (state != kPressed)
        return false;
    // State is restored before Click, so a listener that changes the state, for example to disable
    // the button, is not overwritten afterwards.
    state = kHover;
    Click();
    return true;
}

void sObjButton::Click()
{
    if (listener != nullptr)
        listener->OnClick(name);
}
