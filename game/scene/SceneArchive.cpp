/*
 * Keeps one process-wide set of tables read from the scene archive and its text file: the scene
 * directory, the resource table of image keys and the text table, all converted from Windows-1251
 * to UTF-8. LoadSceneArchiveFiles builds the tables in a local copy and moves the copy into place
 * only when every read and parse succeeds. LoadScene later reopens the archive path stored in the
 * tables, reads one scene's bytes and turns its node tree into scene objects. Images are loaded on
 * first use by GetImageByKey or ahead of time by PreloadImages, and each is owned by its table
 * entry, so replacing or clearing the tables deletes them.
 */
#include "game/scene/SceneArchive.h"

#include "engine/app/KivaAppBase.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextCodec.h"
#include "engine/platform/SystemPaths.h"
#include "engine/platform/WindowSystem.h"
#include "game/scene/ArchiveReader.h"
#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneObjectFactory.h"
#include "game/scene/SceneTextFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Kiva::Image;
using Kiva::TextCodec;

// One directory row; offset and size locate the scene's bytes inside the archive file.
struct SceneEntry {
    std::string name; // UTF-8
    uint32_t offset = 0;
    uint32_t size = 0;
};

// column and row become the loaded image's cell grid; preload marks the entries that PreloadImages
// loads and ReleaseImageByKey keeps.
struct ResourceEntry {
    std::string key;
    std::string path; // file name with extension, as in the archive
    bool preload = false;
    int32_t column = 0;
    int32_t row = 0;
    std::unique_ptr<Image> image; // null until loaded
};

struct SceneArchiveTables {
    std::string archivePath; // reopened by LoadScene
    std::vector<SceneEntry> directory;
    std::vector<ResourceEntry> resources;
    std::vector<std::pair<std::string, std::string>> texts;
};

// The single copy of the archive state, read or replaced by the public functions below.
SceneArchiveTables tables;
// Empty until SetSceneLoadingBar is called; PreloadImages calls it only when it is set.
SceneLoadingBar loadingBar;

// The `size` bytes at `offset` of the file; false unless all of them are there.
bool ReadFileBlock(const std::string& path, uint64_t offset, uint64_t size, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    std::streamoff length = file.tellg();
    // The test is written as size > length - offset after checking offset, so offset + size cannot
    // overflow; a 100-byte file accepts offset 90 with size 10 and rejects size 11.
    if (length < 0 || offset > uint64_t(length) || size > uint64_t(length) - offset)
        return false;
    bytes.resize(size_t(size));
    file.seekg(std::streamoff(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // A zero-size block succeeds without reading anything; otherwise the read must deliver every
    // byte.
    return size == 0 || file.gcount() == std::streamsize(size);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    uintmax_t length = std::filesystem::file_size(path, error);
    // A missing or zero-length file fails, so an empty text file makes the whole archive load
    // fail.
    return !error && length > 0 && ReadFileBlock(path, 0, length, bytes);
}

// Applies one entry's properties on top of the entry before it.
void ApplyResourceProperty(ResourceEntry& entry, const std::string& key, const std::string& value)
{
    // Keys not listed here are ignored. preload is false only for the exact value "0", and column
    // and row use atoi, so text that is not a number gives 0.
    if (key == "key")
        entry.key = value;
    else if (key == "path")
        entry.path = value;
    else if (key == "preload")
        entry.preload = value != "0";
    else if (key == "column")
        entry.column = std::atoi(value.c_str());
    else if (key == "row")
        entry.row = std::atoi(value.c_str());
}

// current is never reset, so a property that an entry does not set keeps the previous entry's
// value; if only the first entry sets preload to 1, the entries after it are preloaded too. No
// image is carried over: each row starts with none.
std::vector<ResourceEntry> BuildResourceTable(const SceneArchiveFile::Resources& block)
{
    std::vector<ResourceEntry> table;
    ResourceEntry current;
    for (const std::vector<SceneArchiveFile::Property>& properties : block.entries) {
        for (const auto& [key, value] : properties)
            ApplyResourceProperty(current, TextCodec::Cp1251ToUtf8(key), TextCodec::Cp1251ToUtf8(value));
        table.push_back({current.key, current.path, current.preload, current.column, current.row, nullptr});
    }
    return table;
}

// A linear search; with duplicate keys the first entry wins, so later duplicates are never loaded
// or released by key.
ResourceEntry* FindResource(const std::string& key)
{
    for (ResourceEntry& entry : tables.resources)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Loads the entry's file (its path without the extension) with the entry's
// cell grid, in the 8-bit form where the colours allow. Null when it does not load.
std::unique_ptr<Image> LoadResourceImage(const ResourceEntry& entry)
{
    // Without an application object nothing is loaded. Only the text after the last dot is
    // removed, so "fx/spark.big.png" loads "fx/spark.big".
    if (Kiva::gApp == nullptr)
        return nullptr;
    std::string path = entry.path;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    std::unique_ptr<Image> image = Kiva::gApp->LoadImageFile(path, true);
    if (image == nullptr)
        return nullptr;
    image->numRows = entry.row;
    image->numCols = entry.column;
    // Only MemoryImage instances are palettized; other image kinds are returned as loaded.
    if (auto* memoryImage = dynamic_cast<Kiva::MemoryImage*>(image.get()))
        memoryImage->Palettize();
    return image;
}

// The message is dropped when no application exists.
void ShowMessage(const std::string& text, const std::string& caption)
{
    if (Kiva::gApp != nullptr)
        Kiva::gApp->ShowMessageBox(text, caption, Kiva::BoxOk);
}

void ConvertProperties(const std::vector<SceneArchiveNode::Property>& from, std::vector<sObj::Property>& to)
{
    // Appends to `to` without clearing it, keeping the order and any duplicate keys.
    to.reserve(from.size());
    for (const auto& [key, value] : from)
        to.emplace_back(TextCodec::Cp1251ToUtf8(key), TextCodec::Cp1251ToUtf8(value));
}

// Creates the object of one node (name, kind, parent, quad, properties), Init.
std::unique_ptr<sObj> CreateObject(const SceneArchiveNode& node, sObj* parent)
{
    std::unique_ptr<sObj> object = CreateSceneObject(node.typeId);
    object->name = TextCodec::Cp1251ToUtf8(node.name.Get());
    object->typeId = node.typeId;
    object->parent = parent;
    object->activeChild = nullptr;
    // quad holds four points as eight values, x then y, so point i takes elements 2i and 2i+1.
    for (int i = 0; i < 4; ++i)
        object->quad[i] = {node.quad[size_t(2 * i)], node.quad[size_t(2 * i + 1)]};
    ConvertProperties(node.properties, object->properties);
    // Init runs after the name, parent and properties are set, so it can read them.
    object->Init();
    return object;
}

// The node and its descendants in pre-order; the tree's depth is bounded by
// the codec, so the recursion is too.
void CreateTree(const SceneArchiveNode& node, sObj* parent, SceneObjectList& list)
{
    std::unique_ptr<sObj> object = CreateObject(node, parent);
    // PostInit runs before any child exists. Children get the raw pointer of the object now owned
    // by the list, and moving the owning pointer into the list does not move the object.
    object->PostInit();
    sObj* created = object.get();
    list.push_back(std::move(object));
    for (const SceneArchiveNode& child : node.children)
        CreateTree(child, created, list);
}

// Prefers the application's programDirectory; otherwise takes the folder of the program path, or
// returns empty when that path is unknown.
std::string ProgramFolder()
{
    if (Kiva::gApp != nullptr && !Kiva::gApp->programDirectory.empty())
        return Kiva::gApp->programDirectory;
    std::string program = Kiva::SystemPaths::ProgramPath();
    return program.empty() ? std::string() : Kiva::SystemPaths::FolderOf(program);
}

} // namespace

bool LoadSceneArchive()
{
    const std::string archiveName = "data/data.dtm";
    const std::string textName = "data/data.dtt";
    std::error_code error;
    // The program folder is used only when the archive is missing from the working directory and
    // present in that folder. The text file is always taken from the same folder as the archive.
    if (!std::filesystem::exists(archiveName, error)) {
        std::string folder = ProgramFolder();
        if (!folder.empty() && std::filesystem::exists(folder + "/" + archiveName, error))
            return LoadSceneArchiveFiles(folder + "/" + archiveName, folder + "/" + textName);
    }
    return LoadSceneArchiveFiles(archiveName, textName);
}

bool LoadSceneArchiveFiles(const std::string& archivePath, const std::string& textPath)
{
    std::vector<uint8_t> bytes;
    SceneArchiveFile::Header header;
    std::vector<SceneArchiveFile::DirectoryEntry> directory;
    SceneArchiveFile::Resources resources;
    SceneTextFile textFile;
    // Each read reuses bytes, so each parse finishes with its block before the next read
    // overwrites it. The directory's byte count is computed in 64 bits so that a large
    // directoryCount cannot wrap.
    if (!ReadFileBlock(archivePath, 0, SceneArchiveFile::HeaderSize, bytes) ||
        !SceneArchiveFile::ParseHeader(bytes, header) ||
        !ReadFileBlock(archivePath, header.directoryOffset,
                       uint64_t(header.directoryCount) * SceneArchiveFile::DirectoryEntrySize, bytes) ||
        !SceneArchiveFile::ParseDirectory(bytes, header.directoryCount, directory) ||
        !ReadFileBlock(archivePath, header.resourceOffset, header.resourceSize, bytes) ||
        !SceneArchiveFile::ParseResources(bytes, resources) || !ReadWholeFile(textPath, bytes) ||
        !textFile.Parse(bytes))
        return false;

    SceneArchiveTables loaded;
    loaded.archivePath = archivePath;
    for (const SceneArchiveFile::DirectoryEntry& entry : directory)
        loaded.directory.push_back({TextCodec::Cp1251ToUtf8(entry.name.Get()), entry.offset, entry.size});
    loaded.resources = BuildResourceTable(resources);
    for (const auto& [key, text] : textFile.entries)
        loaded.texts.emplace_back(TextCodec::Cp1251ToUtf8(key), TextCodec::Cp1251ToUtf8(text));
    // Everything is built in loaded and moved into tables only here, so a failure above leaves the
    // old tables and their images untouched.
    tables = std::move(loaded);
    return true;
}

// Assigning fresh tables destroys every ResourceEntry, and with it each image it owns.
void UnloadSceneArchive() { tables = SceneArchiveTables(); }

bool SceneExists(const std::string& sceneName)
{
    for (const SceneEntry& entry : tables.directory)
        if (entry.name == sceneName)
            return true;
    return false;
}

std::vector<std::string> SceneNames()
{
    std::vector<std::string> names;
    for (const SceneEntry& entry : tables.directory)
        names.push_back(entry.name);
    return names;
}

// The first directory entry with the name is used, and its bytes are read from the archive path
// stored at load time, so that file must still be in place.
bool LoadScene(const std::string& sceneName, SceneObjectList& list)
{
    const SceneEntry* found = nullptr;
    for (const SceneEntry& entry : tables.directory)
        if (entry.name == sceneName) {
            found = &entry;
            break;
        }
    std::vector<uint8_t> bytes;
    if (found == nullptr || !ReadFileBlock(tables.archivePath, found->offset, found->size, bytes))
        return false;

    // A main record (kind 0) is one object: its children are never read.
    SceneArchiveNode root;
    ArchiveReader reader(bytes);
    uint16_t childCount = 0;
    // The first record is read on its own to learn its kind. For any other kind, ParseScene
    // reparses the block from its start into root to get the whole tree.
    if (!root.ReadRecord(reader, childCount))
        return false;
    if (root.typeId == 0) {
        list.push_back(CreateObject(root, nullptr));
        return true;
    }
    if (!SceneArchiveFile::ParseScene(bytes, root))
        return false;
    CreateTree(root, nullptr, list);
    return true;
}

Image* GetImageByKey(const std::string& key)
{
    ResourceEntry* entry = FindResource(key);
    if (entry == nullptr)
        return nullptr;
    // A failed load leaves the entry empty, so each later call for that key retries and shows the
    // message again.
    if (entry->image == nullptr) {
        entry->image = LoadResourceImage(*entry);
        if (entry->image == nullptr)
            ShowMessage("Not Found Item!", entry->path);
    }
    return entry->image.get();
}

void ReleaseImageByKey(const std::string& key)
{
    ResourceEntry* entry = FindResource(key);
    // Preload images stay loaded, and an unknown key does nothing.
    if (entry != nullptr && !entry->preload)
        entry->image.reset();
}

void PreloadImages(float from, float to)
{
    if (tables.resources.empty())
        return;
    // Progress advances once per entry, whether or not it loads anything. With 4 entries, from 0.5
    // and to 0.9, the bar gets about 0.6, 0.7, 0.8 and 0.9. Entries with an empty path are skipped
    // without a message.
    const float step = 1.0f / float(tables.resources.size());
    float done = 0;
    for (ResourceEntry& entry : tables.resources) {
        if (entry.image == nullptr && entry.preload && !entry.path.empty()) {
            entry.image = LoadResourceImage(entry);
            if (entry.image == nullptr) {
                std::string text = entry.key + " - resource\n " + entry.path + " - not found";
                ShowMessage(text, "Error");
            }
        }
        done += step;
        if (loadingBar)
            loadingBar(from + (to - from) * done);
    }
}

void SetSceneLoadingBar(SceneLoadingBar bar) { loadingBar = std::move(bar); }

std::string GetText(const std::string& key)
{
    // The first entry with the key wins.
    for (const auto& [textKey, text] : tables.texts)
        if (textKey == key)
            return text;
    return {};
}

sObj* FindObject(const SceneObjectList& list, const std::string& objectName)
{
    int32_t index = FindObjectIndex(list, objectName);
    return index < 0 ? nullptr : list[size_t(index)].get();
}

int32_t FindObjectIndex(const SceneObjectList& list, const std::string& objectName)
{
    // The first object with that name wins; its index is narrowed to int32_t, and -1 means none.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == objectName)
            return int32_t(i);
    return -1;
}

std::string GetProperty(const sObj* object, const std::string& key)
{
    if (object == nullptr)
        return {};
    for (const auto& [propertyKey, value] : object->properties)
        if (propertyKey == key)
            return value;
    return {};
}
