// Fuzzes the resource manager with the input as manifest text. A manifest
// that reads has every group loaded through the in-memory stub loader
// (every picture 4 x 4 pixels, sounds and fonts always there), so the image
// options, alpha sources, animations and font copies run too, then unloaded.

#include <string>
#include <vector>

#include "engine/resource/ResourceManager.h"
#include "engine/resource/StubResourceLoader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiva::StubResourceLoader loader;
    loader.defaultImageSize = 4;
    loader.is3D = size > 1 && (data[size - 1] & 1) != 0;
    Kiva::ResourceManager manager(loader);
    if (!manager.LoadManifest(Kiva::WriteFuzzInput(data, size)))
        return 0;
    std::vector<std::string> names;
    for (const auto& group : manager.groups)
        names.push_back(group.first);
    for (const std::string& name : names) {
        manager.LoadGroup(name);
        manager.DeleteGroup(name);
        manager.LoadGroup(name);
    }
    manager.DeleteGroup("");
    return 0;
}
