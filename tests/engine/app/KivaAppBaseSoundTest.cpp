#include <cmath>
#include <fstream>
#include <span>

#include "AppTestFixture.h"

#include "engine/audio/DecodedSound.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/WavEncoder.h"
#include "engine/platform/OpenAlAudioDevice.h"

namespace Kiva {
namespace {

// The application on a loopback device, so the test hears what it plays.
class SoundTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app.reset();
        env.createAudioDevice = [this]() -> std::unique_ptr<AudioDevice> {
            auto device = OpenAlAudioDevice::OpenLoopback(44100);
            loopback = device.get();
            return device;
        };
        app = std::make_unique<TestApp>(env);
        app->programDirectory = std::filesystem::current_path().string();
        app->Initialize();
        if (loopback == nullptr)
            GTEST_SKIP() << "no loopback audio device";

        DecodedSound level;
        level.format = {1, 44100, 16};
        level.samples.resize(44100 * 2);
        for (size_t i = 0; i < level.samples.size(); i += 2) {
            level.samples[i] = 0x00;
            level.samples[i + 1] = 0x40; // 0x4000: half of full scale
        }
        std::vector<uint8_t> bytes = WavEncoder::EncodePlain(level);
        wavPath = (instanceFolder / "level.wav").string();
        std::ofstream(wavPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       std::streamsize(bytes.size()));
        // Sounds are named without extension: the loader tries its kinds in order.
        soundId = app->soundManager->LoadSound((instanceFolder / "level").string());
        ASSERT_GE(soundId, 0);
    }

    // The level of each channel at the end of the next few thousand frames;
    // the sound is a constant level, and gain changes glide in between.
    std::pair<float, float> Peak()
    {
        std::vector<float> out(4096 * 2);
        loopback->Render(out);
        return {std::fabs(out[out.size() - 2]), std::fabs(out[out.size() - 1])};
    }

    OpenAlAudioDevice* loopback = nullptr;
    std::string wavPath;
    int soundId = -1;
};

TEST_F(SoundTest, PlaySampleIsHeardAndMuteSilencesIt)
{
    app->SetSfxVolume(1.0);
    app->PlaySample(soundId);
    auto [left, right] = Peak();
    EXPECT_NEAR(left, 0.5f, 0.02f);
    EXPECT_NEAR(right, 0.5f, 0.02f);

    app->Mute(true);
    EXPECT_NEAR(Peak().first, 0.0f, 1e-4);
    app->Unmute(true);
    EXPECT_NEAR(Peak().first, 0.5f, 0.02f);
}

TEST_F(SoundTest, PannedSampleLeansToOneSide)
{
    app->SetSfxVolume(1.0);
    app->PlaySamplePanned(soundId, -10000); // fully left: the right channel is silent
    auto [left, right] = Peak();
    EXPECT_GT(left, 0.4f);
    EXPECT_LT(right, 0.01f);
    app->StopAllSamples();
    EXPECT_NEAR(Peak().first, 0.0f, 1e-4);
}

TEST_F(AppTest, NoSoundGivesTheSilentMusicPlayer)
{
    app->noSound = true;
    app->fakeMusic = false;
    app->Initialize();
    ASSERT_NE(app->musicPlayer, nullptr);
    EXPECT_EQ(typeid(*app->musicPlayer), typeid(MusicInterface));
    EXPECT_FALSE(app->soundManager->Initialized());
    app->PlaySample(0); // nothing loaded, nothing happens
}

TEST_F(AppTest, MusicPlayerIsUpdatedWithEveryUpdate)
{
    app->Initialize();
    app->RunUpdate();
    app->RunUpdate();
    EXPECT_EQ(app->music->updates, 2);
}

} // namespace
} // namespace Kiva
