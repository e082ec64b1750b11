// Fuzzes the font descriptor reader with the input as descriptor text; a
// descriptor that loads is then measured and drawn by an image font at a
// point size and scale taken from the first bytes.

#include <string>

#include "engine/font/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto fontData = std::make_shared<Kiva::FontData>();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!fontData->LoadText(nullptr, "fuzz/font.txt", text))
        return 0;
    Kiva::ImageFont font(fontData);
    if (size >= 2) {
        font.SetPointSize(int32_t(data[0]) - 16);
        font.SetScale(0.25 + data[1] / 64.0);
    }
    const std::string sample = "Fuzz AV, 'q'";
    font.StringWidth(sample);
    Kiva::MemoryImage target(64, 32);
    target.GetBits();
    Kiva::Graphics g(&target);
    font.DrawString(&g, 2, 20, sample, Kiva::Color(255, 255, 255), Kiva::Rect{0, 0, 64, 32});
    return 0;
}
