// What the widget tree needs from the application that owns it, so that the
// widget module does not depend on the application module above it.
// Must stay free of any application or platform type.
#pragma once

#include <cstdint>

namespace Kiva {

class Dialog;
class DialogListener;
class Image;

class WidgetHost {
public:
    virtual ~WidgetHost() = default;
    // Cursor kinds as the application defines them: 0 arrow, 1 hand, 2 dragging.
    virtual void SetCursorKind(int32_t kind) = 0;
    // Brackets one draw of the dirty widgets into `target`. Returns whether
    // drawing goes through the display's 3D path (contexts get the 3D flag).
    virtual bool BeginDrawing(Image* target) = 0;
    virtual void EndDrawing(Image* target) = 0;

    // The dialog side. A host without a main loop or a dialog table keeps
    // these defaults: dialogs then report to nobody by default, a modal wait
    // returns at once and closing does nothing.
    // Receiver of the buttons of dialogs that name no listener of their own.
    virtual DialogListener* GetDialogListener() { return nullptr; }
    // One step of the main loop (a modal wait repeats it); false when the
    // loop must end. updated tells whether the step ran an update.
    virtual bool StepLoop(bool& updated)
    {
        updated = false;
        return false;
    }
    // Takes a registered dialog out of the table and the tree and deletes it
    // at the next safe point; false when it is not registered.
    virtual bool CloseDialog(Dialog*) { return false; }
};

} // namespace Kiva
