/*
 * Exercises the application's dialog table: dialogs are registered by id through ShowDialog,
 * AddDialog or AddDialogWithId, found with FindDialog, and removed with CloseDialog,
 * CloseDialogById or CloseDialogEx. The fixture swaps in a DialogApp so each test can read, in
 * order, the modal hooks and the button events that dialog clicks produce. It also builds
 * CountedDialogs that bump one shared counter when destroyed. Clicks go through the widget manager
 * as move, down and up, so focus, modality and hit testing are tested as real input. Closed
 * dialogs are freed later, at ProcessDeferredDeletes, inside a nested loop level or when the
 * application is destroyed, and the counter shows when.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "engine/widget/Dialog.h"

namespace Kiva {
namespace {

using ::testing::ElementsAre;

// Records the dialog table's hooks and the button events the dialogs turn
// into; can close a dialog from inside its button release.
class DialogApp : public TestApp {
public:
    using TestApp::TestApp;
    void OnButtonPress(int32_t id) override { events.push_back("press " + std::to_string(id)); }
    void OnButtonRelease(int32_t id) override
    {
        // Button ids carry the dialog id in their last three digits: the second button of dialog 6
        // reports 3006, the first button of dialog 4 reports 2004.
        events.push_back("release " + std::to_string(id));
        // With closeOnRelease set, 3006 % 1000 gives 6, so the release closes the very dialog
        // whose button was released, from inside that button's release.
        if (closeOnRelease)
            CloseDialogById(id % 1000);
    }
    void OnModalOpened() override { events.push_back("modal opened"); }
    void OnModalClosed() override { events.push_back("modal closed"); }
    std::vector<std::string> events;
    bool closeOnRelease = false;
};

// Counts its deletion.
class CountedDialog : public Dialog {
public:
    // The dialog keeps a reference to the counter, so the counter must outlive it; the fixture's
    // deletions field does, since even the application's destruction in a test happens while the
    // fixture is alive.
    CountedDialog(int32_t id, bool modal, int& deletedCount)
        : Dialog(nullptr, nullptr, id, modal, "", "", "", Dialog::OkCancel), deletions(deletedCount)
    {
    }
    ~CountedDialog() override { deletions += 1; }
    int& deletions;
};

class DialogTableTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The fixture's default application is destroyed before the DialogApp is built, so the two
        // never exist at once.
        app.reset();
        dialogApp = new DialogApp(env);
        app.reset(dialogApp);
        app->Initialize();
        app->loadingCompleteHandled = true;
    }

    // A 100 x 80 dialog at (10, 10) with OK and CANCEL.
    CountedDialog* Sized(int32_t id, bool modal)
    {
        // Every dialog made here shares the fixture's counter, so deletions counts each dialog of
        // the test that gets destroyed.
        auto* dialog = new CountedDialog(id, modal, deletions);
        dialog->SetBounds(10, 10, 100, 80);
        return dialog;
    }

    // Clicks the middle of a widget through the manager.
    void Click(const Widget& widget)
    {
        // Example: a widget at (10, 10) sized 100 x 80 is clicked at (60, 50); the move comes
        // before the press, as real input would.
        const int32_t px = widget.x + widget.width / 2, py = widget.y + widget.height / 2;
        app->widgetManager->OnMouseMove(px, py);
        app->widgetManager->OnMouseDown(px, py, 1);
        app->widgetManager->OnMouseUp(px, py, 1);
    }

    // Membership among the manager's children tells whether closing took the dialog out of the
    // widget tree.
    bool InTree(const Widget* widget) const { return app->widgetManager->HasChild(widget); }

    DialogApp* dialogApp = nullptr;
    int deletions = 0;
};

TEST_F(DialogTableTest, UnsizedDialogIsHalfTheScreenWideAFifthDown)
{
    // The expected place below follows from this 640 x 480 screen: width 640 / 2 = 320, x (640 -
    // 320) / 2 = 160, y 480 / 5 = 96.
    ASSERT_EQ(app->width, 640);
    ASSERT_EQ(app->height, 480);
    Dialog* dialog = app->ShowDialog(3, false, "Header", "Some lines", "", Dialog::OkCancel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->x, 160);
    EXPECT_EQ(dialog->y, 96);
    EXPECT_EQ(dialog->width, 320);
    // Only the width is fixed; the height is whatever the dialog prefers at that width.
    EXPECT_EQ(dialog->height, dialog->GetPreferredHeight(320));
    EXPECT_EQ(dialog->dialogId, 3);
    EXPECT_EQ(app->FindDialog(3), dialog);
    EXPECT_EQ(app->GetDialogCount(), 1);
    EXPECT_TRUE(InTree(dialog));
    EXPECT_TRUE(InTree(dialog->yesButton.get()));

    CountedDialog* sized = Sized(4, false);
    app->AddDialog(sized);
    EXPECT_EQ(sized->GetBounds(), (Rect{10, 10, 100, 80})); // a sized dialog keeps its place
}

TEST_F(DialogTableTest, ShowingAnIdInUseClosesTheOlderDialog)
{
    CountedDialog* older = Sized(3, false);
    app->AddDialog(older);
    // Reusing id 3 unregisters and unparents the older dialog at once, so older stays a valid
    // pointer until ProcessDeferredDeletes frees it.
    Dialog* newer = app->ShowDialog(3, false, "", "Again", "", Dialog::YesNo);
    EXPECT_EQ(app->FindDialog(3), newer);
    EXPECT_EQ(app->GetDialogCount(), 1);
    EXPECT_FALSE(InTree(older));
    EXPECT_EQ(deletions, 0); // deleted at the loop's next safe point
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(app->dialogList, std::list<Dialog*>{newer});
}

TEST_F(DialogTableTest, CloseDialogExLeavesTableTreeOrMemoryAsAsked)
{
    struct Case {
        bool removeWidget, deleteIt, inTree, deleted;
    };
    // Each row reads: remove from tree, delete, then expected tree membership and deletion;
    // deleting takes the dialog out of the tree even when removal is not asked.
    const Case cases[] = {
        {false, false, true, false},
        {true, false, false, false},
        {false, true, false, true},
        {true, true, false, true},
    };
    for (const Case& c : cases) {
        // The trace names the row by its two flags, e.g. "10" for remove without delete.
        SCOPED_TRACE(std::to_string(c.removeWidget) + std::to_string(c.deleteIt));
        deletions = 0;
        CountedDialog* dialog = Sized(8, false);
        app->AddDialog(dialog);
        dialog->result = 1001;
        EXPECT_TRUE(app->CloseDialogEx(8, c.removeWidget, c.deleteIt));
        EXPECT_EQ(app->FindDialog(8), nullptr);
        EXPECT_EQ(app->GetDialogCount(), 0);
        EXPECT_EQ(InTree(dialog), c.inTree);
        if (!c.deleted) {
            EXPECT_EQ(dialog->result, 1001); // the result is kept
        }
        app->ProcessDeferredDeletes();
        EXPECT_EQ(deletions, c.deleted ? 1 : 0);
        if (!c.deleted) {
            app->widgetManager->RemoveChild(dialog);
            delete dialog; // out of the table: the caller's again
        }
    }
    // After every case the id is free again, so closing by that id or closing a null dialog both
    // report false.
    EXPECT_FALSE(app->CloseDialogById(8)); // nothing registered
    EXPECT_FALSE(app->CloseDialog(nullptr));
}

TEST_F(DialogTableTest, CloseDialogClosesOnlyTheRegisteredDialog)
{
    CountedDialog* older = Sized(3, false);
    app->AddDialog(older);
    // Removing from the tree without deleting hands older back to the test, which frees it at the
    // end.
    app->CloseDialogEx(3, true, false); // out of the table, still alive
    CountedDialog* newer = Sized(3, false);
    app->AddDialog(newer);
    // CloseDialog matches the exact pointer registered under the id, not just the id.
    EXPECT_FALSE(app->CloseDialog(older)); // a stale dialog does not close its successor
    EXPECT_EQ(app->FindDialog(3), newer);

    app->AddDialogWithId(3, newer); // adding it again changes nothing
    EXPECT_EQ(app->FindDialog(3), newer);
    EXPECT_TRUE(InTree(newer));
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(app->CloseDialog(newer));
    delete older;
}

TEST_F(DialogTableTest, ModalDialogBlocksWhatLiesBelowUntilClosed)
{
    std::vector<std::string> log;
    LogWidget below(log);
    below.SetBounds(0, 0, 640, 480);
    below.wantsFocus = true;
    // The widget below covers the whole screen and holds focus, so any click the modal layer let
    // through would reach it and be logged.
    app->widgetManager->AddChild(&below);
    app->widgetManager->SetFocus(&below);

    CountedDialog* dialog = Sized(6, true);
    app->AddDialog(dialog);
    // Adding a modal dialog makes it the manager's modal widget and takes focus from below;
    // closing it restores both.
    EXPECT_EQ(app->widgetManager->modalWidget, dialog);
    EXPECT_FALSE(below.hasFocus);
    app->widgetManager->OnMouseDown(300, 300, 1);
    app->widgetManager->OnMouseUp(300, 300, 1);
    EXPECT_TRUE(log.empty()); // below the modal dialog nothing is hit

    Click(*dialog->noButton); // the dialog's own buttons still work
    EXPECT_EQ(dialog->result, Dialog::ButtonSecond);
    EXPECT_TRUE(app->CloseDialog(dialog));
    EXPECT_EQ(app->widgetManager->modalWidget, nullptr);
    EXPECT_TRUE(below.hasFocus);
    // The hooks bracket the click: "modal opened" at AddDialog and "modal closed" at CloseDialog,
    // with the second button's 3006 events between them.
    EXPECT_THAT(dialogApp->events, ElementsAre("modal opened", "press 3006", "release 3006", "modal closed"));
    app->widgetManager->OnMouseDown(300, 300, 1);
    EXPECT_FALSE(log.empty());
    // The release completes the press before below is taken out of the tree.
    app->widgetManager->OnMouseUp(300, 300, 1);
    app->widgetManager->RemoveChild(&below);
}

TEST_F(DialogTableTest, ButtonsBecomeApplicationButtonEvents)
{
    CountedDialog* dialog = Sized(4, false);
    app->AddDialog(dialog);
    Click(*dialog->yesButton);
    Click(*dialog->noButton);
    EXPECT_THAT(dialogApp->events, ElementsAre("press 2004", "release 2004", "press 3004", "release 3004"));
}

TEST_F(DialogTableTest, WaitForResultReturnsTheClickedButtonAndCloses)
{
    CountedDialog* dialog = Sized(9, true);
    app->AddDialog(dialog);
    // The hook clicks on the fifth update, so WaitForResult has to keep running updates until a
    // button is pressed.
    dialogApp->onUpdate = [&](int32_t update) {
        if (update == 5)
            Click(*dialog->yesButton);
    };
    // With true the dialog is closed on return: it is gone from the table, no longer modal, and
    // freed at the next ProcessDeferredDeletes.
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::ButtonFirst);
    EXPECT_EQ(app->FindDialog(9), nullptr);
    EXPECT_EQ(app->widgetManager->modalWidget, nullptr);
    dialogApp->onUpdate = nullptr;
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deletions, 1);
}

TEST_F(DialogTableTest, WaitSurvivesTheDialogBeingDeletedWhileItWaits)
{
    dialogApp->closeOnRelease = true; // the release handler closes the dialog
    CountedDialog* dialog = Sized(9, true);
    app->AddDialog(dialog);
    dialogApp->onUpdate = [&](int32_t update) {
        if (update == 5)
            Click(*dialog->noButton);
    };
    // At loopDepth 1 the close from the release handler frees the dialog during the wait, without
    // ProcessDeferredDeletes, yet WaitForResult still returns ButtonSecond.
    app->loopDepth = 1; // waiting from inside the loop: the inner level deletes it
    EXPECT_EQ(dialog->WaitForResult(false), Dialog::ButtonSecond);
    app->loopDepth = 0;
    EXPECT_EQ(deletions, 1);
    dialogApp->onUpdate = nullptr;
}

TEST_F(DialogTableTest, DialogClosedWithoutAButtonWaitsNoLonger)
{
    CountedDialog* dialog = Sized(2, false);
    app->AddDialog(dialog);
    dialogApp->onUpdate = [&](int32_t update) {
        // The dialog leaves the table on the third update without any button press, which ends the
        // wait with NoResult; it stays alive because deletion was not asked.
        if (update == 3)
            app->CloseDialogEx(2, true, false);
    };
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::NoResult);
    dialogApp->onUpdate = nullptr;
    delete dialog;
}

TEST_F(DialogTableTest, DestructionDeletesRegisteredDialogs)
{
    app->AddDialog(Sized(1, false));
    app->AddDialog(Sized(2, true));
    // Dialog 1 is only scheduled for deletion and dialog 2 is still registered; destroying the
    // application frees both, counting 2.
    app->CloseDialogById(1); // only deferred so far
    app.reset();
    EXPECT_EQ(deletions, 2);
}

} // namespace
} // namespace Kiva
