// Process-wide access to the file layer: the one registered PakInterface, or
// the disk through the C library when none is. Registration happens before
// other threads start; the wrappers take no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/resource/PakInterfaceBase.h"

namespace Kiva {

// Stores instance as the process-wide file layer when none is registered yet;
// the first instance stays. Returns whether instance is now registered.
bool RegisterPakInterface(PakInterfaceBase* instance);
// Clears the registration when it holds instance.
void UnregisterPakInterface(PakInterfaceBase* instance);
// The registered instance, or a shared disk-only one.
PakInterfaceBase& GetPakInterface();

PakFile* PakOpen(const std::string& name, const char* mode);
int PakClose(PakFile* file);
int PakSeek(PakFile* file, int32_t offset, int origin);
int PakTell(PakFile* file);
int PakRead(void* buffer, int elementSize, int count, PakFile* file);
int PakGetC(PakFile* file);
int PakUnGetC(int character, PakFile* file);
char* PakGetS(char* buffer, int length, PakFile* file);
int PakEof(PakFile* file);

struct PakFileCloser {
    void operator()(PakFile* file) const { PakClose(file); }
};
// An open file closed through the wrappers when it goes out of scope.
using PakFilePtr = std::unique_ptr<PakFile, PakFileCloser>;

} // namespace Kiva
