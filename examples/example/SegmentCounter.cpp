/*
 * Shows the value from the source as seven-segment digits made of filled rectangles, right-aligned
 * in the widget. Update reads the source each time and calls Invalidate only when the value
 * changes, so Draw repaints just then. The table maps each digit to its lit segments, which
 * DrawDigit lays out as rectangles.
 */
#include "examples/example/SegmentCounter.h"

#include <string>

#include "engine/graphics/Graphics.h"

namespace {

// Segments a..g as bits 0..6 for the digits 0..9.
const uint8_t digitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void DrawDigit(Kiva::Graphics& g, int x, int y, int w, int h, int digit)
{
    int t = 4;
    int half = h / 2;
    struct Segment {
        int x, y, w, h;
    };
    // Segments are 4 pixels thick, and the side ones span half the height. With h = 40, half is 20
    // and the middle bar starts at y + 18, centred on the half line.
    const Segment segments[7] = {
        {x, y, w, t},                       // a: top
        {x + w - t, y, t, half},            // b: upper right
        {x + w - t, y + half, t, h - half}, // c: lower right
        {x, y + h - t, w, t},               // d: bottom
        {x, y + half, t, h - half},         // e: lower left
        {x, y, t, half},                    // f: upper left
        {x, y + half - t / 2, w, t},        // g: middle
    };
    for (int s = 0; s < 7; ++s)
        if ((digitSegments[digit] >> s) & 1)
            g.FillRect(segments[s].x, segments[s].y, segments[s].w, segments[s].h);
}

} // namespace

SegmentCounter::SegmentCounter(std::function<int64_t()> valueSource) : source(std::move(valueSource)) {}

void SegmentCounter::Update()
{
    Widget::Update();
    int64_t value = source();
    // shown starts at -1, so any first value other than -1 causes a redraw.
    if (value != shown) {
        shown = value;
        Invalidate();
    }
}

void SegmentCounter::Draw(Kiva::Graphics& g)
{
    g.SetColor({20, 20, 30});
    g.FillRect(0, 0, width, height);
    g.SetColor({120, 255, 140});
    // Negative values are drawn as 0, so every character is a digit and c - '0' stays in 0..9.
    std::string digits = std::to_string(shown < 0 ? 0 : shown);
    int digitWidth = 20;
    int gap = 8;
    // The trailing gap counts too, so the last digit ends 18 pixels from the right edge. For width
    // 200 and "123", x starts at 200 - 10 - 3 * 28 = 106.
    int x = width - 10 - int(digits.size()) * (digitWidth + gap);
    for (char c : digits) {
        DrawDigit(g, x, 10, digitWidth, height - 20, c - '0');
        x += digitWidth + gap;
    }
}
