// Screen base: the scene container protocol driven through a real widget
// manager (attach, update, draw, pointer, presses, wheel, keys, teardown).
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
#include "game/scene/CBaseMenu.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// A screen that logs the presses and releases no object used.
class TestMenu : public CBaseMenu {
public:
    Lines& log;
    TestMenu(SceneObjectList scene, Lines& sharedLog) : CBaseMenu(std::move(scene)), log(sharedLog) {}
    // Called when the active child does not use the press; the log makes the fallback visible.
    void OnUnhandledMouseDown(int32_t x, int32_t y, int32_t clickCode) override
    {
        log.push_back("menu UnhandledDown " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(clickCode));
    }
    void OnUnhandledMouseUp(int32_t x, int32_t y, int32_t clickCode) override
    {
        log.push_back("menu UnhandledUp " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(clickCode));
    }
};

// An image that logs the 3D brackets and keeps the transforms it was given.
class RecordingImage : public Kiva::MemoryImage {
public:
    Lines& log;
    // Kept so the test can compare them with the host's transforms.
    Kiva::Matrix4 world, projection, view;
    RecordingImage(Lines& sharedLog) : MemoryImage(100, 80), log(sharedLog) {}
    void Begin3D(const Kiva::Matrix4& w, const Kiva::Matrix4& p, const Kiva::Matrix4& v) override
    {
        world = w, projection = p, view = v;
        log.push_back("image Begin3D");
    }
    void End3D() override { log.push_back("image End3D"); }
};

class CBaseMenuTest : public ::testing::Test {
protected:
    Lines log; // first: the objects write into it while they are deleted
    FakeSceneHost host;
    Kiva::WidgetManager manager{nullptr};
    // Scene, in list order: root; a (10,10 size 20) with its child c inside
    // it (12,12 size 5); b (50,10 size 20). After attach b is the root's
    // active child and c is a's.
    RecordingObject* root = nullptr;
    RecordingObject* a = nullptr;
    RecordingObject* c = nullptr;
    RecordingObject* b = nullptr;
    std::unique_ptr<TestMenu> menu;

    // c's parent is a, so it is a grandchild of the root; the screen covers the whole 100 x 80
    // manager screen.
    CBaseMenuTest()
    {
        manager.SetScreenRects({0, 0, 100, 80}, {0, 0, 100, 80});
        SceneObjectList scene;
        root = Add(scene, std::make_unique<RecordingObject>("root", log, nullptr));
        a = Add(scene, std::make_unique<RecordingObject>("a", log, root, 10.f, 10.f, 20.f));
        c = Add(scene, std::make_unique<RecordingObject>("c", log, a, 12.f, 12.f, 5.f));
        b = Add(scene, std::make_unique<RecordingObject>("b", log, root, 50.f, 10.f, 20.f));
        menu = std::make_unique<TestMenu>(std::move(scene), log);
        menu->SetBounds(0, 0, 100, 80);
    }

    // Returns the raw pointer before ownership moves into the list.
    static RecordingObject* Add(SceneObjectList& scene, std::unique_ptr<RecordingObject> object)
    {
        RecordingObject* raw = object.get();
        scene.push_back(std::move(object));
        return raw;
    }

    // Attaches the screen (and gives it the focus) and forgets the log so far.
    void Attach(bool focused = true)
    {
        manager.AddChild(menu.get());
        if (focused)
            manager.SetFocus(menu.get());
        log.clear();
    }

    Lines Take()
    {
        Lines taken;
        taken.swap(log);
        return taken;
    }
};

TEST_F(CBaseMenuTest, AttachIndexesListensAndActivatesInListOrder)
{
    // Attaching gives each object, in list order, its index, the screen as listener and an
    // activation, all three before the next object; the index is the list position.
    manager.AddChild(menu.get());
    EXPECT_THAT(Take(), ElementsAre("root SetIndex 0", "root SetListener", "root Activate", "a SetIndex 1",
                                    "a SetListener", "a Activate", "c SetIndex 2", "c SetListener", "c Activate",
                                    "b SetIndex 3", "b SetListener", "b Activate"));
    for (const auto& object : menu->objects)
        EXPECT_EQ(object->listener, static_cast<sListener*>(menu.get())) << object->name;
    // Each parent ends with its last child in list order; the root has none.
    EXPECT_EQ(root->activeChild, b);
    EXPECT_EQ(a->activeChild, c);
    EXPECT_EQ(root->parent, nullptr);
}

struct PressCase {
    const char* what;
    int32_t x, y; // the manager moves the pointer there before the press
    bool used;    // the objects use presses and releases
    Lines expected;
};

TEST_F(CBaseMenuTest, PressAndReleaseGoToTheRootsActiveChildThenToTheFallback)
{
    const PressCase cases[] = {
        {"over nothing: the last child keeps the role", 90, 70, true, {"b MouseDown 90,70 1", "b MouseUp 90,70 1"}},
        {"not used: the screen's hook gets it",
         90,
         70,
         false,
         {"b MouseDown 90,70 1", "menu UnhandledDown 90,70 1", "b MouseUp 90,70 1", "menu UnhandledUp 90,70 1"}},
        // c lies under the pointer as well, but only the root's child gets presses.
        {"the pointer gave a the role", 15, 15, true, {"a MouseDown 15,15 1", "a MouseUp 15,15 1"}},
    };
    Attach();
    for (const PressCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The previous case's pointer move may have handed the role to another child, so each case
        // starts with b.
        root->activeChild = b;
        // a, b and c all use presses and releases or all ignore them.
        for (RecordingObject* object : {a, b, c})
            object->usesPress = object->usesRelease = test.used;
        // An unused press still reaches the object first and then falls to the screen's hook; a
        // used one stops at the object.
        manager.OnMouseDown(test.x, test.y, 1);
        manager.OnMouseUp(test.x, test.y, 1);
        Lines routed;
        // Keeps only press and release lines, dropping the motion and leave-check lines that the
        // manager's pointer move produces.
        for (const std::string& line : Take()) {
            if (line.find("Down") != std::string::npos || line.find("Up") != std::string::npos)
                routed.push_back(line);
        }
        EXPECT_EQ(routed, test.expected);
    }
}

TEST_F(CBaseMenuTest, RightClickCodeReachesTheObject)
{
    Attach();
    // Called on the screen directly; the code -2 passes through unchanged, and b uses no presses
    // by default, so the hook follows.
    menu->OnMouseDown(3, 4, -2);
    EXPECT_THAT(Take(), ElementsAre("b MouseDown 3,4 -2", "menu UnhandledDown 3,4 -2"));
}

TEST_F(CBaseMenuTest, WheelGoesOnlyToTheActiveChildAtTheOrigin)
{
    Attach();
    // Only b, the root's active child, gets the wheel, with coordinates 0,0 and the delta -3.
    manager.OnMouseWheel(-3);
    EXPECT_THAT(Take(), ElementsAre("b MouseWheel 0,0 -3"));
}

TEST_F(CBaseMenuTest, KeysReachEveryObjectInListOrder)
{
    Attach();
    manager.OnKeyDown(65);
    // The character is logged as its code point, 1078.
    manager.OnKeyChar(U'\u0436');
    manager.OnKeyUp(65);
    EXPECT_THAT(Take(), ElementsAre("root KeyDown 65", "a KeyDown 65", "c KeyDown 65", "b KeyDown 65",
                                    "root KeyChar 1078", "a KeyChar 1078", "c KeyChar 1078", "b KeyChar 1078",
                                    "root KeyUp 65", "a KeyUp 65", "c KeyUp 65", "b KeyUp 65"));
}

TEST_F(CBaseMenuTest, PointerMotionAndDragMoveEveryObjectWithALeaveCheck)
{
    // Each object gets its move and then its leave check before the next object.
    const Lines moved = {"root MouseMove 60,15", "root MouseLeaveCheck 60,15", "a MouseMove 60,15",
                         "a MouseLeaveCheck 60,15", "c MouseMove 60,15", "c MouseLeaveCheck 60,15",
                         "b MouseMove 60,15", "b MouseLeaveCheck 60,15"};
    Attach();
    manager.OnMouseMove(60, 15);
    EXPECT_EQ(Take(), moved);
    manager.OnMouseMove(70, 70);
    // A press over nothing captures the screen, and the move that follows with the button held
    // logs exactly the lines of plain motion.
    manager.OnMouseDown(70, 70, 1);
    log.clear();
    manager.OnMouseMove(60, 15); // held button: a drag of the captured screen
    EXPECT_EQ(Take(), moved);
}

TEST_F(CBaseMenuTest, UpdateMovesThePointerOverTheObjectsOnlyWithFocus)
{
    // Without focus, updates count and reach every object but move no pointer over them.
    Attach(false);
    manager.OnMouseMove(40, 50);
    log.clear();
    manager.RunUpdate();
    EXPECT_THAT(Take(), ElementsAre("root Update 1", "a Update 1", "c Update 1", "b Update 1"));

    // With focus, each object's update is followed by a move to the last pointer position, 40,50.
    manager.SetFocus(menu.get());
    manager.RunUpdate();
    EXPECT_THAT(Take(), ElementsAre("root Update 2", "root MouseMove 40,50", "a Update 2", "a MouseMove 40,50",
                                    "c Update 2", "c MouseMove 40,50", "b Update 2", "b MouseMove 40,50"));
}

TEST_F(CBaseMenuTest, RedrawsEveryOtherUpdateOnlyOnceTheSwitchFadeHasFinished)
{
    struct Case {
        const char* what;
        int32_t fadeState; // -1: no fade widget
        std::vector<bool> dirty; // after updates 1 to 4
    };
    const Case cases[] = {
        {"no fade widget", -1, {true, true, true, true}},
        {"fading in", CFade::StateFadingIn, {true, true, true, true}},
        {"fading out", CFade::StateFadingOut, {true, true, true, true}},
        {"finished: even counts only", CFade::StateFinished, {false, true, false, true}},
    };
    // The fade stays outside the manager; the host points at it only for the cases that use a fade
    // widget.
    CFade fade;
    Attach();
    int32_t base = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fade.state = test.fadeState;
        host.fade = test.fadeState < 0 ? nullptr : &fade;
        // Each case runs four updates, so every case begins at an even count and the finished case
        // marks updates 2 and 4.
        ASSERT_EQ(menu->updateCount % 2, 0);
        for (size_t i = 0; i < test.dirty.size(); ++i) {
            // Both flags are cleared so that only this update can set the screen's flag.
            menu->dirty = false;
            manager.dirty = false;
            manager.RunUpdate();
            EXPECT_EQ(menu->dirty, test.dirty[i]) << "update " << base + i + 1;
        }
        base += 4;
    }
    // The host drops the pointer before the local fade is destroyed at the end of the test.
    host.fade = nullptr;
}

TEST_F(CBaseMenuTest, DrawsTheObjectsColourisedInsideTheApplicationsTransforms)
{
    Attach();
    RecordingImage image(log);
    Kiva::Graphics graphics(&image);
    menu->Draw(graphics);
    // The objects are drawn colourised at full alpha between Begin3D and End3D, using the host's
    // world, projection and view, and colourising is off again afterwards.
    EXPECT_THAT(Take(), ElementsAre("image Begin3D", "root Draw colourised alpha 255", "a Draw colourised alpha 255",
                                    "c Draw colourised alpha 255", "b Draw colourised alpha 255", "image End3D"));
    EXPECT_EQ(image.world, host.world);
    EXPECT_EQ(image.projection, host.projection);
    EXPECT_EQ(image.view, host.view);
    EXPECT_FALSE(graphics.GetColorizeImages());
}

TEST_F(CBaseMenuTest, TeardownReleasesThenDeletesEachObjectInTurn)
{
    Attach();
    // Each object releases its images and is deleted before the next one, and the screen leaves
    // the manager.
    menu.reset();
    EXPECT_THAT(Take(), ElementsAre("root ReleaseImages", "root deleted", "a ReleaseImages", "a deleted",
                                    "c ReleaseImages", "c deleted", "b ReleaseImages", "b deleted"));
    EXPECT_TRUE(manager.children.empty());
}

TEST(CBaseMenuEmptySceneTest, InputWithoutObjectsReachesTheFallbackOnly)
{
    Lines log;
    Kiva::WidgetManager manager{nullptr};
    // An empty scene: only the press and release reach the hook, the wheel and the key reach
    // nothing, and the update still counts.
    TestMenu menu(SceneObjectList{}, log);
    manager.AddChild(&menu);
    manager.SetFocus(&menu);
    menu.OnMouseDown(1, 2, 1);
    menu.OnMouseUp(1, 2, 1);
    menu.OnMouseWheel(1);
    menu.OnKeyDown(13);
    manager.RunUpdate();
    EXPECT_THAT(log, ElementsAre("menu UnhandledDown 1,2 1", "menu UnhandledUp 1,2 1"));
    EXPECT_EQ(menu.updateCount, 1);
}

} // namespace
