/*
 * Implements "pak", which builds an archive from every regular file under a folder, lists an
 * archive's entries, or extracts them into a folder. Run accepts only exact argument shapes and
 * hands off to Build, List or Extract. These report problems on err and return 0 or 1; bad usage
 * returns 2. Build gathers each file's bytes and write time and leaves the byte layout to
 * PakArchiveFormat::Build. List and Extract share ReadArchive, which loads the whole archive into
 * memory and parses its directory; Extract screens every name with SafeRelativePath and XORs each
 * content byte with PakArchiveFormat::kKey.
 */
#include "tools/PakCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileTimes.h"
#include "engine/resource/PakArchiveFormat.h"

namespace Kiva {

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: kiva-tool pak build DIR -o FILE.pak   pack every file below DIR\n"
    "       kiva-tool pak list FILE.pak           name, size and time of every entry\n"
    "       kiva-tool pak extract FILE.pak -o DIR unpack into DIR\n";

// Reads the whole file into bytes. An empty file yields an empty vector and true; false means the
// file could not be opened or badbit was set.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal stop; only badbit counts as failure.
    return !in.bad();
}

bool WriteFile(const fs::path& path, const uint8_t* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return bool(out);
}

bool ReadArchive(const std::string& path, std::vector<uint8_t>& bytes, std::vector<PakArchiveFormat::Entry>& entries,
    std::ostream& err)
{
    // The bytes stay loaded because Extract copies each entry out of them by offset.
    if (!ReadFile(path, bytes)) {
        err << "cannot read " << path << "\n";
        return false;
    }
    if (!PakArchiveFormat::ReadDirectory(bytes.data(), bytes.size(), entries)) {
        err << path << " is not a valid archive\n";
        return false;
    }
    return true;
}

} // namespace

// Turns backslashes into slashes, then returns "" for a name that is empty, starts with '/', has a
// drive letter ("C:..."), or has an empty or ".." part. "a\\b.txt" becomes "a/b.txt", while "a//b"
// and "..\\x" give "".
std::string PakCommand::SafeRelativePath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/' || (path.size() > 1 && path[1] == ':'))
        return {};
    size_t start = 0;
    // The loop also runs for the part after the last slash. For "a/", start reaches 2 == size, the
    // part is empty and the name is refused.
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "..")
            return {};
        start = end + 1;
    }
    return path;
}

int PakCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    // Only exact argument counts match. Extra or reordered arguments fall through to the usage
    // text with exit code 2.
    if (args.size() == 4 && args[0] == "build" && args[2] == "-o")
        return Build(args[1], args[3], out, err);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1], out, err);
    if (args.size() == 4 && args[0] == "extract" && args[2] == "-o")
        return Extract(args[1], args[3], out, err);
    err << kUsage;
    return 2;
}

int PakCommand::Build(const std::string& folder, const std::string& output, std::ostream& out, std::ostream& err)
{
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        err << folder << " is not a folder\n";
        return 1;
    }
    std::vector<fs::path> paths;
    // The error_code form stops the walk at the first error, which is reported below. Folders and
    // other non-regular entries are skipped.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            paths.push_back(it->path());
    if (error) {
        err << "cannot list " << folder << ": " << error.message() << "\n";
        return 1;
    }
    std::vector<PakArchiveFormat::SourceFile> files;
    for (const fs::path& path : paths) {
        PakArchiveFormat::SourceFile file;
        // Names are paths relative to the folder with '\\' separators, so DIR/data/a.png is stored
        // as "data\\a.png". SafeRelativePath turns them back into slashes.
        file.name = fs::relative(path, folder).generic_string();
        std::replace(file.name.begin(), file.name.end(), '/', '\\');
        if (!ReadFile(path, file.content) || !FileTimes::GetWriteTime(path.string(), file.fileTime)) {
            err << "cannot read " << path.string() << "\n";
            return 1;
        }
        files.push_back(std::move(file));
    }
    // Sorting by name fixes the archive order regardless of the order in which the folder walk
    // returned the files.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::vector<uint8_t> archive;
    if (!PakArchiveFormat::Build(files, archive)) {
        err << "a name is longer than " << PakArchiveFormat::kMaxNameLength << " bytes or a file is too large\n";
        return 1;
    }
    if (!WriteFile(output, archive.data(), archive.size())) {
        err << "cannot write " << output << "\n";
        return 1;
    }
    out << files.size() << " files packed into " << output << "\n";
    return 0;
}

int PakCommand::List(const std::string& archive, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    std::vector<PakArchiveFormat::Entry> entries;
    if (!ReadArchive(archive, bytes, entries, err))
        return 1;
    for (const PakArchiveFormat::Entry& entry : entries)
        out << entry.name << "\t" << entry.size << "\t" << FileTimes::FormatUtc(entry.fileTime) << "\n";
    return 0;
}

int PakCommand::Extract(const std::string& archive, const std::string& folder, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    std::vector<PakArchiveFormat::Entry> entries;
    if (!ReadArchive(archive, bytes, entries, err))
        return 1;
    int failures = 0;
    for (const PakArchiveFormat::Entry& entry : entries) {
        // An unsafe name is skipped but counted as a failure, so the run exits with 1 even if the
        // other entries were written.
        std::string relative = SafeRelativePath(entry.name);
        if (relative.empty()) {
            err << "skipped unsafe name " << entry.name << "\n";
            ++failures;
            continue;
        }
        fs::path target = fs::path(folder) / relative;
        std::error_code error;
        // The error here is not checked; if the folder cannot be made, the WriteFile below fails
        // and is counted.
        fs::create_directories(target.parent_path(), error);
        std::vector<uint8_t> content(bytes.begin() + std::ptrdiff_t(entry.offset),
            bytes.begin() + std::ptrdiff_t(entry.offset + entry.size));
        for (uint8_t& byte : content)
            byte ^= PakArchiveFormat::kKey;
        if (!WriteFile(target, content.data(), content.size())
            || !FileTimes::SetWriteTime(target.string(), entry.fileTime)) {
            err << "cannot write " << target.string() << "\n";
            ++failures;
        }
    }
    // The count is entries minus failures: 10 entries with one unsafe name print 9.
    out << entries.size() - size_t(failures) << " files extracted into " << folder << "\n";
    // Any skipped or failed entry makes the exit code 1.
    return failures == 0 ? 0 : 1;
}

} // namespace Kiva
