// Fixture for the widget tests: a manager over a 100 x 100 memory screen with
// a recording host, and helpers that create recording widgets and read the
// log, the child order and pixels. Needs the widget and graphics modules.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "RecordingWidget.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

class WidgetTreeFixture : public ::testing::Test {
protected:
    RecordingWidget::Log log;
    RecordingHost host{log};
    WidgetManager manager{&host};
    MemoryImage screen{100, 100};
    // Declared last: the widgets go first and leave the manager as they go.
    std::vector<std::unique_ptr<RecordingWidget>> owned;

    WidgetTreeFixture()
    {
        manager.SetScreenRects({0, 0, 100, 100}, {0, 0, 100, 100});
        manager.screenImage = &screen;
    }

    // Creates a widget and adds it to parent (the manager when null; pass
    // `detached` to keep it out of any tree).
    RecordingWidget& Make(const std::string& name, Rect bounds, WidgetContainer* parent = nullptr,
                          int32_t zOrder = 0, bool detached = false)
    {
        owned.push_back(std::make_unique<RecordingWidget>(name, log, bounds));
        RecordingWidget& widget = *owned.back();
        widget.zOrder = zOrder;
        if (!detached)
            (parent != nullptr ? parent : &manager)->AddChild(&widget);
        return widget;
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    static std::vector<std::string> Order(const WidgetContainer& container)
    {
        std::vector<std::string> names;
        for (const Widget* child : container.children)
            names.push_back(static_cast<const RecordingWidget*>(child)->name);
        return names;
    }

    uint32_t Pixel(int32_t px, int32_t py) const { return screen.GetBits()[py * screen.GetWidth() + px]; }

    // Draws the initial tree so that later tests see only what changed.
    void Settle()
    {
        manager.DrawDirty();
        log.clear();
    }
};

} // namespace Kiva
