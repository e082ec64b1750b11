/*
 * Hashes what a run produced so two runs can be compared. Images are hashed over their size and
 * pixels, and the widget manager over its input fields plus the positions of the focus and hover
 * widgets among its children. FramesText prints the frame hashes, one line per redraw.
 */
#include "engine/app/FrameTrace.h"

#include <cinttypes>
#include <cstdio>

#include "engine/graphics/MemoryImage.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

namespace {

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime.
class Fnv {
public:
    void Add(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
    }
    // Hashes the value's bytes as they lie in memory, so the result depends on the type's size and
    // byte order.
    template <class T> void AddValue(const T& value) { Add(&value, sizeof value); }
    uint64_t hash = 0xcbf29ce484222325ull;
};

} // namespace

uint64_t FrameTrace::HashImage(const Image* image)
{
    const auto* memory = dynamic_cast<const MemoryImage*>(image);
    // Any other kind of image gives 0, so frames from such displays all compare equal.
    if (memory == nullptr)
        return 0;
    Fnv fnv;
    fnv.AddValue(memory->width);
    fnv.AddValue(memory->height);
    // A pixel at a time: four times fewer steps than byte-wise, same spread.
    const uint32_t* bits = memory->GetBits();
    // Pixels are read as width times height contiguous words. Mixing whole pixels gives different
    // values than byte-wise FNV-1a, so compare only hashes made here.
    size_t count = size_t(memory->width) * size_t(memory->height);
    uint64_t hash = fnv.hash;
    for (size_t i = 0; i < count; ++i) {
        hash ^= bits[i];
        hash *= 0x100000001b3ull;
    }
    fnv.hash = hash;
    return fnv.hash;
}

uint64_t FrameTrace::HashInput(const WidgetManager& manager)
{
    Fnv fnv;
    fnv.AddValue(manager.lastMouseX);
    fnv.AddValue(manager.lastMouseY);
    fnv.AddValue(manager.mouseInside);
    fnv.AddValue(manager.heldButtons);
    fnv.AddValue(manager.pressedButtons);
    fnv.AddValue(manager.lastButton);
    fnv.AddValue(manager.appHasFocus);
    fnv.Add(manager.keyDown.data(), manager.keyDown.size() * sizeof(bool));
    // Which widgets hold focus and hover, by their place in the tree.
    int32_t focusIndex = -1;
    int32_t overIndex = -1;
    int32_t index = 0;
    for (const Widget* child : manager.children) {
        if (child == manager.focusWidget)
            focusIndex = index;
        if (child == manager.overWidget)
            overIndex = index;
        index += 1;
    }
    fnv.AddValue(focusIndex);
    fnv.AddValue(overIndex);
    return fnv.hash;
}

std::string FrameTrace::FramesText() const
{
    std::string text;
    char line[64];
    for (const Entry& frame : frames) {
        // The update number, a blank, then the hash padded to 16 hex digits; the longest line is
        // 29 characters, which fits the 64-byte buffer.
        std::snprintf(line, sizeof line, "%d %016" PRIx64 "\n", frame.update, frame.hash);
        text += line;
    }
    return text;
}

} // namespace Kiva
