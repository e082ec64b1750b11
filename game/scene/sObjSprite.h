// A scene object that draws one image cell stretched onto its quad, normally
// or additively. Base of the game sprite and the decoration kinds.
// Needs the drawing context and the scene archive's image table; no input.
#pragma once

#include "game/scene/sObj.h"

namespace Kiva {
class Image;
}

class sObjSprite : public sObj {
public:
    // Reads "_keyImg", "_colObj", "_iAlph", "_sModeDraw", then ComputeCenter.
    void Init() override;
    // The quad becomes the rectangle of one image cell at p0.
    void FitToImage() override;
    void ReleaseImages() override;
    void Draw(Kiva::Graphics& graphics) override;

    Kiva::Image* image = nullptr;  // owned by the resource table; may be null
    bool additive = false;         // draw mode 1 instead of normal blending

protected:
    // Applies one of the sprite's keys; false for any other key. The image
    // is taken after the walk, from the last "_keyImg" only.
    bool ReadSpriteKey(const Property& property);
};
