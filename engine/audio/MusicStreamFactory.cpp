/*
 * Opens the file once through the reader and picks a decoder from the path's extension. WAV is
 * decoded whole into memory, Ogg and MP3 stream from the file, and anything else is tried as a
 * tracker module.
 */
#include "engine/audio/MusicStreamFactory.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/MemoryPcmStream.h"
#include "engine/audio/ModuleStream.h"
#include "engine/audio/Mp3Stream.h"
#include "engine/audio/OggStream.h"
#include "engine/audio/WavDecoder.h"

namespace Kiva {

std::string MusicStreamFactory::Extension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

std::unique_ptr<PcmStream> MusicStreamFactory::Open(SoundFileReader& files, const std::string& path)
{
    auto file = files.Open(path);
    if (!file)
        return nullptr;
    const std::string extension = Extension(path);
    if (extension == "ogg")
        return OggStream::Open(std::move(file));
    if (extension == "mp3")
        return Mp3Stream::Open(std::move(file));
    if (extension == "wav") {
        auto sound = WavDecoder::Decode(*file);
        return sound ? std::make_unique<MemoryPcmStream>(std::move(*sound)) : nullptr;
    }
    // ModuleStream copies the whole file into memory, so the file can close when this function
    // returns.
    return ModuleStream::Open(*file);
}

} // namespace Kiva
