#include "GoldenImage.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace Kiva::Test {

bool WritePam(const std::string& path, const MemoryImage& image)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const uint32_t* p = image.GetBits();
    size_t count = size_t(image.width) * size_t(image.height);
    std::vector<char> bytes(count * 4);
    for (size_t i = 0; i < count; ++i) {
        bytes[i * 4 + 0] = char((p[i] >> 16) & 0xFF);
        bytes[i * 4 + 1] = char((p[i] >> 8) & 0xFF);
        bytes[i * 4 + 2] = char(p[i] & 0xFF);
        bytes[i * 4 + 3] = char(p[i] >> 24);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool ReadPam(const std::string& path, MemoryImage& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != "P7")
        return false;
    int32_t w = -1, h = -1, depth = 0;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "WIDTH")
            words >> w;
        else if (key == "HEIGHT")
            words >> h;
        else if (key == "DEPTH")
            words >> depth;
    }
    if (w < 0 || h < 0 || depth != 4)
        return false;
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 4);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(bytes[i * 4 + 3]) << 24) | (uint32_t(bytes[i * 4]) << 16) |
                    (uint32_t(bytes[i * 4 + 1]) << 8) | uint32_t(bytes[i * 4 + 2]);
    image.SetBits(pixels.data(), w, h);
    return true;
}

::testing::AssertionResult MatchesGolden(const MemoryImage& image, const std::string& name)
{
    const std::string base = std::string(KIVA_TEST_DATA_DIR) + "/graphics/" + name;
    const char* update = std::getenv("KIVA_UPDATE_GOLDEN");
    MemoryImage expected;
    bool loaded = ReadPam(base + ".pam", expected);
    size_t count = size_t(image.width) * size_t(image.height);
    std::ostringstream why;
    if (!loaded) {
        why << "no expected image " << name << ".pam";
    } else if (expected.width != image.width || expected.height != image.height) {
        why << "size " << image.width << "x" << image.height << " expected " << expected.width << "x"
            << expected.height;
    } else {
        const uint32_t* a = image.GetBits();
        const uint32_t* e = expected.GetBits();
        for (size_t i = 0; i < count; ++i)
            if (a[i] != e[i]) {
                why << "first difference at (" << i % size_t(image.width) << ", " << i / size_t(image.width)
                    << "): 0x" << std::hex << a[i] << " expected 0x" << e[i];
                break;
            }
        if (why.str().empty())
            return ::testing::AssertionSuccess();
    }
    if (update != nullptr && std::string(update) == "1") {
        WritePam(base + ".pam", image);
        return ::testing::AssertionSuccess() << "rewrote " << name;
    }
    WritePam(base + ".actual.pam", image);
    return ::testing::AssertionFailure() << name << ": " << why.str() << " (actual written to " << name
                                         << ".actual.pam)";
}

} // namespace Kiva::Test
