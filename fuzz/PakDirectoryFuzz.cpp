// Fuzzes the archive directory reader, then mounts the same bytes and reads
// every entry to its end: no read may leave the mapped file.

#include <cstdlib>

#include "engine/resource/PakArchiveFormat.h"
#include "engine/resource/PakInterface.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiva;
    std::vector<PakArchiveFormat::Entry> entries;
    if (PakArchiveFormat::ReadDirectory(data, size, entries))
        for (const PakArchiveFormat::Entry& entry : entries)
            if (entry.offset > size || entry.size > size - entry.offset)
                std::abort();

    PakInterface pak;
    if (!pak.AddPakFile(WriteFuzzInput(data, size)))
        return 0;
    for (const PakArchiveFormat::Entry& entry : entries) {
        PakFile* file = pak.FOpen(entry.name, "rb");
        if (file == nullptr)
            continue;
        char buffer[256];
        while (pak.FRead(buffer, 1, sizeof buffer, file) > 0) {
        }
        pak.FSeek(file, -3, SEEK_END);
        while (pak.FGetS(buffer, sizeof buffer, file) != nullptr) {
        }
        pak.FClose(file);
    }
    PakFindData record;
    if (PakFindHandle* handle = pak.FindFirst("*", record)) {
        while (pak.FindNext(handle, record)) {
        }
        pak.FindEnd(handle);
    }
    return 0;
}
