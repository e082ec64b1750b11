// Fade widget: the first frame black, 51 updates to black and back, the
// application's switch at black, and lowering and focusing at the end.
#include <gtest/gtest.h>

#include "FakeSceneHost.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetManager.h"
#include "game/scene/CFade.h"

namespace {

// Opaque black and opaque white as the 32-bit values the memory image stores, read back through
// Pixel.
constexpr uint32_t OpaqueBlack = 0xFF000000;
constexpr uint32_t OpaqueWhite = 0xFFFFFFFF;

class CFadeTest : public ::testing::Test {
protected:
    FakeSceneHost host;
    Kiva::MemoryImage screen{100, 80};
    Kiva::WidgetManager manager{nullptr};
    // Declared after the manager: they leave it as they go.
    Kiva::Widget menuScreen;
    Kiva::Widget mapScreen;
    // Added last, so the fade sits above both screens in the manager's child order.
    CFade fade;

    CFadeTest()
    {
        // The level is static and shared by every fade, so each test starts from black; screen ids
        // 2 and 4 map to the two widgets.
        CFade::level = 255;
        host.fade = &fade;
        host.screens[2] = &menuScreen;
        host.screens[4] = &mapScreen;
        manager.SetScreenRects({0, 0, 100, 80}, {0, 0, 100, 80});
        manager.screenImage = &screen;
        for (Kiva::Widget* widget : {&menuScreen, &mapScreen, static_cast<Kiva::Widget*>(&fade)}) {
            widget->SetBounds(0, 0, 100, 80);
            manager.AddChild(widget);
        }
    }

    uint32_t Pixel(int32_t x, int32_t y) const { return screen.GetBits()[y * screen.GetWidth() + x]; }

    // One update of the tree; whether it left the fade marked for redraw.
    bool Step()
    {
        // Both flags are cleared first so that the result reflects this update only.
        fade.dirty = false;
        manager.dirty = false;
        manager.RunUpdate();
        return fade.dirty;
    }
};

TEST_F(CFadeTest, FirstFrameIsBlack)
{
    // An idle fade covers the white screen with opaque black on its first draw.
    screen.FillRect({0, 0, 100, 80}, Kiva::Color::White, 0);
    ASSERT_EQ(fade.state, CFade::StateIdle);
    manager.DrawDirty();
    EXPECT_EQ(Pixel(0, 0), OpaqueBlack);
    EXPECT_EQ(Pixel(99, 79), OpaqueBlack);
}

TEST_F(CFadeTest, FadeInTakes51UpdatesThenLowersItselfAndFocusesTheNewScreen)
{
    fade.StartFadeIn(2);
    for (int32_t i = 1; i <= 50; ++i) {
        ASSERT_TRUE(Step()) << i;
        // The level drops by 5 per update: 255 - 5 × 50 = 5 after 50 updates, with the fade still
        // on top and nobody focused.
        ASSERT_EQ(CFade::level, 255 - 5 * i);
        ASSERT_EQ(fade.state, CFade::StateFadingIn);
    }
    EXPECT_EQ(manager.children.back(), &fade);
    EXPECT_EQ(manager.focusWidget, nullptr);
    // The 51st update reaches 0, finishes, lowers the fade to the bottom and focuses screen 2
    // without asking the host to switch.
    Step();
    EXPECT_EQ(CFade::level, 0);
    EXPECT_EQ(fade.state, CFade::StateFinished);
    EXPECT_EQ(manager.children.front(), &fade);
    EXPECT_EQ(manager.focusWidget, &menuScreen);
    EXPECT_TRUE(menuScreen.hasFocus);
    EXPECT_TRUE(host.switches.empty());
}

TEST_F(CFadeTest, SwitchRaisesFadesToBlackCallsTheApplicationOnceAndFadesBack)
{
    CFade::level = 0;
    fade.state = CFade::StateFinished;
    manager.LowerToBottom(&fade);
    manager.SetFocus(&menuScreen);

    // Starting the switch raises the fade to the top; the level then rises by 5 per update up to
    // 250.
    fade.StartSwitch(4, 2, 1);
    EXPECT_EQ(manager.children.back(), &fade);
    for (int32_t i = 1; i <= 50; ++i) {
        ASSERT_TRUE(Step()) << i;
        ASSERT_EQ(CFade::level, 5 * i);
    }
    EXPECT_TRUE(host.switches.empty());
    // The 51st update calls the host's switch once, at level 255 while still fading out, and then
    // turns to fading in.
    EXPECT_TRUE(Step());
    ASSERT_EQ(host.switches.size(), 1u);
    const FakeSceneHost::Switch& done = host.switches[0];
    EXPECT_EQ(done.newScreen, 4);
    EXPECT_EQ(done.oldScreen, 2);
    EXPECT_EQ(done.param, 1);
    EXPECT_EQ(done.fadeLevel, 255); // black when the screens change
    EXPECT_EQ(done.fadeState, CFade::StateFadingOut);
    EXPECT_EQ(fade.state, CFade::StateFadingIn);

    for (int32_t i = 1; i <= 50; ++i)
        Step();
    // 50 updates back down leave the level at 5 with the focus still on the old screen.
    EXPECT_EQ(CFade::level, 5);
    EXPECT_EQ(manager.focusWidget, &menuScreen);
    // The last update finishes, focuses the new screen 4 and lowers the fade, with no second
    // switch.
    Step();
    EXPECT_EQ(fade.state, CFade::StateFinished);
    EXPECT_EQ(manager.focusWidget, &mapScreen);
    EXPECT_EQ(manager.children.front(), &fade);
    EXPECT_EQ(host.switches.size(), 1u);
}

TEST_F(CFadeTest, IdleDoesNothingAtAllAndFinishedOnlyCounts)
{
    // Idle neither counts updates nor marks a redraw; finished counts them but leaves both the
    // flag and the level alone.
    CFade::level = 120;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Step());
    EXPECT_EQ(fade.updateCount, 0);

    fade.state = CFade::StateFinished;
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Step());
    EXPECT_EQ(fade.updateCount, 3);
    EXPECT_EQ(CFade::level, 120);
}

TEST_F(CFadeTest, DrawsBlackAtTheLevelOverTheApplicationsScreenUnlessFinished)
{
    host.screenWidth = 60;
    host.screenHeight = 30;
    CFade::level = 255;
    screen.FillRect({0, 0, 100, 80}, Kiva::Color::White, 0);
    Kiva::Graphics graphics(&screen);
    fade.state = CFade::StateFinished;
    // A finished fade draws nothing over the white screen.
    fade.Draw(graphics);
    EXPECT_EQ(Pixel(0, 0), OpaqueWhite);

    fade.state = CFade::StateFadingIn;
    // While fading, black at the level covers only the host's 60 x 30 rectangle, so x 60 or y 30
    // stays white.
    fade.Draw(graphics);
    EXPECT_EQ(Pixel(0, 0), OpaqueBlack);
    EXPECT_EQ(Pixel(59, 29), OpaqueBlack);
    EXPECT_EQ(Pixel(60, 29), OpaqueWhite);
    EXPECT_EQ(Pixel(59, 30), OpaqueWhite);
}

TEST(CFadeWithoutApplicationTest, DrawsNothingAndSwitchesNothing)
{
    // No host is installed: Draw leaves the white pixel, and one update after StartSwitch still
    // moves the state to fading in.
    ASSERT_EQ(gSceneHost, nullptr);
    Kiva::MemoryImage screen(10, 10);
    screen.FillRect({0, 0, 10, 10}, Kiva::Color::White, 0);
    Kiva::Graphics graphics(&screen);
    CFade fade;
    CFade::level = 250;
    fade.StartSwitch(4, 2, 0);
    fade.Update();
    fade.Draw(graphics);
    EXPECT_EQ(screen.GetBits()[0], OpaqueWhite);
    EXPECT_EQ(fade.state, CFade::StateFadingIn);
}

} // namespace
