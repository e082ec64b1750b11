// Receiver of the buttons of engine dialogs.
#pragma once

#include <cstdint>

namespace Kiva {

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void OnDialogButtonPressed(int32_t dialogId, int32_t buttonId) = 0;
    virtual void OnDialogButtonReleased(int32_t dialogId, int32_t buttonId) = 0;
};

} // namespace Kiva
