/*
 * Tests for the music side: the MusicLevel fade stepper, extension parsing, a silent base
 * interface, and two players on a loopback OpenAL device. The streaming player and the sample
 * player with its decoded-file cache run through one parameterized suite. Each Tick calls Update
 * and then renders 10 ms, so a fade advances one step per tick. Level and Peak render longer
 * blocks to read settled or peak output. SetUp writes fixture files of several formats into a
 * temporary folder before building the player. Suites for the streaming player alone and the
 * sample player alone follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "SoundFixtures.h"
#include "engine/audio/MusicLevel.h"
#include "engine/audio/MusicStreamFactory.h"
#include "engine/audio/PlainSoundFileReader.h"
#include "engine/audio/SampleMusicInterface.h"
#include "engine/audio/StreamMusicInterface.h"
#include "engine/audio/WavEncoder.h"
#include "engine/platform/OpenAlAudioDevice.h"

namespace Kiva {
namespace {

constexpr int Rate = 44100;
// 44100 / 100 gives 441 frames per tick.
constexpr int TickFrames = Rate / 100; // one update tick of output

TEST(MusicLevelTest, FadesEndExactlyAtTheirLimits)
{
    // Step adds volumeStep to volume. A fade that reaches 1.0 or 0 clamps exactly and clears its
    // step, so 50 steps of 0.02 end on 1.0 with no drift. Going down with the last flag set, 0.5
    // steps to 0.2 (Moved), then clamps from -0.1 to 0 and reports Stopped. With the flag clear,
    // 0.1 clamps to 0 but reports only Moved.
    MusicLevel in;
    in.volumeStep = 0.02;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(in.Step(), MusicLevel::Fade::Moved);
    EXPECT_EQ(in.volume, 1.0);
    EXPECT_EQ(in.volumeStep, 0.0);
    EXPECT_EQ(in.Step(), MusicLevel::Fade::Still);

    MusicLevel out{0.5, -0.3, 1.0, true};
    EXPECT_EQ(out.Step(), MusicLevel::Fade::Moved);
    EXPECT_EQ(out.Step(), MusicLevel::Fade::Stopped);
    EXPECT_EQ(out.volume, 0.0);
    EXPECT_EQ(out.volumeStep, 0.0);

    MusicLevel keep{0.1, -0.3, 1.0, false};
    EXPECT_EQ(keep.Step(), MusicLevel::Fade::Moved);
    EXPECT_EQ(keep.volume, 0.0);
}

TEST(MusicLevelTest, GainIsWholePercent)
{
    // Truncates to whole percent, so 0.519 gives 0.51, and clamps to 0..1.
    EXPECT_FLOAT_EQ(MusicLevel::Gain(0.519), 0.51f);
    EXPECT_FLOAT_EQ(MusicLevel::Gain(1.5), 1.0f);
    EXPECT_FLOAT_EQ(MusicLevel::Gain(-0.2), 0.0f);
}

TEST(MusicStreamFactoryTest, ExtensionIsLowerCasedTextAfterTheLastDot)
{
    EXPECT_EQ(MusicStreamFactory::Extension("data/sound/menu.OGG"), "ogg");
    EXPECT_EQ(MusicStreamFactory::Extension("a.b.Mp3"), "mp3");
    EXPECT_EQ(MusicStreamFactory::Extension("noextension"), "");
}

TEST(SilentMusicInterfaceTest, DoesNothing)
{
    // The base interface loads nothing and ignores fades and updates.
    MusicInterface silent;
    EXPECT_FALSE(silent.LoadMusic(0, "data/sound/menu.ogg"));
    silent.FadeIn(0, 0, 0.02, false);
    silent.Update();
    EXPECT_FALSE(silent.IsPlaying(0));
}

// Runs the same behaviour tests on both players.
class MusicPlayerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        device = OpenAlAudioDevice::OpenLoopback(Rate);
        ASSERT_NE(device, nullptr);
        // "loud" is 2 s of stereo at 0.5, "quiet" 1 s of mono at 0.25, and "short" 0.2 s. The OGG,
        // module and MP3 fixtures exercise the other decoders.
        Fixtures::WriteFile(folder.Path() / "loud.wav", WavEncoder::EncodePlain(Fixtures::Level(2, Rate, Rate * 2, 0.5f)));
        Fixtures::WriteFile(folder.Path() / "quiet.wav", WavEncoder::EncodePlain(Fixtures::Level(1, Rate, Rate, 0.25f)));
        Fixtures::WriteFile(folder.Path() / "short.wav", WavEncoder::EncodePlain(Fixtures::Level(1, Rate, Rate / 5, 0.5f)));
        Fixtures::WriteFile(folder.Path() / "tone.OGG", Fixtures::OggFile(2, Rate, Rate));
        Fixtures::WriteFile(folder.Path() / "song.mod", Fixtures::ModFile(4));
        Fixtures::WriteFile(folder.Path() / "silence.mp3", Fixtures::Mp3File(200));
        // true builds the sample player, with a data folder for its cache; false builds the
        // streaming player.
        if (GetParam())
            player = std::make_unique<SampleMusicInterface>(*device, files, folder / "data");
        else
            player = std::make_unique<StreamMusicInterface>(*device, files);
    }
    std::string Path(const char* name) const { return folder / name; }
    // One update tick with its 10 ms of output; returns the last output frame's left level.
    float Tick()
    {
        player->Update();
        std::vector<float> out(TickFrames * 2);
        device->Render(out);
        return out[out.size() - 2];
    }
    // The settled output level (gain changes glide over a few hundred frames).
    float Level()
    {
        std::vector<float> out(2048 * 2);
        device->Render(out);
        return out[out.size() - 2];
    }
    // Largest absolute sample over both channels of the block.
    float Peak(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        device->Render(out);
        float peak = 0.0f;
        for (float sample : out)
            peak = std::max(peak, std::abs(sample));
        return peak;
    }

    Fixtures::TempFolder folder;
    PlainSoundFileReader files;
    std::unique_ptr<OpenAlAudioDevice> device;
    std::unique_ptr<MusicInterface> player;
};

TEST_P(MusicPlayerTest, FadeInReachesItsCapAfterOneOverSpeedUpdates)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    EXPECT_NEAR(Level(), 0.0f, 1e-6); // loaded tracks are silent and stopped
    // At 0.02 per update, 25 ticks reach volume 0.5 (level 0.25), and 50 reach the cap of 1.0
    // (level 0.5). The loose tolerance covers the gain glide.
    player->FadeIn(1, 0, 0.02, false);
    for (int i = 0; i < 25; ++i)
        Tick();
    EXPECT_NEAR(Level(), 0.5f * 0.5f, 0.006f);
    for (int i = 0; i < 25; ++i)
        Tick();
    EXPECT_NEAR(Level(), 0.5f, 0.006f);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_NEAR(Level(), 0.5f, 1e-4);
    EXPECT_TRUE(player->IsPlaying(1));
}

TEST_P(MusicPlayerTest, FadeOutStopsOnlyWhenAsked)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    ASSERT_TRUE(player->LoadMusic(2, Path("quiet.wav")));
    player->PlayMusic(1, 0, false);
    player->PlayMusic(2, 0, false);
    // A step of 0.1 takes volume from 1.0 to 0 in 10 updates, and 12 ticks leave a margin. Only
    // track 1 was asked to stop, so track 2 keeps running silently.
    player->FadeOut(1, true, 0.1);
    player->FadeOut(2, false, 0.1);
    for (int i = 0; i < 12; ++i)
        Tick();
    EXPECT_FALSE(player->IsPlaying(1));
    EXPECT_TRUE(player->IsPlaying(2)); // still running, at volume 0
    EXPECT_NEAR(Level(), 0.0f, 1e-4);
    // A later fade-in brings it back up.
    player->FadeIn(2, 0, 0.5, false);
    Tick();
    Tick();
    EXPECT_NEAR(Level(), 0.25f, 1e-3);
}

TEST_P(MusicPlayerTest, PlayWithoutLoopStopsAtTheEndAndAFadeOutStopsIt)
{
    ASSERT_TRUE(player->LoadMusic(3, Path("short.wav")));
    // The third argument is the no-loop flag. The 0.2 s track lasts 20 ticks, so 40 ticks run well
    // past its end.
    player->PlayMusic(3, 0, true);
    EXPECT_TRUE(player->IsPlaying(3));
    for (int i = 0; i < 40; ++i)
        Tick();
    EXPECT_FALSE(player->IsPlaying(3));
    // Looping: still going after five times its length.
    player->PlayMusic(3, 0, false);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(Tick(), 0.5f, 1e-4) << i;
    EXPECT_TRUE(player->IsPlaying(3));
    // noLoop also marks the track to stop when faded out.
    ASSERT_TRUE(player->LoadMusic(4, Path("loud.wav")));
    player->PlayMusic(4, 0, true);
    // A step of 0.5 silences the track in two updates. The later per-track call asks for the stop,
    // so it ends within the four ticks.
    player->FadeOutAll(false, 0.5);
    player->FadeOut(4, true, 0.5);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_FALSE(player->IsPlaying(4));
}

TEST_P(MusicPlayerTest, VolumesPauseResumeAndStop)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    player->PlayMusic(1, 0, false);
    EXPECT_NEAR(Level(), 0.5f, 1e-4);
    // Player volume 0.5 halves the 0.5 level. Song volume 0.2 at player volume 1.0 gives 0.1.
    player->SetVolume(0.5);
    EXPECT_NEAR(Level(), 0.25f, 1e-3);
    player->SetVolume(1.0);
    player->SetSongVolume(1, 0.2);
    EXPECT_NEAR(Level(), 0.1f, 1e-4);
    player->PauseMusic(1);
    EXPECT_FALSE(player->IsPlaying(1));
    EXPECT_NEAR(Level(), 0.0f, 1e-6);
    player->ResumeMusic(1);
    EXPECT_TRUE(player->IsPlaying(1));
    EXPECT_NEAR(Level(), 0.1f, 1e-4);
    player->StopAllMusic();
    EXPECT_FALSE(player->IsPlaying(1));
    EXPECT_NEAR(Level(), 0.0f, 1e-6);
}

TEST_P(MusicPlayerTest, TracksByIdAndFormats)
{
    // A missing file and an unrecognized ".not" extension both fail.
    EXPECT_FALSE(player->LoadMusic(1, Path("missing.ogg")));
    EXPECT_FALSE(player->LoadMusic(1, Path("loud.wav.not")));
    player->FadeIn(1, 0, 0.1, false); // absent: nothing happens
    EXPECT_FALSE(player->IsPlaying(1));
    ASSERT_TRUE(player->LoadMusic(1, Path("quiet.wav")));
    EXPECT_TRUE(player->LoadMusic(1, Path("loud.wav"))); // the id keeps its first track
    player->PlayMusic(1, 0, false);
    EXPECT_NEAR(Level(), 0.25f, 1e-4);
    // A stream named in capitals is still a stream; a module plays from an order.
    ASSERT_TRUE(player->LoadMusic(2, Path("tone.OGG")));
    ASSERT_TRUE(player->LoadMusic(3, Path("song.mod")));
    player->StopMusic(1);
    player->PlayMusic(2, 0, false);
    // The OGG fixture is expected to peak near 0.5. The module starts from order 2. The MP3 of
    // silence plays, yet its output stays exactly 0.
    EXPECT_NEAR(Peak(4096), 0.5f, 0.1f);
    player->StopMusic(2);
    player->PlayMusic(3, 2, false);
    EXPECT_TRUE(player->IsPlaying(3));
    EXPECT_GT(Peak(4096), 0.01f);
    player->StopMusic(3);
    ASSERT_TRUE(player->LoadMusic(4, Path("silence.mp3")));
    player->PlayMusic(4, 0, false);
    EXPECT_TRUE(player->IsPlaying(4));
    EXPECT_EQ(Peak(4096), 0.0f);
}

TEST_P(MusicPlayerTest, TracksLoadOnAnotherThreadWhileUpdating)
{
    // Loads and fade-ins on a second thread overlap with Update calls on this one. The check below
    // covers the even ids, the OGG tracks.
    std::thread loader([&] {
        for (int id = 0; id < 12; ++id) {
            EXPECT_TRUE(player->LoadMusic(id, Path(id % 2 ? "quiet.wav" : "tone.OGG")));
            player->FadeIn(id, 0, 0.05, false);
        }
    });
    for (int i = 0; i < 200; ++i)
        Tick();
    loader.join();
    for (int i = 0; i < 30; ++i)
        Tick();
    for (int id = 0; id < 12; id += 2)
        EXPECT_TRUE(player->IsPlaying(id)) << id;
}

// Gives the two instantiations readable names, Stream and Sample.
INSTANTIATE_TEST_SUITE_P(BothPlayers, MusicPlayerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sample" : "Stream"; });

// Reuses the fixture but is instantiated only with false, so these tests run on the streaming
// player.
class StreamMusicInterfaceTest : public MusicPlayerTest {};

TEST_P(StreamMusicInterfaceTest, PausesAllUnloadsAndAmplifies)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    ASSERT_TRUE(player->LoadMusic(2, Path("song.mod")));
    player->PlayMusic(1, 0, false);
    // Pause-all and resume-all touch only tracks that were playing, so track 2 stays stopped
    // through both.
    player->PauseAllMusic();
    EXPECT_FALSE(player->IsPlaying(1));
    EXPECT_FALSE(player->IsPlaying(2)); // was not playing: not paused, not resumed
    player->ResumeAllMusic();
    EXPECT_TRUE(player->IsPlaying(1));
    EXPECT_FALSE(player->IsPlaying(2));
    player->StopMusic(1);
    player->PlayMusic(2, 0, false);
    const float normal = Peak(8192);
    player->SetSongAmplification(2, 0.25); // half the module's own level
    player->PlayMusic(2, 0, false);
    EXPECT_NEAR(Peak(8192), normal / 2, normal * 0.1f);
    // Unloading frees the id, so a new track loads under it. UnloadAllMusic does the same for
    // track 1.
    player->UnloadMusic(2);
    EXPECT_FALSE(player->IsPlaying(2));
    EXPECT_TRUE(player->LoadMusic(2, Path("quiet.wav"))); // the id is free again
    player->UnloadAllMusic();
    EXPECT_FALSE(player->IsPlaying(1));
    EXPECT_TRUE(player->LoadMusic(1, Path("quiet.wav")));
}

TEST_P(StreamMusicInterfaceTest, FadeOutOfASilentTrackSetsNoStepButRemembersToStop)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    player->PlayMusic(1, 0, false);
    // At song volume 0, FadeOut sets no step, so the stop request never fires. The next FadeOut
    // with false replaces that request.
    player->SetSongVolume(1, 0.0);
    player->FadeOut(1, true, 0.1);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(player->IsPlaying(1)); // no fade ran, so nothing stopped it
    player->SetSongVolume(1, 0.3);
    player->FadeOut(1, false, 0.1); // the latest wish counts: keep running
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(player->IsPlaying(1));
}

TEST_P(StreamMusicInterfaceTest, SurvivesAStallLongerThanItsQueue)
{
    ASSERT_TRUE(player->LoadMusic(1, Path("loud.wav")));
    player->PlayMusic(1, 0, false);
    // A full second with no Update drains the stream's queue. The next Tick must refill it and
    // resume at the full 0.5 level.
    std::vector<float> out(Rate * 2); // one second without an update: the queue runs dry
    device->Render(out);
    Tick();
    EXPECT_TRUE(player->IsPlaying(1));
    EXPECT_NEAR(Level(), 0.5f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Stream, StreamMusicInterfaceTest, ::testing::Values(false));

class SampleMusicInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = OpenAlAudioDevice::OpenLoopback(Rate);
        ASSERT_NE(device, nullptr);
        // Built directly as the sample type, with the data folder as the root of its cache.
        player = std::make_unique<SampleMusicInterface>(*device, files, data.Path().string());
    }
    // Cache files live at data/cached/<name>.wav.
    std::string Cache(const char* name) const { return data / (std::string("cached/") + name + ".wav"); }

    Fixtures::TempFolder folder;
    Fixtures::TempFolder data;
    PlainSoundFileReader files;
    std::unique_ptr<OpenAlAudioDevice> device;
    std::unique_ptr<SampleMusicInterface> player;
};

TEST_F(SampleMusicInterfaceTest, SampleMusicIsDecodedOnceAndThenReadFromItsCache)
{
    // Folders split by backslash or slash are dropped, along with the extension, so
    // "music\sub/theme.x" maps to cached/theme.wav.
    EXPECT_EQ(player->CachePathFor("music\\sub/theme.x"), Cache("theme"));
    const std::string name = folder / "music/theme";
    Fixtures::WriteFile(name + ".ogg", Fixtures::OggFile(1, 22050, 4000));
    ASSERT_TRUE(player->LoadSampleMusic(1, name, true));
    ASSERT_TRUE(std::filesystem::exists(Cache("theme")));
    const auto cached = Fixtures::ReadFile(Cache("theme"));
    // The OGG is decoded into a plain WAV: a 44-byte header plus 4000 mono frames at 2 bytes each.
    // Once the source is removed, loading succeeds from the cache alone. A name with neither
    // source nor cache fails.
    EXPECT_EQ(cached.size(), 44u + 4000 * 2); // a plain WAV file
    std::filesystem::remove(name + ".ogg");
    EXPECT_TRUE(player->LoadSampleMusic(2, name, true));
    EXPECT_FALSE(player->LoadSampleMusic(3, folder / "music/none", true));
    // Sample tracks play but are not reported as playing.
    player->PlayMusic(2, 0, false);
    EXPECT_FALSE(player->IsPlaying(2));
}

TEST_F(SampleMusicInterfaceTest, IntroPlaysOnceThenTheLoopRepeats)
{
    // The cache files are written directly, so LoadIntroLoop reads them without decoding. It
    // rejects a loop whose rate differs from the intro's and a missing loop.
    Fixtures::WriteFile(Cache("intro"), WavEncoder::EncodePlain(Fixtures::Level(1, Rate, 1000, 0.5f)));
    Fixtures::WriteFile(Cache("loop"), WavEncoder::EncodePlain(Fixtures::Level(1, Rate, 1000, -0.25f)));
    Fixtures::WriteFile(Cache("other"), WavEncoder::EncodePlain(Fixtures::Level(1, 22050, 1000, 0.5f)));
    EXPECT_FALSE(player->LoadIntroLoop(2, "intro", "other", true)); // rates differ
    EXPECT_FALSE(player->LoadIntroLoop(2, "intro", "missing", true));
    ASSERT_TRUE(player->LoadIntroLoop(1, "intro", "loop", true));
    player->PlayMusic(1, 0, false);
    std::vector<float> out(6000 * 2);
    device->Render(out);
    // Frames 0–999 are the 0.5 intro. From 1000 on, the -0.25 loop repeats, so frame 5500 falls in
    // its fifth pass.
    EXPECT_NEAR(out[2 * 500], 0.5f, 1e-4);
    for (int frame : {1500, 2500, 3500, 5500})
        EXPECT_NEAR(out[2 * frame], -0.25f, 1e-4) << frame;
}

} // namespace
} // namespace Kiva
