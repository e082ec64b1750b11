/*
 * Dispatches "scene build" and "scene dump" between files on disk and SceneSource. Build compiles
 * the source folder into a SceneArchiveFile and a SceneTextFile, serialises both and writes
 * data.dtm and data.dtt. Dump reads and parses that pair, asks SceneSource for a list of source
 * files and writes each under the source folder. Every failure prints one "kiva-tool scene:" line
 * to err and gives exit code 1. Nothing is rolled back, so files written before a failure stay on
 * disk.
 */
#include "tools/scene/SceneCommand.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/scene/SceneSource.h"

namespace Kiva {

namespace {

constexpr const char* kUsage = R"(usage: kiva-tool scene build SRCDIR -o DATADIR
       kiva-tool scene dump DATADIR -o SRCDIR
build compiles the sources in SRCDIR into DATADIR/data.dtm and DATADIR/data.dtt;
dump writes such a pair back as sources (building those gives the same bytes).
Sources are UTF-8 XML without byte-order mark; the archive holds Windows-1251.
  index.xml      <SceneArchive> with one <Scene name="NAME"/> per scene, in the
                 order of the archive's directory. The scene's nodes are in
                 scenes/NAME.xml, or in the file that file="PATH" names.
  scenes/*.xml   the scene's root <Node name="..." kind="..." x="" y="" width=""
                 height="">: kind is a class name (sObjSprite, sObjButton, ...)
                 or a number; quad="x0 y0 x1 y1 x2 y2 x3 y3" gives a turned
                 quad instead of the rectangle. Inside: the properties in order,
                 <Prop key="_keyImg">value</Prop> (keys may repeat), then the
                 child <Node>s.
  resources.xml  <Resources> with one <Image key="" path="" preload="" column=""
                 row=""/> per image. A field left out has the value of the image
                 before, as the game reads the table (the first: preload, column,
                 row "0", others empty). fields="..." names other fields; an
                 Image of other properties lists them as <Prop>s.
  texts.xml      <Texts> with <Text key="KEY">text</Text> per entry, in order.
A value that cannot pass through XML unchanged is written as hex bytes of the
archive: NAMEHex="..." for an attribute NAME, hex="..." for a text or Prop.
)";

// Reaching end of file sets eof and fail but not bad, so a complete read returns true. Only an
// open failure or a read error gives false.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Folder creation errors are ignored here; if the folder is still missing, opening the stream
// fails and the final stream check reports it, as it does for a short write.
bool WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

int Build(const std::string& sourceFolder, const std::string& dataFolder, std::ostream& err)
{
    SceneSource source;
    SceneArchiveFile archive;
    SceneTextFile texts;
    std::string error;
    // For source errors, the message from SceneSource::Build already names the file and line.
    if (!source.Build(sourceFolder, archive, texts, error)) {
        err << "kiva-tool scene: " << error << "\n";
        return 1;
    }
    std::vector<uint8_t> archiveBytes, textBytes;
    if (!archive.Write(archiveBytes) || !texts.Write(textBytes)) {
        err << "kiva-tool scene: the archive does not fit its format (a count, length or offset too large)\n";
        return 1;
    }
    const std::filesystem::path folder(dataFolder);
    // data.dtm is written before data.dtt, so when the second write fails the first file has
    // already been replaced.
    for (const auto& [name, bytes] : {std::pair{"data.dtm", &archiveBytes}, std::pair{"data.dtt", &textBytes}})
        if (!WriteFile(folder / name, bytes->data(), bytes->size())) {
            err << "kiva-tool scene: cannot write " << (folder / name).string() << "\n";
            return 1;
        }
    return 0;
}

int Dump(const std::string& dataFolder, const std::string& sourceFolder, std::ostream& err)
{
    const std::filesystem::path folder(dataFolder);
    const std::string archivePath = (folder / "data.dtm").string(), textPath = (folder / "data.dtt").string();
    std::vector<uint8_t> archiveBytes, textBytes;
    SceneArchiveFile archive;
    SceneTextFile texts;
    // Both files are read before either is parsed, so a missing data.dtt is reported even when
    // data.dtm is also broken.
    for (const auto& [path, bytes] : {std::pair{&archivePath, &archiveBytes}, std::pair{&textPath, &textBytes}})
        if (!ReadFile(*path, *bytes)) {
            err << "kiva-tool scene: cannot read " << *path << "\n";
            return 1;
        }
    if (!archive.Parse(archiveBytes)) {
        err << "kiva-tool scene: " << archivePath << " is not a scene archive (a part lies outside the file)\n";
        return 1;
    }
    if (!texts.Parse(textBytes)) {
        err << "kiva-tool scene: " << textPath << " is not a text table (short, or its third word is not 16)\n";
        return 1;
    }
    SceneSource source;
    // Each File carries a path relative to the source folder, such as one under scenes/, and
    // WriteFile creates the needed subfolders.
    for (const SceneSource::File& file : source.Dump(archive, texts)) {
        const std::filesystem::path path = std::filesystem::path(sourceFolder) / file.path;
        if (!WriteFile(path, file.text.data(), file.text.size())) {
            err << "kiva-tool scene: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int SceneCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    int exitCode = 0;
    // When ReadBuildOrDump returns false, Run stops with the exitCode it set. Otherwise Run reads
    // args[0], args[1] and args[3] unchecked, taking them as the verb, the first folder and the
    // folder after -o in the usage layout.
    if (!ReadBuildOrDump(args, kUsage, out, err, exitCode))
        return exitCode;
    return args[0] == "build" ? Build(args[1], args[3], err) : Dump(args[1], args[3], err);
}

} // namespace Kiva
