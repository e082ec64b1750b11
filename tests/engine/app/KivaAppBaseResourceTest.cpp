/*
 * Tests the application's resource loading: a group named in a manifest is loaded either directly
 * or by the loading thread, which runs loadingTask and advances loadingTotal and loadingDone while
 * the main thread reads GetLoadingProgress. GatedLoader holds every sound load until the test
 * grants a permit, so a test can step the thread one resource at a time and poll each intermediate
 * state with WaitUntil. Shutdown requests and failing paths show how a load ends early. The last
 * test uses the application's own loader on real PNG, text and WAV files written into a temporary
 * folder.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/WavEncoder.h"
#include "engine/font/ImageFont.h"
#include "engine/graphics/SysFont.h"
#include "engine/imagelib/ImageLib.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/StubResourceLoader.h"
#include "tests/engine/app/AppTestFixture.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Sounds load only when the test allows them, one permit each.
class GatedLoader : public StubResourceLoader {
public:
    // Each call consumes one permit and blocks on the condition variable while none are left; the
    // lock is released before the real load, so Allow can run meanwhile.
    bool LoadSound(int32_t id, const std::string& path) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return permits > 0; });
            permits -= 1;
        }
        return StubResourceLoader::LoadSound(id, path);
    }
    void Allow(int count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        permits += count;
        // notify_all wakes every waiting loader, but each rechecks the count, so one permit still
        // lets only one load through.
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
};

// Waits (in real time, at most ten seconds) until done() holds.
template <class Done>
bool WaitUntil(Done done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls by yielding rather than sleeping; returning false after ten seconds makes a stuck
    // thread fail the assertion instead of stalling the run.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Four sounds and one image, yet loadingTotal below reaches 4, so only the sounds count toward the
// total here.
const char* const gameManifest = "<ResourceManifest><Resources id=\"Game\">"
                                 "<Sound id=\"A\" path=\"a\"/><Image path=\"!program\"/><Sound id=\"B\" path=\"b\"/>"
                                 "<Sound id=\"C\" path=\"c\"/><Sound id=\"D\" path=\"d\"/>"
                                 "</Resources></ResourceManifest>";

class ResourceLoadingTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app->Initialize();
        // The manager is replaced by one over gated, so every sound the group loads waits for a
        // permit.
        app->resourceManager = std::make_unique<ResourceManager>(gated);
        ASSERT_TRUE(app->resourceManager->LoadManifest(folder.Write("manifest.xml", std::string(gameManifest))));
        // The task runs on the loading thread; groupLoaded is atomic because the main thread reads
        // it.
        app->loadingTask = [this] { groupLoaded = app->LoadResourceGroup("Game"); };
    }
    void TearDown() override
    {
        gated.Allow(100); // never leave the loading thread waiting
        AppTest::TearDown();
    }

    TempFolder folder;
    GatedLoader gated; // outlives the application's resource manager
    std::atomic<bool> groupLoaded{false};
};

TEST_F(ResourceLoadingTest, AGroupLoadsOnTheLoadingThreadWhileTheMainThreadReadsTheProgress)
{
    app->StartLoadingThread();
    // Before any permit progress is 0 of 4; each permit then advances loadingDone by one, giving
    // 0.25, 0.5, 0.75 and 1.0.
    ASSERT_TRUE(WaitUntil([&] { return app->loadingTotal == 4; }));
    EXPECT_EQ(app->GetLoadingProgress(), 0.0);
    for (int32_t done = 1; done <= 4; ++done) {
        gated.Allow(1);
        ASSERT_TRUE(WaitUntil([&] { return app->loadingDone == done; }));
        EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), done / 4.0);
    }
    ASSERT_TRUE(WaitUntil([&] { return app->loadingFinished.load(); }));
    EXPECT_TRUE(groupLoaded);
    // D, the fourth sound, reads back 3.
    EXPECT_EQ(app->resourceManager->GetSoundOrThrow("D"), 3);
    // The first update after the thread finishes handles the completion.
    EXPECT_TRUE(app->TryUpdate());
    EXPECT_TRUE(app->loadingCompleteHandled);
    EXPECT_EQ(app->GetLoadingProgress(), 1.0);
}

TEST_F(ResourceLoadingTest, AShutdownRequestStopsTheLoadAfterTheCurrentResource)
{
    app->StartLoadingThread();
    gated.Allow(1);
    ASSERT_TRUE(WaitUntil([&] { return app->loadingDone == 1; }));
    // The thread is already blocked inside the second LoadSound, so that load finishes and the
    // request takes effect before the third.
    app->shutdownRequested = true;
    gated.Allow(1); // the second resource was already on its way
    ASSERT_TRUE(WaitUntil([&] { return app->loadingFinished.load(); }));
    EXPECT_EQ(app->loadingDone, 2);
    EXPECT_TRUE(groupLoaded); // stopped, not failed
    EXPECT_FALSE(app->resourceManager->sounds.at("C")->IsLoaded());
    // C and D remain, so two resources are still to load.
    EXPECT_EQ(app->resourceManager->CountResourcesToLoad("Game"), 2);
}

TEST_F(ResourceLoadingTest, AFailedResourceEndsTheLoadWithTheManagersText)
{
    // Run on the main thread with permits to spare: A loads, B fails, and the load stops there
    // with loadingDone 1 of 4.
    gated.failingPaths = {"b"};
    gated.Allow(100);
    EXPECT_FALSE(app->LoadResourceGroup("Game"));
    EXPECT_EQ(app->loadingTotal, 4);
    EXPECT_EQ(app->loadingDone, 1);
    EXPECT_EQ(app->resourceManager->GetErrorText(), "Failed to load sound: b");
}

// The application's own loader over real files.
TEST_F(AppTest, TheApplicationLoadsImagesFontsAndSoundsFromFiles)
{
    app->Initialize();
    TempFolder folder;
    MemoryImage picture(6, 4);
    uint32_t* bits = picture.GetBits();
    // 6 x 4 gives the 24 pixels, all one opaque color.
    for (int i = 0; i < 24; ++i)
        bits[i] = 0xFF804020u;
    ASSERT_TRUE(ImageLib::WritePNG(folder / "pic.png", picture));
    for (int i = 0; i < 24; ++i)
        bits[i] = 0xFF000000u | uint32_t(i * 10);
    ASSERT_TRUE(ImageLib::WritePNG(folder / "mask.png", picture));
    MemoryImage glyphs(9, 5);
    glyphs.GetBits()[0] = 0xFFFFFFFFu;
    ASSERT_TRUE(ImageLib::WritePNG(folder / "glyphs.png", glyphs));
    // Widths 4 for a and 5 for b add up to the 9 that StringWidth("ab") returns.
    folder.Write("glyphs.txt", std::string("3 4\na 4\nb 5\n"));
    folder.Write("desc.txt", std::string("CreateLayer Main;\nSetDefaultPointSize 12;\nLayerSetAscent Main 10;\n"));
    DecodedSound tone;
    tone.format = {1, 8000, 16};
    tone.samples.assign(64, 0);
    folder.Write("click.wav", WavEncoder::EncodePlain(tone));
    // SetDefaults gives the folder for the relative paths below; the sound is named without its
    // .wav extension.
    std::string manifest = "<ResourceManifest><Resources id=\"Game\"><SetDefaults path=\"" + folder.Path() +
                           "\"/><Image path=\"pic.png\" alphaimage=\"mask.png\" nopal />"
                           "<Font id=\"Legacy\" path=\"glyphs.txt\" image=\"glyphs.png\"/>"
                           "<Font id=\"Desc\" path=\"desc.txt\" tags=\"Bold\"/>"
                           "<Font id=\"Sys\" path=\"!sys:DejaVu Sans\" size=\"12\" shadow />"
                           "<Sound id=\"Click\" path=\"click\" volume=\"0.5\"/></Resources></ResourceManifest>";
    ResourceManager& manager = *app->resourceManager;
    ASSERT_TRUE(manager.LoadManifest(folder.Write("data.xml", manifest))) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadGroup("Game")) << manager.GetErrorText();

    SharedImageRef image = manager.GetImageOrThrow("pic");
    auto* pixels = dynamic_cast<MemoryImage*>(image.Get());
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->width, 6);
    EXPECT_EQ(pixels->GetBits()[3], 0x1E804020u); // the mask's blue, 30, is the alpha
    EXPECT_EQ(manager.GetFontOrThrow("Legacy")->StringWidth("ab"), 9);
    auto* desc = dynamic_cast<ImageFont*>(manager.GetFontOrThrow("Desc"));
    ASSERT_NE(desc, nullptr);
    // The tag is written Bold in the manifest and found as bold.
    EXPECT_TRUE(desc->HasTag("bold"));
    auto* sys = dynamic_cast<SysFont*>(manager.GetFontOrThrow("Sys"));
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->shadow);
    EXPECT_EQ(sys->pointSize, 12);
    // Click is the only sound and reads back 0.
    EXPECT_EQ(manager.GetSoundOrThrow("Click"), 0);

    // A file that is not an image fails with its path.
    std::string broken = "<ResourceManifest><Resources id=\"Broken\"><Image path=\"" + folder / "glyphs.txt" +
                         "\"/></Resources></ResourceManifest>";
    ASSERT_TRUE(manager.LoadManifest(folder.Write("broken.xml", broken)));
    // glyphs.txt is text, so loading it as an image fails and the error text names its full path.
    EXPECT_FALSE(manager.LoadGroup("Broken"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load image: " + folder / "glyphs.txt");
}

} // namespace
} // namespace Kiva
