/*
 * Turns property strings into ints, floats, colours and flags, saturating numeric results so
 * out-of-range archive values stay defined. Key lookups scan from the end, so the last of repeated
 * keys wins, the same one Init applied. Images are taken and given back by key through the scene
 * archive's table.
 */
#include "game/scene/SceneProperties.h"

#include "engine/graphics/Graphics.h"
#include "game/scene/SceneArchive.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The value of the last property with that key; null when none.
const std::string* FindLast(const sObj& object, const std::string& key)
{
    // Scanning backwards returns the last duplicate: with _keyImg=a followed by _keyImg=b the
    // result is b.
    for (auto it = object.properties.rbegin(); it != object.properties.rend(); ++it)
        if (it->first == key)
            return &it->second;
    return nullptr;
}

} // namespace

int32_t SceneProperties::Int(const std::string& value)
{
    // Digits accumulate unsigned and wrap like a 32-bit atoi, so an over-long
    // number never overflows (which atoi leaves undefined).
    size_t i = 0;
    // The skipped characters are the C-locale white space: space and \t through \r.
    while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + uint32_t(value[i] - '0');
    // Negation is done on the unsigned value: "-2147483648" accumulates 2147483648u, which negates
    // to INT32_MIN, and "4294967297" wraps to 1.
    return int32_t(negative ? 0u - result : result);
}

float SceneProperties::Float(const std::string& value) { return std::strtof(value.c_str(), nullptr); }

void SceneProperties::Colour(const std::string& value, int32_t& red, int32_t& green, int32_t& blue)
{
    // For example, 3368703 (0x3366FF) gives red 0xFF, green 0x66 and blue 0x33; each mask keeps a
    // component in 0..255.
    const int32_t packed = Int(value);
    red = packed & 0xFF;
    green = (packed >> 8) & 0xFF;
    blue = (packed >> 16) & 0xFF;
}

bool SceneProperties::Flag(const std::string& value) { return value != "0"; }

bool SceneProperties::Additive(const std::string& value) { return value != "NORMAL"; }

int32_t SceneProperties::Pixel(float value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // The limits are compared as floats; 2147483648.0f is already outside int32, so it saturates
    // instead of being converted.
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(value);
}

int32_t SceneProperties::Offset(int32_t base, int64_t delta)
{
    // The sum is taken in 64 bits, so INT32_MAX plus 1 gives INT32_MAX instead of wrapping.
    return int32_t(std::clamp<int64_t>(int64_t(base) + delta, INT32_MIN, INT32_MAX));
}

std::string SceneProperties::LastValue(const sObj& object, const std::string& key)
{
    const std::string* value = FindLast(object, key);
    return value != nullptr ? *value : std::string();
}

bool SceneProperties::ReadLook(const sObj::Property& property, sObj& object)
{
    if (property.first == "_colObj")
        Colour(property.second, object.red, object.green, object.blue);
    else if (property.first == "_iAlph")
        object.alpha = Int(property.second);
    else
        return false;
    return true;
}

Kiva::Image* SceneProperties::TakeImage(const sObj& object)
{
    const std::string* key = FindLast(object, "_keyImg");
    return key != nullptr ? GetImageByKey(*key) : nullptr;
}

void SceneProperties::ReleaseImage(const sObj& object, Kiva::Image*& image)
{
    if (image == nullptr)
        return;
    // The key given back is the last _keyImg, the same one TakeImage used, as long as the
    // properties are unchanged since then.
    ReleaseImageByKey(LastValue(object, "_keyImg"));
    image = nullptr;
}

void SceneProperties::SetColour(Kiva::Graphics& graphics, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    // For example, alpha 300 becomes 255 and -5 becomes 0.
    const auto byte = [](int32_t v) { return uint8_t(std::clamp(v, 0, 255)); };
    graphics.SetColorArgb(byte(alpha), byte(red), byte(green), byte(blue));
}

void SceneProperties::SetColour(Kiva::Graphics& graphics, const sObj& object)
{
    SetColour(graphics, object.alpha, object.red, object.green, object.blue);
}
