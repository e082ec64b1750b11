/*
 * Lists the recording's markers that still lie ahead of the current update, each labelled with its
 * time before the recording ends, and lets the user jump to one. The constructor builds the rows
 * once from the application's marker list. Select keeps the selection inside the visible window.
 * Choose writes the application's jump target and closes the player dialog. Draw and the mouse
 * handlers both use ListRect, so what is drawn and what is hit-tested stay aligned.
 */
#include "engine/app/MarkerListDialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/KivaAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/VirtualKey.h"

namespace Kiva {

MarkerListDialog::MarkerListDialog(KivaAppBase& application)
    : Dialog(nullptr, nullptr, KivaAppBase::playerDialogId, true, "Marker List", "", "Close", FooterButton), app(application)
{
    wantsFocus = true;
    const int64_t interval = application.updateIntervalMs;
    // Only markers strictly after updateCount become rows; the time is (demoLength - update) x
    // interval, e.g. length 1000, update 400, interval 10 gives 6000 ms.
    for (const auto& [name, update] : application.demo.markerList) {
        if (update > application.updateCount)
            rows.push_back({FormatRow(name, (int64_t(application.demo.demoLength) - update) * interval), update});
    }
}

std::string MarkerListDialog::FormatRow(const std::string& name, int64_t timeMs)
{
    char time[64];
    // Hours are not wrapped and minutes wrap at 60; seconds are total seconds minus whole minutes
    // x 60, so 3725000 ms gives " (01:02:05)".
    std::snprintf(time, sizeof time, " (%02lld:%02lld:%02lld)", static_cast<long long>(timeMs / 3600000),
                  static_cast<long long>(timeMs / 60000 % 60),
                  static_cast<long long>(timeMs / 1000 - (timeMs / 60000) * 60));
    return name + time;
}

// At least 1, so the row division in OnMouseDownButton never divides by zero.
int32_t MarkerListDialog::RowHeight() { return std::max(LinesFont()->GetLineSpacing(), 1); }

int32_t MarkerListDialog::VisibleRows() const
{
    // At least one row keeps the well's height for an empty list; at most MaxVisibleRows rows are
    // shown and the rest scroll.
    return std::clamp(int32_t(rows.size()), 1, MaxVisibleRows);
}

int32_t MarkerListDialog::GetPreferredHeight(int32_t forWidth)
{
    // The extra 4 is the 2-pixel padding above and below the rows that ListRect and Draw also use.
    return Dialog::GetPreferredHeight(forWidth) + spaceAfterHeader + VisibleRows() * RowHeight() + 4;
}

Rect MarkerListDialog::ListRect()
{
    const int32_t left = contentInsets.x + backgroundInsets.x;
    const int32_t top = contentInsets.y + backgroundInsets.y + HeaderFont()->GetHeight() -
                        HeaderFont()->GetAscentPadding() + spaceAfterHeader;
    return {left, top, width - left - contentInsets.width - backgroundInsets.width, VisibleRows() * RowHeight() + 4};
}

void MarkerListDialog::Draw(Graphics& graphics)
{
    Dialog::Draw(graphics);
    const Rect list = ListRect();
    Font* font = LinesFont();
    Graphics rowsGraphics = DrawWell(graphics, list);
    const int32_t rowHeight = RowHeight();
    for (int32_t i = firstRow; i < int32_t(rows.size()) && i < firstRow + VisibleRows(); ++i) {
        const int32_t rowY = list.y + 2 + (i - firstRow) * rowHeight;
        // With selected at -1, no row is highlighted.
        if (i == selected) {
            rowsGraphics.SetColor(Color(255, 255, 255, 64));
            rowsGraphics.FillRect(list.x + 1, rowY, list.width - 2, rowHeight);
        }
        rowsGraphics.SetColor(GetColor(1));
        rowsGraphics.WriteString(rows[size_t(i)].text, list.x + 4, rowY + font->GetAscent() - font->GetAscentPadding());
    }
}

void MarkerListDialog::Select(int32_t row)
{
    if (rows.empty())
        return;
    // Up from the initial -1 clamps to row 0, and so does Down.
    selected = std::clamp(row, 0, int32_t(rows.size()) - 1);
    // Scrolls only as far as needed: with 10 visible rows, selecting row 14 makes firstRow at
    // least 5.
    firstRow = std::clamp(firstRow, selected - VisibleRows() + 1, selected);
    Invalidate();
}

void MarkerListDialog::Choose(int32_t row)
{
    // Checks again against the current update, since playback may have passed the marker after the
    // rows were built.
    if (row < 0 || row >= int32_t(rows.size()) || rows[size_t(row)].update <= app.updateCount)
        return;
    app.demoJumpTarget = rows[size_t(row)].update;
    app.ClosePlayerDialog();
}

void MarkerListDialog::OnMouseDownButton(int32_t localX, int32_t localY, int32_t button, int32_t count)
{
    const Rect list = ListRect();
    if (!list.Contains(localX, localY)) {
        Dialog::OnMouseDownButton(localX, localY, button, count);
        return;
    }
    // Integer division truncates toward zero, so a click in the top padding would map to firstRow;
    // the check below rejects it.
    const int32_t row = firstRow + (localY - list.y - 2) / RowHeight();
    if (localY < list.y + 2 || row >= int32_t(rows.size()))
        return;
    Select(row);
    if (count == 2)
        doubleClicked = row;
}

void MarkerListDialog::OnMouseUpButton(int32_t localX, int32_t localY, int32_t button, int32_t count)
{
    // The base class sees the release before Choose can close the dialog.
    Dialog::OnMouseUpButton(localX, localY, button, count);
    const int32_t row = doubleClicked;
    // Cleared before Choose, so a later single-click release jumps nowhere; Choose ignores -1.
    doubleClicked = -1;
    Choose(row);
}

void MarkerListDialog::OnMouseWheel(int32_t delta)
{
    // The last first row that still fills the window, or 0 when all rows fit; a positive delta
    // scrolls up.
    const int32_t lastFirst = std::max(int32_t(rows.size()) - VisibleRows(), 0);
    firstRow = std::clamp(firstRow - delta, 0, lastFirst);
    Invalidate();
}

void MarkerListDialog::OnKeyDown(int32_t key)
{
    switch (key) {
    case KeyUp: Select(selected - 1); break;
    case KeyDown: Select(selected + 1); break;
    case KeyReturn: Choose(selected); break;
    case KeyEscape: app.ClosePlayerDialog(); break;
    default: Dialog::OnKeyDown(key); break;
    }
}

// Nothing happens on press; the release records the button and closes.
void MarkerListDialog::OnButtonPress(int32_t) {}

void MarkerListDialog::OnButtonRelease(int32_t id)
{
    result = id;
    app.ClosePlayerDialog();
}

} // namespace Kiva
