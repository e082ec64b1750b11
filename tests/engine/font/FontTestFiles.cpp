/*
 * Implements the scratch-folder helper for the font tests. The constructor creates a folder under
 * the system temp directory, named with a random number, and the destructor removes it along with
 * everything in it, ignoring errors. WriteText and WriteGlyphStrip place files in it, and Path
 * gives the full path.
 */
#include "FontTestFiles.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/graphics/MemoryImage.h"
#include "engine/imagelib/ImageLib.h"

namespace Kiva::Test {

FontTestFiles::FontTestFiles()
{
    std::random_device rd;
    // A number from random_device makes it unlikely that separate runs share a folder.
    folder = (std::filesystem::temp_directory_path() / ("kiva_font_" + std::to_string(rd()))).string();
    std::filesystem::create_directories(folder);
}

FontTestFiles::~FontTestFiles()
{
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, so the destructor
    // does not throw on a folder that is already gone.
    std::filesystem::remove_all(folder, ec);
}

std::string FontTestFiles::Path(const std::string& name) const
{
    return folder + "/" + name;
}

void FontTestFiles::WriteText(const std::string& name, const std::string& text) const
{
    // Binary mode writes the text byte for byte, so "\r\n" and non-ASCII bytes reach the file
    // unchanged.
    std::ofstream(Path(name), std::ios::binary) << text;
}

void FontTestFiles::WriteGlyphStrip(const std::string& name, int32_t cellWidth, int32_t cellCount,
                                    int32_t height) const
{
    MemoryImage image(cellWidth * cellCount, height);
    uint32_t* bits = image.GetBits();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            int32_t cell = x / cellWidth;
            int32_t inCell = x % cellWidth;
            // Ink skips the first and last column of each cell and starts at row cell % 3. With
            // cells 4 wide, the ink covers columns 1 and 2 of each cell, and cell 1 has ink only
            // from row 1 down.
            bool ink = inCell > 0 && inCell < cellWidth - 1 && y >= cell % 3;
            bits[y * image.width + x] = ink ? 0xFFFFFFFFu : 0x00FFFFFFu; // white everywhere: filtering keeps edges white
        }
    image.BitsChanged();
    ImageLib::WritePNG(Path(name), image);
}

} // namespace Kiva::Test
