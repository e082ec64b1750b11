/*
 * Tests SoundLoader, which finds a sound by name in the working folder, tries source files by
 * extension, and stores decoded Ogg, Sun audio and MP3 sources as WAV files in a cached folder
 * under the data folder. The fixture makes one temporary folder the working folder and passes
 * another to the loader as the data folder. Tests write sources, load them, then read or tamper
 * with the cache file through ReadWav and WavEncoder. This checks when a cache file is trusted,
 * rebuilt or never written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SoundFixtures.h"
#include "engine/audio/PlainSoundFileReader.h"
#include "engine/audio/SoundCache.h"
#include "engine/audio/SoundLoader.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavEncoder.h"

namespace Kiva {
namespace {

namespace fs = std::filesystem;

class SoundLoaderTest : public ::testing::Test {
protected:
    // Sound names are relative to the working folder, as the game gives them.
    void SetUp() override
    {
        // The working folder is process-wide, so it is saved here and restored in TearDown.
        // Otherwise later tests would run inside a folder that has already been deleted.
        previous = fs::current_path();
        fs::current_path(work.Path());
    }
    void TearDown() override { fs::current_path(previous); }

    // Builds the cache path in the layout that SoundCache::PathFor is checked against below.
    std::string CachePath(const std::string& name) const { return data / ("cached/" + name + ".wav"); }

    Fixtures::TempFolder work;
    // Members are built in declaration order, so data must be declared before loader, which reads
    // data.Path().
    Fixtures::TempFolder data;
    fs::path previous;
    PlainSoundFileReader files;
    // false leaves MP3 sources out; the last test builds a loader with true for comparison.
    SoundLoader loader{files, data.Path().string(), false};
};

TEST_F(SoundLoaderTest, CacheRulesForNames)
{
    struct Case { const char* name; bool cacheable; };
    // Names shorter than three characters, absolute paths in either slash style, and
    // drive-prefixed names are not cacheable. Backslashes inside a relative name are accepted.
    const Case cases[] = {{"sounds/click", true}, {"abc", true}, {"ab", false},       {"/abs/click", false},
                          {"\\abs\\click", false}, {"c:click", false}, {"sounds\\x", true}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundCache::IsCacheable(c.name), c.cacheable) << c.name;
    SoundCache cache("/data/");
    // Backslashes become slashes, and the trailing slash of the data folder is not doubled.
    EXPECT_EQ(cache.PathFor("sounds\\ui\\click"), "/data/cached/sounds/ui/click.wav");
    // A missing slash after the data folder is added.
    EXPECT_EQ(SoundCache("/data").PathFor("x1"), "/data/cached/x1.wav");
}

TEST_F(SoundLoaderTest, WavSourceIsReadAndNotCached)
{
    const DecodedSound tone = Fixtures::Tone({1, 22050, 16}, 100);
    Fixtures::WriteFile(work / "sounds/click.wav", WavEncoder::EncodePlain(tone));
    auto sound = loader.Load("sounds/click");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples, tone.samples);
    // A WAV source is used as it is, and no cache file is written for it.
    EXPECT_FALSE(fs::exists(CachePath("sounds/click")));
}

TEST_F(SoundLoaderTest, DecodedSourcesAreCachedAndTheCacheIsReadNext)
{
    struct Case { const char* name; const char* extension; std::vector<uint8_t> bytes; AudioFormat format; };
    const Case cases[] = {
        {"sounds/tone", ".ogg", Fixtures::OggFile(2, 22050, 3000), {2, 22050, 16}},
        {"sounds/bell", ".au", Fixtures::SunFile(1, 8000, 1, std::vector<uint8_t>(400, 0x90), 400), {1, 8000, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = std::string(c.name) + c.extension;
        Fixtures::WriteFile(work / source, c.bytes);
        auto decoded = loader.Load(c.name);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format, c.format);

        // The cache file holds the same samples and names its source with its time.
        const std::string cachePath = CachePath(c.name);
        ASSERT_TRUE(fs::exists(cachePath));
        // ReadWav gives back the dependency that was recorded in the cache file along with its
        // samples.
        auto cached = loader.ReadWav(cachePath);
        ASSERT_TRUE(cached && cached->dependency);
        EXPECT_EQ(cached->samples, decoded->samples);
        EXPECT_EQ(cached->dependency->name, source);
        // The recorded time must be the source's current write time; that equality is what later
        // loads compare against.
        EXPECT_EQ(cached->dependency->writeTime, SoundCache::LastWriteTime(source));
        EXPECT_NE(cached->dependency->writeTime, 0u);

        // With the source gone the cache alone still serves the sound... no: a
        // missing source reads as time 0, which differs from the recorded time.
        fs::remove(source);
        EXPECT_FALSE(loader.Load(c.name));
    }
}

TEST_F(SoundLoaderTest, StaleCacheIsRebuiltFromTheSource)
{
    Fixtures::WriteFile(work / "s/tone.ogg", Fixtures::OggFile(1, 22050, 2000));
    ASSERT_TRUE(loader.Load("s/tone"));
    const std::string cachePath = CachePath("s/tone");
    // Plant different samples in the cache: a fresh cache is believed...
    auto planted = loader.ReadWav(cachePath);
    ASSERT_TRUE(planted);
    DecodedSound marker = Fixtures::Level(1, 22050, 10, 0.25f);
    Fixtures::WriteFile(cachePath, WavEncoder::EncodeCached(marker, "s/tone.ogg", SoundCache::LastWriteTime("s/tone.ogg"), 7));
    // Ten frames come back, so the cache was read instead of decoding the 2000-frame source.
    EXPECT_EQ(loader.Load("s/tone")->Frames(), 10);
    // ...until the source changes; then it is decoded again and cached anew.
    fs::last_write_time("s/tone.ogg", fs::last_write_time("s/tone.ogg") + std::chrono::seconds(5));
    auto rebuilt = loader.Load("s/tone");
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->Frames(), 2000);
    // The cache file itself now holds the newly decoded 2000 frames.
    EXPECT_EQ(loader.ReadWav(cachePath)->Frames(), 2000);
}

TEST_F(SoundLoaderTest, DamagedCacheIsIgnoredAndReplaced)
{
    // Encoding 2 is 8-bit linear, so 64 mono bytes give 64 one-byte samples.
    Fixtures::WriteFile(work / "s/bell.au", Fixtures::SunFile(2, 8000, 1, std::vector<uint8_t>(64, 3), 64));
    ASSERT_TRUE(loader.Load("s/bell"));
    const std::string cachePath = CachePath("s/bell");
    auto bytes = Fixtures::ReadFile(cachePath);
    // Cutting bytes from the end leaves the WAV data shorter than its header says.
    bytes.resize(bytes.size() - 10); // data cut short
    Fixtures::WriteFile(cachePath, bytes);
    auto sound = loader.Load("s/bell");
    ASSERT_TRUE(sound);
    // The sound comes from the source again, and the cache file is rewritten in full.
    EXPECT_EQ(sound->samples.size(), 64u);
    EXPECT_EQ(loader.ReadWav(cachePath)->samples.size(), 64u);
}

TEST_F(SoundLoaderTest, SourceThatIsNotOnTheFileSystemKeepsItsCacheValid)
{
    // A cache entry recorded with time 0 stays valid while its source cannot be found.
    const DecodedSound tone = Fixtures::Tone({1, 11025, 8}, 40);
    // No source file exists, so its write time reads as 0 and matches the recorded 0.
    Fixtures::WriteFile(CachePath("packed/snd"), WavEncoder::EncodeCached(tone, "packed/snd.ogg", 0, SoundCache::Key));
    auto sound = loader.Load("packed/snd");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples, tone.samples);
}

TEST_F(SoundLoaderTest, AbsoluteNamesAreNeverCached)
{
    // An absolute path inside the working folder, so the source exists but the name is not
    // cacheable.
    const std::string name = (work.Path() / "abs/tone").string();
    Fixtures::WriteFile(name + ".ogg", Fixtures::OggFile(1, 22050, 500));
    ASSERT_TRUE(loader.Load(name));
    // Not even the cached folder is created.
    EXPECT_FALSE(fs::exists(data.Path() / "cached"));
}

TEST_F(SoundLoaderTest, SourcesAreTriedInOrder)
{
    // Both an Ogg and a Sun audio source: the Ogg one wins.
    Fixtures::WriteFile(work / "both.ogg", Fixtures::OggFile(1, 16000, 800));
    Fixtures::WriteFile(work / "both.au", Fixtures::SunFile(1, 8000, 1, std::vector<uint8_t>(100, 1), 100));
    // The two sources differ in rate, so the rate shows which one was decoded.
    EXPECT_EQ(loader.Load("both")->format.sampleRate, 16000);
    // A source that fails to decode falls through to the next one.
    Fixtures::WriteFile(work / "bad.ogg", std::vector<uint8_t>(100, 'z'));
    Fixtures::WriteFile(work / "bad.au", Fixtures::SunFile(1, 8000, 1, std::vector<uint8_t>(100, 1), 100));
    // The Ogg source fails to decode, so the 8000 Hz Sun source is used.
    EXPECT_EQ(loader.Load("bad")->format.sampleRate, 8000);
    // With no source at all, Load returns nothing.
    EXPECT_FALSE(loader.Load("nothing"));
}

TEST_F(SoundLoaderTest, Mp3IsTriedBeforeOggOnlyWhenEnabled)
{
    Fixtures::WriteFile(work / "mus.ogg", Fixtures::OggFile(1, 22050, 500));
    Fixtures::WriteFile(work / "mus.mp3", Fixtures::Mp3File(4));
    EXPECT_EQ(loader.Load("mus")->format.sampleRate, 22050);
    // Removing the cache forces a new decode; otherwise the cache made from the Ogg file, still
    // valid, would be read.
    fs::remove_all(data.Path() / "cached");
    SoundLoader withMp3(files, data.Path().string(), true);
    auto sound = withMp3.Load("mus");
    ASSERT_TRUE(sound);
    // The MP3 fixture's stereo 44100 Hz format shows the MP3 source was chosen.
    EXPECT_EQ(sound->format, (AudioFormat{2, 44100, 16}));
    auto cached = withMp3.ReadWav(CachePath("mus"));
    ASSERT_TRUE(cached && cached->dependency);
    EXPECT_EQ(cached->dependency->name, "mus.mp3");
}

} // namespace
} // namespace Kiva
