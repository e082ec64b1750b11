// The demo player's "Marker List": the recording's named points still ahead,
// each with its time before the end; a double click (or Enter) on one jumps
// there. Drawn in the game window; needs the application's demo data and
// reports to the application only through the jump target and closing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Rect.h"
#include "engine/widget/Dialog.h"

namespace Kiva {

class KivaAppBase;

class MarkerListDialog : public Dialog {
public:
    struct Row {
        std::string text; // "name (hh:mm:ss)"
        int32_t update;   // where the marker lies in the recording
    };
    static constexpr int32_t MaxVisibleRows = 10;

    std::vector<Row> rows;
    int32_t selected = -1; // row index, -1 for none
    int32_t firstRow = 0;  // first row shown
    int32_t doubleClicked = -1; // row chosen by a double click, taken on its release

    // Takes the markers above the current update; application must outlive
    // it. The dialog id is the application's playerDialogId.
    explicit MarkerListDialog(KivaAppBase& application);

    // The row text for a marker timeMs before the end of the recording.
    static std::string FormatRow(const std::string& name, int64_t timeMs);

    void Draw(Graphics& graphics) override;
    int32_t GetPreferredHeight(int32_t forWidth) override;
    // A press on a row selects it, a double click jumps when its button goes
    // up (so that the release still reaches the dialog); elsewhere it drags.
    void OnMouseDownButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;
    void OnMouseUpButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;
    void OnMouseWheel(int32_t delta) override;
    // Up and Down move the selection, Enter jumps to it, Escape closes.
    void OnKeyDown(int32_t key) override;
    // The close button; nothing reaches the game.
    void OnButtonPress(int32_t id) override;
    void OnButtonRelease(int32_t id) override;

    // The list's area inside the dialog, and the height of one row.
    Rect ListRect();
    int32_t RowHeight();

private:
    // Jumps to the row's marker when it still lies ahead, and closes.
    void Choose(int32_t row);
    void Select(int32_t row);
    int32_t VisibleRows() const;

    KivaAppBase& app;
};

} // namespace Kiva
