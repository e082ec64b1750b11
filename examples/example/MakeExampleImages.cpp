// Build-time generator of the example's picture: a round badge with a colour
// wheel, written as an opaque PNG plus a grey PNG whose blue channel is the
// badge's alpha, into the folder given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/imagelib/ImageWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example-images FOLDER\n");
        return 2;
    }
    constexpr int size = 64;
    constexpr double pi = 3.14159265358979323846;
    std::vector<uint32_t> colour(size * size);
    std::vector<uint32_t> alpha(size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - size / 2.0;
            double dy = y + 0.5 - size / 2.0;
            double angle = std::atan2(dy, dx);
            auto channel = [angle](double phase) {
                return uint32_t(127.5 + 127.5 * std::cos(angle + phase));
            };
            colour[y * size + x] = 0xFF000000u | channel(0) << 16 | channel(2 * pi / 3) << 8 | channel(4 * pi / 3);
            // A disc with a soft rim of two pixels.
            double edge = std::clamp(size / 2.0 - std::hypot(dx, dy), 0.0, 2.0) / 2.0;
            uint32_t level = uint32_t(edge * 255.0 + 0.5);
            alpha[y * size + x] = 0xFF000000u | level << 16 | level << 8 | level;
        }
    }
    std::string folder = argv[1];
    bool written = Kiva::ImageWriter::WritePNG(folder + "/badge.png", colour.data(), size, size) &&
                   Kiva::ImageWriter::WritePNG(folder + "/badge_alpha.png", alpha.data(), size, size);
    return written ? 0 : 1;
}
