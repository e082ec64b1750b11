/*
 * Converts in both directions between the in-memory scene archive and text table
 * (SceneArchiveFile, SceneTextFile) and a folder of XML sources. Dump writes an index, one file
 * per scene, the resource table and the text table. For each value it picks either escaped XML or
 * hex bytes, so that building the output reproduces the same bytes. Build reads the same files
 * back in that order through the Fields helper, which converts, range-checks and tracks attributes
 * so that unknown ones fail. It stops at the first error with a message naming the file and line.
 * All UTF-8 to archive conversion goes through the one SourceText member.
 */
#include "tools/scene/SceneSource.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <set>

#include "tools/scene/SourceNumber.h"
#include "tools/scene/SourceReader.h"
#include "tools/scene/SourceWriter.h"

namespace {

using Attributes = SourceWriter::Attributes;
using Property = SceneArchiveFile::Property;

// Class names of the kinds that have one, by kind number.
constexpr const char* kKindNames[] = {
    "sObjMain",     nullptr,       nullptr,     "sObjSprite",  "sObjButton",  "sObjText",
    "sObjProgress", "sObjGameSprite", "sObjEditBox", "sObjWater", "sObjListbox", "sObjCheck",
    "sObjSlideBar", "sObjCloud",   "sObjLeaf",
};
// The table has fifteen entries, so only kinds 0 to 14 can have a class name, and kinds 1 and 2
// are null so they are always shown as numbers.
constexpr int32_t kKindCount = static_cast<int32_t>(std::size(kKindNames));

// The resource fields that the game reads, in the order a new table uses.
const std::vector<std::string> kDefaultFields = {"key", "path", "preload", "column", "row"};

// What a resource field holds before the first entry sets it: the game starts
// with no image cells and without preloading ("0"; an empty value would mean
// preload), and with an empty key and path.
std::string StartValue(const std::string& field)
{
    // The start value is chosen by field name, not by position, so a fields list that reorders the
    // defaults still starts "preload", "column" and "row" at "0" and every other field empty.
    return field == "preload" || field == "column" || field == "row" ? "0" : "";
}

// A property key usable as an attribute name of an Image element.
bool IsAttributeName(const std::string& key)
{
    // In a dump, a first entry whose keys fail this test keeps the default fields. In a build, a
    // fields list that fails it is rejected.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
    });
}

// The blank-separated words of a list attribute.
std::vector<std::string> SplitWords(const std::string& list)
{
    // Splits only on the space character, and runs of spaces give no empty words, so "a  b "
    // yields {"a", "b"}. A tab stays inside its word.
    std::vector<std::string> words;
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(' ', start), list.size());
        if (end > start)
            words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool SameBits(float a, float b)
{
    // Compares bit patterns, so +0 and -0 differ and a NaN matches an identical NaN. This keeps a
    // -0 coordinate from being dropped as if it were +0.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The quad of an unrotated rectangle at (x, y) of the given size.
std::array<float, 8> RectangleQuad(float x, float y, float width, float height)
{
    // AddQuad relies on this corner order when it reads width from entries 2 and 0 and height from
    // entries 7 and 1.
    const float right = x + width, bottom = y + height;
    return {x, y, right, y, right, bottom, x, bottom};
}

// ---- writing sources ----

// A string field as NAME="text", or as NAMEHex="bytes" when the text would
// not read back to the same bytes.
void AddString(Attributes& attributes, SourceText& text, const std::string& name, const std::string& raw)
{
    if (const auto escaped = text.AsAttribute(raw))
        attributes.emplace_back(name, *escaped);
    else
        attributes.emplace_back(name + "Hex", SourceText::Hex(raw));
}

// The element content for raw; when it cannot be content, a "hex" attribute
// carries the bytes and the content stays empty.
std::string AddContent(Attributes& attributes, SourceText& text, const std::string& raw)
{
    if (const auto escaped = text.AsContent(raw))
        return *escaped;
    // An empty content paired with a hex attribute is the combination Fields::Content expects; it
    // fails when both text and hex are present.
    attributes.emplace_back("hex", SourceText::Hex(raw));
    return "";
}

// "name" and, when bytes after the terminator are set, "nameTail".
void AddName(Attributes& attributes, SourceText& text, const ArchiveName& name)
{
    // An empty name gets no attribute, and ReadName reads an absent optional name back as empty.
    const std::string value = name.Get();
    if (!value.empty())
        AddString(attributes, text, "name", value);
    // A name that fills all Size bytes has no terminator, so it has no tail.
    if (value.size() >= ArchiveName::Size)
        return;
    // The tail starts one past the name's length, which skips the terminator, and trailing zero
    // bytes are trimmed. For example, "ab", NUL, 0x07 and then zeros gives the one-byte tail 0x07.
    // An all-zero tail becomes empty, because npos + 1 wraps to 0.
    std::string tail(name.bytes.begin() + static_cast<long>(value.size()) + 1, name.bytes.end());
    tail.erase(tail.find_last_not_of('\0') + 1);
    if (!tail.empty())
        attributes.emplace_back("nameTail", SourceText::Hex(tail));
}

// x, y, width, height (each left out when +0) for a quad that is exactly that
// rectangle, else all eight corners.
void AddQuad(Attributes& attributes, const std::array<float, 8>& quad)
{
    // Width and height come from the first corner and the far corners. Rebuilding the rectangle
    // and comparing bit for bit checks that a build would give back the same floats. For example,
    // 10 20 40 20 40 60 10 60 gives x="10" y="20" width="30" height="40". A turned quad, or one
    // where 10 + 30 would round differently, is written as eight corners.
    const float width = quad[2] - quad[0], height = quad[7] - quad[1];
    const std::array<float, 8> rectangle = RectangleQuad(quad[0], quad[1], width, height);
    if (std::equal(quad.begin(), quad.end(), rectangle.begin(), SameBits)) {
        const std::pair<const char*, float> parts[] = {{"x", quad[0]}, {"y", quad[1]}, {"width", width},
                                                       {"height", height}};
        // ReadQuad leaves an absent x, y, width or height at 0, so only +0 may be dropped.
        for (const auto& [name, value] : parts)
            if (!SameBits(value, 0.0f))
                attributes.emplace_back(name, SourceNumber::FormatFloat(value));
        return;
    }
    std::string corners;
    for (float value : quad)
        corners += (corners.empty() ? "" : " ") + SourceNumber::FormatFloat(value);
    attributes.emplace_back("quad", corners);
}

// <TAG key="KEY">value</TAG>: a property of a node or an image, or a text.
void DumpKeyValue(SourceWriter& writer, SourceText& text, const std::string& tag, const std::string& key,
                  const std::string& value)
{
    Attributes attributes;
    AddString(attributes, text, "key", key);
    const std::string content = AddContent(attributes, text, value);
    writer.Leaf(tag, attributes, content);
}

// Inverse of ReadKind: named kinds come out as their class name, and others, including negatives
// and values past the table, come out as decimal numbers.
std::string KindText(int32_t typeId)
{
    if (typeId >= 0 && typeId < kKindCount && kKindNames[typeId] != nullptr)
        return kKindNames[typeId];
    return std::to_string(typeId);
}

void DumpNode(SourceWriter& writer, SourceText& text, const SceneArchiveNode& node)
{
    Attributes attributes;
    AddName(attributes, text, node.name);
    attributes.emplace_back("kind", KindText(node.typeId));
    AddQuad(attributes, node.quad);
    // A node with neither properties nor children is written as an empty element.
    if (node.properties.empty() && node.children.empty()) {
        writer.Leaf("Node", attributes);
        return;
    }
    writer.Open("Node", attributes);
    // All properties are written before all children, since the node keeps them in separate lists
    // and ReadNode sorts them back into those lists.
    for (const auto& [key, value] : node.properties)
        DumpKeyValue(writer, text, "Prop", key, value);
    for (const SceneArchiveNode& child : node.children)
        DumpNode(writer, text, child);
    writer.Close("Node");
}

void AddReserved(Attributes& attributes, const uint32_t* words, size_t count)
{
    // Only nonzero words are written, and ReadReserved leaves an absent reservedN at 0, so both
    // directions agree.
    for (size_t i = 0; i < count; ++i)
        if (words[i] != 0)
            attributes.emplace_back("reserved" + std::to_string(i), std::to_string(words[i]));
}

// Where each scene's source goes: "scenes/NAME.xml" when the name makes a
// plain file name that no earlier scene took (compared without case; the
// index then needs no file attribute), else "scenes/sceneN.xml" by position.
struct SceneFile {
    std::string path;
    // True only when the path came straight from the scene's name, which lets DumpIndex leave out
    // the file attribute.
    bool byName = false;
};

std::vector<SceneFile> SceneFiles(const std::vector<SceneArchiveFile::Scene>& scenes, SourceText& text)
{
    std::set<std::string> taken;
    // Comparing lower-cased names keeps "Menu" and "menu" from sharing one file on a file system
    // that ignores case.
    const auto lower = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name;
    };
    std::vector<SceneFile> files;
    for (size_t i = 0; i < scenes.size(); ++i) {
        // A name that needs hex gets no value from AsAttribute and is never plain, so it gets a
        // file attribute; BuildScenes requires one for a scene given by nameHex.
        const auto name = text.AsAttribute(scenes[i].name.Get());
        // Slashes, spaces and a leading dot are refused so the name stays a single file inside the
        // scene folder, and bytes from 0x80 up let UTF-8 names through.
        const bool plain = name && !name->empty() && name->front() != '.' &&
                           std::all_of(name->begin(), name->end(), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                                      c == '.' || static_cast<unsigned char>(c) >= 0x80;
                           });
        SceneFile file{plain ? *name : "scene" + std::to_string(i + 1), plain};
        // Each clash appends "_" and clears byName. For example, "Menu" then "menu" gives
        // menu_.xml with an explicit file attribute, and a generated "scene2" can clash with a
        // scene named scene2 the same way.
        while (taken.count(lower(file.path)) != 0) {
            file.path += "_";
            file.byName = false;
        }
        taken.insert(lower(file.path));
        file.path = SceneSource::kSceneFolder + file.path + ".xml";
        files.push_back(file);
    }
    return files;
}

std::string DumpIndex(const SceneArchiveFile& archive, const std::vector<SceneFile>& files, SourceText& text)
{
    SourceWriter writer;
    Attributes rootAttributes;
    AddReserved(rootAttributes, archive.reserved.data(), archive.reserved.size());
    writer.Open("SceneArchive", rootAttributes);
    // files holds one entry per scene in the same order, as SceneFiles builds it.
    for (size_t i = 0; i < archive.scenes.size(); ++i) {
        Attributes attributes;
        AddName(attributes, text, archive.scenes[i].name);
        if (!files[i].byName)
            attributes.emplace_back("file", files[i].path);
        writer.Leaf("Scene", attributes);
    }
    writer.Close("SceneArchive");
    return writer.Text();
}

std::vector<std::string> Keys(const std::vector<Property>& entry)
{
    std::vector<std::string> keys;
    for (const auto& property : entry)
        keys.push_back(property.first);
    return keys;
}

std::string DumpResources(const SceneArchiveFile::Resources& resources, SourceText& text)
{
    // The fields: the first entry's keys when they can name attributes.
    std::vector<std::string> fields = kDefaultFields;
    // A first entry with repeated keys, or with keys unfit for attributes, keeps the default
    // fields; every entry whose keys then differ is dumped as Props.
    if (!resources.entries.empty()) {
        const std::vector<std::string> keys = Keys(resources.entries.front());
        const std::set<std::string> unique(keys.begin(), keys.end());
        if (unique.size() == keys.size() && std::all_of(keys.begin(), keys.end(), IsAttributeName))
            fields = keys;
    }
    SourceWriter writer;
    Attributes rootAttributes;
    // The fields attribute is written only when it differs from the default list, which is also
    // the default BuildResources assumes.
    if (fields != kDefaultFields) {
        std::string list;
        for (const std::string& field : fields)
            list += (list.empty() ? "" : " ") + field;
        rootAttributes.emplace_back("fields", list);
    }
    // propertyCount is likewise left out when it equals the number of fields, the default
    // BuildResources uses.
    if (resources.propertyCount != fields.size())
        rootAttributes.emplace_back("propertyCount", std::to_string(resources.propertyCount));
    // The table header is written like a node on the root element, with its kind written only when
    // nonzero; ReadKind treats kind as optional there.
    const SceneArchiveNode& header = resources.header;
    AddName(rootAttributes, text, header.name);
    AddQuad(rootAttributes, header.quad);
    if (header.typeId != 0)
        rootAttributes.emplace_back("kind", std::to_string(header.typeId));
    writer.Open("Resources", rootAttributes);

    // An attribute is left out when it repeats the value of the entry before
    // (the game inherits it), explicit records when the fields do not fit.
    std::vector<std::string> previous;
    // previous tracks, position by position, the value an omitted field would take.
    for (const std::string& field : fields)
        previous.push_back(StartValue(field));
    for (const auto& entry : resources.entries) {
        Attributes attributes;
        // An entry becomes attributes only when its keys equal the fields in order and every value
        // escapes; otherwise it is written as Props.
        bool fits = Keys(entry) == fields;
        for (size_t i = 0; fits && i < entry.size(); ++i) {
            const auto escaped = text.AsAttribute(entry[i].second);
            fits = escaped.has_value();
            // For example, entries {a, img/a, 0, 0, 0} then {b, img/a, 1, 0, 0}: the first writes
            // key and path, because preload, column and row match "0". The second writes key and
            // preload.
            if (fits && entry[i].second != previous[i])
                attributes.emplace_back(fields[i], *escaped);
        }
        if (fits) {
            writer.Leaf("Image", attributes);
        } else {
            writer.Open("Image", {});
            for (const auto& [key, value] : entry)
                DumpKeyValue(writer, text, "Prop", key, value);
            writer.Close("Image");
        }
        // The last entry's values become the baseline by position, even for a Prop-form entry with
        // other keys. resize pads with empty values or cuts extras, exactly as BuildResources
        // does.
        previous.clear();
        for (const auto& property : entry)
            previous.push_back(property.second);
        previous.resize(fields.size());
    }
    writer.Close("Resources");
    return writer.Text();
}

std::string DumpTexts(const SceneTextFile& texts, SourceText& text)
{
    SourceWriter writer;
    Attributes rootAttributes;
    AddReserved(rootAttributes, texts.reserved.data(), texts.reserved.size());
    writer.Open("Texts", rootAttributes);
    // Each entry is a Text element with a key, read back by ReadKeyValue.
    for (const auto& [key, value] : texts.entries)
        DumpKeyValue(writer, text, "Text", key, value);
    writer.Close("Texts");
    return writer.Text();
}

// ---- reading sources ----

// Reads the attributes of one element, remembering which were used so that
// misspelt ones are reported; every message names the file and line.
class Fields {
public:
    // Holds only references, so the element, path, text converter and error string must outlive
    // it. Any failure overwrites error.
    Fields(const SourceElement& element, const std::string& path, SourceText& text, std::string& error)
        : element(element), path(path), text(text), error(error)
    {
    }

    bool Fail(const std::string& message)
    {
        // Always returns false, so callers can write "return Fail(...)" or "ok || Fail(...)".
        error = path + ":" + std::to_string(element.line) + ": " + message;
        return false;
    }

    const std::string* Take(const std::string& name)
    {
        // The name is recorded even when the attribute is absent, so Done checks only attributes
        // that are actually present.
        used.insert(name);
        return element.Find(name);
    }

    // NAME="text" or NAMEHex="bytes"; raw stays as it is when neither is given.
    bool String(const std::string& name, std::string& raw, bool* present = nullptr)
    {
        // Both names are taken up front, so Done never reports either as unknown.
        const std::string* plain = Take(name);
        const std::string* hex = Take(name + "Hex");
        if (present != nullptr)
            *present = plain != nullptr || hex != nullptr;
        if (plain != nullptr && hex != nullptr)
            return Fail(element.name + " has both " + name + " and " + name + "Hex");
        // Fails when ToArchive cannot turn the text into archive bytes.
        if (plain != nullptr && !text.ToArchive(*plain, raw))
            return Fail(name + " \"" + *plain + "\" cannot be written in Windows-1251");
        if (hex != nullptr && !SourceText::ParseHex(*hex, raw))
            return Fail(name + "Hex \"" + *hex + "\" is not hex bytes");
        return true;
    }

    bool RequiredString(const std::string& name, std::string& raw)
    {
        bool present = false;
        if (!String(name, raw, &present))
            return false;
        // Either form counts as present, so nameHex alone satisfies a required name.
        return present || Fail(element.name + " needs a " + name + " attribute");
    }

    // The element's text, or the bytes of its "hex" attribute.
    bool Content(std::string& raw)
    {
        const std::string* hex = Take("hex");
        if (hex != nullptr && !element.text.empty())
            return Fail(element.name + " has both text and a hex attribute");
        if (hex != nullptr)
            return SourceText::ParseHex(*hex, raw) || Fail("hex \"" + *hex + "\" is not hex bytes");
        // Without a hex attribute, the element's text is used even when it is empty.
        return text.ToArchive(element.text, raw) ||
               Fail("text \"" + element.text + "\" cannot be written in Windows-1251");
    }

    bool Integer(const std::string& name, int64_t min, int64_t max, int64_t& value)
    {
        const std::string* given = Take(name);
        // When the attribute is absent, value keeps the caller's initial value, and callers rely
        // on that as the default.
        return given == nullptr || SourceNumber::ParseInteger(*given, min, max, value) ||
               Fail(name + " \"" + *given + "\" is not a number from " + std::to_string(min) + " to " +
                    std::to_string(max));
    }

    bool Float(const std::string& name, float& value)
    {
        const std::string* given = Take(name);
        // An absent coordinate likewise stays as the caller set it.
        return given == nullptr || SourceNumber::ParseFloat(*given, value) ||
               Fail(name + " \"" + *given + "\" is not a number");
    }

    // Fails on any attribute that no Take asked for.
    bool Done()
    {
        // Reports the first attribute, in element order, that no Take named, so Done must come
        // after every Take for the element.
        for (const auto& [name, value] : element.attributes)
            if (used.count(name) == 0)
                return Fail("unknown attribute " + name + " of " + element.name);
        return true;
    }

    // Public because ReadQuad and ReadKind read the element directly.
    const SourceElement& element;

private:
    const std::string& path;
    SourceText& text;
    std::string& error;
    std::set<std::string> used;
};

bool ReadName(Fields& fields, ArchiveName& name, bool required)
{
    std::string raw;
    // raw starts empty, so an absent optional name is set as an empty name.
    if (!(required ? fields.RequiredString("name", raw) : fields.String("name", raw)))
        return false;
    // An embedded NUL would end the name early and a dump would not give it back; a false Set is
    // reported as the name not fitting.
    if (raw.find('\0') != std::string::npos || !name.Set(raw))
        return fields.Fail("name \"" + raw + "\" is longer than 24 bytes or holds a NUL");
    const std::string* tailHex = fields.Take("nameTail");
    std::string tail;
    if (tailHex == nullptr)
        return true;
    // The tail must fit in the bytes after the name and its terminator; for example, a 3-byte name
    // leaves Size minus 4 bytes.
    if (!SourceText::ParseHex(*tailHex, tail) || raw.size() + 1 + tail.size() > ArchiveName::Size)
        return fields.Fail("nameTail must be hex bytes that fit after the name's terminator");
    // Copied to one past the name's length, the same offset AddName read it from.
    std::copy(tail.begin(), tail.end(), name.bytes.begin() + static_cast<long>(raw.size()) + 1);
    return true;
}

bool ReadQuad(Fields& fields, std::array<float, 8>& quad)
{
    // quad is taken first, and all four rectangle attributes are read even when quad is given, so
    // Done never reports them. The conflict is checked afterwards through anyRectangle.
    const std::string* corners = fields.Take("quad");
    float rectangle[4] = {0, 0, 0, 0};
    const char* names[] = {"x", "y", "width", "height"};
    bool anyRectangle = false;
    for (int i = 0; i < 4; ++i) {
        // Find does not mark the attribute as used; the Float call that follows does.
        anyRectangle = anyRectangle || fields.element.Find(names[i]) != nullptr;
        if (!fields.Float(names[i], rectangle[i]))
            return false;
    }
    if (corners == nullptr) {
        quad = RectangleQuad(rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
        return true;
    }
    if (anyRectangle)
        return fields.Fail("give either quad or x, y, width, height");
    const std::vector<std::string> parts = SplitWords(*corners);
    // Exactly eight space-separated numbers are needed, so seven or nine fail.
    bool valid = parts.size() == quad.size();
    for (size_t i = 0; valid && i < quad.size(); ++i)
        valid = SourceNumber::ParseFloat(parts[i], quad[i]);
    return valid || fields.Fail("quad \"" + *corners + "\" is not eight numbers");
}

bool ReadKind(Fields& fields, int32_t& typeId, bool required)
{
    const std::string* kind = fields.Take("kind");
    if (kind == nullptr)
        return !required || fields.Fail(fields.element.name + " needs a kind attribute");
    // Class names match exactly, case included, before a number is tried, so "sObjSprite" and "3"
    // give the same kind.
    for (int32_t i = 0; i < kKindCount; ++i)
        if (kKindNames[i] != nullptr && *kind == kKindNames[i]) {
            typeId = i;
            return true;
        }
    int64_t value = 0;
    if (!SourceNumber::ParseInteger(*kind, INT32_MIN, INT32_MAX, value))
        return fields.Fail("unknown kind \"" + *kind + "\" (a class name such as sObjSprite, or a number)");
    typeId = static_cast<int32_t>(value);
    return true;
}

// A key with its value as text: a Prop of a node or an image, or a Text.
bool ReadKeyValue(const SourceElement& element, const std::string& path, SourceText& text,
                  std::pair<std::string, std::string>& keyValue, std::string& error)
{
    Fields fields(element, path, text, error);
    // A Prop or Text may hold only a key plus text or hex, with nothing nested.
    if (!element.children.empty())
        return fields.Fail(element.name + " has child elements");
    if (!fields.RequiredString("key", keyValue.first) || !fields.Content(keyValue.second) || !fields.Done())
        return false;
    // Keys and values are each capped at 65535 bytes.
    if (keyValue.first.size() > UINT16_MAX || keyValue.second.size() > UINT16_MAX)
        return fields.Fail("a key or value longer than 65535 bytes");
    return true;
}

bool ReadNode(const SourceElement& element, const std::string& path, SourceText& text, SceneArchiveNode& node,
              int depth, std::string& error)
{
    Fields fields(element, path, text, error);
    if (element.name != "Node")
        return fields.Fail("expected a Node element, not " + element.name);
    // A scene's root is read at depth 1, so MaxDepth counts the root as the first level.
    if (depth > SceneArchiveNode::MaxDepth)
        return fields.Fail("nodes nested deeper than " + std::to_string(SceneArchiveNode::MaxDepth));
    if (!element.text.empty())
        return fields.Fail("unexpected text in Node");
    if (!ReadName(fields, node.name, false) || !ReadKind(fields, node.typeId, true) || !ReadQuad(fields, node.quad) ||
        !fields.Done())
        return false;
    // Prop children go to properties in order. Any other element is parsed as a child node and
    // fails there unless it is named Node. Props and Nodes may be interleaved in the source.
    for (const SourceElement& child : element.children) {
        if (child.name == "Prop") {
            node.properties.emplace_back();
            if (!ReadKeyValue(child, path, text, node.properties.back(), error))
                return false;
        } else {
            node.children.emplace_back();
            if (!ReadNode(child, path, text, node.children.back(), depth + 1, error))
                return false;
        }
    }
    // The counts are checked only after all children are read.
    if (node.properties.size() > UINT16_MAX || node.children.size() > UINT16_MAX)
        return fields.Fail("more than 65535 properties or children in one node");
    return true;
}

bool ReadReserved(Fields& fields, uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        int64_t value = 0;
        // The words are named reserved0 upward, and each must fit in 32 bits.
        if (!fields.Integer("reserved" + std::to_string(i), 0, UINT32_MAX, value))
            return false;
        words[i] = static_cast<uint32_t>(value);
    }
    return true;
}

// The file's root element, which must have the given name.
bool ReadRoot(const std::string& path, const std::string& name, SourceElement& root, std::string& error)
{
    if (!SourceReader::Read(path, root, error))
        return false;
    // A root with direct text is refused as well as one with the wrong name.
    if (root.name == name && root.text.empty())
        return true;
    error = path + ":" + std::to_string(root.line) + ": expected a " + name + " element";
    return false;
}

bool ReadChildNames(const SourceElement& element, const std::string& name, const std::string& path,
                    std::string& error)
{
    // Only the first stray element is reported, at its own line.
    for (const SourceElement& child : element.children)
        if (child.name != name) {
            error = path + ":" + std::to_string(child.line) + ": expected a " + name + " element, not " + child.name;
            return false;
        }
    return true;
}

bool BuildScenes(const std::string& folder, SourceText& text, SceneArchiveFile& archive, std::string& error)
{
    const std::string indexPath = folder + "/" + SceneSource::kIndexFile;
    SourceElement index;
    if (!ReadRoot(indexPath, "SceneArchive", index, error) || !ReadChildNames(index, "Scene", indexPath, error))
        return false;
    // Only the reserved words are taken on the root, so any other attribute on SceneArchive is
    // reported as unknown.
    Fields rootFields(index, indexPath, text, error);
    if (!ReadReserved(rootFields, archive.reserved.data(), archive.reserved.size()) || !rootFields.Done())
        return false;
    for (const SourceElement& entry : index.children) {
        Fields fields(entry, indexPath, text, error);
        SceneArchiveFile::Scene scene;
        // Required, so each Scene needs either name or nameHex.
        if (!ReadName(fields, scene.name, true))
            return false;
        const std::string* file = fields.Take("file");
        // Found without Take, because ReadName has already taken it.
        const std::string* name = entry.Find("name");
        if (file == nullptr && name == nullptr)
            return fields.Fail("a Scene given by nameHex needs a file attribute");
        if (!fields.Done())
            return false;
        if (!entry.children.empty() || !entry.text.empty())
            return fields.Fail("Scene has content; its nodes belong in the scene's own file");
        // A file attribute is relative to the source folder. Otherwise the path comes from the
        // plain name; for example, name="Menu" reads Menu.xml in the scene folder.
        const std::string scenePath =
            folder + "/" + (file != nullptr ? *file : SceneSource::kSceneFolder + *name + ".xml");
        SourceElement root;
        // The scene file is not checked with ReadRoot; ReadNode itself requires a Node root with
        // no text, at depth 1.
        if (!SourceReader::Read(scenePath, root, error) || !ReadNode(root, scenePath, text, scene.root, 1, error))
            return false;
        archive.scenes.push_back(std::move(scene));
    }
    return true;
}

bool BuildResources(const std::string& folder, SourceText& text, SceneArchiveFile::Resources& resources,
                    std::string& error)
{
    const std::string path = folder + "/" + SceneSource::kResourceFile;
    SourceElement root;
    if (!ReadRoot(path, "Resources", root, error) || !ReadChildNames(root, "Image", path, error))
        return false;
    Fields rootFields(root, path, text, error);
    std::vector<std::string> fieldKeys = kDefaultFields;
    // This is the same test DumpResources uses before it writes a fields list.
    if (const std::string* list = rootFields.Take("fields")) {
        fieldKeys = SplitWords(*list);
        const std::set<std::string> unique(fieldKeys.begin(), fieldKeys.end());
        if (unique.size() != fieldKeys.size() || !std::all_of(fieldKeys.begin(), fieldKeys.end(), IsAttributeName))
            return rootFields.Fail("fields must be distinct names of letters, digits, '_', '-', '.' or ':'");
    }
    // Defaults to the number of fields; Integer leaves it unchanged when the attribute is absent.
    int64_t propertyCount = static_cast<int64_t>(fieldKeys.size());
    SceneArchiveNode& header = resources.header;
    // Integer caps propertyCount at 65535, so the cast below keeps its value.
    if (!rootFields.Integer("propertyCount", 0, UINT16_MAX, propertyCount) ||
        !ReadName(rootFields, header.name, false) || !ReadQuad(rootFields, header.quad) ||
        !ReadKind(rootFields, header.typeId, false) || !rootFields.Done())
        return false;
    resources.propertyCount = static_cast<uint16_t>(propertyCount);

    // Each field starts from StartValue and is then inherited from the entry before, mirroring
    // DumpResources.
    std::vector<std::string> previous;
    for (const std::string& field : fieldKeys)
        previous.push_back(StartValue(field));
    for (const SourceElement& image : root.children) {
        Fields fields(image, path, text, error);
        std::vector<Property> entry;
        if (!image.text.empty())
            return fields.Fail("unexpected text in Image");
        if (image.children.empty()) {
            // The fields in order; one left out repeats the entry before.
            for (size_t i = 0; i < fieldKeys.size(); ++i) {
                // The inherited value is stored first, and a given attribute then overwrites it.
                entry.emplace_back(fieldKeys[i], previous[i]);
                const std::string* value = fields.Take(fieldKeys[i]);
                // An attribute not in fieldKeys stays untaken, so Done reports it.
                if (value != nullptr && !text.ToArchive(*value, entry.back().second))
                    return fields.Fail(fieldKeys[i] + " \"" + *value + "\" cannot be written in Windows-1251");
            }
        } else {
            // An Image with children is a Prop list, and its keys need not match the fields.
            for (const SourceElement& child : image.children) {
                if (child.name != "Prop")
                    return Fields(child, path, text, error).Fail("expected a Prop element, not " + child.name);
                entry.emplace_back();
                if (!ReadKeyValue(child, path, text, entry.back(), error))
                    return false;
            }
        }
        if (!fields.Done())
            return false;
        // Both forms must give propertyCount properties, so the attribute form works only when
        // propertyCount equals the number of fields.
        if (entry.size() != resources.propertyCount)
            return fields.Fail("an Image needs " + std::to_string(resources.propertyCount) + " properties, not " +
                               std::to_string(entry.size()));
        // Padded or cut to the field count by position, mirroring DumpResources.
        previous.clear();
        for (const auto& property : entry)
            previous.push_back(property.second);
        previous.resize(fieldKeys.size());
        resources.entries.push_back(std::move(entry));
    }
    // Checked once, after all images are read.
    if (resources.entries.size() > UINT16_MAX)
        return rootFields.Fail("more than 65535 images");
    return true;
}

bool BuildTexts(const std::string& folder, SourceText& text, SceneTextFile& texts, std::string& error)
{
    const std::string path = folder + "/" + SceneSource::kTextFile;
    SourceElement root;
    if (!ReadRoot(path, "Texts", root, error) || !ReadChildNames(root, "Text", path, error))
        return false;
    Fields rootFields(root, path, text, error);
    if (!ReadReserved(rootFields, texts.reserved.data(), texts.reserved.size()) || !rootFields.Done())
        return false;
    for (const SourceElement& element : root.children) {
        SceneTextFile::Entry entry;
        // Each Text goes through ReadKeyValue, so each needs a key.
        if (!ReadKeyValue(element, path, text, entry, error))
            return false;
        texts.entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

std::vector<SceneSource::File> SceneSource::Dump(const SceneArchiveFile& archive, const SceneTextFile& texts)
{
    // File names are chosen first so the index and the scene files agree on them.
    const std::vector<SceneFile> files = SceneFiles(archive.scenes, text);
    std::vector<File> out;
    // The files come out as the index, then each scene in archive order, then resources, then
    // texts.
    out.push_back({kIndexFile, DumpIndex(archive, files, text)});
    for (size_t i = 0; i < archive.scenes.size(); ++i) {
        SourceWriter writer;
        DumpNode(writer, text, archive.scenes[i].root);
        out.push_back({files[i].path, writer.Text()});
    }
    out.push_back({kResourceFile, DumpResources(archive.resources, text)});
    out.push_back({kTextFile, DumpTexts(texts, text)});
    return out;
}

bool SceneSource::Build(const std::string& folder, SceneArchiveFile& archive, SceneTextFile& texts,
                        std::string& error)
{
    // The outputs are reset first, and on failure they keep whatever was read before the error.
    archive = SceneArchiveFile();
    texts = SceneTextFile();
    // Reads scenes, then resources, then texts, stopping at the first failure, whose message is
    // left in error.
    return BuildScenes(folder, text, archive, error) && BuildResources(folder, text, archive.resources, error) &&
           BuildTexts(folder, text, texts, error);
}
