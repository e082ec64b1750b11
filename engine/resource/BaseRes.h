// One resource declared by the manifest: its kind, id, group, path and the
// element's attributes. Owned by the ResourceManager; the loaded object is
// freed by Unload (through the loader that made it) while the record stays.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Kiva {

class ResourceLoader;

class BaseRes {
public:
    enum Kind : int32_t { KindImage = 0, KindSound = 1, KindFont = 2 };

    int32_t kind;
    std::string id;
    std::string group;
    std::string path;
    std::map<std::string, std::string> xmlAttributes; // every attribute of the element
    bool fromProgram = false;                         // path "!program": never loaded by the manager

    explicit BaseRes(int32_t resourceKind) : kind(resourceKind) {}
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    virtual ~BaseRes() = default;

    // Frees the loaded object; the record can be loaded again.
    virtual void Unload(ResourceLoader& loader) = 0;
    virtual bool IsLoaded() const = 0;
};

} // namespace Kiva
