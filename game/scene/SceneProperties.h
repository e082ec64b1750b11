// What every scene object's Init shares: readers of property values (int like
// C atoi, float like C atof, colours packed 0xBBGGRR, flags, the draw mode),
// the colour and alpha keys, giving back an image taken by "_keyImg", and
// the drawing colour of a scene colour. Needs sObj, the drawing context and
// the scene archive's image table; keeps no state.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>

namespace Kiva {
class Graphics;
class Image;
}

struct SceneProperties {
    // Leading white space, optional sign, digits up to the first other
    // character; no digits give 0. Over-long numbers wrap to 32 bits.
    static int32_t Int(const std::string& value);
    // A float prefix like C atof; no number gives 0.
    static float Float(const std::string& value);
    // The int read splits into red (low byte), green and blue.
    static void Colour(const std::string& value, int32_t& red, int32_t& green, int32_t& blue);
    // Anything but "0" (the empty value included) is true.
    static bool Flag(const std::string& value);
    // "NORMAL" selects normal drawing; any other value additive.
    static bool Additive(const std::string& value);
    // Truncation toward zero of a float coordinate, saturating at the int32
    // range; NaN gives 0 (a bad quad in the archive must not be undefined).
    static int32_t Pixel(float value);
    // base + delta, saturating at the int32 range.
    static int32_t Offset(int32_t base, int64_t delta);
    // Value of the last property with that key (the one Init applied); empty
    // when none.
    static std::string LastValue(const sObj& object, const std::string& key);
    // Applies "_colObj" (object colour) and "_iAlph" (alpha) to the object;
    // false for any other key.
    static bool ReadLook(const sObj::Property& property, sObj& object);
    // The image named by the object's last "_keyImg"; null without that key.
    static Kiva::Image* TakeImage(const sObj& object);
    // Gives the image named by the object's last "_keyImg" back to the
    // resource table and forgets it; nothing when image is null.
    static void ReleaseImage(const sObj& object, Kiva::Image*& image);
    // Sets the drawing colour; each component is clamped to 0..255 so an
    // out-of-range "_iAlph" or colour never wraps around.
    static void SetColour(Kiva::Graphics& graphics, int32_t alpha, int32_t red, int32_t green, int32_t blue);
    // The object's own colour and alpha.
    static void SetColour(Kiva::Graphics& graphics, const sObj& object);
};
