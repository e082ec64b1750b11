/*
 * Backs the stub loader's calls with in-memory data: image lookups go through the pictures table,
 * sound loads only mark ids in loadedSounds, and every font request yields an empty image font.
 * Each call first appends one line to log, so a test can compare the whole sequence of requests,
 * failed ones included.
 */
#include "engine/resource/StubResourceLoader.h"

#include <cstdio>
#include <vector>

#include "engine/font/ImageFont.h"

namespace Kiva {

namespace {

// Fonts with no glyph data; each call makes a new object.
std::unique_ptr<ImageFont> EmptyFont() { return std::make_unique<ImageFont>(std::make_shared<FontData>()); }

} // namespace

void StubResourceLoader::AddPicture(const std::string& path, int32_t width, int32_t height, uint32_t color)
{
    // One entry per pixel, all set to color, so 4 by 3 gives 12 pixels.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), color);
    // operator[] makes the entry or reuses it, so adding a path twice keeps only the later
    // picture.
    MemoryImage& picture = pictures[path];
    picture.SetBits(pixels.data(), width, height, true);
    picture.filePath = path;
}

SharedImageRef StubResourceLoader::GetSharedImage(const std::string& path, const std::string& variant,
                                                  uint32_t alphaColor, bool& isNew)
{
    char color[16];
    // At least six uppercase hex digits, so 0xFF00FF logs as FF00FF; larger values print more
    // digits and still fit the buffer.
    std::snprintf(color, sizeof color, "%06X", unsigned(alphaColor));
    log.push_back("image " + path + " variant '" + variant + "' alphacolor " + color);
    // sharedImages decides whether the lambda runs. When it does, the image comes from
    // LoadImageFile, which ignores variant and alphaColor.
    return sharedImages.Get(path, variant, isNew, [&]() -> std::unique_ptr<Image> { return LoadImageFile(path, false); });
}

std::unique_ptr<MemoryImage> StubResourceLoader::LoadImageFile(const std::string& path, bool)
{
    auto it = pictures.find(path);
    // Returns a copy, so changes to the loaded image leave the table entry as it was.
    if (it != pictures.end())
        return std::make_unique<MemoryImage>(it->second);
    // Unlisted paths fail unless defaultImageSize is positive.
    if (defaultImageSize <= 0)
        return nullptr;
    std::vector<uint32_t> pixels(size_t(defaultImageSize) * size_t(defaultImageSize), 0xFF808080u);
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), defaultImageSize, defaultImageSize, false);
    image->filePath = path;
    return image;
}

int32_t StubResourceLoader::GetFreeSoundId()
{
    // Hands out the lowest id not in loadedSounds, or -1 when all soundIdCount ids are loaded. An
    // id counts as taken only after LoadSound succeeds, so two calls with no load between them
    // return the same id.
    for (int32_t id = 0; id < soundIdCount; ++id)
        if (loadedSounds.count(id) == 0)
            return id;
    return -1;
}

bool StubResourceLoader::LoadSound(int32_t id, const std::string& path)
{
    // Logged before the check, so failed loads appear in the log too; a failing path leaves the id
    // free.
    log.push_back("sound " + std::to_string(id) + " " + path);
    if (failingPaths.count(path) != 0)
        return false;
    loadedSounds.insert(id);
    return true;
}

void StubResourceLoader::SetSoundBaseVolume(int32_t id, double volume)
{
    log.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
}

void StubResourceLoader::SetSoundBasePan(int32_t id, int32_t pan)
{
    log.push_back("pan " + std::to_string(id) + " " + std::to_string(pan));
}

void StubResourceLoader::ReleaseSound(int32_t id)
{
    log.push_back("release " + std::to_string(id));
    // Erasing an id that was never loaded leaves the set unchanged.
    loadedSounds.erase(id);
}

std::unique_ptr<ImageFont> StubResourceLoader::LoadImageFont(const std::string& descriptorPath)
{
    log.push_back("font " + descriptorPath);
    return failingPaths.count(descriptorPath) != 0 ? nullptr : EmptyFont();
}

std::unique_ptr<ImageFont> StubResourceLoader::LoadLegacyFont(std::shared_ptr<MemoryImage> picture,
                                                              const std::string& widthsPath)
{
    // picture must be non-null, because its filePath is read for the log line.
    log.push_back("legacy font " + picture->filePath + " " + widthsPath);
    return failingPaths.count(widthsPath) != 0 ? nullptr : EmptyFont();
}

std::unique_ptr<Font> StubResourceLoader::CreateSysFont(const std::string& face, int32_t pointSize, bool bold,
                                                        bool italic, bool underline, bool shadow)
{
    log.push_back("system font " + face + " " + std::to_string(pointSize) + (bold ? " bold" : "") +
                  (italic ? " italic" : "") + (underline ? " underline" : "") + (shadow ? " shadow" : ""));
    return EmptyFont();
}

} // namespace Kiva
