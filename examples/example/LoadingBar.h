// A bar that fills while the loading thread loads the example's resources,
// drawn with plain rectangles; shows the resource manager's error text
// instead when loading failed. Reads its value on every update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/widget/Widget.h"

namespace Kiva {
class Font;
}

class LoadingBar : public Kiva::Widget {
public:
    // `source` gives the part loaded, 0 to 1; the bar redraws when it changes.
    explicit LoadingBar(std::function<double()> source);
    ~LoadingBar() override;

    void Update() override;
    void Draw(Kiva::Graphics& g) override;
    // Replaces the bar by the text, in a system font of its own.
    void ShowError(const std::string& text);

private:
    std::function<double()> source;
    int32_t shownPermille = -1;
    std::string errorText;
    std::unique_ptr<Kiva::Font> errorFont;
};
