// Reads a resource manifest (groups of images, sounds and fonts), keeps one
// record per resource, loads a group at once or one resource per call and
// serves loaded resources by id. Loads only through its ResourceLoader.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/SharedImageRef.h"
#include "engine/resource/BaseRes.h"
#include "engine/resource/FontRes.h"
#include "engine/resource/ImageRes.h"
#include "engine/resource/ResourceLoader.h"
#include "engine/resource/SoundRes.h"
#include "engine/resource/XMLElement.h"
#include "engine/resource/XMLParser.h"

namespace Kiva {

class Font;

// A group may load on the loading thread while the main thread runs; the
// maps are not locked, so nothing may look up resources of a group that is
// still loading.
class ResourceManager {
public:
    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    std::set<std::string> loadedGroups; // loaded completely by LoadGroup
    ResMap images;
    ResMap sounds;
    ResMap fonts;
    std::unique_ptr<XMLParser> parser; // exists only during LoadManifest
    std::string errorText;
    ResourceLoader* loader; // not owned
    std::string currentGroupName;
    std::string defaultPath;
    std::string idPrefix;
    std::map<std::string, ResList> groups; // each group's records in manifest order
    ResList* currentGroup = nullptr;
    size_t loadPosition = 0; // index in currentGroup of the next record to consider
    bool hasFailed = false;

    // resourceLoader must outlive the manager.
    explicit ResourceManager(ResourceLoader& resourceLoader);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    virtual bool ParseCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes>& record, ResMap& map);
    virtual bool ParseSound(const XMLElement& element);
    virtual bool ParseImage(const XMLElement& element);
    virtual bool ParseFont(const XMLElement& element);
    virtual bool ParseSetDefaults(const XMLElement& element);
    virtual bool ParseGroupBody();
    // Unloads the group's resources (every resource for ""); records stay.
    virtual void DeleteGroup(const std::string& group);
    virtual void DeleteFromMap(ResMap& map, const std::string& group);
    virtual bool LoadImageRes(ImageRes& record);
    virtual bool LoadFontRes(FontRes& record);
    virtual bool LoadSoundRes(SoundRes& record);
    virtual ~ResourceManager();
    // Loads the next resource of the group chosen by BeginGroupLoad that is
    // not loaded yet; false when nothing was loaded (done, or failed).
    virtual bool LoadNext();
    // Called after each successful load.
    virtual void OnResourceLoaded(BaseRes& record);
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    // The loaded resource; otherwise records the error and throws
    // ResourceManagerException.
    virtual SharedImageRef GetImageOrThrow(const std::string& id);
    virtual int32_t GetSoundOrThrow(const std::string& id);
    virtual Font* GetFontOrThrow(const std::string& id);

    // Reads a manifest; records are added to those already read, the
    // defaults start empty. False, with the error text, on the first failure.
    bool LoadManifest(const std::string& fileName);
    // Records the first failure (with line and file while a manifest is
    // read); later ones change nothing. Returns false.
    bool Fail(const std::string& message);
    std::string GetErrorText() const { return errorText; }
    bool HadError() const { return hasFailed; }
    // The loaded font, or null.
    Font* FindFont(const std::string& id);
    // How many resources of group LoadNext would still load (for a progress bar).
    int32_t CountResourcesToLoad(const std::string& group) const;

private:
    bool ReadAnimation(const XMLElement& element, ImageRes& record);
    bool ApplyAlphaImage(ImageRes& record, MemoryImage& image);
    bool ApplyAlphaGrid(ImageRes& record, MemoryImage& image);
    void ApplyImageOptions(ImageRes& record, Image& image);
    // The loaded record of that id in map, or null.
    static BaseRes* FindLoaded(const ResMap& map, const std::string& id);
    // Records the failure and throws its text.
    [[noreturn]] void ThrowNotFound(const std::string& message);
};

} // namespace Kiva
