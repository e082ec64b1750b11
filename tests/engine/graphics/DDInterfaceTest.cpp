/*
 * Checks the display layer against a fake window. Init picks the draw buffer size, the present
 * rectangle and the refresh rate from DisplaySettings, and Redraw or Present hands the screen
 * image to the window. Each test builds a DDInterface from the Settings helper and calls Init with
 * a FakeWindow. It then reads back public fields, the log, screen pixels or what the fake window
 * received. The 3D tests run the same draws with is3D on and off, since only the 3D screen sends
 * quads and matrix blits through the 3D device.
 */
#include <gtest/gtest.h>

#include "FakeWindow.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryDisplay.h"

namespace Kiva {
namespace {

using Test::FakeWindow;

// Builds settings from a game size and a desktop size. 60 Hz is also the value the clamp falls
// back to, so tests that leave it alone see no rate change.
DisplaySettings Settings(int32_t w, int32_t h, int32_t deskW, int32_t deskH)
{
    DisplaySettings s;
    s.width = w;
    s.height = h;
    s.desktopWidth = deskW;
    s.desktopHeight = deskH;
    s.monitorRefreshRate = 60;
    return s;
}

TEST(DDInterfaceTest, FullScreenPillarboxAndWideScreen)
{
    FakeWindow window;
    DDInterface display(Settings(1024, 768, 1280, 800));
    ASSERT_EQ(display.Init(&window, false), DDInterface::RESULT_OK);
    EXPECT_TRUE(display.letterboxed);
    // 4:3 is fitted to 1280 x 800 by height: 1024 * 800 / 768 = 1066 wide, centred at (1280 -
    // 1066) / 2 = 107.
    EXPECT_EQ(display.presentRect, (Rect{107, 0, 1066, 800}));
    EXPECT_EQ(display.width, 1024);
    // Log lines are compared exactly, padding spaces included, so any format change breaks these
    // checks.
    EXPECT_EQ(display.log.front(), "Application requests 1024 x  768 [ 4: 3]\n");
    EXPECT_EQ(display.log.back(), "Draw buffer is       1024 x  768 [ 4: 3]\n");

    DisplaySettings wide = Settings(1024, 768, 1280, 800);
    wide.wideScreen = true;
    DDInterface widened(wide);
    ASSERT_EQ(widened.Init(&window, false), DDInterface::RESULT_OK);
    // Wide screen keeps the height of 768 and widens the buffer to the desktop's 16:10 shape, with
    // 1228.8 truncated, so the picture fills the desktop with no bars.
    EXPECT_EQ(widened.width, 1228); // 8 * 768 / 5
    EXPECT_EQ(widened.presentRect, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(widened.GetScreenImage()->width, 1228);

    DisplaySettings flat = Settings(1024, 768, 1280, 800);
    flat.is3D = false; // without 3D the display mode takes the game's size
    DDInterface noBars(flat);
    ASSERT_EQ(noBars.Init(&window, false), DDInterface::RESULT_OK);
    EXPECT_FALSE(noBars.letterboxed);
    EXPECT_EQ(noBars.presentRect, (Rect{0, 0, 1024, 768}));
}

TEST(DDInterfaceTest, FitKeepsTheAspectBothWays)
{
    // By height: 1024 * 800 / 768 = 1066, at x = 107. In the second case width limits instead: 768
    // * 1280 / 1024 = 960 high, at y = (1024 - 960) / 2 = 32.
    EXPECT_EQ(MemoryDisplay::FitRect(1024, 768, 1280, 800), (Rect{107, 0, 1066, 800}));
    // A narrower area gets bars above and below.
    EXPECT_EQ(MemoryDisplay::FitRect(1024, 768, 1280, 1024), (Rect{0, 32, 1280, 960}));
}

TEST(DDInterfaceTest, WindowedForcedAspectWidensTheWindow)
{
    DisplaySettings s = Settings(800, 600, 1920, 1080);
    s.forcedAspectNumerator = 16;
    s.forcedAspectDenominator = 9;
    FakeWindow window;
    window.clientSize = {1066, 600};
    DDInterface display(s);
    ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
    // 16:9 at the window height of 600 gives 600 * 16 / 9 = 1066, and the 800-wide game is centred
    // in it at (1066 - 800) / 2 = 133.
    EXPECT_EQ(display.displayWidth, 1066);
    EXPECT_EQ(display.presentRect, (Rect{133, 0, 800, 600}));
    EXPECT_EQ(display.log[1], "Hack aspect is                   [16: 9]\n");
}

TEST(DDInterfaceTest, RefreshRateIsClamped)
{
    struct Case {
        int32_t reported, expected;
        bool reliable;
    };
    // 50 and 0 rise to 60 and 120 drops to 100, all marked unreliable. 75 lies inside the range
    // and is kept as reliable.
    for (const Case& c : {Case{50, 60, false}, Case{120, 100, false}, Case{0, 60, false}, Case{75, 75, true}}) {
        // The out flag starts opposite to the expected value, so the check proves that
        // ClampRefreshRate writes it.
        bool reliable = !c.reliable;
        EXPECT_EQ(DDInterface::ClampRefreshRate(c.reported, reliable), c.expected);
        EXPECT_EQ(reliable, c.reliable);
    }
    FakeWindow window;
    DisplaySettings s = Settings(640, 480, 640, 480);
    s.monitorRefreshRate = 50;
    DDInterface display(s);
    display.Init(&window, true);
    EXPECT_EQ(display.refreshRate, 60);
    // 1000 / 60 = 16.67, truncated to 16 ms.
    EXPECT_EQ(display.GetFrameIntervalMs(), 16u);
}

TEST(DDInterfaceTest, InitFailures)
{
    DisplaySettings s = Settings(640, 480, 1280, 1024);
    s.desktopBitsPerPixel = 24;
    FakeWindow window;
    DDInterface display(s);
    // A 24-bit desktop is refused, leaves initialized false and sets error text.
    EXPECT_EQ(display.Init(&window, true), DDInterface::RESULT_INVALID_COLORDEPTH);
    EXPECT_FALSE(display.initialized);
    EXPECT_FALSE(display.GetErrorText().empty());
    // A null window fails at the device creation step.
    EXPECT_EQ(display.Init(nullptr, true), DDInterface::RESULT_DD_CREATE_FAIL);
    EXPECT_FALSE(display.Redraw());
    // A zero width fails when the surface is created.
    DDInterface empty(Settings(0, 480, 1280, 1024));
    EXPECT_EQ(empty.Init(&window, true), DDInterface::RESULT_SURFACE_FAIL);
    EXPECT_STREQ(DDInterface::ResultName(0), "RESULT_OK");
    EXPECT_STREQ(DDInterface::ResultName(6), "RESULT_INVALID_COLORDEPTH");
    // 7 is past the last result code and maps to the fallback name.
    EXPECT_STREQ(DDInterface::ResultName(7), "RESULT_UNKNOWN");
}

TEST(DDInterfaceTest, RedrawPresentsTheBufferAndFollowsWindowSize)
{
    FakeWindow window;
    window.clientSize = {64, 48};
    DisplaySettings s = Settings(64, 48, 1920, 1080);
    s.vsync = true;
    DDInterface display(s);
    ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
    // One pixel is set so the presented copy can be checked as an opaque 0xAARRGGBB value.
    display.GetScreenImage()->FillRect({0, 0, 1, 1}, Color(1, 2, 3), 0);
    ASSERT_TRUE(display.Redraw());
    EXPECT_EQ(window.lastFrame.size(), 64u * 48u);
    EXPECT_EQ(window.lastFrame[0], 0xFF010203u);
    EXPECT_EQ(window.lastDest, (Rect{0, 0, 64, 48}));
    EXPECT_TRUE(window.lastVsync);
    window.clientSize = {200, 100}; // the player made the window wider
    display.Redraw();
    // 64 x 48 is fitted into 200 x 100 by height: 64 * 100 / 48 = 133 wide, placed at (200 - 133)
    // / 2 = 33.
    EXPECT_EQ(window.lastDest, (Rect{33, 0, 133, 100}));
    window.presentSucceeds = false;
    // When the window's present fails, Redraw returns false and the error text names the windowed
    // path.
    EXPECT_FALSE(display.Redraw());
    EXPECT_NE(display.GetErrorText().find("Redraw Windowed"), std::string::npos);
}

TEST(DDInterfaceTest, SoftwareCursorIsDrawnIntoTheFrameOnly)
{
    FakeWindow window;
    window.clientSize = {100, 100};
    DDInterface display(Settings(100, 100, 1920, 1080));
    ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
    MemoryImage cursor(4, 8); // two rows: an animated cursor of 4 x 4 cels
    // numRows 2 splits the 4 x 8 image into two 4 x 4 cels stacked vertically.
    cursor.numRows = 2;
    cursor.FillRect({0, 0, 4, 4}, Color(255, 0, 0), 0);
    cursor.FillRect({0, 4, 4, 4}, Color(0, 255, 0), 0);
    EXPECT_TRUE(display.SetCursorImage(&cursor));
    // Setting the same image a second time reports no change.
    EXPECT_FALSE(display.SetCursorImage(&cursor)); // no change
    display.SetPendingCursorPosition(10, 10);
    // Cel at the centre of the 64 x 64 area around the pointer: (8, 8)..(11, 11).
    const size_t at = 8 * 100 + 8;
    std::vector<uint32_t> seen;
    for (int frame = 0; frame < 8; ++frame) {
        display.Redraw();
        seen.push_back(window.lastFrame[at]);
        // The cursor goes into the presented frame only. The screen image pixel is back to black
        // after each Redraw.
        EXPECT_EQ(display.GetScreenImage()->GetBits()[at], 0xFF000000u); // restored
    }
    // Counter 0, 0.3, 0.6, 0.9 -> cel 0; 1.2 .. 1.8 -> cel 1; then wraps at 2.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,
                                            0xFF00FF00, 0xFFFF0000}));
    EXPECT_EQ(display.GetCursorDrawnPosition(), (Point{10, 10}));
    display.MoveCursor(-40, 500); // off screen: nothing drawn, nothing breaks
    EXPECT_TRUE(display.Present(false));
    // The drawn position stays at the last place the cursor was drawn.
    EXPECT_EQ(display.GetCursorDrawnPosition(), (Point{10, 10}));
}

TEST(DDInterfaceTest, ScreenIsThreeDimensionalOnlyIn3DMode)
{
    FakeWindow window;
    DisplaySettings s = Settings(32, 32, 1920, 1080);
    DDInterface display(s);
    display.Init(&window, true);
    // Only the display's own screen image reports 3D; a second DDImage on the same display does
    // not.
    EXPECT_TRUE(Graphics(display.GetScreenImage()).Get3D());
    DDImage other(&display);
    EXPECT_FALSE(Graphics(&other).Get3D());
    s.is3D = false;
    DDInterface flat(s);
    flat.Init(&window, true);
    EXPECT_FALSE(Graphics(flat.GetScreenImage()).Get3D());
    // Without 3D, no 3D device is created.
    EXPECT_EQ(flat.GetD3D(), nullptr);
}

TEST(DDInterfaceTest, QuadsDrawThroughThe3DDeviceOnlyOnThe3DScreen)
{
    FakeWindow window;
    MemoryImage texture(2, 2);
    texture.FillRect({0, 0, 2, 2}, Color(0, 255, 0), 0);
    const PointF quad[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    for (bool use3D : {true, false}) {
        DisplaySettings s = Settings(8, 8, 1920, 1080);
        s.is3D = use3D;
        DDInterface display(s);
        ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
        DDImage* screen = display.GetScreenImage();
        Graphics g(screen);
        // The green texture quad spans pixels 2..5 on both axes. So (3, 3) turns green only when
        // the 3D device draws it; on the flat screen it stays black.
        g.DrawQuad3DCel(&texture, quad, 1, 1);
        g.SetColor(Color(255, 0, 0));
        g.Begin3D(Matrix4(), D3DInterface::DefaultProjection(8, 8), Matrix4());
        // Begin3D turns depth testing on only on a 3D display.
        EXPECT_EQ(display.GetD3D() != nullptr && display.GetD3D()->IsDepthTestOn(), use3D);
        g.End3D();
        g.FillRect3D(0, 0, 1, 1);
        EXPECT_EQ(screen->GetBits()[3 * 8 + 3], use3D ? 0xFF00FF00u : 0xFF000000u);
        // FillRect3D draws red only in 3D mode, and the corner (7, 7) stays black in both modes.
        EXPECT_EQ(screen->GetBits()[0], use3D ? 0xFFFF0000u : 0xFF000000u);
        EXPECT_EQ(screen->GetBits()[7 * 8 + 7], 0xFF000000u);
    }
}

// Particles are matrix blits in additive mode: on the 3D screen they add,
// elsewhere the software rasterizer blends them normally.
TEST(DDInterfaceTest, MatrixBlitsOnThe3DScreenHonourTheDrawMode)
{
    FakeWindow window;
    MemoryImage texture(4, 4);
    texture.FillRect({0, 0, 4, 4}, Color(0x60, 0x10, 0xF0), 0);
    struct Case {
        bool use3D;
        int32_t drawMode;
        uint32_t inside;
    };
    const Case cases[] = {
        {true, 1, 0xFFA050FFu},  // 0x40 + 0x60, 0x40 + 0x10, saturated blue
        {true, 0, 0xFF6010F0u},  // opaque texels replace
        {false, 1, 0xFF6010F0u}, // the software path blends normally
    };
    for (const Case& c : cases) {
        DisplaySettings s = Settings(16, 16, 1920, 1080);
        s.is3D = c.use3D;
        DDInterface display(s);
        ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
        DDImage* screen = display.GetScreenImage();
        screen->FillRect({0, 0, 16, 16}, Color(0x40, 0x40, 0x40), 0);
        Graphics g(screen);
        g.SetDrawMode(c.drawMode);
        g.ClipRect(0, 0, 12, 16);
        Matrix3 twice;
        // A diagonal of 2 scales the 4 x 4 source to 8 x 8 pixels, spanning x 6..13 and y 4..11
        // around (10, 8).
        twice.m[0][0] = twice.m[1][1] = 2;
        g.DrawImageMatrix(&texture, twice, {0, 0, 4, 4}, 10, 8);
        SCOPED_TRACE(testing::Message() << "3D " << c.use3D << " mode " << c.drawMode);
        // An 8 x 8 quad centred on (10, 8), cut by the clip at x = 12.
        EXPECT_EQ(screen->GetBits()[8 * 16 + 8], c.inside);
        // (6, 5) lies inside, near the quad's top-left edge.
        EXPECT_EQ(screen->GetBits()[5 * 16 + 6], c.inside);
        // (13, 8) is inside the quad but cut by the clip; (4, 8) lies left of the quad and (8, 2)
        // above it. All three keep the 0x40 grey.
        EXPECT_EQ(screen->GetBits()[8 * 16 + 13], 0xFF404040u);
        EXPECT_EQ(screen->GetBits()[8 * 16 + 4], 0xFF404040u);
        EXPECT_EQ(screen->GetBits()[2 * 16 + 8], 0xFF404040u);
    }
}

TEST(DDInterfaceTest, ImagesOutliveTheDisplaySafely)
{
    auto display = std::make_unique<DDInterface>(Settings(32, 32, 1920, 1080));
    DDImage image(display.get());
    EXPECT_EQ(image.GetDisplay(), display.get());
    display.reset();
    // Once the display is destroyed, the image reports no display and no longer counts as 3D.
    EXPECT_EQ(image.GetDisplay(), nullptr);
    EXPECT_FALSE(image.Is3D());
}

} // namespace
} // namespace Kiva
