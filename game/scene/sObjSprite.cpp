/*
 * Sets a sprite up from its property keys, sizes its quad to one image cell and draws that cell.
 * Init walks every key first and only then takes the image and computes the centre, so FitToImage
 * and Draw see the last image chosen. Draw puts draw mode 0 back after every call.
 */
#include "game/scene/sObjSprite.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneProperties.h"

void sObjSprite::Init()
{
    for (const Property& property : properties)
        ReadSpriteKey(property);
    image = SceneProperties::TakeImage(*this);
    ComputeCenter();
}

bool sObjSprite::ReadSpriteKey(const Property& property)
{
    if (property.first == "_sModeDraw") {
        additive = SceneProperties::Additive(property.second);
        return true;
    }
    // "_keyImg" is accepted here but not acted on, because the image is taken once after the walk.
    return property.first == "_keyImg" || SceneProperties::ReadLook(property, *this);
}

void sObjSprite::FitToImage()
{
    if (image == nullptr)
        return;
    float w = float(image->width);
    float h = float(image->height);
    // For example, a sheet 256 pixels wide with 4 columns gives a cell 64 pixels wide. A count of
    // 0 or 1 keeps the full size.
    if (image->numCols > 1)
        w /= float(image->numCols);
    if (image->numRows > 1)
        h /= float(image->numRows);
    // Only corner 0 is kept, and the other three corners are rebuilt from it as an axis-aligned
    // rectangle.
    const float x0 = quad[0].x, y0 = quad[0].y;
    quad[1] = {x0 + w, y0};
    quad[2] = {x0 + w, y0 + h};
    quad[3] = {x0, y0 + h};
}

void sObjSprite::ReleaseImages() { SceneProperties::ReleaseImage(*this, image); }

void sObjSprite::Draw(Kiva::Graphics& graphics)
{
    if (image == nullptr || !visible)
        return;
    SceneProperties::SetColour(graphics, *this);
    if (additive)
        graphics.SetDrawMode(1);
    graphics.DrawQuad3DCel(image, quad, 1, 1);
    graphics.SetDrawMode(0);
}
