// A counted reference to a shared image: copying counts, and dropping the last
// reference marks the map for purging (the image itself goes at the next
// purge). Needs the SharedImageMap that made it to outlive it.
#pragma once

#include "engine/graphics/SharedImage.h"

namespace Kiva {

class SharedImageMap;

class SharedImageRef {
public:
    SharedImageRef() = default;
    SharedImageRef(const SharedImageRef& other);
    SharedImageRef(SharedImageRef&& other) noexcept;
    SharedImageRef& operator=(SharedImageRef other) noexcept;
    ~SharedImageRef();

    // Null for an empty reference or while a "!" entry is not filled yet.
    Image* Get() const { return entry != nullptr ? entry->image.get() : nullptr; }
    Image* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Fills the entry of a "!" name that this reference created.
    void SetImage(std::unique_ptr<Image> image);
    void Release();

private:
    friend class SharedImageMap;
    SharedImageRef(SharedImageMap* map, SharedImage* entry); // entry already counted

    SharedImageMap* map = nullptr;
    SharedImage* entry = nullptr;
};

} // namespace Kiva
