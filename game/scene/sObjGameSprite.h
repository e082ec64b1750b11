// The sprite of a findable item of the search game: its display name, its
// group, the mirror flag the game sets, and how clicks on it are tested.
// Needs sObjSprite and the text table; the search game owns the mirror flag.
#pragma once

#include "game/scene/sObjSprite.h"

#include <cstdint>
#include <string>

class sObjGameSprite : public sObjSprite {
public:
    // Resets group, mirrored and vertexHit, reads the sprite's keys and
    // "_keyText", "_iGroup", "_iVertex", then ComputeCenter.
    void Init() override;

    // Pixel test of a click at (x, y) relative to the image's top-left as
    // drawn unscaled: true when the pixel's alpha is not 0. The whole image
    // counts, not one cell; outside the image, or a null or non-memory
    // image, gives false.
    static bool IsOpaqueAt(const Kiva::Image* image, float x, float y);

    std::string text;        // display name (text table value)
    int32_t group = 0;       // the item's group number
    bool mirrored = false;   // moved to the other half in mirror mode
    bool vertexHit = false;  // clicks test the quad instead of the pixels
};
