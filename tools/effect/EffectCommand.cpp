/*
 * Runs the effect subcommand in one of two directions once ReadBuildOrDump has accepted the line.
 * build reads the XML source through EffectSource into emitter definitions and header words,
 * serializes them with EffectReader and writes the bytes. dump parses the bytes of an effect file
 * and writes their source text. A step that fails prints a reason and returns 1.
 */
#include "tools/effect/EffectCommand.h"

#include <fstream>
#include <iterator>

#include "game/scene/EffectReader.h"
#include "tools/effect/EffectSource.h"

namespace Kiva {

namespace {

constexpr const char* kUsage =
    "usage: kiva-tool effect build SRC.xml -o FILE.eff\n"
    "       kiva-tool effect dump FILE.eff -o SRC.xml\n";

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    // This truncates any existing file. The result is the stream state after the write: false when
    // the file did not open or the write failed.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

} // namespace

int EffectCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    int exitCode = 0;
    if (!ReadBuildOrDump(args, kUsage, out, err, exitCode))
        return exitCode;
    const std::string& input = args[1];
    const std::string& output = args[3];
    std::vector<EmitterDefinition> definitions;
    uint32_t reserved[2] = {0, 0};
    if (args[0] == "build") {
        std::string error;
        if (!EffectSource::Build(input, definitions, reserved, error)) {
            err << "kiva-tool effect: " << error << "\n";
            return 1;
        }
        const std::vector<uint8_t> bytes = EffectReader::Write(definitions, reserved);
        if (!WriteFile(output, bytes.data(), bytes.size())) {
            err << "kiva-tool effect: cannot write " << output << "\n";
            return 1;
        }
        return 0;
    }
    // The whole file is read through its buffer. A file that did not open leaves the stream failed
    // but not at end of file, and that case is reported as unreadable.
    std::ifstream file(input, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        err << "kiva-tool effect: cannot read " << input << "\n";
        return 1;
    }
    // Parse fills both the definitions and the two header words that Dump writes back out.
    if (!EffectReader::Parse(bytes.data(), bytes.size(), definitions, reserved)) {
        err << "kiva-tool effect: " << input << " is not an effect file (header or size does not match)\n";
        return 1;
    }
    const std::string source = EffectSource::Dump(definitions, reserved);
    if (!WriteFile(output, source.data(), source.size())) {
        err << "kiva-tool effect: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

} // namespace Kiva
