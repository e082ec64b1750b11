/*
 * Parses resource manifests into records and loads them through the ResourceLoader. LoadManifest
 * walks the XML and hands each Resources section to ParseGroupBody, which dispatches each element
 * to ParseImage, ParseSound, ParseFont or ParseSetDefaults. ParseCommonAttributes files each
 * record in its kind's map (which owns it) and in the group's ordered list. BeginGroupLoad picks a
 * group and LoadNext loads one record per call in manifest order; LoadGroup repeats that until
 * done. Fail keeps only the first error, and once hasFailed is set LoadNext stops loading
 * anything.
 */
#include "engine/resource/ResourceManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/font/ImageFont.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resource/ResourceManagerException.h"

namespace Kiva {

namespace {

// Bounds that keep the cell grid and the animation's frame table and total
// time well inside 32 bits.
constexpr int64_t MaxCells = 4096;
// Each of framedelay, begindelay, enddelay and every perframedelay item must lie in [-MaxDelay,
// MaxDelay].
constexpr int64_t MaxDelay = 100000;
// Caps the item count of perframedelay and framemap lists.
constexpr size_t MaxListLength = 4096;
// Sound pan must lie in [-MaxPan, MaxPan].
constexpr int64_t MaxPan = 10000;

// Presence alone counts, so an attribute with an empty value such as nopal="" still turns its
// option on.
bool Has(const XMLElement& element, const char* name) { return element.attributes.count(name) != 0; }

// A missing attribute and an empty one both give "", so callers that must tell them apart check
// Has first.
std::string Get(const XMLElement& element, const char* name)
{
    auto it = element.attributes.find(name);
    return it != element.attributes.end() ? it->second : std::string();
}

// Reads a leading integer like the C library (leading blanks, optional sign,
// anything after the digits ignored); false without digits or outside
// [low, high].
bool ReadInteger(const std::string& text, int base, int64_t low, int64_t high, int64_t& out)
{
    // strtoll sets errno only on overflow and never clears it, so the reset keeps an old ERANGE
    // from failing this call. Examples: "  12abc" gives 12, "abc" fails because end stays at the
    // start, and base 16 takes "ff" or "0xff" as 255.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, base);
    if (end == text.c_str() || errno == ERANGE || value < low || value > high)
        return false;
    out = value;
    return true;
}

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps tolower away from negative char values, which it does not
    // accept.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file name of path without folder and extension.
std::string BaseName(const std::string& path)
{
    // Examples: "images/ui\\button.png" gives "button", "archive.tar.gz" gives "archive.tar", and
    // ".hidden" gives "".
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Copies the blue component of every pixel of the cellWidth x cellHeight
// alpha picture into the alpha of the cell at (left, top) of pixels.
void CopyBlueToAlpha(uint32_t* pixels, int32_t width, int32_t left, int32_t top, const uint32_t* alpha,
                     int32_t cellWidth, int32_t cellHeight)
{
    // The caller must keep the cell inside the image; row offsets are computed in size_t so large
    // images do not overflow int. Example: pixel 0xFF102030 with alpha pixel 0x00000080 becomes
    // 0x80102030.
    for (int32_t y = 0; y < cellHeight; ++y) {
        uint32_t* row = pixels + size_t(top + y) * size_t(width) + size_t(left);
        const uint32_t* alphaRow = alpha + size_t(y) * size_t(cellWidth);
        for (int32_t x = 0; x < cellWidth; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (alphaRow[x] & 0xFFu) << 24;
    }
}

} // namespace

// Only a pointer is kept, so the loader must outlive the manager.
ResourceManager::ResourceManager(ResourceLoader& resourceLoader) : loader(&resourceLoader) {}

ResourceManager::~ResourceManager()
{
    // Every record of the three maps is unloaded through the loader before the maps destroy the
    // records.
    for (ResMap* map : {&images, &sounds, &fonts})
        for (auto& entry : *map)
            entry.second->Unload(*loader);
}

bool ResourceManager::Fail(const std::string& message)
{
    // Returning false in every case lets callers write "return Fail(...)".
    if (hasFailed)
        return false;
    hasFailed = true;
    errorText = message;
    if (parser != nullptr) {
        if (parser->GetLineNumber() > 0)
            errorText += " on Line " + std::to_string(parser->GetLineNumber());
        if (!parser->GetFileName().empty())
            errorText += " in File '" + parser->GetFileName() + "'";
    }
    return false;
}

// ---------------------------------------------------------------------------
// The manifest

bool ResourceManager::LoadManifest(const std::string& fileName)
{
    // Defaults hold for the rest of one file.
    defaultPath.clear();
    idPrefix.clear();
    // A fresh parser per manifest; Fail reads its line and file while it exists.
    parser = std::make_unique<XMLParser>();
    XMLElement element;
    if (!parser->OpenFile(fileName)) {
        Fail("Resource file not found: " + fileName);
    } else {
        bool foundRoot = false;
        // Skips whatever comes before the first start element; that element alone decides whether
        // the root is right.
        while (parser->NextElement(element)) {
            if (element.type == XMLElement::kStart) {
                foundRoot = element.value == "ResourceManifest";
                break;
            }
        }
        // After any Fail here hasFailed is set, so the section loop below does not run.
        if (parser->HasFailed())
            Fail(parser->GetErrorText());
        else if (!foundRoot)
            Fail("Expecting ResourceManifest tag");
        // End elements at this level, such as the closing ResourceManifest, are passed over. A
        // second Resources section with an existing id appends to that group's list.
        while (!hasFailed && parser->NextElement(element)) {
            if (element.type == XMLElement::kStart) {
                if (element.value != "Resources") {
                    Fail("Invalid Section '" + element.value + "'");
                    break;
                }
                currentGroupName = Get(element, "id");
                if (currentGroupName.empty()) {
                    Fail("No id specified.");
                    break;
                }
                // The pointer stays valid because std::map never moves its values when other keys
                // are inserted.
                currentGroup = &groups[currentGroupName];
                if (!ParseGroupBody())
                    break;
            } else if (element.type == XMLElement::kText) {
                Fail("Element Not Expected '" + element.value + "'");
            }
        }
    }
    // Reports a parser error raised inside the loops; Fail ignores it if an error is already
    // recorded.
    if (parser->HasFailed())
        Fail(parser->GetErrorText());
    parser.reset();
    // LoadNext then does nothing until BeginGroupLoad picks a group.
    currentGroup = nullptr;
    return !hasFailed;
}

bool ResourceManager::ParseGroupBody()
{
    XMLElement element;
    // Each resource element must be followed directly by its own end element, so an element nested
    // inside a resource fails with "Unexpected element found.".
    while (parser->NextElement(element)) {
        if (element.type == XMLElement::kStart) {
            bool parsed;
            if (element.value == "Image")
                parsed = ParseImage(element);
            else if (element.value == "Sound")
                parsed = ParseSound(element);
            else if (element.value == "Font")
                parsed = ParseFont(element);
            else if (element.value == "SetDefaults")
                parsed = ParseSetDefaults(element);
            else
                return Fail("Invalid Section '" + element.value + "'");
            // A failed parse has already recorded its error, so the end-of-file message below is
            // skipped; running out of elements reaches that message.
            if (!parsed || !parser->NextElement(element))
                break;
            if (element.type != XMLElement::kEnd)
                return Fail("Unexpected element found.");
        } else if (element.type == XMLElement::kText) {
            return Fail("Element Not Expected '" + element.value + "'");
        } else if (element.type == XMLElement::kEnd) {
            // The group's own end element closes the body successfully.
            return true;
        }
    }
    // A group cut off by the end of the file is an error too.
    if (!hasFailed && !parser->HasFailed())
        Fail("Unexpected End of File");
    return false;
}

bool ResourceManager::ParseSetDefaults(const XMLElement& element)
{
    if (Has(element, "path")) {
        std::string path = Get(element, "path");
        // Only one trailing separator is removed and a single "/" added: "images\\" becomes
        // "images/", "" clears the default, "a//" becomes "a//".
        if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
            path.pop_back();
        defaultPath = path.empty() ? std::string() : path + "/";
    }
    if (Has(element, "idprefix")) {
        // The prefix is glued straight onto ids with no separator added.
        idPrefix = Get(element, "idprefix");
        if (!idPrefix.empty() && (idPrefix.back() == '\\' || idPrefix.back() == '/'))
            idPrefix.pop_back();
    }
    return true;
}

bool ResourceManager::ParseCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes>& record, ResMap& map)
{
    std::string path = Get(element, "path");
    if (path.empty())
        return Fail("No path specified.");
    record->xmlAttributes = element.attributes;
    // Records marked "!program" are never loaded by LoadNext or counted by CountResourcesToLoad.
    record->fromProgram = path == "!program";
    // Paths starting with '!' (such as "!sys:" or "!ref:") skip the default path. Example:
    // defaultPath "images/", path "ui/btn.png" gives "images/ui/btn.png" and, without an id, id
    // idPrefix + "btn".
    record->path = path[0] == '!' ? path : defaultPath + path;
    record->id = idPrefix + (Has(element, "id") ? Get(element, "id") : BaseName(record->path));
    record->group = currentGroupName;
    // Ids are unique per map only, so an image and a sound may share an id; on failure the record
    // dies with the caller's unique_ptr.
    if (map.count(record->id) != 0)
        return Fail("Resource already defined.");
    // The raw pointer goes into the group list while the map takes ownership; record is null after
    // the move.
    BaseRes* added = record.get();
    map.emplace(added->id, std::move(record));
    currentGroup->push_back(added);
    return true;
}

bool ResourceManager::ParseImage(const XMLElement& element)
{
    std::unique_ptr<BaseRes> owned = std::make_unique<ImageRes>();
    // The reference is taken before ownership moves into the map and stays valid because the map
    // then owns this same object.
    auto& record = static_cast<ImageRes&>(*owned);
    if (!ParseCommonAttributes(element, owned, images))
        return false;
    record.palettize = !Has(element, "nopal");
    record.a4r4g4b4 = Has(element, "a4r4g4b4");
    record.a8r8g8b8 = Has(element, "a8r8g8b8");
    record.minSubdivide = Has(element, "minsubdivide");
    record.ddsurface = Has(element, "ddsurface");
    // The 3D or 2D choice is taken from the loader at parse time.
    record.purgeBits = Has(element, "nobits") || (Has(element, "nobits3d") && loader->Is3D()) ||
                       (Has(element, "nobits2d") && !loader->Is3D());
    record.hasAlphaSpec = !Has(element, "noalpha");
    // Unlike path, alpha file names always get the default path, even when they start with '!'.
    if (Has(element, "alphaimage"))
        record.alphaImage = defaultPath + Get(element, "alphaimage");
    if (Has(element, "alphagrid"))
        record.alphaGrid = defaultPath + Get(element, "alphagrid");
    if (Has(element, "variant"))
        record.variant = Get(element, "variant");

    int64_t value = 0;
    if (Has(element, "alphacolor")) {
        if (!ReadInteger(Get(element, "alphacolor"), 16, 0, 0xFFFFFFFFll, value))
            return Fail("Invalid value '" + Get(element, "alphacolor") + "' for alphacolor.");
        // Read as hex and cut to 24 bits: "FF123456" becomes 0x123456.
        record.alphaColor = uint32_t(value) & 0xFFFFFFu;
    }
    for (const char* name : {"rows", "cols"}) {
        if (!Has(element, name))
            continue;
        if (!ReadInteger(Get(element, name), 10, 1, MaxCells, value))
            return Fail("Invalid value '" + Get(element, name) + "' for " + name + ".");
        (name[0] == 'r' ? record.rows : record.cols) = int32_t(value);
    }
    // rows and cols are read first because the framemap range depends on them.
    return !Has(element, "anim") || ReadAnimation(element, record);
}

bool ResourceManager::ReadAnimation(const XMLElement& element, ImageRes& record)
{
    static const std::pair<const char*, int32_t> types[] = {{"none", AnimInfo::AnimType_None},
                                                            {"once", AnimInfo::AnimType_Once},
                                                            {"loop", AnimInfo::AnimType_Loop},
                                                            {"pingpong", AnimInfo::AnimType_PingPong}};
    // Matching is case-insensitive, so "Loop" and "LOOP" both give the loop type.
    std::string word = Lower(Get(element, "anim"));
    auto type = std::find_if(std::begin(types), std::end(types), [&](const auto& t) { return word == t.first; });
    if (type == std::end(types))
        return Fail("Invalid animation type.");
    // "none" leaves the record not animated and ignores all delay attributes.
    if (type->second == AnimInfo::AnimType_None)
        return true;

    AnimInfo& anim = record.animation;
    anim.animType = type->second;
    // The frame delay keeps the animation's existing value when absent; begin and end delays
    // default to 0.
    int64_t delays[3] = {anim.frameDelay, 0, 0}; // frame, begin, end
    const char* delayNames[3] = {"framedelay", "begindelay", "enddelay"};
    for (int i = 0; i < 3; ++i) {
        if (Has(element, delayNames[i]) &&
            !ReadInteger(Get(element, delayNames[i]), 10, -MaxDelay, MaxDelay, delays[i]))
            return Fail("Invalid value '" + Get(element, delayNames[i]) + "' for " + delayNames[i] + ".");
    }
    anim.frameDelay = int32_t(delays[0]);

    // At most 4096 x 4096 = 16,777,216 cells; the 64-bit product cannot overflow, and framemap
    // items must lie in [0, cells - 1].
    int64_t cells = int64_t(record.rows) * record.cols;
    auto readList = [&](const char* name, int64_t low, int64_t high, std::vector<int32_t>& out) {
        if (!Has(element, name))
            return true;
        std::string text = Get(element, name);
        // The "<=" test also reads the empty item after a trailing comma, so "1,2," and "1,,2"
        // fail, as does an empty attribute; "0,1,2" gives 0, 1, 2.
        for (size_t start = 0; start <= text.size();) {
            size_t comma = std::min(text.find(',', start), text.size());
            int64_t item = 0;
            if (out.size() >= MaxListLength || !ReadInteger(text.substr(start, comma - start), 10, low, high, item))
                return Fail("Invalid value '" + text + "' for " + name + ".");
            out.push_back(int32_t(item));
            start = comma + 1;
        }
        return true;
    };
    if (!readList("perframedelay", -MaxDelay, MaxDelay, anim.perFrameDelay) ||
        !readList("framemap", 0, cells - 1, anim.frameMap))
        return false;
    // SetUp gets the larger of rows and cols with the begin and end delays, after both lists are
    // filled.
    anim.SetUp(std::max(record.rows, record.cols), int32_t(delays[1]), int32_t(delays[2]));
    record.animated = true;
    return true;
}

bool ResourceManager::ParseSound(const XMLElement& element)
{
    std::unique_ptr<BaseRes> owned = std::make_unique<SoundRes>();
    auto& record = static_cast<SoundRes&>(*owned);
    if (!ParseCommonAttributes(element, owned, sounds))
        return false;
    if (Has(element, "volume")) {
        std::string text = Get(element, "volume");
        // strtod's end is not checked, so "abc" reads as 0 and is accepted; only infinities and
        // NaN are rejected.
        double volume = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(volume))
            return Fail("Invalid value '" + text + "' for volume.");
        record.volume = volume;
    }
    int64_t pan = 0;
    if (Has(element, "pan") && !ReadInteger(Get(element, "pan"), 10, -MaxPan, MaxPan, pan))
        return Fail("Invalid value '" + Get(element, "pan") + "' for pan.");
    // A missing pan sets 0, which LoadSoundRes treats as no pan.
    record.pan = int32_t(pan);
    return true;
}

bool ResourceManager::ParseFont(const XMLElement& element)
{
    std::unique_ptr<BaseRes> owned = std::make_unique<FontRes>();
    auto& record = static_cast<FontRes&>(*owned);
    if (!ParseCommonAttributes(element, owned, fonts))
        return false;
    if (Has(element, "image")) {
        std::string image = Get(element, "image");
        // An empty image attribute leaves just the default path, which is non-empty whenever a
        // default path is set.
        record.imagePath = !image.empty() && image[0] == '!' ? image : defaultPath + image;
    }
    record.tags = Get(element, "tags");
    // "!sys:Arial" keeps face "Arial"; a size in [1, 10000] is required.
    if (StartsWith(record.path, "!sys:")) {
        record.isSystemFont = true;
        record.path = record.path.substr(5);
        int64_t size = 0;
        if (!ReadInteger(Get(element, "size"), 10, 1, 10000, size))
            return Fail("SysFont needs point size");
        record.pointSize = int32_t(size);
        record.bold = Has(element, "bold");
        record.italic = Has(element, "italic");
        record.shadow = Has(element, "shadow");
        record.underline = Has(element, "underline");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Loading

void ResourceManager::BeginGroupLoad(const std::string& group)
{
    // operator[] creates an empty list for an unknown group, so loading it loads nothing and
    // succeeds.
    currentGroupName = group;
    currentGroup = &groups[group];
    loadPosition = 0;
}

int32_t ResourceManager::CountResourcesToLoad(const std::string& group) const
{
    auto it = groups.find(group);
    if (it == groups.end())
        return 0;
    return int32_t(std::count_if(it->second.begin(), it->second.end(),
                                 [](const BaseRes* r) { return !r->fromProgram && !r->IsLoaded(); }));
}

bool ResourceManager::LoadNext()
{
    if (hasFailed || currentGroup == nullptr)
        return false;
    // The position advances before the load, so a failed record is not retried; hasFailed would
    // stop further loads anyway.
    while (loadPosition < currentGroup->size()) {
        BaseRes* record = (*currentGroup)[loadPosition++];
        if (record->fromProgram || record->IsLoaded())
            continue;
        switch (record->kind) {
        case BaseRes::KindImage:
            return LoadImageRes(static_cast<ImageRes&>(*record));
        case BaseRes::KindSound:
            return LoadSoundRes(static_cast<SoundRes&>(*record));
        // Every kind other than image and sound is loaded as a font.
        default:
            return LoadFontRes(static_cast<FontRes&>(*record));
        }
    }
    return false;
}

bool ResourceManager::LoadGroup(const std::string& group)
{
    BeginGroupLoad(group);
    // The loop ends both when the group is done and on failure; hasFailed tells them apart.
    while (LoadNext()) {
    }
    if (hasFailed)
        return false;
    loadedGroups.insert(group);
    return true;
}

void ResourceManager::OnResourceLoaded(BaseRes&) {}

bool ResourceManager::LoadImageRes(ImageRes& record)
{
    bool isNew = false;
    SharedImageRef image = loader->GetSharedImage(record.path, record.variant, record.alphaColor, isNew);
    if (!image)
        return Fail("Failed to load image: " + record.path);
    // Alpha pictures are applied only when this call created the shared image, so records sharing
    // one image apply them once.
    if (isNew && (!record.alphaImage.empty() || !record.alphaGrid.empty())) {
        // Writing alpha needs pixel access, so an image that is not a MemoryImage fails.
        auto* pixels = dynamic_cast<MemoryImage*>(image.Get());
        if (pixels == nullptr)
            return Fail("Failed to load image: " + record.path);
        if (!record.alphaImage.empty() && !ApplyAlphaImage(record, *pixels))
            return false;
        if (!record.alphaGrid.empty() && !ApplyAlphaGrid(record, *pixels))
            return false;
        // Signals the image that its pixels were edited after loading.
        pixels->BitsChanged();
    }
    record.image = std::move(image);
    // Options are applied on every load, also to a shared image that already existed.
    ApplyImageOptions(record, *record.image.Get());
    OnResourceLoaded(record);
    return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes& record, MemoryImage& image)
{
    std::unique_ptr<MemoryImage> alpha = loader->LoadImageFile(record.alphaImage, false);
    if (alpha == nullptr)
        return Fail("Failed to load image: " + record.alphaImage);
    // The alpha picture must match the image exactly in width and height.
    if (alpha->width != image.width || alpha->height != image.height)
        return Fail("AlphaImage size mismatch between " + record.path + " and " + record.alphaImage);
    uint32_t* pixels = image.GetBits();
    const uint32_t* alphaPixels = alpha->GetBits();
    if (pixels != nullptr && alphaPixels != nullptr)
        CopyBlueToAlpha(pixels, image.width, 0, 0, alphaPixels, image.width, image.height);
    return true;
}

bool ResourceManager::ApplyAlphaGrid(ImageRes& record, MemoryImage& image)
{
    std::unique_ptr<MemoryImage> alpha = loader->LoadImageFile(record.alphaGrid, false);
    if (alpha == nullptr)
        return Fail("Failed to load image: " + record.alphaGrid);
    // Integer division: a 100x60 image with 3 cols and 2 rows has 33x30 cells, the grid picture
    // must be 33x30, and pixel column 99 keeps its alpha.
    int32_t cellWidth = image.width / record.cols;
    int32_t cellHeight = image.height / record.rows;
    if (alpha->width != cellWidth || alpha->height != cellHeight)
        return Fail("GridAlphaImage size mismatch between " + record.path + " and " + record.alphaGrid);
    uint32_t* pixels = image.GetBits();
    const uint32_t* alphaPixels = alpha->GetBits();
    // Without pixel data the alpha copy is skipped and the load still succeeds.
    if (pixels == nullptr || alphaPixels == nullptr)
        return true;
    for (int32_t row = 0; row < record.rows; ++row)
        for (int32_t col = 0; col < record.cols; ++col)
            CopyBlueToAlpha(pixels, image.width, col * cellWidth, row * cellHeight, alphaPixels, cellWidth,
                            cellHeight);
    return true;
}

void ResourceManager::ApplyImageOptions(ImageRes& record, Image& image)
{
    auto* memory = dynamic_cast<MemoryImage*>(&image);
    if (memory != nullptr) {
        memory->purgeBits = record.purgeBits;
        // A ddsurface image is committed first and its pixels purged when it has no transparency.
        if (record.ddsurface) {
            memory->CommitBits();
            if (!memory->hasTrans)
                memory->purgeBits = true;
        }
        if (record.palettize) {
            // In 3D, palettizing waits for the texture through wantPalette; otherwise it happens
            // now.
            if (loader->Is3D())
                memory->wantPalette = true;
            else
                memory->Palettize();
        }
    }
    if (record.animated)
        image.animInfo = std::make_unique<AnimInfo>(record.animation);
    image.numRows = record.rows;
    image.numCols = record.cols;
    // Purging comes last, after committing and palettizing have used the pixels.
    if (memory != nullptr && memory->purgeBits)
        memory->PurgeBits();
}

bool ResourceManager::LoadSoundRes(SoundRes& record)
{
    int32_t id = loader->GetFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!loader->LoadSound(id, record.path))
        return Fail("Failed to load sound: " + record.path);
    // A negative volume means no base volume is set; a zero pan is likewise skipped.
    if (record.volume >= 0)
        loader->SetSoundBaseVolume(id, record.volume);
    if (record.pan != 0)
        loader->SetSoundBasePan(id, record.pan);
    record.soundId = id;
    OnResourceLoaded(record);
    return true;
}

bool ResourceManager::LoadFontRes(FontRes& record)
{
    std::unique_ptr<Font> font;
    // Shared between the legacy font and record.fontImage, which keeps the picture alive after
    // this call.
    std::shared_ptr<MemoryImage> picture;
    if (record.isSystemFont) {
        font = loader->CreateSysFont(record.path, record.pointSize, record.bold, record.italic, record.underline,
                                     record.shadow);
    } else {
        std::unique_ptr<ImageFont> imageFont;
        if (!record.imagePath.empty()) {
            picture = loader->LoadImageFile(record.imagePath, true);
            if (picture == nullptr)
                return Fail("Failed to load image: " + record.imagePath);
            // With an image attribute, path names the widths file of a legacy font.
            imageFont = loader->LoadLegacyFont(picture, record.path);
        } else if (StartsWith(record.path, "!ref:")) {
            std::string refId = record.path.substr(5);
            Font* original = FindFont(refId);
            if (original == nullptr)
                return Fail("Ref font not found: " + refId);
            font.reset(original->Duplicate());
        } else {
            imageFont = loader->LoadImageFont(record.path);
        }
        // font is already set only on the "!ref:" path; otherwise the image font just loaded is
        // used.
        if (font == nullptr) {
            if (imageFont == nullptr)
                return Fail("Failed to load font: " + record.path);
            font = std::move(imageFont);
        }
        // System fonts never take tags. Tags split on commas, spaces, CR, LF and tabs with empty
        // pieces skipped, so "bold, shadow" adds "bold" and "shadow" before the layers are
        // generated.
        if (auto* tagged = dynamic_cast<ImageFont*>(font.get()); tagged != nullptr && !record.tags.empty()) {
            size_t start = 0;
            while (start < record.tags.size()) {
                size_t end = std::min(record.tags.find_first_of(", \r\n\t", start), record.tags.size());
                if (end > start)
                    tagged->AddTag(record.tags.substr(start, end - start));
                start = end + 1;
            }
            tagged->GenerateActiveFontLayers();
        }
    }
    record.font = std::move(font);
    record.fontImage = std::move(picture);
    OnResourceLoaded(record);
    return true;
}

// ---------------------------------------------------------------------------
// Unloading and lookups

void ResourceManager::DeleteFromMap(ResMap& map, const std::string& group)
{
    // Group "" unloads everything; records stay in the maps, so the group can be loaded again.
    for (auto& entry : map)
        if (group.empty() || entry.second->group == group)
            entry.second->Unload(*loader);
}

void ResourceManager::DeleteGroup(const std::string& group)
{
    DeleteFromMap(images, group);
    DeleteFromMap(sounds, group);
    DeleteFromMap(fonts, group);
    loadedGroups.erase(group);
}

BaseRes* ResourceManager::FindLoaded(const ResMap& map, const std::string& id)
{
    auto it = map.find(id);
    // A record that exists but is not loaded is treated as missing.
    return it != map.end() && it->second->IsLoaded() ? it->second.get() : nullptr;
}

void ResourceManager::ThrowNotFound(const std::string& message)
{
    // This also sets hasFailed, so LoadNext loads nothing afterwards, and an earlier error text
    // stays while the exception carries this message.
    Fail(message);
    throw ResourceManagerException(message);
}

SharedImageRef ResourceManager::GetImageOrThrow(const std::string& id)
{
    if (BaseRes* record = FindLoaded(images, id))
        return static_cast<ImageRes*>(record)->image;
    ThrowNotFound("Image resource not found: " + id);
}

int32_t ResourceManager::GetSoundOrThrow(const std::string& id)
{
    if (BaseRes* record = FindLoaded(sounds, id))
        return static_cast<SoundRes*>(record)->soundId;
    ThrowNotFound("Sound resource not found: " + id);
}

Font* ResourceManager::GetFontOrThrow(const std::string& id)
{
    if (Font* font = FindFont(id))
        return font;
    ThrowNotFound("Font resource not found: " + id);
}

// Also serves "!ref:" fonts in LoadFontRes, so only loaded fonts can be referenced.
Font* ResourceManager::FindFont(const std::string& id)
{
    BaseRes* record = FindLoaded(fonts, id);
    return record != nullptr ? static_cast<FontRes*>(record)->font.get() : nullptr;
}

} // namespace Kiva
