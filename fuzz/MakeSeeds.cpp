// Writes small valid files for every fuzz target into DIR/<target>/, as the
// starting corpus: kiva_fuzz_seeds DIR.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/app/DemoStream.h"
#include "engine/app/SettingsStore.h"
#include "engine/audio/DecodedSound.h"
#include "engine/audio/WavEncoder.h"
#include "engine/imagelib/ImageWriter.h"
#include "engine/resource/PakArchiveFormat.h"
#include "game/scene/EffectReader.h"
#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneTextFile.h"
#include "tests/engine/imagelib/TestImages.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Creates missing parent folders first, so each target gets its own directory.
void Save(const fs::path& file, const Bytes& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Copies the characters byte for byte, with no terminator.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Row-major pixels with red from x * 40, green from y * 50 and blue from (x ^ y) * 30, plus top
// bits stepping 0x00, 0x40, 0x80, 0xC0 with (x + y) % 4. For x = 1 and y = 2 this gives
// 0xC028645A.
std::vector<uint32_t> Pattern(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t((x * 40) << 16 | (y * 50) << 8 | ((x ^ y) * 30)) | (x + y) % 4 * 0x40000000u);
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Kiva;
    // Exits with 2 on wrong usage, 1 when a writer refuses, and 0 otherwise.
    if (argc != 2) {
        std::cerr << "usage: kiva_fuzz_seeds DIR\n";
        return 2;
    }
    fs::path root = argv[1];

    Bytes archive;
    // Three entries with backslash paths: a text with CRLF, an empty entry and 40 bytes of 7.
    PakArchiveFormat::Build({{"data\\a.txt", 1, Text("line\r\nline")}, {"b", 2, {}}, {"data\\img\\c.png", 3, Bytes(40, 7)}},
        archive);
    Save(root / "pak_directory/small.pak", archive);

    // Includes a comment, an unquoted attribute with spaces around '=', and entity references.
    Save(root / "xml/manifest.xml", Text("<?xml version=\"1.0\"?>\n<ResourceManifest>\n <Resources id=\"Game\">\n"
                                         "  <SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n"
                                         "  <Image id=\"BALL\" path=\"ball\" alphacolor=\"FFFFFF\" />\n"
                                         "  <!-- comment -->\n  <Font id=a path = b>&lt;text&gt; &amp;</Font>\n"
                                         " </Resources>\n</ResourceManifest>\n"));
    // Covers many image flags, animation options, special paths starting with '!', a sound,
    // several font forms and a second group.
    Save(root / "resource_manifest/manifest.xml",
         Text("<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Game\">\n"
              "<SetDefaults path=\"images/\" idprefix=\"IMAGE_\"/>\n"
              "<Image path=\"ball.png\" alphaimage=\"ball_a\" alphacolor=\"FF8000\" nobits ddsurface />\n"
              "<Image id=\"anim\" path=\"strip\" rows=\"2\" cols=\"2\" alphagrid=\"cell\" anim=\"PingPong\" "
              "framedelay=\"3\" perframedelay=\"1,2,0\" begindelay=\"5\" />\n"
              "<Image id=\"map\" path=\"map\" cols=\"4\" anim=\"once\" framemap=\"3,1,0\" enddelay=\"9\" "
              "variant=\"v\" nopal a4r4g4b4 minsubdivide nobits3d />\n"
              "<Image path=\"!program\" id=\"p\"/>\n"
              "<Sound path=\"click\" volume=\"0.5\" pan=\"-200\"/>\n"
              "<Font id=\"f\" path=\"font.txt\" tags=\"Shadow, Glow\"/>\n"
              "<Font id=\"old\" path=\"old.txt\" image=\"old.png\"/>\n"
              "<Font id=\"sys\" path=\"!sys:Sans\" size=\"12\" bold shadow />\n"
              "<Font id=\"copy\" path=\"!ref:f\" tags=\"Extra\"/>\n"
              "</Resources>\n<Resources id=\"Menu\"><Sound path=\"tune\"/></Resources>\n"
              "</ResourceManifest>\n"));
    // UTF-8 with a byte order mark and multibyte text in both an attribute and the body.
    Save(root / "xml/utf8.xml", Text("\xEF\xBB\xBF<a v=\"\xC3\xA9\">\xE2\x82\xAC</a>"));
    // A UTF-16 little-endian byte order mark (FF FE) followed by a single empty element.
    Save(root / "xml/utf16.xml", Bytes{0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0});

    std::vector<uint32_t> pixels = Pattern(5, 4);
    Save(root / "tga/small.tga", TestImages::Tga(5, 4, pixels));

    // Palette entry i is i * 0x010203, so entry 2 is 0x020406.
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i)
        palette.push_back(i * 0x010203);
    std::vector<uint8_t> indices;
    // 120 indices that cycle 0..4 and change every three pixels: indices 0..2 give 0, and 3..5
    // give 1.
    for (int i = 0; i < 12 * 10; ++i)
        indices.push_back(uint8_t(i / 3 % 5));
    Save(root / "gif/plain.gif", TestImages::Gif(12, 10, palette, indices, {.minimumCodeSize = 3}));
    // Same image as above, now with transparent index 2, interlacing and a local palette.
    Save(root / "gif/interlaced.gif",
        TestImages::Gif(12, 10, palette, indices, {.transparentIndex = 2, .interlaced = true, .localPalette = true}));

    DecodedSound tone;
    tone.format = {1, 8000, 16};
    // Each pass appends two bytes, 128 in all: a rising byte, then 0x20 or 0xE0 in runs of four.
    for (int i = 0; i < 64; ++i) {
        tone.samples.push_back(uint8_t(i * 16));
        tone.samples.push_back(uint8_t(i % 8 < 4 ? 0x20 : 0xE0));
    }
    Save(root / "wav_sun/tone.wav", WavEncoder::EncodePlain(tone));
    // Sun audio: big-endian header (magic, data offset, size, mu-law, rate, channels).
    Bytes sun = {'.', 's', 'n', 'd', 0, 0, 0, 24, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0x1F, 0x40, 0, 0, 0, 1};
    // The rate bytes 0x1F40 are 8000, and these 16 bytes after the 24-byte header match the
    // declared size.
    for (int i = 0; i < 16; ++i)
        sun.push_back(uint8_t(i * 15));
    Save(root / "wav_sun/tone.au", sun);
    Save(root / "sound_cache/tone.wav", WavEncoder::EncodeCached(tone, "sounds\\tone.ogg", 132000000000000000ull, 0xA5));
    // The Ogg folder is created but left empty.
    fs::create_directories(root / "ogg");

    SettingsStore::Sections settings;
    // The explicit length keeps the embedded NULs; a plain literal would stop at the first one.
    settings[""]["MusicVolume"] = {SettingsStore::TypeNumber, std::string("\x55\0\0\0", 4)};
    // The quote and the newline exercise escaping on write and read.
    settings[""]["Name"] = {SettingsStore::TypeString, "Player \"one\"\n"};
    settings["Sub\\Key"]["Data"] = {SettingsStore::TypeBinary, std::string("\0\xFF\x10", 3)};
    Save(root / "settings_file/settings.ini", Text(SettingsStore::Format(settings)));

    Save(root / "font_descriptor/layers.txt",
         Text("Define Chars (\"a\", \"b\", 'c');\nCreateLayer Main;\nSetDefaultPointSize 12;\n"
              "LayerSetAscent Main 10;\nLayerSetCharWidths Main Chars (5, 6, 7);\n"
              "LayerSetKerningPairs Main (\"ab\") (-1);\nCreateLayer Shadow;\nLayerSetDrawMode Shadow 1;\n"
              "LayerSetColorMult Shadow (0, 0, 0, 128);\n"));

    // Two emitters left at their default values.
    std::vector<EmitterDefinition> emitters(2); // new records with their defaults
    Save(root / "effect/two.eff", EffectReader::Write(emitters));

    // The scene archive target takes a 32-bit length, the archive, then the text table.
    SceneArchiveFile scenes;
    SceneArchiveFile::Scene menu;
    menu.name.Set("Menu");
    menu.root.typeId = 1;
    menu.root.name.Set("Menu");
    menu.root.properties = {{"_iAlph", "200"}, {"_keyImg", "\xCA\xEB"}};
    menu.root.children.resize(2);
    menu.root.children[0].typeId = 4;
    menu.root.children[0].name.Set("btn");
    menu.root.children[0].properties = {{"_keyText", "PLAY"}};
    // The second child has no type or name but holds one child, giving three levels.
    menu.root.children[1].children.resize(1);
    // Two copies of the scene: the second is renamed Main and its root gets type 0.
    scenes.scenes = {menu, menu};
    scenes.scenes[1].name.Set("Main");
    scenes.scenes[1].root.typeId = 0;
    // Matches the three properties that each entry below holds.
    scenes.resources.propertyCount = 3;
    scenes.resources.entries = {{{"key", "A"}, {"path", "a.png"}, {"preload", "0"}},
                                {{"key", "B"}, {"row", "2"}, {"column", "3"}}};
    SceneTextFile texts;
    // One text with non-ASCII bytes and one empty text.
    texts.entries = {{"PLAY", "\xC8\xE3\xF0\xE0\xF2\xFC"}, {"EMPTY", ""}};
    Bytes archiveBytes;
    Bytes textBytes;
    if (!scenes.Write(archiveBytes) || !texts.Write(textBytes))
        return 1;
    // Little-endian length prefix, matching how the fuzzer splits its input. A size of 300 gives
    // 2C 01 00 00.
    uint32_t archiveSize = uint32_t(archiveBytes.size());
    Bytes sceneInput = {uint8_t(archiveSize), uint8_t(archiveSize >> 8), uint8_t(archiveSize >> 16),
                        uint8_t(archiveSize >> 24)};
    sceneInput.insert(sceneInput.end(), archiveBytes.begin(), archiveBytes.end());
    sceneInput.insert(sceneInput.end(), textBytes.begin(), textBytes.end());
    Save(root / "scene_archive/small.bin", sceneInput);
    // The text table alone, as the seed for its own target.
    Save(root / "scene_text/texts.dtt", textBytes);

    fs::create_directories(root / "demo_file");
    if (!DemoStream().WriteDemoFile((root / "demo_file/empty.dmo").string(), 1000, "1.0", 40))
        return 1;

    pixels = Pattern(9, 7);
    // Made here because these writers take path strings and do not go through Save.
    fs::create_directories(root / "png");
    fs::create_directories(root / "jpeg");
    bool written = ImageWriter::WritePNG((root / "png/small.png").string(), pixels.data(), 9, 7)
        && ImageWriter::WriteJPEG((root / "jpeg/small.jpg").string(), pixels.data(), 9, 7);
    return written ? 0 : 1;
}
