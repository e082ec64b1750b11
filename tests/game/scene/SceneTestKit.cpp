/*
 * Implements the scene test helpers declared in SceneTestKit.h. BlockFont measures and draws text
 * from the UTF-8 character count alone, so a test can predict exact widths and bar positions, and
 * it records every DrawString call. Screen3D builds a display sized to the requested screen and
 * clears its image to opaque black. CellPicture builds pictures whose cells each carry a colour
 * that CellColour can recompute for comparison.
 */
#include "SceneTestKit.h"

#include "engine/graphics/TextCodec.h"

namespace SceneTest {

BlockFont::BlockFont()
{
    ascent = 8;
    height = 10;
}

int32_t BlockFont::StringWidth(const std::string& text)
{
    // Width counts UTF-8 characters, not bytes: "OK" is 2 * 6 = 12 pixels.
    return int32_t(Kiva::TextCodec::CharCount(text)) * kAdvance;
}

void BlockFont::DrawString(Kiva::Graphics* g, int32_t x, int32_t y, const std::string& text,
                           const Kiva::Color& color, const Kiva::Rect& clipRect)
{
    drawn.push_back({text, x, y, color});
    const int32_t count = int32_t(Kiva::TextCodec::CharCount(text));
    for (int32_t i = 0; i < count; ++i) {
        // Each bar starts kAdvance pixels after the previous one, shifted by the context's
        // translation, and rises ascent pixels above the baseline y. For "OK" at x 16 with no
        // translation, the bars cover x 16..20 and 22..26.
        const Kiva::Rect bar{int32_t(g->translateX) + x + i * kAdvance, int32_t(g->translateY) + y - ascent,
                             kAdvance - 1, ascent};
        const Kiva::Rect visible = bar.Intersection(clipRect);
        // A bar wholly outside the clip rectangle has an empty intersection and is skipped.
        if (visible.width > 0 && visible.height > 0)
            g->destination->FillRect(visible, color, g->drawMode);
    }
}

namespace {

Kiva::DisplaySettings Settings(int32_t width, int32_t height)
{
    Kiva::DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    // The desktop is given the same size as the window.
    settings.desktopWidth = width;
    settings.desktopHeight = height;
    settings.monitorRefreshRate = 60;
    return settings;
}

} // namespace

Screen3D::Screen3D(int32_t width, int32_t height) : display(Settings(width, height))
{
    window.clientSize = {width, height};
    // The window's client size is set before Init, and the screen image is cleared afterwards so
    // every pixel starts as opaque black.
    display.Init(&window, true);
    Image().FillRect({0, 0, width, height}, Kiva::Color::Black, 0);
}

uint32_t CellColour(int32_t column, int32_t row)
{
    // Red grows with the column and green with the row, while blue is fixed at 0x20 and alpha is
    // opaque: cell (0, 0) is 0xFF405020 and cell (2, 0) is 0xFFC05020.
    return 0xFF000000u | uint32_t(0x40 * (column + 1)) << 16 | uint32_t(0x50 * (row + 1)) << 8 | 0x20u;
}

Kiva::MemoryImage CellPicture(int32_t columns, int32_t rows, int32_t cellSize)
{
    Kiva::MemoryImage picture(columns * cellSize, rows * cellSize);
    uint32_t* bits = picture.GetBits();
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            bits[y * picture.width + x] = CellColour(x / cellSize, y / cellSize);
    // The column and row counts are stored on the picture, and CommitBits runs only after every
    // pixel has been written.
    picture.numCols = columns;
    picture.numRows = rows;
    picture.CommitBits();
    return picture;
}

void SetSquare(sObj& object, float x, float y, float size)
{
    object.quad[0] = {x, y};
    object.quad[1] = {x + size, y};
    object.quad[2] = {x + size, y + size};
    object.quad[3] = {x, y + size};
    object.ComputeCenter();
}

} // namespace SceneTest
