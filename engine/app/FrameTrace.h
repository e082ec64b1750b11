// What a run showed and saw, for comparing two runs of one demo: a hash of
// the screen after each redraw and a hash of the widget tree's input state
// after each update, both with their update number. Reads the screen image
// and the WidgetManager; changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kiva {

class Image;
class WidgetManager;

class FrameTrace {
public:
    struct Entry {
        int32_t update = 0;
        uint64_t hash = 0;
        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> frames;
    std::vector<Entry> inputs;

    void AddFrame(int32_t update, const Image* screen) { frames.push_back({update, HashImage(screen)}); }
    void AddInput(int32_t update, const WidgetManager& manager) { inputs.push_back({update, HashInput(manager)}); }

    // FNV-1a over the pixels of a memory image; 0 for none or another kind.
    static uint64_t HashImage(const Image* image);
    // Pointer position, buttons, keys held, focus and hover.
    static uint64_t HashInput(const WidgetManager& manager);
    // One line per frame: update number and hash in hex.
    std::string FramesText() const;
};

} // namespace Kiva
