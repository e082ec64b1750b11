// The demo player's "Jump To Time": an edit box for a time before the end of
// the recording ("h:m:s", "m:s" or seconds) with "Ok" and "Cancel". Drawn in
// the game window; needs the application for the stored "DemoJumpTime" and
// the jump; nothing reaches the game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Rect.h"
#include "engine/widget/Dialog.h"

namespace Kiva {

class KivaAppBase;

class JumpToTimeDialog : public Dialog {
public:
    static constexpr size_t MaxLength = 500;  // characters the edit box takes
    static constexpr size_t MaxStored = 999;  // characters taken from the stored text

    std::string text;         // the edit box
    bool allSelected = false; // the next character replaces the whole text

    // Fills the edit box, all selected, with the stored "DemoJumpTime" when
    // there is one; application must outlive it. The dialog id is the
    // application's playerDialogId.
    explicit JumpToTimeDialog(KivaAppBase& application);

    void Draw(Graphics& graphics) override;
    int32_t GetPreferredHeight(int32_t forWidth) override;
    // Printable characters go into the edit box.
    void OnKeyChar(char32_t character) override;
    // Backspace edits, Enter is "Ok", Escape is "Cancel".
    void OnKeyDown(int32_t key) override;
    void OnButtonPress(int32_t id) override;
    void OnButtonRelease(int32_t id) override;

    // Stores the text, jumps and closes.
    void Accept();
    // Closes without effect.
    void Cancel();

private:
    int32_t BoxHeight();
    // The edit box's area inside the dialog.
    Rect BoxRect();

    KivaAppBase& app;
};

} // namespace Kiva
