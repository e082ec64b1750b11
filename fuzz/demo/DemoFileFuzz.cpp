// Fuzzes the demo file reader and playback: reads the header, markers and
// event stream; a file that reads is then played to its end in a headless
// application, with the file's own version text as the product version.

#include <string>
#include <vector>

#include "engine/app/DemoStream.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/KivaAppBase.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    // The version text starts at offset 14 with its 16-bit length at 12.
    std::string version;
    if (size >= 14) {
        size_t length = std::min<size_t>(data[12] | data[13] << 8, 255);
        version.assign(reinterpret_cast<const char*>(data) + 14, std::min(length, size - 14));
    }
    Kiva::DemoStream probe;
    uint32_t tick = 0;
    std::string message;
    if (!probe.ReadDemoBytes(file, version, tick, message))
        return 0;

    Kiva::HeadlessRunner runner;
    Kiva::KivaAppBase app(runner.GetEnvironment());
    app.productVersion = version;
    app.registryKey = "FuzzDemo"; // settings events are replayed, not stored
    app.commandLineText = "fuzz -play -demofile=" + Kiva::WriteFuzzInput(data, size);
    if (!runner.Start(app))
        return 0;
    runner.RunDemoToEnd(app, 200000);
    return 0;
}
