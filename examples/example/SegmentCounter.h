// Shows a number in seven-segment digits drawn with rectangles, so the
// example needs no font. Redraws only when its value changes.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/widget/Widget.h"

class SegmentCounter : public Kiva::Widget {
public:
    // `source` is read once per update; the counter redraws when it changes.
    explicit SegmentCounter(std::function<int64_t()> source);

    void Update() override;
    void Draw(Kiva::Graphics& g) override;

private:
    std::function<int64_t()> source;
    int64_t shown = -1;
};
