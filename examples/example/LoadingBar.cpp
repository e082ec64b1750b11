/*
 * Reads its source on each update and redraws only when the value changes by a whole thousandth;
 * draws either the filled bar or, once an error is set, the error text in a font it owns.
 */
#include "examples/example/LoadingBar.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/SysFont.h"

LoadingBar::LoadingBar(std::function<double()> valueSource) : source(std::move(valueSource)) {}

LoadingBar::~LoadingBar() = default;

void LoadingBar::Update()
{
    Widget::Update();
    // Truncated to thousandths, so 0.4567 gives 456 and smaller changes cause no redraw.
    int32_t permille = int32_t(source() * 1000);
    // With shownPermille starting at -1, the first update always redraws.
    if (permille != shownPermille) {
        shownPermille = permille;
        Invalidate();
    }
}

void LoadingBar::Draw(Kiva::Graphics& g)
{
    g.SetColor({16, 20, 36});
    g.FillRect(0, 0, width, height);
    if (!errorText.empty()) {
        g.SetColor({150, 30, 30});
        g.FillRect(2, 2, width - 4, height - 4);
        g.SetFont(errorFont.get());
        g.SetColor({255, 255, 255});
        // Placed at y = height - 7, which is 17 in the 24-pixel bar.
        g.DrawString(errorText, 8, height - 7);
        g.SetFont(nullptr);
        return;
    }
    g.SetColor({90, 200, 255});
    // Fill width follows progress: at 500 in a bar 600 wide, 596 * 500 / 1000 = 298 pixels.
    g.FillRect(2, 2, (width - 4) * shownPermille / 1000, height - 4);
}

void LoadingBar::ShowError(const std::string& text)
{
    errorText = text;
    errorFont = std::make_unique<Kiva::SysFont>("Arial", 11);
    Invalidate();
}
