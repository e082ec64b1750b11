// Colour value shared by every drawing operation.
// Needs nothing; plain value type, no platform types.
#pragma once

#include <cstdint>

namespace Kiva {

// Four channels 0..255 each, stored as 32-bit signed integers so arithmetic on
// them never wraps. Default is opaque black.
class Color {
public:
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 255;

    constexpr Color() = default;
    constexpr Color(int32_t r, int32_t g, int32_t b) : red(r), green(g), blue(b), alpha(255) {}
    constexpr Color(int32_t r, int32_t g, int32_t b, int32_t a) : red(r), green(g), blue(b), alpha(a) {}
    // From a packed 0xAARRGGBB value; an alpha byte of 0 means opaque, so plain
    // 0xRRGGBB constants work.
    static constexpr Color FromPacked(uint32_t argb)
    {
        int32_t a = static_cast<int32_t>((argb >> 24) & 0xFF);
        return Color(static_cast<int32_t>((argb >> 16) & 0xFF), static_cast<int32_t>((argb >> 8) & 0xFF),
                     static_cast<int32_t>(argb & 0xFF), a == 0 ? 255 : a);
    }

    constexpr uint32_t ToInt() const
    {
        return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
               (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
    }

    constexpr bool operator==(const Color&) const = default;

    static const Color White;
    static const Color Black;
};

inline constexpr Color Color::White{255, 255, 255, 255};
inline constexpr Color Color::Black{0, 0, 0, 255};

} // namespace Kiva
