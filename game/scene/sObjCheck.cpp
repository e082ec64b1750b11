/*
 * Implements the check box. Init reads the look properties and takes the image, and SetListener
 * afterwards maps each checkState to an image column. MouseMove sets `hover` while the pointer is
 * inside and the box holds the parent's active role. MouseDown toggles a hovered, enabled box and
 * reports the new state. Draw paints the optional padded frame under the state's cell.
 */
#include "game/scene/sObjCheck.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneProperties.h"
#include "game/scene/sListener.h"

#include <algorithm>

void sObjCheck::Init()
{
    for (const Property& property : properties)
        SceneProperties::ReadLook(property, *this);
    image = SceneProperties::TakeImage(*this);
    ComputeCenter();
}

void sObjCheck::ReleaseImages() { SceneProperties::ReleaseImage(*this, image); }

void sObjCheck::SetListener(sListener* newListener)
{
    listener = newListener;
    if (image == nullptr)
        return;
    // Rows are indexed by column count. For example, 2 columns give {1,1,2}: disabled and
    // unchecked use column 1 and checked uses column 2. Counts outside 0..3 use row 0.
    static constexpr int32_t byColumns[4][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 2}, {1, 2, 3}};
    const int32_t columns = image->numCols >= 0 && image->numCols <= 3 ? image->numCols : 0;
    std::copy(byColumns[columns], byColumns[columns] + 3, cells);
}

void sObjCheck::Draw(Kiva::Graphics& graphics)
{
    if (!visible)
        return;
    if (showFrame) {
        SceneProperties::SetColour(graphics, frameAlpha, frameRed, frameGreen, frameBlue);
        const int64_t p = framePadding;
        // The frame grows by framePadding on every side. For example, padding 4 around a quad at x
        // 50 and 100 wide starts at 46 and is 108 wide.
        const auto side = [p](float length) { return SceneProperties::Offset(SceneProperties::Pixel(length), 2 * p); };
        graphics.FillRect3D(SceneProperties::Offset(SceneProperties::Pixel(quad[0].x), -p),
                            SceneProperties::Offset(SceneProperties::Pixel(quad[0].y + 0.5f), -p),
                            side(quad[1].x - quad[0].x), side(quad[3].y - quad[0].y));
    }
    SceneProperties::SetColour(graphics, *this);
    // A state the owner set outside 0..2 draws no cell.
    if (image != nullptr && checkState >= kDisabled && checkState <= kChecked)
        graphics.DrawQuad3DCel(image, quad, cells[checkState], 1);
}

void sObjCheck::MouseMove(int32_t x, int32_t y)
{
    if (!visible || checkState == kDisabled)
        return;
    // When the pointer is inside but the active role is refused, `hover` keeps its last value.
    if (!Contains(float(x), float(y)))
        hover = false;
    else if (TryTakeActive())
        hover = true;
}

bool sObjCheck::MouseDown(int32_t, int32_t, int32_t clickCode)
{
    if (!hover || clickCode < 0 || checkState == kDisabled)
        return false;
    // The state flips before Toggled, so the listener receives the new value.
    checkState = checkState == kChecked ? kUnchecked : kChecked;
    Toggled();
    return true;
}

void sObjCheck::Toggled()
{
    if (listener != nullptr)
        listener->OnCheck(name, checkState == kChecked);
}

// Replaces any state, including kDisabled.
void sObjCheck::SetChecked(bool checked) { checkState = checked ? kChecked : kUnchecked; }
