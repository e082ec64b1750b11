// The application's shared images: entries keyed by (name, variant) compared
// without case, counted by SharedImageRef, purged when nobody holds them.
// Safe to use from the loading thread and the main thread at once.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/graphics/SharedImageRef.h"

namespace Kiva {

class SharedImageMap {
public:
    using Loader = std::function<std::unique_ptr<Image>()>;

    SharedImageMap() = default;
    SharedImageMap(const SharedImageMap&) = delete;
    SharedImageMap& operator=(const SharedImageMap&) = delete;

    // Finds the entry for (name, variant) or inserts one (isNew) and fills it
    // with load(), under the map's lock. A new entry that load leaves empty is
    // dropped again and an empty reference returned, unless keepEmpty (a
    // holder fills it).
    SharedImageRef Get(const std::string& name, const std::string& variant, bool& isNew, const Loader& load,
                       bool keepEmpty = false);
    // Deletes the entries nobody refers to, when a reference went since the
    // last purge.
    void Purge();
    // Deletes every image; references still held then read as empty.
    void Clear();
    size_t Size();

private:
    friend class SharedImageRef;
    void AddRef(SharedImage* entry);
    void Release(SharedImage* entry);

    std::mutex lock;
    std::map<std::pair<std::string, std::string>, SharedImage> entries;
    bool purgeMark = false;
};

} // namespace Kiva
