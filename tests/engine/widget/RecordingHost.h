// Test stand-in for the application behind the widget manager: records cursor
// changes and the drawing brackets. Needs only WidgetHost.
#pragma once

#include <string>
#include <vector>

#include "engine/widget/WidgetHost.h"

namespace Kiva {

class RecordingHost : public WidgetHost {
public:
    std::vector<std::string>& log;
    bool use3D = false;

    explicit RecordingHost(std::vector<std::string>& sharedLog) : log(sharedLog) {}

    void SetCursorKind(int32_t kind) override { log.push_back("Cursor " + std::to_string(kind)); }
    bool BeginDrawing(Image*) override
    {
        log.push_back("Begin");
        return use3D;
    }
    void EndDrawing(Image*) override { log.push_back("End"); }
};

} // namespace Kiva
