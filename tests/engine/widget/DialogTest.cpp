/*
 * Checks the Dialog widget against a widget manager over a 200 by 200 screen. It covers which
 * buttons each mode creates, where they are placed and how they ride along in the child list. It
 * also covers how clicks reach a DialogListener and set the result, how colours pass to the
 * buttons, the preferred height, drawing, dragging and WaitForResult. Listener events, host cursor
 * changes and widget entries all go into the fixture's one shared log, so each test reads back
 * their order with TakeLog.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/graphics/FixedFont.h"
#include "WidgetTreeFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widget/Dialog.h"
#include "engine/widget/DialogListener.h"

namespace Kiva {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes the dialog button events into a shared log.
class LogDialogListener : public DialogListener {
public:
    // Keeps a reference to the caller's log, which must outlive this listener; the name prefixes
    // every entry so entries from several listeners in one log can be told apart.
    LogDialogListener(std::vector<std::string>& sharedLog, std::string listenerName)
        : log(sharedLog), name(std::move(listenerName))
    {
    }
    // Entries read "<name> pressed <dialogId> <buttonId>", e.g. "app pressed 5 " followed by the
    // button id for a dialog made by MakeDialog.
    void OnDialogButtonPressed(int32_t dialogId, int32_t buttonId) override
    {
        log.push_back(name + " pressed " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    // Same format with "released"; the click test expects it right after the matching pressed
    // entry.
    void OnDialogButtonReleased(int32_t dialogId, int32_t buttonId) override
    {
        log.push_back(name + " released " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }

private:
    // Shared with the fixture, so listener entries interleave with host and widget entries in one
    // sequence.
    std::vector<std::string>& log;
    std::string name;
};

// A host whose dialog listener is the "application".
class DialogHost : public RecordingHost {
public:
    using RecordingHost::RecordingHost;
    // The click test shows a dialog with no dialogListener of its own reporting here.
    DialogListener* GetDialogListener() override { return &application; }
    // Writes into the same log the host records cursor changes in, under the prefix "app".
    LogDialogListener application{log, "app"};
};

// A manager over a 200 x 200 logical screen.
class DialogTest : public WidgetTreeFixture {
protected:
    DialogHost dialogHost{log};
    FixedFont font;

    DialogTest()
    {
        // Gives the manager this host, whose listener receives the events of dialogs that have no
        // listener of their own.
        manager.application = &dialogHost;
        // The drag test's limits, 200 + 8 on each axis, follow from this 200 by 200 screen.
        manager.SetScreenRects({0, 0, 200, 200}, {0, 0, 200, 200});
    }

    // Every dialog made here has no background image, dialog id 5 (the 5 in the listener's log
    // entries) and the given texts and button mode; a buttonImage, when given, sets the button
    // height.
    static std::unique_ptr<Dialog> MakeDialog(int32_t mode, const std::string& header = "", const std::string& lines = "",
                                        const std::string& footer = "", Image* buttonImage = nullptr)
    {
        return std::make_unique<Dialog>(nullptr, buttonImage, 5, false, header, lines, footer, mode);
    }

    // Copies the manager's top-level children into a vector so gmock matchers can compare the
    // whole order, bottom first.
    std::vector<const Widget*> Children() const { return {manager.children.begin(), manager.children.end()}; }
};

TEST_F(DialogTest, ButtonModesMakeTheirButtons)
{
    struct Case {
        int32_t mode;
        const char* first;
        const char* second; // null: no second button
    };
    // FooterButton labels its single button with the footer text, here "Close me".
    const Case cases[] = {
        {Dialog::YesNo, "YES", "NO"},
        {Dialog::OkCancel, "OK", "CANCEL"},
        {Dialog::FooterButton, "Close me", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto dialog = MakeDialog(c.mode, "", "", "Close me");
        // ASSERT ends this case before a missing button would be dereferenced.
        ASSERT_NE(dialog->yesButton, nullptr);
        EXPECT_EQ(dialog->yesButton->label, c.first);
        EXPECT_EQ(dialog->yesButton->buttonId, Dialog::ButtonFirst);
        // The button's listener is the dialog itself, which is how a click can set the dialog's
        // result.
        EXPECT_EQ(dialog->yesButton->listener, dialog.get());
        if (c.second == nullptr) {
            EXPECT_EQ(dialog->noButton, nullptr);
        } else {
            ASSERT_NE(dialog->noButton, nullptr);
            EXPECT_EQ(dialog->noButton->label, c.second);
            EXPECT_EQ(dialog->noButton->buttonId, Dialog::ButtonSecond);
        }
    }
    // Without buttons the defaults still show: no result yet, a button height of 24 when there is
    // no button image, and priority 1.
    auto none = MakeDialog(Dialog::NoButtons);
    EXPECT_EQ(none->yesButton, nullptr);
    EXPECT_EQ(none->noButton, nullptr);
    EXPECT_EQ(none->result, Dialog::NoResult);
    EXPECT_EQ(none->buttonHeight, 24);
    EXPECT_EQ(none->priority, 1);
}

TEST_F(DialogTest, ButtonsAreLaidOutAlongTheBottom)
{
    auto two = MakeDialog(Dialog::YesNo);
    // Default layout: a 24-pixel frame on each side and 8 pixels between the buttons. Buttons are
    // 24 high and end 24 above the bottom edge, so yes starts at 20 + 24 = 44 and no at 44 + 52 +
    // 8 = 104.
    two->SetBounds(20, 30, 160, 100);
    // Width (160 - 24 - 24 - 8) / 2 = 52; top 30 + 100 - 24 - 24 = 82.
    EXPECT_EQ(two->yesButton->GetBounds(), (Rect{44, 82, 52, 24}));
    EXPECT_EQ(two->noButton->GetBounds(), (Rect{104, 82, 52, 24}));

    // Insets read as left, top, right, bottom; left 2, right 4 and bottom 5 feed the numbers
    // below.
    two->backgroundInsets = {2, 3, 4, 5};
    two->buttonSidePadding = 4;
    two->buttonSpacing = 6;
    // A different height first, so the final SetBounds is a change of size and not a repeat of the
    // current bounds.
    two->SetBounds(20, 30, 160, 101);
    two->SetBounds(20, 30, 160, 100);
    // Width (160 - 8 - 48 - 6 - 6) / 2 = 46; top 30 + 100 - 24 - 5 - 24 = 77.
    EXPECT_EQ(two->yesButton->GetBounds(), (Rect{50, 77, 46, 24}));
    // Yes x is 20 + 2 + 24 + 4 = 50; no x is 50 + 46 + 6 = 102.
    EXPECT_EQ(two->noButton->GetBounds(), (Rect{102, 77, 46, 24}));

    auto one = MakeDialog(Dialog::FooterButton, "", "", "Done");
    one->backgroundInsets = {2, 3, 4, 5};
    one->SetBounds(20, 30, 160, 100);
    // A single button fills the width between the frames with no side padding: x 20 + 2 + 24 = 46,
    // width 160 - 2 - 4 - 48 = 106, top 77 as above.
    EXPECT_EQ(one->yesButton->GetBounds(), (Rect{46, 77, 106, 24}));

    one->MoveTo(0, 0); // moving the dialog moves its button
    // The dialog moved by (-20, -30), so the button moves the same: 46 - 20 = 26 and 77 - 30 = 47.
    EXPECT_EQ(one->yesButton->GetBounds(), (Rect{26, 47, 106, 24}));
}

TEST_F(DialogTest, ButtonsJoinAndLeaveTheTreeAboveTheDialog)
{
    RecordingWidget& below = Make("below", {0, 0, 10, 10});
    auto dialog = MakeDialog(Dialog::OkCancel);
    dialog->SetBounds(20, 20, 160, 100);
    manager.AddChild(dialog.get());
    const Widget* yes = dialog->yesButton.get();
    const Widget* no = dialog->noButton.get();
    // The buttons follow the dialog directly in the child list, so they sit just above it.
    EXPECT_THAT(Children(), ElementsAre(&below, dialog.get(), yes, no));

    // Lowering and raising move the dialog and both buttons as one block.
    manager.LowerToBottom(dialog.get());
    EXPECT_THAT(Children(), ElementsAre(dialog.get(), yes, no, &below));
    manager.RaiseToTop(dialog.get());
    EXPECT_THAT(Children(), ElementsAre(&below, dialog.get(), yes, no));

    // Removing the dialog takes its buttons out of the list as well.
    manager.RemoveChild(dialog.get());
    EXPECT_THAT(Children(), ElementsAre(&below));

    manager.AddChild(dialog.get());
    dialog.reset(); // deleting it takes the buttons out too
    EXPECT_THAT(Children(), ElementsAre(&below));
}

TEST_F(DialogTest, ButtonClicksReachTheListenerAndSetTheResult)
{
    LogDialogListener own(log, "own");
    struct Case {
        const char* name;
        DialogListener* listener;
        const char* prefix;
    };
    const Case cases[] = {{"application by default", nullptr, "app"}, {"own listener", &own, "own"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per button, because a click sets the result that the next check expects
        // to start at NoResult.
        for (int32_t button : {Dialog::ButtonFirst, Dialog::ButtonSecond}) {
            auto dialog = MakeDialog(Dialog::YesNo);
            // nullptr leaves the dialog reporting to the host's application listener.
            dialog->dialogListener = c.listener;
            dialog->SetBounds(20, 20, 160, 100);
            manager.AddChild(dialog.get());
            const Widget& target = button == Dialog::ButtonFirst ? *dialog->yesButton : *dialog->noButton;
            // Two pixels inside the button's top-left corner, so the pointer is on the button and
            // not on the dialog around it.
            const int32_t px = target.x + 2, py = target.y + 2;
            manager.OnMouseMove(px, py);
            manager.OnMouseDown(px, py, 1);
            // The result is not set on the press, only on release.
            EXPECT_EQ(dialog->result, Dialog::NoResult);
            manager.OnMouseUp(px, py, 1);
            EXPECT_EQ(dialog->result, button);
            const std::string ids = " 5 " + std::to_string(button);
            std::vector<std::string> events;
            // TakeLog also returns cursor and other entries, so only lines starting with this
            // listener's prefix are kept.
            for (const std::string& line : TakeLog()) {
                // rfind from position 0 can only match at the start, making this a starts-with
                // test.
                if (line.rfind(c.prefix, 0) == 0)
                    events.push_back(line);
            }
            // One click yields exactly one pressed and one released entry, both carrying dialog id
            // 5 and the button id.
            EXPECT_THAT(events, ElementsAre(std::string(c.prefix) + " pressed" + ids,
                                            std::string(c.prefix) + " released" + ids));
        }
    }
}

TEST_F(DialogTest, ButtonLabelColoursFollowColoursThreeAndFour)
{
    // With no button image the label colours default to black, and the button keeps its own grey
    // at entry 5.
    auto plain = MakeDialog(Dialog::YesNo);
    EXPECT_EQ(plain->GetColor(3), Color(0, 0, 0));
    EXPECT_EQ(plain->noButton->GetColor(0), Color(0, 0, 0));
    EXPECT_EQ(plain->noButton->GetColor(1), Color(0, 0, 0));
    EXPECT_EQ(plain->noButton->GetColor(5), Color(212, 212, 212));

    MemoryImage buttonImage(30, 18);
    auto pictured = MakeDialog(Dialog::YesNo, "", "", "", &buttonImage);
    // The button image's height, 18, replaces the default 24.
    EXPECT_EQ(pictured->buttonHeight, 18);
    EXPECT_EQ(pictured->GetColor(4), Color(255, 255, 255));
    EXPECT_EQ(pictured->yesButton->GetColor(0), Color(255, 255, 255));

    // SetColor on the dialog's entries 3 and 4 is passed on to entries 0 and 1 of every button;
    // entry 5 is not.
    pictured->SetColor(3, Color(1, 2, 3));
    pictured->SetColor(4, Color(4, 5, 6));
    pictured->SetColor(5, Color(7, 8, 9));
    for (const DialogButton* button : {pictured->yesButton.get(), pictured->noButton.get()}) {
        EXPECT_EQ(button->GetColor(0), Color(1, 2, 3));
        EXPECT_EQ(button->GetColor(1), Color(4, 5, 6));
        EXPECT_EQ(button->GetColor(5), Color(212, 212, 212)); // other entries are the button's own
    }
}

TEST_F(DialogTest, PreferredHeightAddsTheParts)
{
    // Fixed font: height 10, ascent padding 1, line spacing 12, descent 2; a
    // single wrapped line is 7 + 2 = 9 high. Insets 24 all round.
    struct Case {
        const char* name;
        int32_t mode;
        const char* header;
        const char* lines;
        const char* footer;
        int32_t width, spacingOffset, height;
    };
    // In every case 48 is the two 24-pixel insets, each button mode adds 32, and in FooterButton
    // mode the footer is the button's label and adds no text height.
    const Case cases[] = {
        {"header only", Dialog::NoButtons, "Title", "", "", 200, 0, 48 + 9},
        {"lines only", Dialog::NoButtons, "", "one two", "", 200, 0, 48 + 9},
        {"everything", Dialog::OkCancel, "Title", "one two", "foot", 200, 0, 48 + 9 + 10 + 9 + 8 + 12 + 8 + 32},
        {"footer on the button is no text", Dialog::FooterButton, "", "one two", "foot", 200, 0, 48 + 9 + 8 + 32},
        {"buttons alone", Dialog::YesNo, "", "", "", 200, 0, 48 + 32},
        // Wrapped at 82 - 48 - 4 = 30 pixels: "aaaa b" fits, so two lines.
        {"wrapped lines", Dialog::NoButtons, "", "aaaa bbbb", "", 82, 0, 48 + 12 + 9},
        {"wrapped lines, wider spacing", Dialog::NoButtons, "", "aaaa bbbb", "", 82, 3, 48 + 15 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = MakeDialog(c.mode, c.header, c.lines, c.footer);
        dialog->SetHeaderFont(&font);
        dialog->SetLinesFont(&font);
        // Added to the 12-pixel spacing between wrapped lines, so an offset of 3 turns the first
        // line's 12 into 15.
        dialog->lineSpacingOffset = c.spacingOffset;
        EXPECT_EQ(dialog->GetPreferredHeight(c.width), c.height);
    }
}

TEST_F(DialogTest, DrawsFrameHeaderLinesAndFooter)
{
    auto dialog = MakeDialog(Dialog::NoButtons, "Title", "one two", "foot");
    dialog->SetHeaderFont(&font);
    dialog->SetLinesFont(&font);
    dialog->SetBounds(0, 0, 200, 150);
    MemoryImage image(200, 150);
    Graphics graphics(&image);
    // The FixedFont records each string it draws with its position and colour, and the checks
    // below read that record.
    dialog->Draw(graphics);

    // Header centred at baseline 24 - 1 + 8; the lines below it at 24 + 9 + 10,
    // centred in their column from x 26, 148 wide; the footer 9 + 12 + 8 lower.
    ASSERT_EQ(font.drawn->size(), 3u);
    const auto& d = *font.drawn;
    EXPECT_EQ(d[0].text, "Title");
    // FixedFont characters are 5 wide, so "Title" is 25 wide and (200 - 25) / 2 = 87 after integer
    // division.
    EXPECT_EQ(d[0].x, 87);
    EXPECT_EQ(d[0].y, 31);
    EXPECT_EQ(d[0].color, Color(255, 255, 255));
    EXPECT_EQ(d[1].text, "one two");
    // "one two" is 35 wide, centred in the 148-pixel column that starts at x 26.
    EXPECT_EQ(d[1].x, 26 + (148 - 35) / 2);
    EXPECT_EQ(d[1].y, 43 + 7);
    EXPECT_EQ(d[1].color, Color(255, 255, 0));
    EXPECT_EQ(d[2].text, "foot");
    // "foot" is 20 wide: (200 - 20) / 2 = 90.
    EXPECT_EQ(d[2].x, 90);
    EXPECT_EQ(d[2].y, 43 + 9 + 12 + 8);

    // Reads one pixel from the row-major buffer, 200 pixels per row.
    auto at = [&](int32_t px, int32_t py) { return image.GetBits()[py * 200 + px]; };
    // The corner outside the frame stays untouched.
    EXPECT_EQ(at(5, 5), 0u);
    // White frame at (12, 12), dark grey body at (30, 30).
    EXPECT_EQ(at(12, 12), Color(255, 255, 255).ToInt());
    EXPECT_EQ(at(30, 30), Color(80, 80, 80).ToInt());
    EXPECT_NE(at(195, 100), 0u); // the shadow on the right
    EXPECT_NE(at(100, 145), 0u); // and at the bottom

    font.drawn->clear();
    // -1 aligns the lines to the left, so they start at the column's x of 26.
    dialog->textAlign = -1;
    dialog->buttonMode = Dialog::FooterButton; // the footer is the button's label then
    dialog->Draw(graphics);
    // Only the header and the lines are drawn; in FooterButton mode the footer is no longer drawn
    // as text.
    ASSERT_EQ(font.drawn->size(), 2u);
    EXPECT_EQ((*font.drawn)[1].x, 26);
}

TEST_F(DialogTest, BackgroundImageIsStretchedInsideTheInsets)
{
    // A solid 30 by 30 image, so every pixel it covers has exactly its colour.
    auto background = std::make_unique<MemoryImage>(30, 30);
    background->FillRect({0, 0, 30, 30}, Color(10, 20, 30), 0);
    Dialog dialog(background.get(), nullptr, 1, false, "", "", "", Dialog::NoButtons);
    // With left 2, top 3, right 4 and bottom 5, the image is expected to cover x 2 to 95 and y 3
    // to 74 of the 100 by 80 dialog.
    dialog.backgroundInsets = {2, 3, 4, 5};
    dialog.SetBounds(0, 0, 100, 80);
    MemoryImage image(100, 80);
    Graphics graphics(&image);
    dialog.Draw(graphics);
    auto at = [&](int32_t px, int32_t py) { return image.GetBits()[py * 100 + px]; };
    // Just left of the left inset.
    EXPECT_EQ(at(1, 10), 0u);
    EXPECT_EQ(at(2, 3), Color(10, 20, 30).ToInt());
    EXPECT_EQ(at(95, 74), Color(10, 20, 30).ToInt());
    // x 96 is past 100 - 4 - 1 = 95, and the next check's y 75 is past 80 - 5 - 1 = 74.
    EXPECT_EQ(at(96, 74), 0u);
    EXPECT_EQ(at(50, 75), 0u);
}

TEST_F(DialogTest, DraggingFollowsThePointerAndStopsEightPixelsOutside)
{
    auto dialog = MakeDialog(Dialog::OkCancel);
    dialog->SetBounds(50, 50, 100, 60);
    manager.AddChild(dialog.get());
    Settle();
    manager.OnMouseMove(60, 60);
    // The press at (60, 60) is 10 pixels into the dialog at (50, 50), and dragX keeps that offset.
    manager.OnMouseDown(60, 60, 1);
    EXPECT_TRUE(dialog->dragging);
    EXPECT_EQ(dialog->dragX, 10);
    // The pointer moved by (20, 15), so the dialog goes from (50, 50) to (70, 65) and the yes
    // button moves with it.
    manager.OnMouseMove(80, 75);
    EXPECT_EQ(dialog->GetBounds(), (Rect{70, 65, 100, 60}));
    EXPECT_EQ(dialog->yesButton->x, 70 + 24);

    manager.OnMouseMove(-100, 70); // far off the left edge
    EXPECT_EQ(dialog->x, -8);
    EXPECT_EQ(dialog->dragX, 8); // the grab point slid, kept 8 inside
    manager.OnMouseMove(0, 70);  // coming back does not jump
    EXPECT_EQ(dialog->x, -8);
    manager.OnMouseMove(500, 500);
    // The right and bottom edges may pass the 200-pixel screen by 8: x = 200 + 8 - 100 = 108 and y
    // = 200 + 8 - 60 = 148.
    EXPECT_EQ(dialog->GetBounds(), (Rect{200 + 8 - 100, 200 + 8 - 60, 100, 60}));
    // The grab point slides so it stays 9 from the far edges: 100 - 9 = 91 and 60 - 9 = 51.
    EXPECT_EQ(dialog->dragX, 100 - 9);
    EXPECT_EQ(dialog->dragY, 60 - 9);

    manager.OnMouseUp(500, 500, 1);
    EXPECT_FALSE(dialog->dragging);
    std::vector<std::string> cursors;
    for (const std::string& line : TakeLog()) {
        if (line.rfind("Cursor", 0) == 0)
            cursors.push_back(line);
    }
    // Pressing sets cursor kind 2 and releasing puts back kind 0.
    EXPECT_THAT(cursors, ElementsAre("Cursor 2", "Cursor 0"));

    // (110, 150) lies inside the dialog, which is now at (108, 148).
    manager.OnMouseMove(110, 150);
    manager.OnMouseDown(110, 150, 2); // a double click's second press does not drag
    EXPECT_FALSE(dialog->dragging);
    manager.OnMouseUp(110, 150, 2);
}

TEST_F(DialogTest, WaitWithoutALoopReturnsAtOnce)
{
    auto dialog = MakeDialog(Dialog::YesNo);
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::NoResult); // not in a tree
    manager.AddChild(dialog.get());
    // A result set beforehand is returned without waiting.
    dialog->result = Dialog::ButtonSecond;
    EXPECT_EQ(dialog->WaitForResult(false), Dialog::ButtonSecond);
    // Neither call drew anything or changed the cursor.
    EXPECT_THAT(TakeLog(), IsEmpty());
}

} // namespace
} // namespace Kiva
