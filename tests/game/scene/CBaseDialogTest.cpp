// Dialog base: showing, the fade-in and fade-out timing, the backdrop, clicks
// during a fade and while a result is pending, the result delivered once, the
// focus going back to the owner, input routing and teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeSceneHost.h"
#include "RecordingObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/CBaseDialog.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

constexpr int32_t OptionsId = 103;

// A dialog that logs its results before the base closes it.
class TestDialog : public CBaseDialog {
public:
    Lines& log;
    // Passes OptionsId to the base; Show and close reach the host as "add 103" and "close 103".
    TestDialog(SceneObjectList scene, Kiva::Widget* ownerWidget, Lines& sharedLog)
        : CBaseDialog(std::move(scene), OptionsId, ownerWidget), log(sharedLog)
    {
    }
    // Logs before forwarding, so the result line is recorded before the base closes the dialog.
    void OnDialogResult(std::string name) override
    {
        log.push_back("dialog Result " + name);
        CBaseDialog::OnDialogResult(name);
    }
};

// An image that logs the fills and the 3D brackets drawn into it.
class RecordingImage : public Kiva::MemoryImage {
public:
    Lines& log;
    explicit RecordingImage(Lines& sharedLog) : MemoryImage(100, 80), log(sharedLog) {}
    // Records each fill's rectangle and colour instead of painting, so the backdrop's dim shows up
    // as the alpha of the logged fill.
    void FillRect(const Kiva::Rect& rect, const Kiva::Color& color, int32_t) override
    {
        log.push_back("image Fill " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
                      std::to_string(rect.width) + "x" + std::to_string(rect.height) + " rgba " +
                      std::to_string(color.red) + "," + std::to_string(color.green) + "," +
                      std::to_string(color.blue) + "," + std::to_string(color.alpha));
    }
    // The transforms are ignored; only the 3D bracket around the objects' drawing is logged.
    void Begin3D(const Kiva::Matrix4&, const Kiva::Matrix4&, const Kiva::Matrix4&) override
    {
        log.push_back("image Begin3D");
    }
    void End3D() override { log.push_back("image End3D"); }
};

class CBaseDialogTest : public ::testing::Test {
protected:
    Lines log; // first: the objects write into it while they are deleted
    FakeSceneHost host;
    Kiva::WidgetManager manager{nullptr};
    Kiva::Widget owner; // the screen that opened the dialog
    // Scene: root with the controls ok (10,10 size 20) and cancel (50,10 size 20).
    RecordingObject* root = nullptr;
    RecordingObject* ok = nullptr;
    RecordingObject* cancel = nullptr;
    std::unique_ptr<TestDialog> dialog;

    // The owner covers the manager's screen and holds the focus before the dialog exists, so the
    // tests can see the focus move to the dialog on Show and come back on close.
    CBaseDialogTest()
    {
        manager.SetScreenRects({0, 0, 100, 80}, {0, 0, 100, 80});
        host.manager = &manager;
        owner.SetBounds(0, 0, 100, 80);
        manager.AddChild(&owner);
        manager.SetFocus(&owner);
        SceneObjectList scene;
        scene.push_back(std::make_unique<RecordingObject>("root", log, nullptr));
        // Raw pointers are taken before the list moves into the dialog; from then on the dialog
        // owns the objects, so these pointers are valid only while it lives.
        root = static_cast<RecordingObject*>(scene.back().get());
        scene.push_back(std::make_unique<RecordingObject>("ok", log, root, 10.f, 10.f, 20.f));
        ok = static_cast<RecordingObject*>(scene.back().get());
        scene.push_back(std::make_unique<RecordingObject>("cancel", log, root, 50.f, 10.f, 20.f));
        cancel = static_cast<RecordingObject*>(scene.back().get());
        dialog = std::make_unique<TestDialog>(std::move(scene), &owner, log);
    }

    void ShowAndForget()
    {
        dialog->Show();
        log.clear();
    }

    // One RunUpdate is one update tick for every child of the manager, dialog included.
    void Updates(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            manager.RunUpdate();
    }

    Lines Take()
    {
        Lines taken;
        taken.swap(log);
        return taken;
    }

    // The log lines that contain `part`, taken out of the log.
    Lines TakeWith(const std::string& part)
    {
        Lines found;
        for (const std::string& line : Take()) {
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
};

TEST_F(CBaseDialogTest, ShowRegistersCoversTheScreenTakesTheFocusAndStartsTheFadeIn)
{
    // The host's screen is smaller than the manager's 100 x 80, and Show sizes the dialog from the
    // host: 90 x 70.
    host.screenWidth = 90;
    host.screenHeight = 70;
    dialog->Show();
    EXPECT_THAT(host.dialogCalls, ElementsAre("add 103"));
    EXPECT_THAT(TakeWith("SetListener"), ElementsAre("root SetListener", "ok SetListener", "cancel SetListener"));
    // The root's active child is cancel, the last child in list order.
    EXPECT_EQ(root->activeChild, cancel);
    EXPECT_EQ(dialog->GetBounds(), (Kiva::Rect{0, 0, 90, 70}));
    EXPECT_EQ(manager.focusWidget, dialog.get());
    // The fade-in starts with direction -1, alpha 0 and dim 0, aiming at a dim of 100.
    EXPECT_EQ(dialog->fader.direction, -1);
    EXPECT_EQ(dialog->fader.alpha, 0);
    EXPECT_EQ(dialog->fader.dim, 0);
    EXPECT_EQ(dialog->fader.dimLimit, 100);
    // No engine buttons: the scene is the whole dialog.
    EXPECT_THAT(manager.children, ElementsAre(&owner, dialog.get()));
}

TEST_F(CBaseDialogTest, FadeInForcesTheObjectsAlphaFor51UpdatesOverABackdropThatDarkensIn20)
{
    ShowAndForget();
    RecordingImage image(log);
    Kiva::Graphics graphics(&image);
    dialog->Draw(graphics);
    // A backdrop of alpha 0 leaves the picture alone.
    EXPECT_THAT(Take(), ElementsAre("image Begin3D", "root Draw colourised alpha 0", "ok Draw colourised alpha 0",
                                    "cancel Draw colourised alpha 0", "image End3D"));
    // Dim grows by 5 per update, so 20 updates reach 100, while alpha grows by 5 towards 255 and
    // is 250 after 50 updates.
    Updates(20);
    EXPECT_EQ(dialog->fader.dim, 100);
    Updates(30);
    dialog->Draw(graphics);
    EXPECT_THAT(TakeWith("ok Draw"), ElementsAre("ok Draw colourised alpha 250"));
    EXPECT_TRUE(dialog->fader.IsRunning());
    // The 51st update reaches 255 and stops the fader.
    Updates(1);
    EXPECT_FALSE(dialog->fader.IsRunning());
    log.clear();
    ok->alpha = 77; // after the fade the dialog leaves the objects' alpha alone
    dialog->Draw(graphics);
    // Once the fader stops, the backdrop is a full fill at dim 100 and each object is drawn with
    // its own alpha.
    EXPECT_THAT(Take(), ElementsAre("image Fill 0,0 100x80 rgba 0,0,0,100", "image Begin3D",
                                    "root Draw colourised alpha 255", "ok Draw colourised alpha 77",
                                    "cancel Draw colourised alpha 255", "image End3D"));
    // Draw turns colourising off again before returning.
    EXPECT_FALSE(graphics.GetColorizeImages());
}

TEST_F(CBaseDialogTest, UpdatesTheObjectsWithoutThePointerEvenWithFocus)
{
    ShowAndForget();
    // The pointer rests over ok and the dialog holds the focus, yet the updates below log no
    // MouseMove.
    manager.OnMouseMove(15, 15);
    log.clear();
    Updates(2);
    EXPECT_THAT(Take(), ElementsAre("root Update 0", "ok Update 0", "cancel Update 0", "root Update 1",
                                    "ok Update 1", "cancel Update 1"));
}

TEST_F(CBaseDialogTest, ClickDuringTheFadeInFadesOutFromFullAndDeliversTheResultOnceAfter51Updates)
{
    manager.SetFocus(nullptr); // so that only Close can hand the focus to the owner
    ShowAndForget();
    // Ten updates in the alpha is 50, but the click restarts the fade-out from alpha 255 and dim
    // 100 whatever the fade-in had reached.
    Updates(10);
    dialog->OnClick("btnOk");
    EXPECT_THAT(host.sounds, ElementsAre("SOUND_BTN_CLK"));
    EXPECT_EQ(dialog->pendingResult, "btnOk");
    EXPECT_EQ(dialog->fader.direction, 1);
    EXPECT_EQ(dialog->fader.alpha, 255);
    EXPECT_EQ(dialog->fader.dim, 100);

    Updates(20);
    EXPECT_EQ(dialog->fader.dim, 0);
    // A result is already pending, so this click is dropped with no sound.
    dialog->OnClick("btnCancel"); // pending: ignored, no second sound
    // 20 + 30 = 50 updates after the click, still no result.
    Updates(30);
    EXPECT_TRUE(TakeWith("dialog").empty());
    EXPECT_THAT(host.dialogCalls, ElementsAre("add 103"));
    // The 51st update delivers the result, closes the dialog with the host, hands the focus back
    // to the owner and removes the dialog from the manager.
    Updates(1);
    EXPECT_THAT(TakeWith("dialog"), ElementsAre("dialog Result btnOk"));
    EXPECT_THAT(host.dialogCalls, ElementsAre("add 103", "close 103"));
    EXPECT_EQ(manager.focusWidget, &owner);
    EXPECT_FALSE(manager.HasChild(dialog.get()));

    // Neither clicks nor further updates, even a direct Update, deliver a second result or change
    // the pending one.
    dialog->OnClick("btnCancel"); // after the result: still ignored
    Updates(60);
    dialog->Update();
    EXPECT_TRUE(TakeWith("dialog").empty());
    EXPECT_THAT(host.sounds, ElementsAre("SOUND_BTN_CLK"));
    EXPECT_EQ(dialog->pendingResult, "btnOk");
}

TEST_F(CBaseDialogTest, ObjectsClickThroughTheDialogAsTheirListener)
{
    ShowAndForget();
    Updates(51);
    // Each object's listener is the dialog, and the object's name becomes the result.
    ok->listener->OnClick(ok->name);
    EXPECT_EQ(dialog->pendingResult, "ok");
    Updates(51);
    EXPECT_THAT(TakeWith("dialog"), ElementsAre("dialog Result ok"));
}

TEST_F(CBaseDialogTest, PressesGoToTheLastControlThatTookTheRoleAndAreOtherwiseDropped)
{
    ShowAndForget();
    // Pointer motion over ok makes it the root's active child; moving off it does not take the
    // role away.
    manager.OnMouseMove(15, 15); // ok takes the role
    manager.OnMouseMove(90, 70); // and keeps it: the dialog makes no leave check
    EXPECT_TRUE(TakeWith("LeaveCheck").empty());
    EXPECT_EQ(root->activeChild, ok);
    // The press, release and wheel all go to ok, the wheel with coordinates 0,0 and its delta.
    manager.OnMouseDown(90, 70, 1);
    manager.OnMouseUp(90, 70, 1);
    manager.OnMouseWheel(2);
    EXPECT_THAT(TakeWith("Mouse"), ElementsAre("ok MouseDown 90,70 1", "ok MouseUp 90,70 1", "ok MouseWheel 0,0 2"));
}

TEST_F(CBaseDialogTest, KeysAndPointerMotionReachEveryObject)
{
    ShowAndForget();
    // Keys and motion go to every object in list order, the motion without a leave check.
    manager.OnKeyDown(27);
    manager.OnKeyChar(U'x');
    manager.OnKeyUp(27);
    manager.OnMouseMove(60, 20);
    EXPECT_THAT(Take(), ElementsAre("root KeyDown 27", "ok KeyDown 27", "cancel KeyDown 27", "root KeyChar 120",
                                    "ok KeyChar 120", "cancel KeyChar 120", "root KeyUp 27", "ok KeyUp 27",
                                    "cancel KeyUp 27", "root MouseMove 60,20", "ok MouseMove 60,20",
                                    "cancel MouseMove 60,20"));
}

TEST_F(CBaseDialogTest, TeardownReleasesThenDeletesEachObjectAndLeavesTheTree)
{
    ShowAndForget();
    // Each object releases its images and is deleted before the next is touched, and the dialog
    // leaves the manager.
    dialog.reset();
    EXPECT_THAT(Take(), ElementsAre("root ReleaseImages", "root deleted", "ok ReleaseImages", "ok deleted",
                                    "cancel ReleaseImages", "cancel deleted"));
    EXPECT_THAT(manager.children, ElementsAre(&owner));
}

} // namespace
