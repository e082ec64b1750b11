/*
 * Keeps shared images in a std::map keyed by upper-cased name and variant, all under one mutex.
 * Get finds or inserts an entry and counts a reference. SharedImageRef copies add to that count
 * and releases lower it, setting purgeMark at zero, and Purge then deletes the unheld entries.
 * References hold raw entry pointers, which stay valid because std::map nodes never move on
 * insertion.
 */
#include "engine/graphics/SharedImageMap.h"

#include <algorithm>
#include <cctype>

namespace Kiva {

namespace {
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}
} // namespace

SharedImageRef SharedImageMap::Get(const std::string& name, const std::string& variant, bool& isNew,
                                   const Loader& load, bool keepEmpty)
{
    std::lock_guard<std::mutex> guard(lock);
    // Upper-casing both parts makes lookups ignore case, so "Logo" and "LOGO" share one entry.
    auto key = std::make_pair(Upper(name), Upper(variant));
    auto [it, inserted] = entries.try_emplace(key);
    isNew = inserted;
    SharedImage& entry = it->second;
    if (inserted) {
        // load runs while the mutex is held, so it must not call back into this map, and other
        // threads wait for it to finish.
        entry.image = load();
        if (entry.image == nullptr && !keepEmpty) {
            entries.erase(it);
            return {};
        }
    }
    // The reference is counted here, which is why the private SharedImageRef constructor adds
    // none.
    entry.refCount += 1;
    return SharedImageRef(this, &entry);
}

void SharedImageMap::Purge()
{
    std::lock_guard<std::mutex> guard(lock);
    if (!purgeMark)
        return;
    std::erase_if(entries, [](const auto& item) { return item.second.refCount <= 0; });
    purgeMark = false;
}

void SharedImageMap::Clear()
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto& item : entries)
        item.second.image.reset();
    // Entries that are still referenced survive with an empty image, so their holders read null
    // from Get.
    std::erase_if(entries, [](const auto& item) { return item.second.refCount <= 0; });
}

size_t SharedImageMap::Size()
{
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
}

void SharedImageMap::AddRef(SharedImage* entry)
{
    std::lock_guard<std::mutex> guard(lock);
    entry->refCount += 1;
}

void SharedImageMap::Release(SharedImage* entry)
{
    std::lock_guard<std::mutex> guard(lock);
    entry->refCount -= 1;
    if (entry->refCount <= 0)
        purgeMark = true;
}

// ---------------------------------------------------------------------------

SharedImageRef::SharedImageRef(SharedImageMap* owner, SharedImage* shared) : map(owner), entry(shared) {}

SharedImageRef::SharedImageRef(const SharedImageRef& other) : map(other.map), entry(other.entry)
{
    if (entry != nullptr)
        map->AddRef(entry);
}

SharedImageRef::SharedImageRef(SharedImageRef&& other) noexcept : map(other.map), entry(other.entry)
{
    other.map = nullptr;
    other.entry = nullptr;
}

SharedImageRef& SharedImageRef::operator=(SharedImageRef other) noexcept
{
    // Swapping hands the old target to the by-value parameter, and that parameter's destructor
    // releases it.
    std::swap(map, other.map);
    std::swap(entry, other.entry);
    return *this;
}

SharedImageRef::~SharedImageRef() { Release(); }

void SharedImageRef::Release()
{
    if (entry != nullptr)
        map->Release(entry);
    map = nullptr;
    entry = nullptr;
}

void SharedImageRef::SetImage(std::unique_ptr<Image> image)
{
    if (entry != nullptr)
        entry->image = std::move(image);
}

} // namespace Kiva
