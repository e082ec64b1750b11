/*
 * Tests for the level math of device sound instances and for a sound manager running on a loopback
 * OpenAL device. The device's Render call fills interleaved stereo floats that the tests read
 * directly. The fixture writes three WAV files into a temporary folder, then builds the manager on
 * the device, a plain file reader and a manual clock that tests advance by hand. Helpers render a
 * block and return its last frame or count sign changes, so volume, pan and pitch are measured
 * from output samples. A final test runs the manager on a null device, where nothing can play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "SoundFixtures.h"
#include "engine/audio/DeviceSoundManager.h"
#include "engine/audio/PlainSoundFileReader.h"
#include "engine/audio/WavEncoder.h"
#include "engine/platform/ManualClock.h"
#include "engine/platform/NullAudioDevice.h"
#include "engine/platform/OpenAlAudioDevice.h"

namespace Kiva {
namespace {

// Used both as the loopback output rate and as the fixtures' sample rate, so at zero pitch one
// file frame becomes one output frame.
constexpr int Rate = 44100;

TEST(SoundLevelsTest, VolumeInHundredthsOfADecibel)
{
    struct Case { double volume; int hundredths; };
    // Volumes of 1.0 and above give 0 hundredths. At 0.01 and below, including 0 and negative
    // values, the result sits on the -10000 floor. The cases between pin exact rounded values,
    // such as 0.5 giving -605.
    const Case cases[] = {{1.0, 0}, {0.1, -1682}, {0.05, -1956}, {0.01, -10000}, {0.0, -10000},
                          {-0.5, -10000}, {2.0, 0}, {0.5, -605}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSoundInstance::VolumeToHundredths(c.volume), c.hundredths) << c.volume;
}

TEST(SoundLevelsTest, GainsOfHundredthsAndPans)
{
    // Gain is 10^(h/2000), so -2000 gives 0.1. The -10000 floor must give exactly 0 rather than
    // 10^-5.
    EXPECT_FLOAT_EQ(DeviceSoundInstance::HundredthsToGain(0), 1.0f);
    EXPECT_NEAR(DeviceSoundInstance::HundredthsToGain(-2000), 0.1f, 1e-6);
    EXPECT_EQ(DeviceSoundInstance::HundredthsToGain(-10000), 0.0f);
    struct Case { int pan; float left, right; };
    // Pan lowers only the far channel. A positive pan lowers the left and a negative pan lowers
    // the right, each by that many hundredths, and values past ±10000 act as full. For example,
    // -600 leaves the right at 10^(-0.3), about 0.5012.
    const Case cases[] = {{0, 1.0f, 1.0f}, {-10000, 1.0f, 0.0f}, {10000, 0.0f, 1.0f}, {20000, 0.0f, 1.0f},
                          {2000, 0.1f, 1.0f}, {-600, 1.0f, 0.5012f}};
    for (const Case& c : cases) {
        auto [left, right] = DeviceSoundInstance::PanGains(c.pan);
        EXPECT_NEAR(left, c.left, 1e-4) << c.pan;
        EXPECT_NEAR(right, c.right, 1e-4) << c.pan;
    }
}

class DeviceSoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A loopback device produces output only when Render is called, which makes every test
        // step deterministic.
        device = OpenAlAudioDevice::OpenLoopback(Rate);
        ASSERT_NE(device, nullptr);
        // A constant mono level of 0.5 and a square wave with a 100-frame period.
        Fixtures::WriteFile(folder.Path() / "level.wav", WavEncoder::EncodePlain(Fixtures::Level(1, Rate, Rate, 0.5f)));
        Fixtures::WriteFile(folder.Path() / "square.wav", WavEncoder::EncodePlain(Fixtures::Tone({1, Rate, 16}, Rate)));
        // Only 500 frames long, so any render of 1000 frames runs past its end; the sweep test
        // relies on this.
        Fixtures::WriteFile(folder.Path() / "short.wav", WavEncoder::EncodePlain(Fixtures::Level(1, Rate, 500, 0.5f)));
        manager = std::make_unique<DeviceSoundManager>(*device, files, clock, (folder.Path() / "data").string(), false);
    }
    // Names are passed without ".wav", and the loads still succeed on the fixture files.
    std::string Sound(const char* name) const { return folder / name; }
    // Renders frames and returns the last one (left, right). Gain changes glide
    // over the first few hundred frames, so the last frame shows the settled level.
    std::pair<float, float> RenderLast(int frames = 4096)
    {
        std::vector<float> out(size_t(frames) * 2);
        device->Render(out);
        return {out[out.size() - 2], out.back()};
    }
    // Compares the left samples of consecutive frames (stride 2). The 100-frame square wave
    // crosses zero twice per period, so 4410 frames give about 88 changes at zero pitch.
    int SignChanges(int frames = 4410)
    {
        std::vector<float> out(size_t(frames) * 2);
        device->Render(out);
        int changes = 0;
        for (size_t i = 2; i < out.size(); i += 2)
            changes += (out[i] > 0) != (out[i - 2] > 0);
        return changes;
    }

    Fixtures::TempFolder folder;
    PlainSoundFileReader files;
    ManualClock clock;
    std::unique_ptr<OpenAlAudioDevice> device;
    std::unique_ptr<DeviceSoundManager> manager;
};

TEST_F(DeviceSoundManagerTest, PlayedSoundAppearsAtTheGainOfItsVolume)
{
    ASSERT_TRUE(manager->Initialized());
    ASSERT_TRUE(manager->LoadSound(3, Sound("level")));
    struct Case { double volume; float gain; };
    // Expected gains follow 10^(h/2000) for the hundredths listed above. Volume 0.01 already lands
    // on the silence floor.
    const Case cases[] = {{1.0, 1.0f}, {0.1, std::pow(10.0f, -1682 / 2000.0f)}, {0.05, std::pow(10.0f, -1956 / 2000.0f)},
                          {0.01, 0.0f}, {0.0, 0.0f}};
    // Each case takes a fresh instance and plays it with auto-release. Release at the end frees
    // it, so the next case can obtain one again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        SoundInstance* instance = manager->GetSoundInstance(3);
        ASSERT_NE(instance, nullptr);
        instance->SetVolume(c.volume);
        EXPECT_TRUE(instance->Play(false, true));
        auto [left, right] = RenderLast();
        EXPECT_NEAR(left, 0.5f * c.gain, 1e-4);
        EXPECT_NEAR(right, 0.5f * c.gain, 1e-4);
        instance->Release();
    }
}

TEST_F(DeviceSoundManagerTest, PanAttenuatesTheFarChannel)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("level")));
    struct Case { int pan; float left, right; };
    // Pan 600 lowers the left by 600 hundredths: 10^(-0.3) is about 0.50119, times the 0.5 level.
    const Case cases[] = {{-10000, 0.5f, 0.0f}, {0, 0.5f, 0.5f}, {10000, 0.0f, 0.5f}, {600, 0.5f * 0.50119f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        SoundInstance* instance = manager->GetSoundInstance(0);
        instance->SetPan(c.pan);
        instance->Play(false, true);
        auto [left, right] = RenderLast();
        EXPECT_NEAR(left, c.left, 1e-4);
        EXPECT_NEAR(right, c.right, 1e-4);
        instance->Release();
    }
}

TEST_F(DeviceSoundManagerTest, VolumesAndPansCombine)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("level")));
    manager->SetBaseVolume(0, 0.5);
    manager->SetBasePan(0, 2000);
    SoundInstance* instance = manager->GetSoundInstance(0);
    instance->SetPan(-1000); // pan sum 1000: the left channel loses 1000 hundredths
    instance->Play(true, false);
    // Building the expected value from the same two functions keeps the test in line with their
    // rounding of volume 0.5.
    const float half = DeviceSoundInstance::HundredthsToGain(DeviceSoundInstance::VolumeToHundredths(0.5));
    auto [left, right] = RenderLast();
    EXPECT_NEAR(right, 0.5f * half, 1e-4);
    EXPECT_NEAR(left, 0.5f * half * std::pow(10.0f, -1000 / 2000.0f), 1e-4);
    // The effects volume reaches instances that are already playing.
    manager->SetVolume(0.0);
    EXPECT_NEAR(RenderLast().second, 0.0f, 1e-4);
    manager->SetVolume(1.0);
    // The master volume scales the whole output.
    manager->SetMasterVolume(0.5);
    EXPECT_NEAR(manager->GetMasterVolume(), 0.5, 1e-6);
    // Master 0.5 halves the settled 0.5 × half level again, giving 0.25 × half.
    EXPECT_NEAR(RenderLast().second, 0.25f * half, 1e-4);
    // Later instances keep the defaults; changed defaults leave live instances alone.
    manager->SetBaseVolume(0, 1.0);
    EXPECT_NEAR(RenderLast().second, 0.25f * half, 1e-4);
}

TEST_F(DeviceSoundManagerTest, PitchStepsChangeTheOutputFrequency)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("square")));
    struct Case { double steps; double factor; };
    // 12 steps double the frequency; 24 would quadruple it but stop at 100000 Hz.
    const Case cases[] = {{0, 1.0}, {12, 2.0}, {-12, 0.5}, {24, 100000.0 / Rate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        SoundInstance* instance = manager->GetSoundInstance(0);
        instance->AdjustPitch(c.steps);
        instance->Play(false, true);
        // Expected changes are 88 times the factor, with a tolerance of 3. At 24 steps the cap
        // gives 100000/44100, about 2.27, so roughly 200 changes.
        EXPECT_NEAR(SignChanges(), 88 * c.factor, 3);
        instance->Release();
    }
}

TEST_F(DeviceSoundManagerTest, ThirtyThreeInstancesLeaveTheFirstOnesPlaying)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("level")));
    std::vector<SoundInstance*> instances;
    // Fills every channel with a quiet instance that is still playing. Even after the clock moves
    // 5000 ahead, none has finished, so a further request must return null.
    for (int i = 0; i < SoundManager::MaxChannels; ++i) {
        instances.push_back(manager->GetSoundInstance(0));
        ASSERT_NE(instances.back(), nullptr);
        instances.back()->SetVolume(0.1);
        instances.back()->Play(true, true);
    }
    clock.Advance(5000);
    EXPECT_EQ(manager->GetSoundInstance(0), nullptr);
    RenderLast();
    for (SoundInstance* instance : instances)
        EXPECT_TRUE(instance->IsPlaying());
    // A released instance frees its slot at once.
    instances[7]->Release();
    EXPECT_NE(manager->GetSoundInstance(0), nullptr);
}

TEST_F(DeviceSoundManagerTest, FinishedAutoReleaseInstancesAreSwept)
{
    // The short sound ends within 1000 rendered frames. The auto-released instances are then
    // swept, while the kept one holds its slot unplayed and unreleased.
    ASSERT_TRUE(manager->LoadSound(0, Sound("short")));
    SoundInstance* kept = manager->GetSoundInstance(0);
    kept->Play(false, false); // not auto-released: keeps its slot after it ends
    for (int i = 1; i < SoundManager::MaxChannels; ++i)
        manager->GetSoundInstance(0)->Play(false, true);
    RenderLast(1000); // every play has ended
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_FALSE(kept->IsReleased());
    // The instances obtained here are never played, so advancing the clock afterwards frees no
    // slot for another request.
    for (int i = 1; i < SoundManager::MaxChannels; ++i)
        EXPECT_NE(manager->GetSoundInstance(0), nullptr) << i;
    // Now 32 never-played instances: nothing more, also after a sweep.
    clock.Advance(1001);
    EXPECT_EQ(manager->GetSoundInstance(0), nullptr);
}

TEST_F(DeviceSoundManagerTest, StopAllKeepsAutoReleaseButStopClearsIt)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("level")));
    SoundInstance* swept = manager->GetSoundInstance(0);
    SoundInstance* stopped = manager->GetSoundInstance(0);
    swept->Play(true, true);
    stopped->Play(true, true);
    stopped->Stop();
    manager->StopAllSounds();
    EXPECT_FALSE(swept->IsPlaying());
    EXPECT_NEAR(RenderLast().first, 0.0f, 1e-6);
    EXPECT_TRUE(swept->IsReleased());
    EXPECT_FALSE(stopped->IsReleased());
}

TEST_F(DeviceSoundManagerTest, IdsNamesAndCounts)
{
    // Name-based loads hand out ids from 255 downward. A repeated name returns its stored id. A
    // missing file returns -1, yet its name keeps id 254 without counting as a loaded sound, so
    // "short" also receives 254. After ReleaseSound and ReleaseSounds the names remain, and
    // "level" still maps to 255. Ids -1 and 256 lie outside 0..255, and every call rejects them.
    EXPECT_EQ(manager->GetFreeSoundId(), 0);
    EXPECT_EQ(manager->LoadSound(Sound("level")), 255);
    EXPECT_EQ(manager->LoadSound(Sound("level")), 255); // already stored: not loaded again
    EXPECT_EQ(manager->LoadSound(Sound("missing")), -1);
    EXPECT_EQ(manager->LoadSound(Sound("missing")), 254); // a failed name stays stored
    EXPECT_EQ(manager->LoadSound(Sound("short")), 254);  // the highest free id again
    EXPECT_EQ(manager->GetNumSounds(), 2);
    EXPECT_EQ(manager->GetSoundInstance(10), nullptr); // no sound under that id
    manager->ReleaseSound(255);
    EXPECT_EQ(manager->GetNumSounds(), 1);
    EXPECT_EQ(manager->LoadSound(Sound("level")), 255);
    for (int id : {-1, 256}) {
        EXPECT_FALSE(manager->LoadSound(id, Sound("level")));
        EXPECT_FALSE(manager->SetBaseVolume(id, 1.0));
        EXPECT_FALSE(manager->SetBasePan(id, 0));
        EXPECT_EQ(manager->GetSoundInstance(id), nullptr);
        manager->ReleaseSound(id);
    }
    manager->ReleaseSounds();
    EXPECT_EQ(manager->GetNumSounds(), 0);
    EXPECT_EQ(manager->LoadSound(Sound("level")), 255); // the name stayed: its id is returned
}

TEST_F(DeviceSoundManagerTest, ReleasedSoundKeepsPlayingOnItsInstance)
{
    ASSERT_TRUE(manager->LoadSound(0, Sound("level")));
    SoundInstance* instance = manager->GetSoundInstance(0);
    instance->Play(true, false);
    manager->ReleaseSound(0);
    EXPECT_NEAR(RenderLast().first, 0.5f, 1e-4);
    manager->ReleaseChannels();
    EXPECT_NEAR(RenderLast().first, 0.0f, 1e-6);
}

TEST(SilentSoundManagerTest, EverythingWorksButNothingPlays)
{
    NullAudioDevice device;
    PlainSoundFileReader files;
    ManualClock clock;
    DeviceSoundManager manager(device, files, clock, "", false);
    EXPECT_FALSE(manager.Initialized());
    EXPECT_TRUE(manager.LoadSound(4, "no/such/sound"));
    EXPECT_EQ(manager.GetNumSounds(), 0);
    for (int i = 0; i < SoundManager::MaxChannels; ++i) {
        SoundInstance* instance = manager.GetSoundInstance(4);
        ASSERT_NE(instance, nullptr);
        EXPECT_FALSE(instance->Play(false, false));
        EXPECT_FALSE(instance->IsPlaying());
    }
    EXPECT_EQ(manager.GetSoundInstance(4), nullptr);
}

} // namespace
} // namespace Kiva
