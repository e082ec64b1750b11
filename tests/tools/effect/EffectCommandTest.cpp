// "kiva-tool effect": source to effect file and back, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/scene/EffectReader.h"
#include "tests/engine/resource/TempFolder.h"
#include "tools/effect/EffectCommand.h"

namespace Kiva {
namespace {

class EffectCommandTest : public ::testing::Test {
protected:
    // Both streams are emptied before each call so an error check reads only that call's messages.
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return command.Run(args, out, err);
    }

    // Writes the text's raw bytes through TempFolder::Write and returns the path it wrote.
    std::string WriteText(const std::string& name, const std::string& text)
    {
        return folder.Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Reads the whole file in binary mode, so it can be compared byte for byte with
    // EffectReader::Write output.
    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TempFolder folder;
    EffectCommand command;
    std::ostringstream out, err;
};

TEST_F(EffectCommandTest, DumpThenBuildGivesTheSameBytes)
{
    // odd fills fields a readable source could easily lose (reserved bytes, a NaN with a payload,
    // negative zero, a subnormal, infinity, extreme integers, an unknown shape kind), and the
    // round trip must keep their exact bits.
    EmitterDefinition odd;
    odd.reserved0[0] = 0xAB;
    odd.reserved0[35] = 1;
    odd.particle.flags = 0x5F;
    // nanf("7") gives a NaN with a payload taken from "7"; a NaN never compares equal as a float,
    // so only the byte comparison below can check it.
    odd.particle.life = std::nanf("7");
    odd.particle.damping = -0.0f;
    odd.particle.accelX = 1e-42f; // subnormal
    odd.particle.keyEnd[3] = 3.14159274f;
    odd.particle.repeats = -3;
    odd.emitter.emitterDelay = INFINITY;
    odd.emitter.reserved1[5] = 0x10;
    odd.emitter.rate = 2147483647;
    odd.emitter.positionShape.kind = 77;
    odd.emitter.velocityShape.f[9] = 0.1f;
    odd.emitter.reserved2[7] = 0xFF;
    // The texture name holds a backslash, an ampersand, quotes and angle brackets, all of which
    // the XML source has to escape and restore.
    std::strcpy(odd.emitter.texture, "data\\effect\\a&b \"c\" <d>.png");
    odd.emitter.texture[100] = 'x'; // garbage after the terminator
    odd.emitter.texture[5] = '\xE9'; // not plain text
    // Every texture byte is set, so the dump must bound the name by the array size rather than by
    // a terminator.
    EmitterDefinition full; // a name without terminator
    std::memset(full.emitter.texture, 'q', sizeof full.emitter.texture);
    // The header's reserved values are passed to Write along with the definitions and must come
    // back unchanged.
    const uint32_t reserved[2] = {0xDEADBEEF, 7};
    // One list has three records, including a default one; the other is empty, so a file with no
    // emitters must also round trip.
    for (const auto& definitions : {std::vector<EmitterDefinition>{odd, full, EmitterDefinition{}},
                                    std::vector<EmitterDefinition>{}}) {
        const std::vector<uint8_t> original = EffectReader::Write(definitions, reserved);
        const std::string eff = folder.Write("in.eff", original);
        ASSERT_EQ(Run({"dump", eff, "-o", folder / "src.xml"}), 0) << err.str();
        ASSERT_EQ(Run({"build", folder / "src.xml", "-o", folder / "out.eff"}), 0) << err.str();
        EXPECT_EQ(ReadBytes(folder / "out.eff"), original);
    }
}

TEST_F(EffectCommandTest, BuildsHandWrittenSourceWithDefaults)
{
    // The source gives only a few attributes; build fills the rest with defaults, a six-value
    // keyEnd, and a texture path with a backslash.
    const std::string src = WriteText("fire.xml", R"(<Effect>
  <!-- sparks rising from the fire -->
  <Emitter flags="0x1D" rate="150" emitterLife="1.5" keyEnd="0.5 3 255 64 0 0" texture="fx\spark.png">
    <positionShape kind="2" f1="-10" f2="0" f3="10" f4="4"/>
  </Emitter>
  <Emitter/>
</Effect>
)");
    ASSERT_EQ(Run({"build", src, "-o", folder / "fire.eff"}), 0) << err.str();
    const std::vector<uint8_t> bytes = ReadBytes(folder / "fire.eff");
    std::vector<EmitterDefinition> read;
    ASSERT_TRUE(EffectReader::Parse(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 2u);
    // flags is written in hex and read as 0x1D.
    EXPECT_EQ(read[0].particle.flags, 0x1D);
    EXPECT_EQ(read[0].emitter.rate, 150);
    EXPECT_FLOAT_EQ(read[0].emitter.emitterLife, 1.5f);
    EXPECT_FLOAT_EQ(read[0].particle.keyEnd[0], 0.5f);
    EXPECT_FLOAT_EQ(read[0].particle.keyEnd[5], 0.0f);
    EXPECT_FLOAT_EQ(read[0].particle.life, 5.0f);    // default
    EXPECT_FLOAT_EQ(read[0].particle.damping, 1.0f); // default
    EXPECT_EQ(read[0].emitter.positionShape.kind, 2);
    EXPECT_FLOAT_EQ(read[0].emitter.positionShape.f[2], 10.0f);
    // TextureKey reduces "fx\spark.png" to "spark", dropping the folder and the extension.
    EXPECT_EQ(EffectReader::TextureKey(read[0]), "spark");
    // An empty Emitter element must build a record identical to a default EmitterDefinition;
    // memcmp also compares the reserved bytes.
    const EmitterDefinition fresh;
    EXPECT_EQ(std::memcmp(&read[1], &fresh, sizeof fresh), 0);
}

TEST_F(EffectCommandTest, RefusesBadSourcesFilesAndUsage)
{
    struct Case {
        const char* name;
        const char* source;
    };
    // Each source must make build return 1 with an error that names the source file.
    const Case cases[] = {
        {"unknown attribute", "<Effect><Emitter lfie=\"2\"/></Effect>"},
        {"not a number", "<Effect><Emitter life=\"2x\"/></Effect>"},
        {"too few key values", "<Effect><Emitter keyStart=\"1 2 3\"/></Effect>"},
        {"integer out of range", "<Effect><Emitter rate=\"99999999999\"/></Effect>"},
        {"unknown element", "<Effect><Emitter><colour/></Emitter></Effect>"},
        {"shape field beyond ten", "<Effect><Emitter><positionShape f11=\"1\"/></Emitter></Effect>"},
        {"reserved outside the record", "<Effect><Emitter><reserved offset=\"399\" bytes=\"0102\"/></Emitter></Effect>"},
        {"reserved odd hex", "<Effect><Emitter><reserved offset=\"0\" bytes=\"123\"/></Emitter></Effect>"},
        {"texture too long", nullptr},
        {"no effect", "<Other/>"},
    };
    for (const Case& c : cases) {
        // The too-long texture case is built here as a 129-character name.
        const std::string text = c.source != nullptr
                                     ? std::string(c.source)
                                     : "<Effect><Emitter texture=\"" + std::string(129, 'a') + "\"/></Effect>";
        const std::string src = WriteText("bad.xml", text);
        EXPECT_EQ(Run({"build", src, "-o", folder / "bad.eff"}), 1) << c.name;
        EXPECT_NE(err.str().find("bad.xml"), std::string::npos) << c.name << ": " << err.str();
    }
    // A 16-byte file that the dump must refuse to read as an effect.
    const std::string broken = folder.Write("broken.eff", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 16, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Run({"dump", broken, "-o", folder / "x.xml"}), 1);
    // Missing input files return 1, while an unknown verb or a missing -o returns 2.
    EXPECT_EQ(Run({"dump", folder / "missing.eff", "-o", folder / "x.xml"}), 1);
    EXPECT_EQ(Run({"build", folder / "missing.xml", "-o", folder / "x.eff"}), 1);
    EXPECT_EQ(Run({"pack", "a", "-o", "b"}), 2);
    EXPECT_EQ(Run({"build", "a"}), 2);
    EXPECT_EQ(Run({"--help"}), 0);
}

} // namespace
} // namespace Kiva
