// Fuzzes the scene archive: the input is split into the two files (a 32-bit
// little-endian length, that many archive bytes, the rest the text table),
// which are loaded as the game loads them; then every scene of the directory
// is created. The codec must also rewrite what it parsed without change.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/graphics/TextCodec.h"
#include "fuzz/FuzzInput.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneArchiveFile.h"

namespace {

// Parse, write, parse, write: both writes must give the same bytes.
void CheckRewrite(const std::vector<uint8_t>& bytes)
{
    SceneArchiveFile file;
    if (!file.Parse(bytes))
        return;
    std::vector<uint8_t> written;
    std::vector<uint8_t> rewritten;
    SceneArchiveFile again;
    // Bytes, not records, are compared: a quad may hold NaNs.
    if (!file.Write(written) || !again.Parse(written) || !again.Write(rewritten) || rewritten != written ||
        again.scenes.size() != file.scenes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    size_t archiveSize = size_t(data[0] | data[1] << 8 | data[2] << 16) + (size_t(data[3]) << 24);
    if (archiveSize > size - 4)
        archiveSize = size - 4;
    std::vector<uint8_t> archive(data + 4, data + 4 + archiveSize);
    std::string archivePath = Kiva::WriteFuzzInput(archive.data(), archive.size(), 1);
    std::string textPath = Kiva::WriteFuzzInput(data + 4 + archiveSize, size - 4 - archiveSize, 2);
    CheckRewrite(archive);

    if (!LoadSceneArchiveFiles(archivePath, textPath))
        return 0;
    SceneArchiveFile::Header header;
    std::vector<SceneArchiveFile::DirectoryEntry> directory;
    if (SceneArchiveFile::ParseHeader(archive, header) && header.directoryOffset <= archive.size() &&
        SceneArchiveFile::ParseDirectory(std::span(archive).subspan(header.directoryOffset), header.directoryCount,
                                         directory)) {
        for (const SceneArchiveFile::DirectoryEntry& entry : directory) {
            SceneObjectList list;
            if (LoadScene(Kiva::TextCodec::Cp1251ToUtf8(entry.name.Get()), list) && !list.empty())
                GetProperty(FindObject(list, list.back()->name), "_keyImg");
        }
    }
    GetText("");
    UnloadSceneArchive();
    return 0;
}
