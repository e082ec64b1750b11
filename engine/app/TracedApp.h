// Wraps an application class so that it keeps a FrameTrace: the input state
// after every update and the screen after every redraw. For demo
// verification; behaves exactly like App otherwise.
#pragma once

#include "engine/app/FrameTrace.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

template <class App>
class TracedApp : public App {
public:
    using App::App;

    void RunUpdate() override
    {
        App::RunUpdate();
        trace.AddInput(this->updateCount, *this->widgetManager);
    }
    bool Redraw() override
    {
        bool presented = App::Redraw();
        trace.AddFrame(this->updateCount, this->widgetManager->screenImage);
        return presented;
    }

    FrameTrace trace;
};

} // namespace Kiva
