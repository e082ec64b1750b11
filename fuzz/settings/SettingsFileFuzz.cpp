// Fuzzes the settings file reader: any text parses without fault, and what it
// made sense of survives being written and read again unchanged.

#include <cstdlib>
#include <string>

#include "engine/app/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    int badLines = 0;
    Kiva::SettingsStore::Sections sections = Kiva::SettingsStore::Parse(text, badLines);
    std::string written = Kiva::SettingsStore::Format(sections);
    int badAgain = 0;
    Kiva::SettingsStore::Sections again = Kiva::SettingsStore::Parse(written, badAgain);
    // Empty sections are not written, so compare only the values.
    for (auto it = sections.begin(); it != sections.end();)
        it = it->second.empty() ? sections.erase(it) : std::next(it);
    if (badAgain != 0 || again != sections)
        std::abort();
    return 0;
}
