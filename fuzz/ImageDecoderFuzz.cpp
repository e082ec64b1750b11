// Fuzzes one image decoder, chosen at build time by KIVA_FUZZ_DECODER (a
// class with a static Read(PakFile*, PixelBuffer&)) and its header
// KIVA_FUZZ_DECODER_HEADER.

#include <cstdlib>

#include KIVA_FUZZ_DECODER_HEADER
#include "engine/resource/PakAccess.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiva;
    PakFilePtr file(PakOpen(WriteFuzzInput(data, size), "rb"));
    if (file == nullptr)
        return 0;
    PixelBuffer out;
    bool decoded = KIVA_FUZZ_DECODER::Read(file.get(), out);
    // A decoded image is whole; a refused one is empty.
    if (decoded != !out.pixels.empty() || out.pixels.size() != size_t(out.width) * size_t(out.height))
        std::abort();
    return 0;
}
