/*
 * Tests ResourceManager with a StubResourceLoader as its loader. Manifests of Resources groups are
 * written into a TempFolder and read with LoadManifest. The resulting records are turned into text
 * by Describe and DescribeGroups and compared. Groups are then loaded, looked up and deleted,
 * while the stub's log, pictures and sound table show which calls reached the loader. The
 * fixture's Read gives each manifest a fresh numbered file, so several manifests can feed one
 * manager. The error tests check that the first error text is kept: later failures still return
 * false but do not replace it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/font/ImageFont.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceManagerException.h"
#include "engine/resource/StubResourceLoader.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

using Lines = std::vector<std::string>;

// Prints upper-case hex with at least six digits, for example 0xFF8000 as "FF8000".
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(value));
    return text;
}

// Joins with commas and no spaces, for example {5,3,7} as "5,3,7".
std::string Join(const std::vector<int32_t>& values)
{
    std::string text;
    for (int32_t v : values)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

// One line per record: kind, id, path and every option that differs from
// its default.
std::string Describe(const BaseRes& record)
{
    std::string text;
    // The static_cast calls rely on kind matching the record's real type. Any kind other than
    // image or sound is treated as a font.
    if (record.kind == BaseRes::KindImage) {
        const auto& r = static_cast<const ImageRes&>(record);
        text = "image " + r.id + " " + r.path;
        if (!r.variant.empty())
            text += " variant=" + r.variant;
        if (!r.alphaImage.empty())
            text += " alphaimage=" + r.alphaImage;
        if (!r.alphaGrid.empty())
            text += " alphagrid=" + r.alphaGrid;
        // 0xFFFFFF is the alpha colour that Describe treats as the default, so it is never
        // printed.
        if (r.alphaColor != 0xFFFFFF)
            text += " alphacolor=" + Hex(r.alphaColor);
        if (!r.palettize)
            text += " nopal";
        if (!r.hasAlphaSpec)
            text += " noalpha";
        if (r.ddsurface)
            text += " ddsurface";
        if (r.purgeBits)
            text += " nobits";
        if (r.TextureFlags() != 0)
            text += " flags=" + std::to_string(r.TextureFlags());
        if (r.rows != 1 || r.cols != 1)
            text += " grid=" + std::to_string(r.rows) + "x" + std::to_string(r.cols);
        if (r.animated) {
            const AnimInfo& a = r.animation;
            text += " anim=" + std::to_string(a.animType) + " delay=" + std::to_string(a.frameDelay) +
                    " cels=" + std::to_string(a.numCels) + " total=" + std::to_string(a.totalAnimTime);
            if (!a.frameMap.empty())
                text += " map=" + Join(a.frameMap);
            if (!a.perFrameDelay.empty())
                text += " delays=" + Join(a.perFrameDelay);
        }
    } else if (record.kind == BaseRes::KindSound) {
        const auto& r = static_cast<const SoundRes&>(record);
        text = "sound " + r.id + " " + r.path;
        // A negative volume counts as unset. A set volume prints through std::to_string, so 0.5
        // shows as "volume=0.500000".
        if (r.volume >= 0)
            text += " volume=" + std::to_string(r.volume);
        if (r.pan != 0)
            text += " pan=" + std::to_string(r.pan);
    } else {
        const auto& r = static_cast<const FontRes&>(record);
        text = "font " + r.id + " " + r.path;
        if (!r.imagePath.empty())
            text += " image=" + r.imagePath;
        if (!r.tags.empty())
            text += " tags=" + r.tags;
        if (r.isSystemFont)
            text += std::string(" system size=") + std::to_string(r.pointSize) + (r.bold ? " bold" : "") +
                    (r.italic ? " italic" : "") + (r.underline ? " underline" : "") + (r.shadow ? " shadow" : "");
    }
    if (record.fromProgram)
        text += " program";
    return text;
}

// Every group as "group:" followed by its records, in the manager's order.
Lines DescribeGroups(const ResourceManager& manager)
{
    Lines lines;
    // Each record listed under a group must also carry that group's name in its own group field.
    for (const auto& [name, records] : manager.groups) {
        lines.push_back(name + ":");
        for (const BaseRes* record : records) {
            EXPECT_EQ(record->group, name);
            lines.push_back(Describe(*record));
        }
    }
    return lines;
}

std::string Manifest(const std::string& body) { return "<ResourceManifest>\n" + body + "\n</ResourceManifest>\n"; }

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains from cannot loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Counts the hook's calls.
class CountingManager : public ResourceManager {
public:
    using ResourceManager::ResourceManager;
    // Records each id at the moment it finishes loading. This shows the load order and shows that
    // failed or program records never reach the hook.
    void OnResourceLoaded(BaseRes& record) override { loaded.push_back(record.id); }
    Lines loaded;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    // Reads text as a manifest file of its own.
    bool Read(const std::string& text)
    {
        // Every call writes a new file name so earlier manifests stay on disk. path keeps the
        // latest, which a later test reads again.
        path = folder.Write("manifest" + std::to_string(count++) + ".xml", text);
        return manager.LoadManifest(path);
    }
    // at() throws for an id the manifest never defined, and the casts trust the map of that kind.
    ImageRes& Image(const std::string& id) { return static_cast<ImageRes&>(*manager.images.at(id)); }
    SoundRes& Sound(const std::string& id) { return static_cast<SoundRes&>(*manager.sounds.at(id)); }
    FontRes& FontRecord(const std::string& id) { return static_cast<FontRes&>(*manager.fonts.at(id)); }
    // The dynamic_cast of a reference throws std::bad_cast if the loaded image is not a
    // MemoryImage.
    MemoryImage& Pixels(const std::string& id) { return dynamic_cast<MemoryImage&>(*Image(id).image.Get()); }

    TempFolder folder;
    std::string path;
    int count = 0;
    // Declared before manager, so it is built first and destroyed after the manager's destructor
    // has released its resources.
    StubResourceLoader loader; // outlives the manager's references
    CountingManager manager{loader};
};

TEST_F(ResourceManagerTest, ManifestsGiveTheirRecords)
{
    struct Case {
        const char* what;
        std::string text;
        Lines expected;
    } cases[] = {
        {"empty manifest after an instruction", "<?xml version=\"1.0\"?>\n<ResourceManifest/>", {}},
        {"id from the file name under defaults",
         Manifest("<Resources id=\"Game\">\n<SetDefaults path=\"images\\\" idprefix=\"IMAGE_/\"/>\n"
                  "<Image path=\"menu/Button.png\"/>\n<Image id=\"Back\" path=\"back.jpg\"/>\n</Resources>"),
         {"Game:", "image IMAGE_Button images/menu/Button.png", "image IMAGE_Back images/back.jpg"}},
        {"defaults last across groups; a group may come back",
         Manifest("<Resources id=\"A\"><SetDefaults path=\"data/\" idprefix=\"P_\"/><Sound path=\"s.ogg\"/>"
                  "</Resources>\n<Resources id=\"B\"><Sound path=\"t\"/></Resources>\n"
                  "<Resources id=\"A\"><SetDefaults path=\"other\"/><Sound path=\"u\"/></Resources>"),
         {"A:", "sound P_s data/s.ogg", "sound P_u other/u", "B:", "sound P_t data/t"}},
        {"paths starting with ! stay as they are",
         Manifest("<Resources id=\"G\"><SetDefaults path=\"x\"/><Image path=\"!program\" id=\"P\"/>"
                  "<Image path=\"!blank\" id=\"B\"/></Resources>"),
         {"G:", "image P !program program", "image B !blank"}},
        {"an empty default path is no prefix",
         Manifest("<Resources id=\"G\"><SetDefaults path=\"a\"/><SetDefaults path=\"\"/><Sound path=\"s\"/>"
                  "</Resources>"),
         {"G:", "sound s s"}},
        {"the same id in two kinds",
         Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"a\"/><Sound id=\"A\" path=\"a\"/></Resources>"),
         {"G:", "image A a", "sound A a"}},
        {"image options",
         Manifest("<Resources id=\"G\"><SetDefaults path=\"img\"/>\n"
                  "<Image id=\"I\" path=\"i\" nopal=\"0\" noalpha a4r4g4b4 minsubdivide ddsurface nobits\n"
                  " alphaimage=\"i_a\" alphagrid=\"g\" variant=\"v2\" alphacolor=\"ff8000\" rows=\"2\" cols=3 />"
                  "<Image id=\"J\" path=\"j\" a8r8g8b8 nobits2d nobits3d></Image></Resources>"),
         {"G:",
          "image I img/i variant=v2 alphaimage=img/i_a alphagrid=img/g alphacolor=FF8000 nopal noalpha ddsurface "
          "nobits flags=5 grid=2x3",
          "image J img/j nobits flags=8"}},
        {"animations",
         Manifest("<Resources id=\"G\">\n"
                  "<Image id=\"P\" path=\"p\" cols=\"4\" anim=\"PingPong\" framedelay=\"2\"/>\n"
                  "<Image id=\"L\" path=\"l\" rows=\"3\" anim=\"loop\" framedelay=\"3\" perframedelay=\"5,0,7\"/>\n"
                  "<Image id=\"O\" path=\"o\" cols=\"3\" anim=\"ONCE\" framemap=\"2,0\" begindelay=\"9\" "
                  "enddelay=\"4\"/>\n"
                  "<Image id=\"N\" path=\"n\" anim=\"none\" framedelay=\"5\"/></Resources>"),
         {"G:", "image P p grid=1x4 anim=2 delay=2 cels=6 total=12 map=0,1,2,3,2,1",
          "image L l grid=3x1 anim=3 delay=3 cels=3 total=15 delays=5,3,7",
          "image O o grid=1x3 anim=1 delay=1 cels=2 total=13 map=2,0 delays=9,4", "image N n"}},
        {"sounds and fonts",
         Manifest("<Resources id=\"G\">\n<Sound id=\"S\" path=\"s\" volume=\"0.5\" pan=\"-300\"/>\n"
                  "<Font id=\"F\" path=\"fonts/big.txt\" tags=\"Shadow, Glow\"/>\n"
                  "<Font id=\"L\" path=\"fonts/old.txt\" image=\"fonts/old.png\"/>\n"
                  "<Font id=\"Y\" path=\"!sys:Arial Bold\" size=\"14\" bold italic underline shadow />\n"
                  "<Font id=\"R\" path=\"!ref:F\" tags=\"Glow\"/></Resources>"),
         {"G:", "sound S s volume=0.500000 pan=-300", "font F fonts/big.txt tags=Shadow, Glow",
          "font L fonts/old.txt image=fonts/old.png", "font Y Arial Bold system size=14 bold italic underline shadow",
          "font R !ref:F tags=Glow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubResourceLoader caseLoader;
        ResourceManager caseManager(caseLoader);
        std::string file = folder.Write("case.xml", c.text);
        EXPECT_TRUE(caseManager.LoadManifest(file)) << caseManager.GetErrorText();
        EXPECT_EQ(DescribeGroups(caseManager), c.expected);
        // The manager keeps no parser once a manifest has been read.
        EXPECT_EQ(caseManager.parser, nullptr);
    }
}

TEST_F(ResourceManagerTest, BadManifestsGiveTheFirstErrorWithLineAndFile)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected; // {file} stands for the manifest's path
    } cases[] = {
        {"another root", "<?xml?>\n<Manifest/>", "Expecting ResourceManifest tag on Line 2 in File '{file}'"},
        {"empty file", "", "Expecting ResourceManifest tag on Line 1 in File '{file}'"},
        {"only text", "hello", "Unexpected End of File on Line 1 in File '{file}'"},
        {"unknown section", Manifest("<Stuff/>"), "Invalid Section 'Stuff' on Line 2 in File '{file}'"},
        {"group without id", Manifest("<Resources/>"), "No id specified. on Line 2 in File '{file}'"},
        {"group with empty id", Manifest("<Resources id=\"\"></Resources>"), "No id specified. on Line 2 in File '{file}'"},
        {"text in the root", Manifest("hello  there <Resources id=\"G\"/>"),
         "Element Not Expected 'hello there' on Line 2 in File '{file}'"},
        {"text in a group", Manifest("<Resources id=\"G\">\nstray</Resources>"),
         "Element Not Expected 'stray' on Line 3 in File '{file}'"},
        {"unknown element in a group", Manifest("<Resources id=\"G\">\n<Music path=\"m\"/></Resources>"),
         "Invalid Section 'Music' on Line 3 in File '{file}'"},
        {"missing path", Manifest("<Resources id=\"G\">\n\n<Image id=\"a\"/></Resources>"),
         "No path specified. on Line 4 in File '{file}'"},
        {"empty path", Manifest("<Resources id=\"G\"><Sound id=\"a\" path=\"\"/></Resources>"),
         "No path specified. on Line 2 in File '{file}'"},
        {"duplicate id", Manifest("<Resources id=\"G\">\n<Image path=\"a/x.png\"/>\n</Resources><Resources id=\"H\">\n"
                                  "<Image id=\"x\" path=\"b\"/></Resources>"),
         "Resource already defined. on Line 5 in File '{file}'"},
        {"element inside an image", Manifest("<Resources id=\"G\"><Image path=\"a\"><Sound path=\"b\"/></Image>"
                                             "</Resources>"),
         "Unexpected element found. on Line 2 in File '{file}'"},
        {"text inside a font", Manifest("<Resources id=\"G\"><Font path=\"a\">x</Font></Resources>"),
         "Unexpected element found. on Line 2 in File '{file}'"},
        {"unknown animation", Manifest("<Resources id=\"G\"><Image path=\"a\" anim=\"bounce\"/></Resources>"),
         "Invalid animation type. on Line 2 in File '{file}'"},
        {"system font without size", Manifest("<Resources id=\"G\"><Font path=\"!sys:Arial\" bold /></Resources>"),
         "SysFont needs point size on Line 2 in File '{file}'"},
        {"system font of size 0", Manifest("<Resources id=\"G\"><Font path=\"!sys:Arial\" size=\"0\"/></Resources>"),
         "SysFont needs point size on Line 2 in File '{file}'"},
        {"reader error", Manifest("<Resources id=\"G\">\n</Res>"),
         "End 'Res' Doesn't Match Start 'Resources' on Line 3 in File '{file}'"},
        {"reader error in the root", "<ResourceManifest>\n>",
         "Unexpected '>' on Line 2 in File '{file}'"},
        {"file cut off in a group", "<ResourceManifest>\n<Resources id=\"G\">\n<Image path=\"a\"/>\n",
         "Unexpected End of File on Line 4 in File '{file}'"},
        {"no rows", Manifest("<Resources id=\"G\"><Image path=\"a\" rows=\"0\"/></Resources>"),
         "Invalid value '0' for rows. on Line 2 in File '{file}'"},
        {"columns not a number", Manifest("<Resources id=\"G\"><Image path=\"a\" cols=\"many\"/></Resources>"),
         "Invalid value 'many' for cols. on Line 2 in File '{file}'"},
        {"frame outside the cells",
         Manifest("<Resources id=\"G\"><Image path=\"a\" cols=\"2\" anim=\"loop\" framemap=\"0,1,2\"/></Resources>"),
         "Invalid value '0,1,2' for framemap. on Line 2 in File '{file}'"},
        {"huge delay",
         Manifest("<Resources id=\"G\"><Image path=\"a\" anim=\"loop\" perframedelay=\"1,99999999999\"/></Resources>"),
         "Invalid value '1,99999999999' for perframedelay. on Line 2 in File '{file}'"},
        {"pan out of range", Manifest("<Resources id=\"G\"><Sound path=\"a\" pan=\"20000\"/></Resources>"),
         "Invalid value '20000' for pan. on Line 2 in File '{file}'"},
        {"volume not finite", Manifest("<Resources id=\"G\"><Sound path=\"a\" volume=\"inf\"/></Resources>"),
         "Invalid value 'inf' for volume. on Line 2 in File '{file}'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubResourceLoader caseLoader;
        ResourceManager caseManager(caseLoader);
        std::string file = folder.Write("bad.xml", c.text);
        EXPECT_FALSE(caseManager.LoadManifest(file));
        EXPECT_TRUE(caseManager.HadError());
        // The manifest's real path is put in place of {file} before comparing.
        EXPECT_EQ(caseManager.GetErrorText(), Replace(c.expected, "{file}", file));
    }
}

// Defaults end with their file, so the second file's sound "b" has neither prefix nor path. Group
// G still gathers records from both files.
TEST_F(ResourceManagerTest, DefaultsHoldForOneFileAndGroupsGrowAcrossFiles)
{
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><SetDefaults path=\"one\" idprefix=\"P_\"/>"
                              "<Sound path=\"a\"/></Resources>")));
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Sound path=\"b\"/></Resources>")));
    EXPECT_EQ(DescribeGroups(manager), (Lines{"G:", "sound P_a one/a", "sound b b"}));
}

// After the first failure, a later bad manifest and even LoadGroup return false, and the first
// error text stays.
TEST_F(ResourceManagerTest, MissingManifestAndLaterFailuresKeepTheFirstText)
{
    EXPECT_FALSE(manager.LoadManifest(folder / "none.xml"));
    EXPECT_EQ(manager.GetErrorText(), "Resource file not found: " + folder / "none.xml");
    EXPECT_FALSE(Read(Manifest("<Stuff/>")));
    EXPECT_FALSE(manager.LoadGroup("G"));
    EXPECT_EQ(manager.GetErrorText(), "Resource file not found: " + folder / "none.xml");
}

// The program image P and group H's image B are not counted, so G has 4 to load. Sound ids are
// handed out in load order, S first, and the loader is sent volume and pan only where the manifest
// gives them.
TEST_F(ResourceManagerTest, LoadGroupLoadsEveryResourceOnceAndSkipsProgramOnes)
{
    loader.defaultImageSize = 4;
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"a\" alphacolor=\"123456\"/>"
                              "<Image id=\"P\" path=\"!program\"/><Sound id=\"S\" path=\"s\" volume=\"0.25\" pan=\"40\"/>"
                              "<Sound id=\"T\" path=\"t\"/><Font id=\"F\" path=\"f.txt\"/></Resources>"
                              "<Resources id=\"H\"><Image id=\"B\" path=\"b\"/></Resources>")));
    EXPECT_EQ(manager.CountResourcesToLoad("G"), 4);
    EXPECT_TRUE(manager.LoadGroup("G")) << manager.GetErrorText();
    EXPECT_EQ(manager.loaded, (Lines{"A", "S", "T", "F"}));
    EXPECT_EQ(loader.log, (Lines{"image a variant '' alphacolor 123456", "sound 0 s", "volume 0 0.250000", "pan 0 40",
                                 "sound 1 t", "font f.txt"}));
    EXPECT_EQ(manager.loadedGroups, (std::set<std::string>{"G"}));
    // Once the group is loaded nothing is left to count, and a second LoadGroup makes no loader
    // calls.
    EXPECT_EQ(manager.CountResourcesToLoad("G"), 0);
    EXPECT_FALSE(Image("P").IsLoaded());
    EXPECT_FALSE(Image("B").IsLoaded());

    // Loading again finds everything loaded.
    loader.log.clear();
    EXPECT_TRUE(manager.LoadGroup("G"));
    EXPECT_TRUE(loader.log.empty());
    EXPECT_EQ(manager.GetSoundOrThrow("T"), 1);
    EXPECT_EQ(manager.GetImageOrThrow("A").Get(), Image("A").image.Get());
    EXPECT_NE(manager.GetFontOrThrow("F"), nullptr);
}

// BeginGroupLoad selects the group, and each LoadNext loads one record, skipping program records.
// The count falls 3, 2, 1, and LoadNext returns false when nothing is left.
TEST_F(ResourceManagerTest, IncrementalLoadingCountsOneResourcePerCall)
{
    loader.defaultImageSize = 2;
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"a\"/><Image path=\"!program\"/>"
                              "<Sound id=\"S\" path=\"s\"/><Image id=\"B\" path=\"b\"/></Resources>")));
    manager.BeginGroupLoad("G");
    for (int32_t left = 3; left > 0; --left) {
        EXPECT_EQ(manager.CountResourcesToLoad("G"), left);
        EXPECT_TRUE(manager.LoadNext());
    }
    EXPECT_FALSE(manager.LoadNext());
    EXPECT_EQ(manager.CountResourcesToLoad("G"), 0);
    EXPECT_EQ(manager.loaded, (Lines{"A", "S", "B"}));
    EXPECT_TRUE(manager.loadedGroups.empty()); // only LoadGroup marks a group loaded

    // Nothing selected, or a group the manifest never named: nothing to load.
    ResourceManager fresh(loader);
    EXPECT_FALSE(fresh.LoadNext());
    EXPECT_TRUE(manager.LoadGroup("Unknown"));
    EXPECT_EQ(manager.CountResourcesToLoad("Unknown"), 0);
    EXPECT_FALSE(manager.HadError());
}

TEST_F(ResourceManagerTest, LoadFailuresGiveTheirTextAndStopLoading)
{
    struct Case {
        const char* what;
        std::string body;
        std::string expected;
    } cases[] = {
        {"image missing", "<Image path=\"gone.png\"/>", "Failed to load image: gone.png"},
        {"alpha image missing", "<Image path=\"pic\" alphaimage=\"gone\"/>", "Failed to load image: gone"},
        {"alpha image of another size", "<Image path=\"pic\" alphaimage=\"wide\"/>",
         "AlphaImage size mismatch between pic and wide"},
        {"alpha grid not one cell", "<Image path=\"pic\" cols=\"2\" alphagrid=\"pic\"/>",
         "GridAlphaImage size mismatch between pic and pic"},
        {"sound missing", "<Sound path=\"bad.ogg\"/>", "Failed to load sound: bad.ogg"},
        {"font descriptor missing", "<Font path=\"bad.txt\"/>", "Failed to load font: bad.txt"},
        {"legacy font picture missing", "<Font path=\"w.txt\" image=\"gone\"/>", "Failed to load image: gone"},
        {"legacy font widths missing", "<Font path=\"bad.txt\" image=\"pic\"/>", "Failed to load font: bad.txt"},
        {"copy of a font not loaded", "<Font path=\"!ref:Other\"/>", "Ref font not found: Other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubResourceLoader caseLoader;
        // Paths not added here and not in failingPaths fail as missing under this loader's
        // settings.
        caseLoader.AddPicture("pic", 4, 2, 0xFF000000u);
        caseLoader.AddPicture("wide", 5, 2, 0xFF000000u);
        caseLoader.failingPaths = {"bad.ogg", "bad.txt"};
        CountingManager caseManager(caseLoader);
        std::string file = folder.Write("load.xml", Manifest("<Resources id=\"G\">" + c.body +
                                                             "<Sound id=\"after\" path=\"ok\"/></Resources>"));
        ASSERT_TRUE(caseManager.LoadManifest(file));
        EXPECT_FALSE(caseManager.LoadGroup("G"));
        EXPECT_EQ(caseManager.GetErrorText(), c.expected);
        EXPECT_TRUE(caseManager.loaded.empty());
        EXPECT_TRUE(caseManager.loadedGroups.empty());
        // The failure is final: nothing more loads and the text stays.
        EXPECT_FALSE(caseManager.LoadGroup("G"));
        EXPECT_FALSE(caseManager.sounds.at("after")->IsLoaded());
        EXPECT_EQ(caseManager.GetErrorText(), c.expected);
    }
}

TEST_F(ResourceManagerTest, NoFreeSoundIdFails)
{
    // With one sound id, A takes id 0 and B finds none free.
    loader.soundIdCount = 1;
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Sound id=\"A\" path=\"a\"/><Sound id=\"B\" path=\"b\"/>"
                              "</Resources>")));
    EXPECT_FALSE(manager.LoadGroup("G"));
    EXPECT_EQ(manager.GetErrorText(), "Out of free sound ids");
    EXPECT_EQ(Sound("A").soundId, 0);
}

TEST_F(ResourceManagerTest, AlphaImageAndAlphaGridBecomeTheAlpha)
{
    // 4 x 2 picture in two cells of 2 x 2; the alpha sources' blue is the alpha.
    loader.AddPicture("pic", 4, 2, 0xFF102030u);
    loader.AddPicture("pic2", 4, 2, 0xFF102030u);
    // Each alpha pixel's low byte becomes the alpha, so 0x11 gives 0x11102030.
    std::vector<uint32_t> alpha = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    loader.pictures["alpha"].SetBits(alpha.data(), 4, 2, true);
    // The 2 × 2 cell is repeated over both cells of the 4 × 2 picture. Its low bytes are 00, 80 in
    // row 0 and FF, 01 in row 1, so the rows become 00,80,00,80 and FF,01,FF,01.
    std::vector<uint32_t> cell = {0xFFFFFF00, 0x000080, 0x0000FF, 0x123401};
    loader.pictures["cell"].SetBits(cell.data(), 2, 2, true);
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"pic\" alphaimage=\"alpha\" nopal />"
                              "<Image id=\"B\" path=\"pic2\" cols=\"2\" alphagrid=\"cell\" nopal />"
                              "<Image id=\"C\" path=\"pic\" variant=\"v\" nopal />"
                              "<Image id=\"D\" path=\"pic\" alphagrid=\"missing\" nopal /></Resources>")));
    ASSERT_TRUE(manager.LoadGroup("G")) << manager.GetErrorText();

    const uint32_t* a = Pixels("A").GetBits();
    for (size_t i = 0; i < alpha.size(); ++i)
        EXPECT_EQ(a[i], alpha[i] << 24 | 0x102030u) << i;
    const uint32_t* b = Pixels("B").GetBits();
    const uint32_t expectedB[] = {0x00, 0x80, 0x00, 0x80, 0xFF, 0x01, 0xFF, 0x01};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], expectedB[i] << 24 | 0x102030u) << i;
    // Another variant is another image; the same path and variant is the
    // same image, whose alpha sources apply only when it is first loaded.
    EXPECT_NE(Image("C").image.Get(), Image("A").image.Get());
    EXPECT_EQ(Image("D").image.Get(), Image("A").image.Get());
}

TEST_F(ResourceManagerTest, ImageOptionsAreAppliedToTheLoadedImage)
{
    loader.AddPicture("opaque", 6, 2, 0xFF336699u);
    loader.AddPicture("clear", 6, 2, 0x00000000u);
    // Each variant gives its own image from the same path, so the options of one record do not
    // reach another.
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\">"
                              "<Image id=\"Cells\" path=\"opaque\" variant=\"1\" rows=\"2\" cols=\"3\" anim=\"loop\" "
                              "framedelay=\"4\" nopal />"
                              "<Image id=\"Pal\" path=\"opaque\" variant=\"2\"/>"
                              "<Image id=\"Purged\" path=\"opaque\" variant=\"3\" nobits nopal />"
                              "<Image id=\"Surface\" path=\"opaque\" variant=\"4\" ddsurface nopal />"
                              "<Image id=\"ClearSurface\" path=\"clear\" ddsurface nopal /></Resources>")));
    ASSERT_TRUE(manager.LoadGroup("G")) << manager.GetErrorText();

    MemoryImage& cells = Pixels("Cells");
    EXPECT_EQ(cells.numRows, 2);
    EXPECT_EQ(cells.numCols, 3);
    ASSERT_NE(cells.animInfo, nullptr);
    EXPECT_EQ(cells.animInfo->animType, AnimInfo::AnimType_Loop);
    EXPECT_EQ(cells.animInfo->numCels, 3);
    // Three cels at framedelay 4 give a total of 12.
    EXPECT_EQ(cells.animInfo->totalAnimTime, 12);
    EXPECT_TRUE(cells.palette.empty());
    EXPECT_FALSE(cells.bits.empty());

    // Without 3D an image of few colours is palettized at once.
    EXPECT_EQ(Pixels("Pal").palette.size(), 256u);
    EXPECT_TRUE(Pixels("Pal").bits.empty());
    EXPECT_TRUE(Pixels("Purged").purgeBits);
    EXPECT_TRUE(Pixels("Purged").bits.empty());
    // A display surface drops the pixels unless the image has transparencies.
    EXPECT_TRUE(Pixels("Surface").purgeBits);
    EXPECT_FALSE(Pixels("ClearSurface").purgeBits);
    EXPECT_FALSE(Pixels("ClearSurface").bits.empty());
}

// With 3D, nobits2d no longer drops pixels but nobits3d does. Palettizing is only requested
// through wantPalette, and the palette stays empty.
TEST_F(ResourceManagerTest, With3DPalettizingAndDroppingPixelsWaitForTheTexture)
{
    loader.is3D = true;
    loader.AddPicture("p", 2, 2, 0xFF336699u);
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"p\" nobits2d />"
                              "<Image id=\"B\" path=\"p\" variant=\"b\" nobits3d /></Resources>")));
    EXPECT_FALSE(Image("A").purgeBits);
    EXPECT_TRUE(Image("B").purgeBits);
    ASSERT_TRUE(manager.LoadGroup("G"));
    EXPECT_TRUE(Pixels("A").wantPalette);
    EXPECT_TRUE(Pixels("A").palette.empty());
}

TEST_F(ResourceManagerTest, FontsGetTheirTagsAndCopies)
{
    loader.AddPicture("fonts/old.png", 8, 8, 0xFFFFFFFFu);
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Font id=\"F\" path=\"big.txt\" tags=\"Shadow,glow  Outline\"/>"
                              "<Font id=\"L\" path=\"old.txt\" image=\"fonts/old.png\"/>"
                              "<Font id=\"Y\" path=\"!sys:Sans\" size=\"12\" italic shadow />"
                              "<Font id=\"R\" path=\"!ref:F\" tags=\"Extra\"/></Resources>")));
    ASSERT_TRUE(manager.LoadGroup("G")) << manager.GetErrorText();
    // Only three loader calls are logged: the "!ref:" copy is made without one.
    EXPECT_EQ(loader.log, (Lines{"font big.txt", "legacy font fonts/old.png old.txt", "system font Sans 12 italic shadow"}));

    auto* tagged = dynamic_cast<ImageFont*>(manager.FindFont("F"));
    ASSERT_NE(tagged, nullptr);
    // Tags are split at commas and spaces and upper-cased.
    EXPECT_EQ(tagged->tags, (Lines{"SHADOW", "GLOW", "OUTLINE"}));
    auto* copy = dynamic_cast<ImageFont*>(manager.FindFont("R"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tagged);
    EXPECT_EQ(copy->fontData, tagged->fontData);
    // The copy is a separate font that shares the font data, and it appends its own tags after
    // those of F.
    EXPECT_EQ(copy->tags, (Lines{"SHADOW", "GLOW", "OUTLINE", "EXTRA"}));
    ASSERT_NE(FontRecord("L").fontImage, nullptr);
    EXPECT_EQ(FontRecord("L").fontImage->width, 8);
}

TEST_F(ResourceManagerTest, LookupsOfResourcesNotLoadedThrowTheirOwnText)
{
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Sound id=\"S\" path=\"s\"/><Image id=\"I\" path=\"i\"/>"
                              "<Font id=\"F\" path=\"f\"/></Resources>")));
    // Looking up a record that is not loaded throws, and the first such text becomes the error
    // text.
    try {
        manager.GetSoundOrThrow("S");
        FAIL() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(std::string(e.what()), "Sound resource not found: S");
    }
    EXPECT_EQ(manager.GetErrorText(), "Sound resource not found: S");
    // A later lookup reports itself while the first text stays.
    try {
        manager.GetImageOrThrow("nothing");
        FAIL() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(std::string(e.what()), "Image resource not found: nothing");
    }
    EXPECT_THROW(manager.GetFontOrThrow("F"), ResourceManagerException);
    // FindFont returns null instead of throwing.
    EXPECT_EQ(manager.FindFont("F"), nullptr);
    EXPECT_EQ(manager.GetErrorText(), "Sound resource not found: S");
}

TEST_F(ResourceManagerTest, DeletedGroupsUnloadAndLoadAgain)
{
    loader.defaultImageSize = 2;
    ASSERT_TRUE(Read(Manifest("<Resources id=\"G\"><Image id=\"A\" path=\"a\"/><Sound id=\"S\" path=\"s\"/>"
                              "<Font id=\"F\" path=\"f\"/></Resources>"
                              "<Resources id=\"H\"><Sound id=\"T\" path=\"t\"/></Resources>")));
    ASSERT_TRUE(manager.LoadGroup("G"));
    ASSERT_TRUE(manager.LoadGroup("H"));
    loader.log.clear();

    // Only the sound reaches the loader as a release, of id 0. The image and font are simply
    // dropped, and group H stays loaded.
    manager.DeleteGroup("G");
    EXPECT_EQ(loader.log, (Lines{"release 0"}));
    EXPECT_FALSE(Image("A").IsLoaded());
    EXPECT_EQ(Sound("S").soundId, -1);
    EXPECT_EQ(manager.FindFont("F"), nullptr);
    EXPECT_EQ(manager.loadedGroups, (std::set<std::string>{"H"}));
    EXPECT_TRUE(Sound("T").IsLoaded());
    // The records stay, so the group can be counted and loaded again.
    EXPECT_EQ(manager.groups.at("G").size(), 3u); // the records stay
    loader.sharedImages.Purge();
    // After Purge the shared image cache is empty, so the manager holds no image from the deleted
    // group.
    EXPECT_EQ(loader.sharedImages.Size(), 0u);

    EXPECT_EQ(manager.CountResourcesToLoad("G"), 3);
    EXPECT_TRUE(manager.LoadGroup("G"));
    EXPECT_TRUE(Image("A").IsLoaded());
    // The freed sound id 0 is handed out again.
    EXPECT_EQ(manager.GetSoundOrThrow("S"), 0);

    // An empty group name unloads everything; the destructor releases the rest.
    manager.DeleteGroup("");
    EXPECT_FALSE(Sound("T").IsLoaded());
    EXPECT_EQ(loader.loadedSounds.size(), 0u);
    ASSERT_TRUE(manager.LoadGroup("H"));
    {
        StubResourceLoader otherLoader;
        otherLoader.defaultImageSize = 1;
        {
            ResourceManager other(otherLoader);
            ASSERT_TRUE(other.LoadManifest(path));
            ASSERT_TRUE(other.LoadGroup("G"));
        }
        EXPECT_EQ(otherLoader.loadedSounds.size(), 0u);
        otherLoader.sharedImages.Purge();
        EXPECT_EQ(otherLoader.sharedImages.Size(), 0u);
    }
}

} // namespace
} // namespace Kiva
