/*
 * Builds a message window with up to two buttons, lays them out, draws its text, moves it by
 * dragging and reports button use. The constructor creates zero, one or two DialogButtons
 * according to the button mode, with the dialog as their listener. OnAttached, OnDetached and
 * OnOrderChanged keep those buttons as siblings of the dialog in the manager, and SetBounds places
 * them along its bottom edge. A button release sets result and is forwarded to the listener in
 * force. WaitForResult runs the host's loop until result changes, sharing a WaitState with the
 * destructor so that a wait still ends safely if the dialog is deleted.
 */
#include "engine/widget/Dialog.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/SysFont.h"
#include "engine/widget/DialogListener.h"
#include "engine/widget/WidgetHost.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

namespace {
constexpr int32_t CursorArrow = 0;
constexpr int32_t CursorDragging = 2;
constexpr int32_t DefaultButtonHeight = 24;
constexpr int32_t HeaderPoints = 14;
constexpr int32_t LinesPoints = 12;
// How far a dragged dialog may leave the screen, and how far the grab point
// stays inside the dialog's edges.
constexpr int32_t DragOverhang = 8;

// value kept in [low, high]; low wins when the range is empty.
int32_t Bound(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }
} // namespace

Dialog::Dialog(Image* background, Image* buttonImage, int32_t id, bool modal, const std::string& headerText,
               const std::string& linesText, const std::string& footerText, int32_t mode)
    : backgroundImage(background), header(headerText), footer(footerText), lines(linesText), buttonMode(mode),
      buttonHeight(buttonImage != nullptr ? buttonImage->GetHeight() : DefaultButtonHeight), dialogId(id),
      isModal(modal)
{
    // YesNo and OkCancel get two buttons. FooterButton turns the footer text into the label of a
    // single button. Any other mode leaves both pointers null, so SetBounds and the button loops
    // skip them.
    if (mode == YesNo || mode == OkCancel) {
        yesButton = std::make_unique<DialogButton>(buttonImage, ButtonFirst, this);
        noButton = std::make_unique<DialogButton>(buttonImage, ButtonSecond, this);
        yesButton->label = mode == YesNo ? yesLabel : okLabel;
        noButton->label = mode == YesNo ? noLabel : cancelLabel;
    } else if (mode == FooterButton) {
        yesButton = std::make_unique<DialogButton>(buttonImage, ButtonFirst, this);
        yesButton->label = footer;
    }
    hasTransparencies = true;
    hasAlpha = true;
    priority = 1;
    // Buttons with an image get white labels and frame-drawn buttons get black ones. This colour
    // goes to indices 3 and 4, and so becomes the buttons' label colours 0 and 1.
    const Color buttonLabel = buttonImage != nullptr ? Color(255, 255, 255) : Color(0, 0, 0);
    const Color defaults[] = {
        {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, buttonLabel, buttonLabel, {80, 80, 80}, {255, 255, 255},
    };
    // Through SetColor so that the buttons take their label colours too.
    for (int32_t i = 0; i < 7; ++i)
        SetColor(i, defaults[i]);
}

Dialog::~Dialog()
{
    // A running WaitForResult holds its own reference to this state. Marking it deleted and
    // copying result there lets that loop stop and return without reading the freed dialog.
    if (waitState != nullptr) {
        waitState->deleted = true;
        waitState->result = result;
    }
    // Leave while still a Dialog, so that OnDetached takes the buttons along.
    if (parent != nullptr)
        parent->RemoveChild(this);
}

void Dialog::OnAttached(WidgetManager* newManager)
{
    Widget::OnAttached(newManager);
    // The buttons take the dialog's zOrder and are added to the manager rather than to the dialog,
    // so they live in the same coordinates as the dialog itself.
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (button != nullptr) {
            button->zOrder = zOrder;
            newManager->AddChild(button);
        }
    }
}

void Dialog::OnDetached(WidgetManager* oldManager)
{
    Widget::OnDetached(oldManager);
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (button != nullptr)
            oldManager->RemoveChild(button);
    }
}

void Dialog::OnOrderChanged()
{
    if (manager == nullptr)
        return;
    // Second button first, so that both end up in their order above the dialog.
    for (DialogButton* button : {noButton.get(), yesButton.get()}) {
        if (button != nullptr)
            manager->MoveAbove(button, this);
    }
}

void Dialog::SetColor(int32_t index, const Color& color)
{
    Widget::SetColor(index, color);
    // Only indices 3 and 4 reach the buttons, as their 0 and 1. For example, SetColor(4, yellow)
    // also sets each button's hovered label colour.
    if (index != 3 && index != 4)
        return;
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (button != nullptr)
            button->SetColor(index - 3, color);
    }
}

void Dialog::SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    Widget::SetBounds(newX, newY, newWidth, newHeight);
    // With no buttons, only the dialog's own bounds change.
    if (yesButton == nullptr)
        return;
    const Rect& bg = backgroundInsets;
    const Rect& content = contentInsets;
    const int32_t left = x + bg.x + content.x;
    // The buttons sit at the bottom of the content area. For example, y 100, height 200, bottom
    // content inset 24, bottom background inset 0 and buttonHeight 24 give 100 + 200 - 24 - 0 - 24
    // = 252.
    const int32_t buttonY = y + height - content.height - bg.height - buttonHeight;
    if (noButton != nullptr) {
        // Two buttons split the content width less side padding and spacing. For example, width
        // 300, content insets 24 and 24, zero background insets, padding 0 and spacing 8 give (300
        // - 48 - 8) / 2 = 122 each, with the second button starting 130 to the right of the first.
        const int32_t buttonWidth = (width - 2 * buttonSidePadding - content.x - content.width - bg.x - bg.width -
                                     buttonSpacing) / 2;
        yesButton->SetBounds(left + buttonSidePadding, buttonY, buttonWidth, buttonHeight);
        noButton->SetBounds(yesButton->x + buttonWidth + buttonSpacing, buttonY, buttonWidth, buttonHeight);
    } else {
        // A single button spans the whole content width, from the left content edge.
        yesButton->SetBounds(left, buttonY, width - content.width - bg.width - bg.x - content.x, buttonHeight);
    }
}

Font* Dialog::HeaderFont()
{
    // The font is created lazily, so one set earlier through SetHeaderFont is kept and used
    // instead.
    if (headerFont == nullptr)
        headerFont = std::make_unique<SysFont>("Arial Unicode MS", HeaderPoints);
    return headerFont.get();
}

// Fills box with translucent black and outlines it in colour 6. It returns a copy of the context
// clipped one pixel inside the outline, so content drawn through it cannot cover the frame.
Graphics Dialog::DrawWell(Graphics& graphics, const Rect& box)
{
    graphics.SetColor(Color(0, 0, 0, 160));
    graphics.FillRect(box.x, box.y, box.width, box.height);
    graphics.SetColor(GetColor(6));
    graphics.DrawRect(box.x, box.y, box.width - 1, box.height - 1);
    graphics.SetFont(LinesFont());
    Graphics inside(graphics);
    inside.ClipRect(box.x + 1, box.y + 1, box.width - 2, box.height - 2);
    return inside;
}

Font* Dialog::LinesFont()
{
    if (linesFont == nullptr)
        linesFont = std::make_unique<SysFont>("Arial Unicode MS", LinesPoints);
    return linesFont.get();
}

int32_t Dialog::LinesWidth() const
{
    // This is the same width GetPreferredHeight wraps the lines at. Draw starts this column 2
    // pixels in from the content edge.
    return width - contentInsets.x - contentInsets.width - backgroundInsets.x - backgroundInsets.width - 4;
}

void Dialog::SetButtonFont(Font* font)
{
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (button != nullptr)
            button->SetFont(font);
    }
}

// Keeps a Duplicate, so font stays the caller's. Null makes HeaderFont build the default again on
// its next call.
void Dialog::SetHeaderFont(Font* font) { headerFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

void Dialog::SetLinesFont(Font* font) { linesFont.reset(font != nullptr ? font->Duplicate() : nullptr); }

// Sums the same blocks Draw paints, top to bottom: the header less its ascent padding, then
// spaceAfterHeader and the wrapped lines, then an 8-pixel gap and one header line for the footer,
// then an 8-pixel gap plus buttonHeight plus 8 for the buttons. Each gap is added only when some
// block comes before it.
int32_t Dialog::GetPreferredHeight(int32_t forWidth)
{
    int32_t total = contentInsets.y + contentInsets.height + backgroundInsets.y + backgroundInsets.height;
    bool somethingBefore = false;
    if (!header.empty()) {
        total += HeaderFont()->GetHeight() - HeaderFont()->GetAscentPadding();
        somethingBefore = true;
    }
    if (!lines.empty()) {
        if (somethingBefore)
            total += spaceAfterHeader;
        // Wraps at forWidth rather than the current width, so a height can be computed for a width
        // the dialog does not have yet.
        const int32_t wrapWidth = forWidth - contentInsets.x - contentInsets.width - backgroundInsets.x -
                                  backgroundInsets.width - 4;
        total += GetWrappedTextHeight(LinesFont(), wrapWidth, lines,
                                      LinesFont()->GetLineSpacing() + lineSpacingOffset);
        somethingBefore = true;
    }
    // In FooterButton mode the footer is the button's label, so it takes no text line.
    if (!footer.empty() && buttonMode != FooterButton) {
        if (somethingBefore)
            total += 8;
        total += HeaderFont()->GetLineSpacing();
        somethingBefore = true;
    }
    if (yesButton != nullptr) {
        if (somethingBefore)
            total += 8;
        total += buttonHeight + 8;
    }
    return total;
}

void Dialog::Draw(Graphics& graphics)
{
    const Rect& bg = backgroundInsets;
    // With an image, the image is stretched over the bounds less backgroundInsets. Otherwise a
    // frame 12 pixels in is outlined in colour 6 and filled in colour 5. A half-transparent black
    // shadow is added along its right and bottom edges, shifted 12 pixels.
    if (backgroundImage != nullptr) {
        graphics.DrawImageBox(backgroundImage, {bg.x, bg.y, width - bg.x - bg.width, height - bg.y - bg.height});
    } else {
        graphics.SetColor(GetColor(6));
        graphics.DrawRect(12, 12, width - 25, height - 25);
        graphics.SetColor(GetColor(5));
        graphics.FillRect(13, 13, width - 26, height - 26);
        graphics.SetColor(Color(0, 0, 0, 128));
        graphics.FillRect(width - 12, 24, 12, height - 36);
        graphics.FillRect(24, height - 12, width - 24, 12);
    }

    int32_t textY = contentInsets.y + bg.y;
    if (!header.empty()) {
        Font* font = HeaderFont();
        graphics.SetFont(font);
        graphics.SetColor(GetColor(0));
        // The header baseline is the top of the text area plus the ascent, less the ascent
        // padding.
        graphics.WriteString(header, 0, textY - font->GetAscentPadding() + font->GetAscent(), width, 0);
        // Advances by the same amount GetPreferredHeight counts for the header.
        textY += font->GetHeight() - font->GetAscentPadding() + spaceAfterHeader;
    }
    int32_t linesHeight = 0;
    if (!lines.empty()) {
        Font* font = LinesFont();
        graphics.SetFont(font);
        graphics.SetColor(GetColor(1));
        linesHeight = DrawWrappedText(graphics, {contentInsets.x + bg.x + 2, textY, LinesWidth(), 0}, lines,
                                      font->GetLineSpacing() + lineSpacingOffset, textAlign);
    }
    if (!footer.empty() && buttonMode != FooterButton) {
        Font* font = HeaderFont();
        graphics.SetFont(font);
        graphics.SetColor(GetColor(2));
        // The footer baseline sits one header line spacing plus 8 below the bottom of the lines.
        graphics.WriteString(footer, 0, textY + linesHeight + font->GetLineSpacing() + 8, width, 0);
    }
}

void Dialog::OnMouseDownButton(int32_t localX, int32_t localY, int32_t, int32_t count)
{
    // Only single clicks start a drag; which mouse button was used does not matter. The grab point
    // is kept in local coordinates.
    if (count != 1)
        return;
    if (manager != nullptr && manager->application != nullptr)
        manager->application->SetCursorKind(CursorDragging);
    dragging = true;
    dragX = localX;
    dragY = localY;
}

void Dialog::OnMouseUpButton(int32_t, int32_t, int32_t, int32_t)
{
    if (!dragging)
        return;
    dragging = false;
    if (manager != nullptr && manager->application != nullptr)
        manager->application->SetCursorKind(CursorArrow);
}

void Dialog::OnMouseDrag(int32_t localX, int32_t localY)
{
    if (!dragging || manager == nullptr)
        return;
    // This position keeps the grab point under the pointer: the local pointer plus the old origin,
    // minus the grab offset.
    const int32_t wantedX = localX + x - dragX;
    const int32_t wantedY = localY + y - dragY;
    // The dialog may overhang each screen edge by DragOverhang. For example, a manager width of
    // 800 and a dialog width of 300 limit x to the range -8 to 508.
    const int32_t newX = Bound(wantedX, -DragOverhang, manager->width + DragOverhang - width);
    const int32_t newY = Bound(wantedY, -DragOverhang, manager->height + DragOverhang - height);
    // Where the dialog was held back the pointer slides over it.
    dragX = Bound(dragX + wantedX - newX, DragOverhang, width - DragOverhang - 1);
    dragY = Bound(dragY + wantedY - newY, DragOverhang, height - DragOverhang - 1);
    MoveTo(newX, newY);
}

bool Dialog::IsModal() const { return isModal; }

DialogListener* Dialog::Listener() const
{
    // A set dialogListener takes precedence. Otherwise the host's listener is looked up on each
    // call, so it follows the tree the dialog is currently in.
    if (dialogListener != nullptr)
        return dialogListener;
    if (manager != nullptr && manager->application != nullptr)
        return manager->application->GetDialogListener();
    return nullptr;
}

void Dialog::OnButtonPress(int32_t id)
{
    // Presses with other ids are ignored. Releases are recorded and forwarded whatever their id.
    if (id != ButtonFirst && id != ButtonSecond)
        return;
    if (DialogListener* listener = Listener())
        listener->OnDialogButtonPressed(dialogId, id);
}

void Dialog::OnButtonRelease(int32_t id)
{
    // Any released id becomes the result, which ends a WaitForResult loop at its next check.
    result = id;
    if (DialogListener* listener = Listener())
        listener->OnDialogButtonReleased(dialogId, id);
}

int32_t Dialog::WaitForResult(bool closeAfter)
{
    // Without a manager or host the loop never runs, and the call returns result as it stands.
    WidgetHost* host = manager != nullptr ? manager->application : nullptr;
    if (waitState == nullptr)
        waitState = std::make_shared<WaitState>();
    const std::shared_ptr<WaitState> state = waitState; // outlives the dialog
    bool updated = false;
    // The loop stops when result is set, the dialog leaves the manager, or StepLoop returns false.
    // The shared state is checked after each step because that step may have deleted this dialog,
    // after which no member may be read.
    while (host != nullptr && result == NoResult && manager != nullptr && host->StepLoop(updated)) {
        if (state->deleted)
            break;
    }
    // After deletion, the result comes from the shared state, where the destructor copied it.
    if (state->deleted)
        return state->result;
    // host was fetched before waiting, so CloseDialog runs even if the dialog left the manager in
    // the meantime.
    if (closeAfter && host != nullptr)
        host->CloseDialog(this);
    return result;
}

} // namespace Kiva
