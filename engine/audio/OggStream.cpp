/*
 * Adapts a SoundFile to vorbisfile through four callbacks and keeps both the file and the decoder
 * state for the stream's life. The destructor clears the decoder before the file member is
 * released. Open accepts only layouts AudioFormat reports as playable. Read ends the stream at a
 * chained section whose layout differs.
 */
#include "engine/audio/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>

namespace Kiva {

// Wrapping OggVorbis_File keeps vorbisfile's header out of OggStream.h.
struct OggStream::Decoder {
    OggVorbis_File vorbis{};
};

namespace {

size_t ReadCallback(void* destination, size_t size, size_t count, void* source)
{
    // Works like fread, returning the count of whole elements read; a size of 0 returns 0 instead
    // of dividing by zero.
    if (size == 0)
        return 0;
    return static_cast<SoundFile*>(source)->Read(destination, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    const auto from = whence == SEEK_SET ? SoundFile::SeekFrom::Start
                      : whence == SEEK_CUR ? SoundFile::SeekFrom::Current
                                           : SoundFile::SeekFrom::End;
    return static_cast<SoundFile*>(source)->Seek(offset, from) ? 0 : -1;
}

// The file belongs to the OggStream, which closes it after the decoder.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) { return long(static_cast<SoundFile*>(source)->Tell()); }

} // namespace

std::unique_ptr<OggStream> OggStream::Open(std::unique_ptr<SoundFile> file)
{
    if (!file)
        return nullptr;
    auto decoder = std::make_unique<Decoder>();
    const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(file.get(), &decoder->vorbis, nullptr, 0, callbacks) != 0)
        return nullptr;
    const vorbis_info* info = ov_info(&decoder->vorbis, -1);
    // Index -1 reads the current link. A rate above INT_MAX becomes 0 rather than wrapping in the
    // cast.
    const AudioFormat format{info ? info->channels : 0, info && info->rate <= INT_MAX ? int(info->rate) : 0, 16};
    if (!format.IsPlayable()) {
        ov_clear(&decoder->vorbis);
        return nullptr;
    }
    return std::unique_ptr<OggStream>(new OggStream(std::move(file), std::move(decoder), format));
}

OggStream::OggStream(std::unique_ptr<SoundFile> file, std::unique_ptr<Decoder> decoder, AudioFormat format)
    : file(std::move(file)), decoder(std::move(decoder)), format(format)
{
}

OggStream::~OggStream() { ov_clear(&decoder->vorbis); }

int64_t OggStream::TotalFrames()
{
    const ogg_int64_t total = ov_pcm_total(&decoder->vorbis, -1);
    // A negative total, such as from an unseekable source, becomes -1, meaning the length is
    // unknown.
    return total < 0 ? -1 : int64_t(total);
}

int64_t OggStream::Read(uint8_t* destination, size_t bytes)
{
    // ov_read takes an int length, so requests are capped at INT_MAX bytes.
    const size_t wanted = std::min<size_t>(bytes - bytes % format.BlockSize(), INT_MAX);
    for (;;) {
        int section = 0;
        // The arguments 0, 2 and 1 ask for little-endian, 16-bit, signed samples.
        const long got = ov_read(&decoder->vorbis, reinterpret_cast<char*>(destination), int(wanted), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue; // a gap in the data: carry on with what follows
        // 0 marks the end of the stream; other negatives are decoding errors passed through.
        if (got <= 0)
            return got;
        // A chained stream may change its layout; that ends this stream.
        const vorbis_info* info = ov_info(&decoder->vorbis, section);
        if (!info || info->channels != format.channels || info->rate != format.sampleRate)
            return 0;
        return got;
    }
}

bool OggStream::SeekFrame(int64_t frame) { return ov_pcm_seek(&decoder->vorbis, frame) == 0; }

} // namespace Kiva
