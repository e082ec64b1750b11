/*
 * Turns a font descriptor, or a legacy widths file, into a FontData: a 256-entry character map
 * plus named layers of glyph rectangles, metrics, colours and tags. Load or LoadText hands the
 * descriptor to the DescParser base, which calls HandleCommand once per command. HandleCommand
 * looks the command up in a static table, checks the parameter count and calls one Cmd handler.
 * Each handler converts its raw elements with the To* helpers, which report through Error and
 * return false. Layers are owned by layers and indexed by their upper-cased name in layersByName.
 * Glyph images are cached per path so layers can share them.
 */
#include "engine/font/FontData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/graphics/TextCodec.h"
#include "engine/imagelib/ImageLib.h"
#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

const char* const BadType = "Invalid Paramater Type";

const std::string& Value(const DataElement& e)
{
    return static_cast<const SingleDataElement&>(e).value;
}

const ListDataElement& List(const DataElement& e)
{
    return static_cast<const ListDataElement&>(e);
}

// Decimal with an optional "-", or hexadecimal after "0x"; the value must
// fit 32 bits (hexadecimal values above 0x7FFFFFFF wrap, as packed colours).
bool ParseInteger(const std::string& text, int32_t& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    int64_t value = 0;
    std::from_chars_result r{};
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint64_t u = 0;
        r = std::from_chars(begin + 2, end, u, 16);
        if (r.ec != std::errc() || r.ptr != end || u > 0xFFFFFFFFull)
            return false;
        out = int32_t(uint32_t(u));
        return true;
    }
    if (text.empty() || text[0] == '+')
        return false;
    r = std::from_chars(begin, end, value, 10);
    if (r.ec != std::errc() || r.ptr != end || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return false;
    out = int32_t(value);
    return true;
}

// The whole text must be consumed and the result finite, so "1.5x", "inf" and "nan" are all
// refused.
bool ParseNumber(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// The fraction is scaled to 0..255 and truncated, so 0.5 gives 127. Out-of-range fractions are
// clamped to 0 or 255.
int32_t ColorChannel(double fraction)
{
    double v = fraction * 255.0;
    return v <= 0 ? 0 : v >= 255 ? 255 : int32_t(v);
}

// Keeps the trailing separator, so "fonts/big.txt" gives "fonts/". A bare file name gives an empty
// folder, which leaves image names as they are.
std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Starts as the identity map, so each Windows-1251 byte draws its own slot until SETCHARMAP or
// LoadLegacy redirects it.
FontData::FontData()
{
    for (int i = 0; i < 256; ++i)
        charMap[size_t(i)] = uint8_t(i);
}

// The result is always false, so handlers can write `return Error(...)`. The line number and
// command text are added only while the parser is executing a command. The last message is kept in
// error even when no display callback is set.
bool FontData::Error(const std::string& message)
{
    std::string text = errorPrefix + message;
    if (executing)
        text += " on Line " + std::to_string(currentLineNumber) + ":\r\n\r\n" + currentCommand;
    error = text;
    if (errorDisplay)
        errorDisplay(text);
    return false;
}

bool FontData::Load(FontErrorDisplay display, const std::string& fileName)
{
    // A FontData loads only once. A second Load or LoadText is refused without reporting an error.
    if (initialized)
        return false;
    errorDisplay = std::move(display);
    errorPrefix = "Font Descriptor Error in " + fileName + "\r\n";
    sourceFile = fileName;
    // initialized is true only if the whole descriptor ran without a failing command.
    initialized = LoadDescriptor(fileName);
    return initialized;
}

bool FontData::LoadText(FontErrorDisplay display, const std::string& fileName, const std::string& text)
{
    if (initialized)
        return false;
    errorDisplay = std::move(display);
    errorPrefix = "Font Descriptor Error in " + fileName + "\r\n";
    sourceFile = fileName;
    initialized = LoadDescriptorText(text);
    return initialized;
}

FontLayer* FontData::GetLayer(const std::string& name)
{
    // Keys were upper-cased when stored, so the lookup ignores letter case.
    auto it = layersByName.find(ToUpper(name));
    return it == layersByName.end() ? nullptr : it->second;
}

std::shared_ptr<MemoryImage> FontData::LoadLayerImage(const std::string& path)
{
    // operator[] creates the slot even when loading fails. That slot stays null, so the next
    // request for the same path tries to load again.
    auto& slot = loadedImages[path];
    if (!slot) {
        std::unique_ptr<MemoryImage> image = ImageLib::GetImage(path, true);
        if (!image)
            return nullptr;
        // Palettised once here, because the cached image is shared by every layer that names this
        // path.
        image->Palettize();
        slot = std::move(image);
    }
    return slot;
}

const std::map<std::string, FontData::CommandInfo>& FontData::Commands()
{
    // The keys must be upper case because HandleCommand upper-cases the command word. paramCount
    // excludes the command word itself.
    static const std::map<std::string, CommandInfo> commands = {
        {"DEFINE", {&FontData::CmdDefine, 2}},
        {"CREATEHORZSPANRECTLIST", {&FontData::CmdCreateHorzSpanRectList, 3}},
        {"SETDEFAULTPOINTSIZE", {&FontData::CmdSetDefaultPointSize, 1}},
        {"SETCHARMAP", {&FontData::CmdSetCharMap, 2}},
        {"CREATELAYER", {&FontData::CmdCreateLayer, 1}},
        {"CREATELAYERFROM", {&FontData::CmdCreateLayerFrom, 2}},
        {"LAYERREQUIRETAGS", {&FontData::CmdLayerRequireTags, 2}},
        {"LAYEREXCLUDETAGS", {&FontData::CmdLayerExcludeTags, 2}},
        {"LAYERPOINTRANGE", {&FontData::CmdLayerPointRange, 3}},
        {"LAYERSETPOINTSIZE", {&FontData::CmdLayerSetPointSize, 2}},
        {"LAYERSETHEIGHT", {&FontData::CmdLayerSetHeight, 2}},
        {"LAYERSETIMAGE", {&FontData::CmdLayerSetImage, 2}},
        {"LAYERSETDRAWMODE", {&FontData::CmdLayerSetDrawMode, 2}},
        {"LAYERSETCOLORMULT", {&FontData::CmdLayerSetColorMult, 2}},
        {"LAYERSETCOLORADD", {&FontData::CmdLayerSetColorAdd, 2}},
        {"LAYERSETASCENT", {&FontData::CmdLayerSetAscent, 2}},
        {"LAYERSETASCENTPADDING", {&FontData::CmdLayerSetAscentPadding, 2}},
        {"LAYERSETLINESPACINGOFFSET", {&FontData::CmdLayerSetLineSpacingOffset, 2}},
        {"LAYERSETOFFSET", {&FontData::CmdLayerSetOffset, 2}},
        {"LAYERSETCHARWIDTHS", {&FontData::CmdLayerSetCharWidths, 3}},
        {"LAYERSETSPACING", {&FontData::CmdLayerSetSpacing, 2}},
        {"LAYERSETIMAGEMAP", {&FontData::CmdLayerSetImageMap, 3}},
        {"LAYERSETCHAROFFSETS", {&FontData::CmdLayerSetCharOffsets, 3}},
        {"LAYERSETKERNINGPAIRS", {&FontData::CmdLayerSetKerningPairs, 3}},
        {"LAYERSETBASEORDER", {&FontData::CmdLayerSetBaseOrder, 2}},
        {"LAYERSETCHARORDERS", {&FontData::CmdLayerSetCharOrders, 3}},
    };
    return commands;
}

bool FontData::HandleCommand(const ListDataElement& params)
{
    // Element 0 is the command word and is read as a single value.
    auto it = Commands().find(ToUpper(Value(*params.elements[0])));
    if (it == Commands().end())
        return Error("Unknown Command");
    if (params.elements.size() - 1 != it->second.paramCount)
        return Error("Invalid Number of Parameters");
    // Params holds raw pointers into params, so it is valid only during this call.
    Params p;
    for (size_t i = 1; i < params.elements.size(); ++i)
        p.push_back(params.elements[i].get());
    return (this->*it->second.handler)(p);
}

// ---- conversions ----

bool FontData::ToStringValue(const DataElement& e, std::string& out)
{
    // A bare word that is neither quoted nor number-like is first looked up as a define and must
    // name a single value. Otherwise the text itself is used with its quotes removed. For example,
    // after DEFINE Face "Bold", the word Face yields Bold.
    if (e.isList)
        return Error(BadType);
    const std::string& value = Value(e);
    if (!IsQuoted(value) && !IsNumberLike(value)) {
        if (DataElement* def = Dereference(value)) {
            if (def->isList)
                return Error(BadType);
            out = Unquote(Value(*def));
            return true;
        }
    }
    out = Unquote(value);
    return true;
}

bool FontData::ToInt(const DataElement& e, int32_t& out)
{
    // Only the literal text is parsed here; no define lookup is made, unlike ToStringValue.
    if (e.isList || !ParseInteger(Value(e), out))
        return Error(BadType);
    return true;
}

bool FontData::ToList(const DataElement& e, std::unique_ptr<ListDataElement>& out)
{
    // A literal list is resolved by the parser. A null result fails without a second error from
    // this method.
    if (e.isList) {
        out = Resolve(List(e));
        return out != nullptr;
    }
    // A bare name must be a define holding a list. A copy is returned so the caller owns it and
    // cannot change the stored define.
    DataElement* def = Dereference(Value(e));
    if (def == nullptr || !def->isList)
        return Error(BadType);
    out.reset(static_cast<ListDataElement*>(def->Duplicate().release()));
    return true;
}

bool FontData::ToIntList(const DataElement& e, std::vector<int32_t>& out)
{
    std::unique_ptr<ListDataElement> list;
    if (!ToList(e, list))
        return false;
    out.clear();
    for (const auto& item : list->elements) {
        int32_t v = 0;
        if (!ToInt(*item, v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool FontData::ToStringList(const DataElement& e, std::vector<std::string>& out)
{
    std::unique_ptr<ListDataElement> list;
    if (!ToList(e, list))
        return false;
    out.clear();
    for (const auto& item : list->elements) {
        if (item->isList)
            return Error(BadType);
        out.push_back(Value(*item));
    }
    return true;
}

bool FontData::ToColor(const DataElement& e, Color& out)
{
    // A single value is a packed integer, for example 0xFF0000FF. A list must hold exactly four
    // numbers, each a fraction, so (1, 0.5, 0, 1) gives channels 255, 127, 0, 255.
    if (!e.isList) {
        int32_t packed = 0;
        if (!ToInt(e, packed))
            return false;
        out = Color::FromPacked(uint32_t(packed));
        return true;
    }
    std::unique_ptr<ListDataElement> list;
    if (!ToList(e, list))
        return false;
    if (list->elements.size() != 4)
        return Error(BadType);
    double v[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (list->elements[i]->isList || !ParseNumber(Value(*list->elements[i]), v[i]))
            return Error(BadType);
    out = Color(ColorChannel(v[0]), ColorChannel(v[1]), ColorChannel(v[2]), ColorChannel(v[3]));
    return true;
}

bool FontData::ToLayer(const DataElement& e, FontLayer*& out)
{
    if (e.isList)
        return Error("Undefined Layer");
    out = GetLayer(Unquote(Value(e)));
    // The short-circuit reports "Undefined Layer" only when the lookup returned null.
    return out != nullptr || Error("Undefined Layer");
}

bool FontData::ToPoint(const DataElement& e, Point& out)
{
    // Points and rectangles must be literal lists of exactly 2 or 4 integers. Define names are not
    // looked up inside them.
    if (!e.isList || List(e).elements.size() != 2)
        return Error(BadType);
    return ToInt(*List(e).elements[0], out.x) && ToInt(*List(e).elements[1], out.y);
}

bool FontData::ToRect(const DataElement& e, Rect& out)
{
    if (!e.isList || List(e).elements.size() != 4)
        return Error(BadType);
    const auto& items = List(e).elements;
    return ToInt(*items[0], out.x) && ToInt(*items[1], out.y) && ToInt(*items[2], out.width) &&
           ToInt(*items[3], out.height);
}

bool FontData::LayerCharsAndList(const Params& p, FontLayer*& layer, std::vector<std::string>& chars,
                                 std::unique_ptr<ListDataElement>& list)
{
    if (!ToLayer(*p[0], layer) || !ToStringList(*p[1], chars) || !ToList(*p[2], list))
        return false;
    // The two lists pair up by index, so their lengths must match.
    if (chars.size() != list->elements.size())
        return Error("List Size Mismatch");
    return true;
}

// Runs after a command has applied its valid entries. A bad item therefore fails the command
// without undoing the entries that were good.
bool FontData::CheckChars(const std::vector<std::string>& chars)
{
    uint8_t slot = 0;
    for (const std::string& c : chars)
        if (!CharSlots(c, 1, &slot))
            return Error(BadType);
    return true;
}

bool FontData::CharSlots(const std::string& item, size_t count, uint8_t* slots)
{
    size_t found = 0;
    bool allHaveSlots = true;
    // Stops as soon as more than count characters are seen, because the item has already failed
    // the exact count.
    for (size_t at = 0; at < item.size() && found <= count;) {
        const TextCodec::Decoded d = TextCodec::Decode(item, at);
        // A malformed UTF-8 sequence stands for its raw byte. A well-formed character Windows-1251
        // lacks maps to 0, which marks the item as failing unless the character really is U+0000.
        const uint8_t slot = d.wellFormed ? TextCodec::ToCp1251(d.codePoint) : uint8_t(item[at]);
        allHaveSlots = allHaveSlots && (slot != 0 || d.codePoint == 0);
        if (found < count)
            slots[found] = slot;
        ++found;
        at += d.length;
    }
    if (found == count && allHaveSlots)
        return true;
    // Fallback to raw bytes: with count 2, an item that is one two-byte UTF-8 character is read as
    // two byte slots. With count 1, an item "ab" fails.
    if (item.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        slots[i] = uint8_t(item[i]);
    return true;
}

// ---- commands ----

bool FontData::CmdDefine(const Params& p)
{
    // The name must be a bare word; a quoted or number-like name is refused.
    if (p[0]->isList)
        return Error(BadType);
    const std::string& name = Value(*p[0]);
    if (IsNumberLike(name) || IsQuoted(name))
        return Error(BadType);
    std::unique_ptr<DataElement> value;
    // A list value is resolved now. A bare name copies an existing define's current value.
    // Anything else is stored as written.
    if (p[1]->isList) {
        value = Resolve(List(*p[1]));
        if (!value)
            return false;
    } else if (DataElement* def = Dereference(Value(*p[1]))) {
        value = def->Duplicate();
    } else {
        value = p[1]->Duplicate();
    }
    return StoreDefine(name, std::move(value));
}

bool FontData::CmdCreateHorzSpanRectList(const Params& p)
{
    if (p[0]->isList || IsNumberLike(Value(*p[0])) || IsQuoted(Value(*p[0])))
        return Error(BadType);
    std::vector<int32_t> rect;
    std::vector<int32_t> widths;
    if (!ToIntList(*p[1], rect) || !ToIntList(*p[2], widths))
        return false;
    // Only rect[0], rect[1] and rect[3] are used; rect[2] is ignored. For example, rect
    // (10,0,0,16) with widths (4,6) gives (10,0,4,16) and (14,0,6,16).
    if (rect.size() != 4)
        return Error(BadType);
    auto list = std::make_unique<ListDataElement>();
    // x is held in 64 bits and checked before each use, so the running sum of widths cannot wrap.
    int64_t x = rect[0];
    for (int32_t w : widths) {
        if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
            return Error(BadType);
        auto item = std::make_unique<ListDataElement>();
        for (int64_t v : {x, int64_t(rect[1]), int64_t(w), int64_t(rect[3])})
            item->elements.push_back(std::make_unique<SingleDataElement>(std::to_string(v)));
        list->elements.push_back(std::move(item));
        x += w;
    }
    return StoreDefine(Value(*p[0]), std::move(list));
}

bool FontData::CmdSetDefaultPointSize(const Params& p)
{
    return ToInt(*p[0], defaultPointSize);
}

bool FontData::CmdSetCharMap(const Params& p)
{
    std::vector<std::string> from;
    std::vector<std::string> to;
    if (!ToStringList(*p[0], from) || !ToStringList(*p[1], to))
        return false;
    if (from.size() != to.size())
        return Error("List Size Mismatch");
    // Pairs are applied in order, so a repeated "from" character takes its last target. Items that
    // are not one character are skipped here and fail the command in CheckChars.
    for (size_t i = 0; i < from.size(); ++i) {
        uint8_t fromSlot = 0;
        uint8_t toSlot = 0;
        if (CharSlots(from[i], 1, &fromSlot) && CharSlots(to[i], 1, &toSlot))
            charMap[fromSlot] = toSlot;
    }
    return CheckChars(from) && CheckChars(to);
}

bool FontData::CmdCreateLayer(const Params& p)
{
    std::string name;
    if (!ToStringValue(*p[0], name))
        return false;
    std::string key = ToUpper(name);
    // The error is shown but the command still succeeds, so loading continues and the existing
    // layer is kept.
    if (layersByName.count(key) != 0) {
        Error("Layer Already Exists");
        return true;
    }
    auto layer = std::make_unique<FontLayer>();
    layer->fontData = this;
    layersByName[key] = layer.get();
    // layersByName holds raw pointers. They stay valid as layers grows because each layer is
    // heap-allocated behind its unique_ptr.
    layers.push_back(std::move(layer));
    return true;
}

bool FontData::CmdCreateLayerFrom(const Params& p)
{
    std::string name;
    FontLayer* source = nullptr;
    if (!ToStringValue(*p[0], name) || !ToLayer(*p[1], source))
        return false;
    std::string key = ToUpper(name);
    if (layersByName.count(key) != 0) {
        Error("Layer Already Exists");
        return true;
    }
    // The copy takes everything from the source, including its tags, glyph data, fontData pointer
    // and shared image. The two layers then share one image.
    auto layer = std::make_unique<FontLayer>(*source);
    layersByName[key] = layer.get();
    layers.push_back(std::move(layer));
    return true;
}

bool FontData::AddLayerTags(const Params& p, std::vector<std::string> FontLayer::*list)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> tags;
    if (!ToLayer(*p[0], layer) || !ToStringList(*p[1], tags))
        return false;
    // Tags are appended without removing duplicates. They are upper-cased so that matching against
    // ImageFont tags ignores case.
    for (const std::string& tag : tags)
        (layer->*list).push_back(ToUpper(tag));
    return true;
}

bool FontData::CmdLayerRequireTags(const Params& p) { return AddLayerTags(p, &FontLayer::requiredTags); }

bool FontData::CmdLayerExcludeTags(const Params& p) { return AddLayerTags(p, &FontLayer::excludedTags); }

bool FontData::CmdLayerPointRange(const Params& p)
{
    FontLayer* layer = nullptr;
    int32_t lo = 0;
    int32_t hi = 0;
    if (!ToLayer(*p[0], layer) || !ToInt(*p[1], lo) || !ToInt(*p[2], hi))
        return false;
    // The values are stored as given; lo is not checked against hi.
    layer->minPointSize = lo;
    layer->maxPointSize = hi;
    return true;
}

bool FontData::CmdLayerSetInt(const Params& p, int32_t FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int32_t value = 0;
    if (!ToLayer(*p[0], layer) || !ToInt(*p[1], value))
        return false;
    layer->*field = value;
    return true;
}

bool FontData::CmdLayerSetImage(const Params& p)
{
    FontLayer* layer = nullptr;
    std::string fileName;
    if (!ToLayer(*p[0], layer) || !ToStringValue(*p[1], fileName))
        return false;
    // The image name is taken relative to the descriptor's folder.
    std::shared_ptr<MemoryImage> image = LoadLayerImage(Folder(sourceFile) + fileName);
    if (!image)
        return Error("Failed to Load Image");
    layer->image = std::move(image);
    return true;
}

bool FontData::CmdLayerSetDrawMode(const Params& p)
{
    FontLayer* layer = nullptr;
    int32_t mode = 0;
    if (!ToLayer(*p[0], layer) || !ToInt(*p[1], mode))
        return false;
    // Only 0 or 1 is accepted. The default -1, which means "the drawing context's mode", cannot be
    // set back from a descriptor.
    if (mode != 0 && mode != 1)
        return Error(BadType);
    layer->drawMode = mode;
    return true;
}

bool FontData::CmdLayerSetColorMult(const Params& p)
{
    FontLayer* layer = nullptr;
    return ToLayer(*p[0], layer) && ToColor(*p[1], layer->colorMult);
}

bool FontData::CmdLayerSetColorAdd(const Params& p)
{
    FontLayer* layer = nullptr;
    return ToLayer(*p[0], layer) && ToColor(*p[1], layer->colorAdd);
}

bool FontData::CmdLayerSetOffset(const Params& p)
{
    FontLayer* layer = nullptr;
    std::unique_ptr<ListDataElement> list;
    return ToLayer(*p[0], layer) && ToList(*p[1], list) && ToPoint(*list, layer->offset);
}

bool FontData::SetCharNumbers(const Params& p, int32_t CharData::*field)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::unique_ptr<ListDataElement> list;
    if (!LayerCharsAndList(p, layer, chars, list))
        return false;
    // A value that is not an integer stops the command at once. Earlier items stay applied.
    for (size_t i = 0; i < chars.size(); ++i) {
        int32_t value = 0;
        if (!ToInt(*list->elements[i], value))
            return false;
        uint8_t slot = 0;
        if (CharSlots(chars[i], 1, &slot))
            layer->charData[slot].*field = value;
    }
    return CheckChars(chars);
}

bool FontData::CmdLayerSetCharWidths(const Params& p) { return SetCharNumbers(p, &CharData::width); }

bool FontData::CmdLayerSetImageMap(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::unique_ptr<ListDataElement> list;
    if (!LayerCharsAndList(p, layer, chars, list))
        return false;
    // LAYERSETIMAGE must come before LAYERSETIMAGEMAP, because rectangles are checked against that
    // image's size.
    if (!layer->image)
        return Error("Layer image not set");
    const int64_t imageWidth = layer->image->GetWidth();
    const int64_t imageHeight = layer->image->GetHeight();
    bool ok = true;
    for (size_t i = 0; i < chars.size() && ok; ++i) {
        Rect r;
        if (!ToRect(*list->elements[i], r)) {
            ok = false;
        } else if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || int64_t(r.x) + r.width > imageWidth ||
                   int64_t(r.y) + r.height > imageHeight) {
            ok = Error("Image rectangle out of bounds");
        } else if (uint8_t slot = 0; CharSlots(chars[i], 1, &slot)) {
            layer->charData[slot].imageRect = r;
        }
    }
    // Runs even after a failed rectangle. It scans all 256 glyphs, so the result also reflects
    // earlier image maps and any offsets set before this command. For example, a height of 16 with
    // offset.y 2 gives 18. Offsets set later do not change it.
    int64_t tallest = 0;
    for (const CharData& c : layer->charData)
        tallest = std::max(tallest, int64_t(c.imageRect.height) + c.offset.y);
    layer->defaultHeight = int32_t(std::min<int64_t>(tallest, std::numeric_limits<int32_t>::max()));
    return ok && CheckChars(chars);
}

bool FontData::CmdLayerSetCharOffsets(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::unique_ptr<ListDataElement> list;
    if (!LayerCharsAndList(p, layer, chars, list))
        return false;
    for (size_t i = 0; i < chars.size(); ++i) {
        Point offset;
        if (!ToPoint(*list->elements[i], offset))
            return false;
        uint8_t slot = 0;
        if (CharSlots(chars[i], 1, &slot))
            layer->charData[slot].offset = offset;
    }
    return CheckChars(chars);
}

bool FontData::CmdLayerSetKerningPairs(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::unique_ptr<ListDataElement> list;
    if (!LayerCharsAndList(p, layer, pairs, list))
        return false;
    bool pairsOk = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        int32_t value = 0;
        if (!ToInt(*list->elements[i], value))
            return false;
        uint8_t pair[2] = {};
        if (CharSlots(pairs[i], 2, pair))
            layer->charData[pair[0]].kerningOffsets[pair[1]] = int8_t(uint8_t(value));
        else
            pairsOk = false;
    }
    // A bad pair does not stop the loop. The later valid pairs are still stored before the single
    // error.
    return pairsOk || Error(BadType);
}

bool FontData::CmdLayerSetCharOrders(const Params& p) { return SetCharNumbers(p, &CharData::order); }

bool FontData::LoadLegacy(std::shared_ptr<MemoryImage> image, const std::string& widthsFile)
{
    // Refused after any earlier load, and for a null image.
    if (initialized || image == nullptr)
        return false;
    std::string text;
    {
        PakFilePtr file(PakOpen(widthsFile, "rb"));
        if (file == nullptr)
            return false;
        char buffer[4096];
        int got = 0;
        // Reads the whole widths file into memory in 4096-byte chunks before parsing.
        while ((got = PakRead(buffer, 1, int(sizeof buffer), file.get())) > 0)
            text.append(buffer, size_t(got));
    }
    std::istringstream in(text);
    auto readNumber = [&in](int32_t& out) {
        long long value = 0;
        if (!(in >> value) || value < INT32_MIN || value > INT32_MAX)
            return false;
        out = int32_t(value);
        return true;
    };

    auto layer = std::make_unique<FontLayer>();
    layer->fontData = this;
    layer->image = image;
    // Both default to the image height. ascent is then overwritten by the file's second number.
    layer->defaultHeight = image->height;
    layer->ascent = image->height;
    int32_t spaceWidth = 0;
    // On any parse failure the new layer is discarded and initialized stays false, so nothing is
    // registered.
    if (!readNumber(spaceWidth) || !readNumber(layer->ascent))
        return false;
    layer->charData[uint8_t(' ')].width = spaceWidth;
    int32_t x = 0;
    std::string character;
    // Stream extraction skips whitespace, so a space character can never appear here. Its width
    // comes only from the first number.
    while (in >> character) {
        int32_t width = 0;
        if (!readNumber(width) || width < 0)
            return false;
        uint8_t slot = 0;
        if (!CharSlots(character, 1, &slot))
            slot = uint8_t(character[0]);
        CharData& glyph = layer->charData[slot];
        glyph.imageRect = {x, 0, width, image->height};
        glyph.width = width;
        // Glyphs sit side by side from x = 0. For example, widths 5, 7 give rectangles at x 0 and
        // x 5.
        x = int32_t(std::min<int64_t>(int64_t(x) + width, INT32_MAX));
    }
    // A letter without a width of its own borrows the other case's glyph.
    for (int c = 'A'; c <= 'Z'; ++c) {
        int lower = c - 'A' + 'a';
        // The borrowing is done through charMap, so the glyph data itself stays unchanged.
        if (layer->charData[c].width == 0 && layer->charData[lower].width != 0)
            charMap[c] = uint8_t(lower);
        else if (layer->charData[lower].width == 0 && layer->charData[c].width != 0)
            charMap[lower] = uint8_t(c);
    }
    layersByName[""] = layer.get();
    layers.push_back(std::move(layer));
    initialized = true;
    return true;
}

} // namespace Kiva
