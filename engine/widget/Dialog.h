// Modal or modeless message window: a header, word-wrapped lines, a footer and
// up to two DialogButtons, dragged with the mouse, reporting its buttons to a
// DialogListener. Needs the widget tree and its host; owns its buttons and
// font copies, never its images.
//
// Contract for subclasses (the game's dialog base derives from this):
// - The dialog must be a direct child of the WidgetManager. Its buttons are
//   siblings placed directly above it: OnAttached adds them to the manager,
//   OnDetached takes them out, OnOrderChanged moves them back above it, and
//   SetBounds lays them out along the bottom edge in the parent's coordinates.
//   An override of any of these must call this class's version.
// - Update and Draw are free to override; Draw here paints the background,
//   the header, the lines and the footer.
// - Its own buttons (ids ButtonFirst and ButtonSecond) report to
//   OnButtonPress / OnButtonRelease of this class, which forward them to the
//   dialog listener and set `result`.
// - `result` stays NoResult until a button closes the dialog.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Font.h"
#include "engine/graphics/Rect.h"
#include "engine/widget/ButtonListener.h"
#include "engine/widget/DialogButton.h"
#include "engine/widget/Widget.h"

namespace Kiva {

class DialogListener;
class Image;

class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int32_t NoResult = INT32_MAX;
    static constexpr int32_t ButtonFirst = 1000;
    static constexpr int32_t ButtonSecond = 1001;
    enum ButtonMode : int32_t { NoButtons = 0, YesNo = 1, OkCancel = 2, FooterButton = 3 };

    // Button labels shared by every dialog of the process.
    static inline std::string yesLabel = "YES";
    static inline std::string noLabel = "NO";
    static inline std::string okLabel = "OK";
    static inline std::string cancelLabel = "CANCEL";

    // Receives the button events; null means the application behind the tree
    // (WidgetHost::GetDialogListener). Not owned.
    DialogListener* dialogListener = nullptr;
    Image* backgroundImage;             // stretched as a box; null draws a plain frame
    std::unique_ptr<DialogButton> yesButton; // first button, or the only one
    std::unique_ptr<DialogButton> noButton;
    std::string header;
    std::string footer;
    std::string lines;
    int32_t buttonMode;
    std::unique_ptr<Font> headerFont;   // made on first use: system face, 14 points
    std::unique_ptr<Font> linesFont;    // made on first use: system face, 12 points
    int32_t textAlign = 0;              // justification of the lines: 0 centre, 1 right, else left
    int32_t lineSpacingOffset = 0;      // added to the lines font's line spacing
    int32_t buttonHeight;               // the button image's height, or 24
    Rect backgroundInsets;              // (left, top, right, bottom) of the background in the bounds
    Rect contentInsets{24, 24, 24, 24}; // (left, top, right, bottom) of the content in the background
    int32_t spaceAfterHeader = 10;
    bool dragging = false;
    int32_t dragX = 0; // grab point inside the dialog
    int32_t dragY = 0;
    int32_t dialogId;
    bool isModal;
    int32_t result = NoResult; // id of the button that closed it
    int32_t buttonSpacing = 8;
    int32_t buttonSidePadding = 0;

    // Colours: 0 header, 1 lines, 2 footer, 3 button label, 4 button label
    // when hovered, 5 face, 6 outline. Both images may be null.
    Dialog(Image* background, Image* buttonImage, int32_t id, bool modal, const std::string& headerText,
           const std::string& linesText, const std::string& footerText, int32_t mode);
    // Leaves the tree with its buttons; ends a WaitForResult running on it.
    ~Dialog() override;

    void OnAttached(WidgetManager* newManager) override;
    void OnDetached(WidgetManager* oldManager) override;
    void Draw(Graphics& graphics) override;
    void OnOrderChanged() override;
    // Colours 3 and 4 are also the buttons' label colours 0 and 1.
    void SetColor(int32_t index, const Color& color) override;
    void SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) override;
    void OnMouseDownButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;
    void OnMouseUpButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;
    void OnMouseDrag(int32_t localX, int32_t localY) override;

    virtual void SetButtonFont(Font* font);
    // Keep a copy of font (null: back to the default made on first use).
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // Height that shows everything at the given width.
    virtual int32_t GetPreferredHeight(int32_t forWidth);
    virtual bool IsModal() const;
    // Runs the application's loop until a button sets `result`, the dialog
    // leaves the tree or the loop ends; then, when closeAfter, closes it
    // through the application. Returns `result` (NoResult when closed without
    // a button). The dialog may be deleted while it waits.
    virtual int32_t WaitForResult(bool closeAfter);

    // ButtonListener: its own buttons.
    void OnButtonPress(int32_t id) override;
    void OnButtonRelease(int32_t id) override;

protected:
    Font* HeaderFont();
    Font* LinesFont();
    // A darkened, framed well for content (a list, an edit field) drawn at
    // box; graphics' font becomes the lines' font. Returns a context clipped
    // to the well's inside.
    Graphics DrawWell(Graphics& graphics, const Rect& box);
    // The listener in force: dialogListener or the application's.
    DialogListener* Listener() const;
    // Width of the lines' text column.
    int32_t LinesWidth() const;

private:
    // Filled by the destructor so that a wait on a deleted dialog can end;
    // shared with the waits running on the dialog.
    struct WaitState {
        bool deleted = false;
        int32_t result = NoResult;
    };
    std::shared_ptr<WaitState> waitState;
};

} // namespace Kiva
