/*
 * Drives OpenAlAudioDevice through a loopback device at 44100 Hz, rendering interleaved stereo
 * floats directly and checking sample values. It covers per-channel gains, refusal of bad data,
 * voices outliving deleted sounds, play/pause/stop state, pitch, streamed blocks, loop points and
 * listener gain. Test data is 16-bit PCM, where 16384 renders as 0.5. Two last tests cover Open
 * and the silent NullAudioDevice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/platform/NullAudioDevice.h"
#include "engine/platform/OpenAlAudioDevice.h"

namespace Kiva {
namespace {

constexpr int Rate = 44100;

// Builds frames of 16-bit samples interleaved by channel in host byte order. Channel 0 takes left
// and every later channel takes right.
std::vector<uint8_t> Constant16(int channels, int frames, int16_t left, int16_t right)
{
    std::vector<uint8_t> data(size_t(frames) * channels * 2);
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            const int16_t value = channel == 0 ? left : right;
            std::memcpy(&data[(size_t(frame) * channels + channel) * 2], &value, 2);
        }
    return data;
}

class OpenAlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserting here ends the test early, so each test body can use device without checking
        // it.
        device = OpenAlAudioDevice::OpenLoopback(Rate);
        ASSERT_NE(device, nullptr);
    }
    // Renders frames and returns the last one (left, right).
    std::pair<float, float> RenderLast(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        device->Render(out);
        // Output is interleaved left, right, so the last two floats form the final frame.
        return {out[out.size() - 2], out.back()};
    }

    std::unique_ptr<OpenAlAudioDevice> device;
};

TEST_F(OpenAlAudioDeviceTest, ChannelGainsReachTheirOutputChannelExactly)
{
    struct Case { int channels; float left, right; int16_t sampleLeft, sampleRight; float expectLeft, expectRight; };
    // Expected values are sample/32768 times gain: 16384 gives 0.5, and with gain 0.25 it gives
    // 0.125. A mono source reaches both outputs. In stereo, -8192 gives -0.25, and a right gain of
    // 0.5 makes it -0.125.
    const Case cases[] = {
        {1, 1.0f, 1.0f, 16384, 16384, 0.5f, 0.5f},
        {1, 1.0f, 0.0f, 16384, 16384, 0.5f, 0.0f},
        {1, 0.25f, 0.5f, 16384, 16384, 0.125f, 0.25f},
        {2, 1.0f, 1.0f, 16384, -8192, 0.5f, -0.25f},
        {2, 0.0f, 0.5f, 16384, -8192, 0.0f, -0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, gains " << c.left << "/" << c.right);
        // A one-second sound is still playing after the 2048 rendered frames.
        auto data = Constant16(c.channels, Rate, c.sampleLeft, c.sampleRight);
        auto sound = device->CreateSound({c.channels, Rate, 16}, data);
        ASSERT_NE(sound, 0u);
        auto voice = device->CreateVoice(sound);
        ASSERT_NE(voice, 0u);
        device->SetVoiceGains(voice, c.left, c.right);
        device->PlayVoice(voice);
        auto [left, right] = RenderLast(2048);
        EXPECT_NEAR(left, c.expectLeft, 1e-4);
        EXPECT_NEAR(right, c.expectRight, 1e-4);
        device->DeleteVoice(voice);
        device->DeleteSound(sound);
    }
}

TEST_F(OpenAlAudioDeviceTest, RefusesDataThatIsNotWholeFrames)
{
    std::vector<uint8_t> odd(3);
    EXPECT_EQ(device->CreateSound({1, Rate, 16}, odd), 0u);
    // Three channels are refused even though six bytes make one whole three-channel frame.
    EXPECT_EQ(device->CreateSound({3, Rate, 16}, std::vector<uint8_t>(6)), 0u);
    EXPECT_EQ(device->CreateSound({1, Rate, 16}, {}), 0u);
    // A handle that was never created yields voice 0.
    EXPECT_EQ(device->CreateVoice(12345), 0u);
}

TEST_F(OpenAlAudioDeviceTest, DeletedSoundKeepsPlayingOnItsVoices)
{
    auto data = Constant16(1, Rate, 16384, 16384);
    auto sound = device->CreateSound({1, Rate, 16}, data);
    auto voice = device->CreateVoice(sound);
    device->DeleteSound(sound);
    // The deleted handle makes no new voice, yet the existing voice still renders at full level.
    EXPECT_EQ(device->CreateVoice(sound), 0u);
    device->PlayVoice(voice);
    EXPECT_NEAR(RenderLast(1024).first, 0.5f, 1e-4);
    device->DeleteVoice(voice);
}

TEST_F(OpenAlAudioDeviceTest, StopRewindsAndStateFollowsPlayPauseStop)
{
    auto data = Constant16(1, 1000, 16384, 16384);
    auto sound = device->CreateSound({1, Rate, 16}, data);
    auto voice = device->CreateVoice(sound);
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Stopped);
    device->PlayVoice(voice);
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Playing);
    device->PauseVoice(voice);
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Paused);
    device->PlayVoice(voice);
    // 2000 frames run past the 1000-frame sound, so the voice stops by itself. With looping set,
    // it is still playing after 2500 frames.
    RenderLast(2000); // past the end of the sound
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Stopped);
    device->SetVoiceLooping(voice, true);
    device->PlayVoice(voice);
    RenderLast(2500);
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Playing);
    device->StopVoice(voice);
    EXPECT_EQ(device->GetVoiceState(voice), AudioDevice::VoiceState::Stopped);
}

TEST_F(OpenAlAudioDeviceTest, PitchScalesTheOutputFrequency)
{
    // A square wave with a 100-frame period; pitch 2 halves the period.
    std::vector<uint8_t> data(Rate * 2);
    for (int frame = 0; frame < Rate; ++frame) {
        const int16_t value = (frame / 50) % 2 ? -16384 : 16384;
        std::memcpy(&data[frame * 2], &value, 2);
    }
    auto sound = device->CreateSound({1, Rate, 16}, data);
    auto voice = device->CreateVoice(sound);
    auto countSignChanges = [&] {
        std::vector<float> out(4410 * 2);
        device->Render(out);
        int changes = 0;
        // Only left samples, at even indices, are compared.
        for (size_t i = 2; i < out.size(); i += 2)
            changes += (out[i] > 0) != (out[i - 2] > 0);
        return changes;
    };
    device->PlayVoice(voice);
    const int normal = countSignChanges();
    device->StopVoice(voice);
    device->SetVoicePitch(voice, 2.0f);
    device->PlayVoice(voice);
    const int doubled = countSignChanges();
    // 4410 frames (0.1 s) cross zero every 50 frames, 88 times in all. Pitch 2 should about double
    // that.
    EXPECT_NEAR(normal, 88, 2);
    EXPECT_NEAR(doubled, 2 * normal, 3);
    device->DeleteVoice(voice);
    device->DeleteSound(sound);
}

TEST_F(OpenAlAudioDeviceTest, StreamingVoicePlaysQueuedBlocksInOrder)
{
    // Handle 0 gives a voice with no sound, fed only through QueueVoiceBlock.
    auto voice = device->CreateVoice(0);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(device->QueueVoiceBlock(voice, {2, Rate, 16}, Constant16(2, 1024, 16384, 8192)));
    EXPECT_TRUE(device->QueueVoiceBlock(voice, {2, Rate, 16}, Constant16(2, 1024, -16384, -8192)));
    EXPECT_EQ(device->PendingVoiceBlocks(voice), 2);
    device->PlayVoice(voice);
    auto first = RenderLast(1000);
    EXPECT_NEAR(first.first, 0.5f, 1e-4);
    EXPECT_NEAR(first.second, 0.25f, 1e-4);
    // By frame 1100 the first 1024-frame block is used up, leaving one pending. The next render
    // ends at frame 1599, inside the second block.
    RenderLast(100);
    EXPECT_EQ(device->PendingVoiceBlocks(voice), 1);
    auto second = RenderLast(500);
    EXPECT_NEAR(second.first, -0.5f, 1e-4);
    device->StopVoice(voice);
    // Stopping drops the queued blocks.
    EXPECT_EQ(device->PendingVoiceBlocks(voice), 0);
    device->DeleteVoice(voice);
}

TEST_F(OpenAlAudioDeviceTest, LoopPointsRepeatOnlyTheLoopPart)
{
    // 1000 frames of +0.5 intro, then 1000 frames of -0.5 loop.
    auto data = Constant16(1, 1000, 16384, 16384);
    auto loop = Constant16(1, 1000, -16384, -16384);
    data.insert(data.end(), loop.begin(), loop.end());
    auto sound = device->CreateSound({1, Rate, 16}, data);
    // A loop end of 3000 lies past the 2000-frame sound and is refused.
    EXPECT_FALSE(device->SetSoundLoopPoints(sound, 1000, 3000));
    ASSERT_TRUE(device->SetSoundLoopPoints(sound, 1000, 2000));
    auto voice = device->CreateVoice(sound);
    device->SetVoiceLooping(voice, true);
    device->PlayVoice(voice);
    std::vector<float> out(5000 * 2);
    device->Render(out);
    // out[2 * n] is the left sample of frame n. Playback past frame 2000 wraps to 1000, not 0, so
    // it stays at -0.5.
    EXPECT_NEAR(out[2 * 500], 0.5f, 1e-4);
    EXPECT_NEAR(out[2 * 1500], -0.5f, 1e-4);
    EXPECT_NEAR(out[2 * 2500], -0.5f, 1e-4); // never back to the intro
    EXPECT_NEAR(out[2 * 4500], -0.5f, 1e-4);
    device->DeleteVoice(voice);
    device->DeleteSound(sound);
}

TEST_F(OpenAlAudioDeviceTest, ListenerGainScalesEverythingAndIsClamped)
{
    auto data = Constant16(1, Rate, 16384, 16384);
    auto sound = device->CreateSound({1, Rate, 16}, data);
    auto voice = device->CreateVoice(sound);
    device->SetListenerGain(0.5f);
    EXPECT_FLOAT_EQ(device->GetListenerGain(), 0.5f);
    device->PlayVoice(voice);
    // Listener gain multiplies the voice's output: 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(RenderLast(1024).first, 0.25f, 1e-4);
    device->SetListenerGain(3.0f);
    // A gain above 1 is stored as 1.
    EXPECT_FLOAT_EQ(device->GetListenerGain(), 1.0f);
    device->DeleteVoice(voice);
    device->DeleteSound(sound);
}

TEST(AudioDeviceOpenTest, OpenAlwaysGivesADevice)
{
    auto device = OpenAlAudioDevice::Open();
    // Only a non-null result is checked, whatever audio the test machine has.
    ASSERT_NE(device, nullptr);
}

TEST(NullAudioDeviceTest, IsClosedAndSilentButKeepsHandles)
{
    NullAudioDevice device;
    EXPECT_FALSE(device.IsOpen());
    std::vector<uint8_t> data(4);
    auto sound = device.CreateSound({1, Rate, 16}, data);
    EXPECT_NE(sound, 0u);
    auto voice = device.CreateVoice(sound);
    EXPECT_NE(voice, 0u);
    device.PlayVoice(voice);
    // Handles are nonzero, but playing never leaves Stopped. Listener gain is still stored and
    // read back.
    EXPECT_EQ(device.GetVoiceState(voice), AudioDevice::VoiceState::Stopped);
    device.SetListenerGain(0.25f);
    EXPECT_FLOAT_EQ(device.GetListenerGain(), 0.25f);
}

} // namespace
} // namespace Kiva
