// The file layer's operations: C-library-like stream functions and a
// directory search. Needs only the handle records; implementations decide
// where bytes come from (disk only, or archives first).
#pragma once

#include <cstdint>
#include <string>

#include "engine/resource/PakFile.h"
#include "engine/resource/PakFind.h"

namespace Kiva {

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;

    // Opens name with a C-library mode string; null when it cannot be opened.
    virtual PakFile* FOpen(const std::string& name, const char* mode) = 0;
    // Frees file (null is ignored); 0 or the C library's result.
    virtual int FClose(PakFile* file) = 0;
    // origin 0 start, 1 current, 2 end.
    virtual int FSeek(PakFile* file, int32_t offset, int origin) = 0;
    virtual int FTell(PakFile* file) = 0;
    // Returns the number of whole elements read.
    virtual int FRead(void* buffer, int elementSize, int count, PakFile* file) = 0;
    // Next byte 0..255, or -1 at the end.
    virtual int FGetC(PakFile* file) = 0;
    virtual int UnGetC(int character, PakFile* file) = 0;
    // Reads one line of at most length - 1 characters; null at the end.
    virtual char* FGetS(char* buffer, int length, PakFile* file) = 0;
    virtual int FEof(PakFile* file) = 0;

    // Starts a search for pattern ("*" wildcards); null when nothing matches.
    virtual PakFindHandle* FindFirst(const std::string& pattern, PakFindData& record) = 0;
    virtual bool FindNext(PakFindHandle* handle, PakFindData& record) = 0;
    // Frees handle; always true.
    virtual bool FindEnd(PakFindHandle* handle) = 0;
};

} // namespace Kiva
