// The shared description of a bitmap font: executes the font commands of the
// descriptor language and holds the character map and the named layers.
// Needs the file layer and the image loader; must not draw (ImageFont does).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/DescParser.h"
#include "engine/font/FontLayer.h"
#include "engine/graphics/Color.h"

namespace Kiva {

// Shows a composed error text to the user; may be empty (errors are only stored).
using FontErrorDisplay = std::function<void(const std::string& text)>;

class FontData : public DescParser {
public:
    bool initialized = false;
    FontErrorDisplay errorDisplay;
    int32_t defaultPointSize = 0;
    // Glyph slots are Windows-1251 bytes; text reaches them through this
    // map (entry i = i initially).
    std::array<uint8_t, 256> charMap{};
    std::vector<std::unique_ptr<FontLayer>> layers; // in creation order
    std::map<std::string, FontLayer*> layersByName; // keys upper case
    std::string sourceFile;
    std::string errorPrefix;

    FontData();

    // Prefixes the message with the file and, inside a command, its line and
    // text; shows it through errorDisplay. Returns false.
    bool Error(const std::string& message) override;
    bool HandleCommand(const ListDataElement& params) override;

    // Reads fileName once; false if already initialized or on the first error.
    bool Load(FontErrorDisplay display, const std::string& fileName);
    // The same over descriptor text; image names are relative to the folder
    // of fileName.
    bool LoadText(FontErrorDisplay display, const std::string& fileName, const std::string& text);
    // The legacy form: one unnamed layer over image (may not be null), its
    // glyphs laid left to right at full image height with the widths read from
    // widthsFile (space width, ascent, then character and width pairs; a
    // character in UTF-8 or as one Windows-1251 byte). False when the file
    // cannot be read or a value is not a number.
    bool LoadLegacy(std::shared_ptr<MemoryImage> image, const std::string& widthsFile);
    // The layer of that name in any letter case, or null.
    FontLayer* GetLayer(const std::string& name);

private:
    using Params = std::vector<const DataElement*>;
    using Handler = bool (FontData::*)(const Params&);
    struct CommandInfo {
        Handler handler;
        size_t paramCount;
    };
    static const std::map<std::string, CommandInfo>& Commands();

    // The glyph image loader: one picture per path, shared between layers,
    // palettised on first load. Null when nothing loads.
    std::shared_ptr<MemoryImage> LoadLayerImage(const std::string& path);
    std::map<std::string, std::shared_ptr<MemoryImage>> loadedImages;

    // Conversions; each reports its error and returns false on a bad value.
    bool ToStringValue(const DataElement& e, std::string& out);
    bool ToInt(const DataElement& e, int32_t& out);
    bool ToList(const DataElement& e, std::unique_ptr<ListDataElement>& out);
    bool ToIntList(const DataElement& e, std::vector<int32_t>& out);
    bool ToStringList(const DataElement& e, std::vector<std::string>& out);
    bool ToColor(const DataElement& e, Color& out);
    bool ToLayer(const DataElement& e, FontLayer*& out);
    bool ToPoint(const DataElement& e, Point& out);
    bool ToRect(const DataElement& e, Rect& out);
    // Reads a layer, a chars list and a resolved list of the same size.
    // One number per listed character into the field of its CharData (the
    // widths and drawing orders commands).
    bool SetCharNumbers(const Params& p, int32_t CharData::*field);
    bool LayerCharsAndList(const Params& p, FontLayer*& layer, std::vector<std::string>& chars,
                           std::unique_ptr<ListDataElement>& list);
    // Chars that are not exactly one character fail the command once the
    // others are applied.
    bool CheckChars(const std::vector<std::string>& chars);
    // The glyph slots (Windows-1251 bytes) of the `count` characters of a
    // chars or pairs item written in UTF-8; a byte that is not UTF-8 stands
    // for itself, so descriptors written in Windows-1251 still load, and an
    // item of exactly `count` bytes that is no such UTF-8 text is read as
    // bytes too. False when the item holds another number of characters or
    // one that Windows-1251 lacks.
    static bool CharSlots(const std::string& item, size_t count, uint8_t* slots);

    bool CmdDefine(const Params& p);
    bool CmdCreateHorzSpanRectList(const Params& p);
    bool CmdSetDefaultPointSize(const Params& p);
    bool CmdSetCharMap(const Params& p);
    bool CmdCreateLayer(const Params& p);
    bool CmdCreateLayerFrom(const Params& p);
    // Appends the upper-cased tags of p[1] to one tag list of the layer p[0].
    bool AddLayerTags(const Params& p, std::vector<std::string> FontLayer::*list);
    bool CmdLayerRequireTags(const Params& p);
    bool CmdLayerExcludeTags(const Params& p);
    bool CmdLayerPointRange(const Params& p);
    bool CmdLayerSetInt(const Params& p, int32_t FontLayer::*field);
    bool CmdLayerSetPointSize(const Params& p) { return CmdLayerSetInt(p, &FontLayer::pointSize); }
    bool CmdLayerSetHeight(const Params& p) { return CmdLayerSetInt(p, &FontLayer::height); }
    bool CmdLayerSetAscent(const Params& p) { return CmdLayerSetInt(p, &FontLayer::ascent); }
    bool CmdLayerSetAscentPadding(const Params& p) { return CmdLayerSetInt(p, &FontLayer::ascentPadding); }
    bool CmdLayerSetLineSpacingOffset(const Params& p) { return CmdLayerSetInt(p, &FontLayer::lineSpacingOffset); }
    bool CmdLayerSetSpacing(const Params& p) { return CmdLayerSetInt(p, &FontLayer::spacing); }
    bool CmdLayerSetBaseOrder(const Params& p) { return CmdLayerSetInt(p, &FontLayer::baseOrder); }
    bool CmdLayerSetImage(const Params& p);
    bool CmdLayerSetDrawMode(const Params& p);
    bool CmdLayerSetColorMult(const Params& p);
    bool CmdLayerSetColorAdd(const Params& p);
    bool CmdLayerSetOffset(const Params& p);
    bool CmdLayerSetCharWidths(const Params& p);
    bool CmdLayerSetImageMap(const Params& p);
    bool CmdLayerSetCharOffsets(const Params& p);
    bool CmdLayerSetKerningPairs(const Params& p);
    bool CmdLayerSetCharOrders(const Params& p);
};

} // namespace Kiva
