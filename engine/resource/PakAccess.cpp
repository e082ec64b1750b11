/*
 * Keeps the process-wide file layer in one atomic pointer and sends each Pak wrapper through
 * GetPakInterface, so callers never choose between archives and disk themselves. The first
 * instance to register wins, and a different instance is refused until the first one unregisters.
 * While nothing is registered, a function-local DirectFileAccess serves every call.
 */
#include "engine/resource/PakAccess.h"

#include <atomic>

#include "engine/resource/DirectFileAccess.h"

namespace Kiva {

namespace {

std::atomic<PakInterfaceBase*> registered{nullptr};

} // namespace

bool RegisterPakInterface(PakInterfaceBase* instance)
{
    PakInterfaceBase* expected = nullptr;
    // Succeeds when the slot was empty or already held this same instance, so registering the same
    // instance twice is harmless. On failure, expected holds the other instance.
    return registered.compare_exchange_strong(expected, instance) || expected == instance;
}

void UnregisterPakInterface(PakInterfaceBase* instance)
{
    PakInterfaceBase* expected = instance;
    // Clears the slot only while it still holds instance, so the destructor of a refused instance
    // leaves the registered one in place.
    registered.compare_exchange_strong(expected, nullptr);
}

PakInterfaceBase& GetPakInterface()
{
    // Built on first use and kept until exit. The registered pointer is loaded again on every
    // call.
    static DirectFileAccess diskOnly;
    PakInterfaceBase* instance = registered.load();
    return instance != nullptr ? *instance : diskOnly;
}

PakFile* PakOpen(const std::string& name, const char* mode) { return GetPakInterface().FOpen(name, mode); }
int PakClose(PakFile* file) { return GetPakInterface().FClose(file); }
int PakSeek(PakFile* file, int32_t offset, int origin) { return GetPakInterface().FSeek(file, offset, origin); }
int PakTell(PakFile* file) { return GetPakInterface().FTell(file); }
int PakRead(void* buffer, int elementSize, int count, PakFile* file)
{
    return GetPakInterface().FRead(buffer, elementSize, count, file);
}
int PakGetC(PakFile* file) { return GetPakInterface().FGetC(file); }
int PakUnGetC(int character, PakFile* file) { return GetPakInterface().UnGetC(character, file); }
char* PakGetS(char* buffer, int length, PakFile* file) { return GetPakInterface().FGetS(buffer, length, file); }
int PakEof(PakFile* file) { return GetPakInterface().FEof(file); }

} // namespace Kiva
