/*
 * Drives libmpg123 through read and seek callbacks over a SoundFile. The stream keeps that file
 * for its whole life because the handle reads through a raw pointer to it. Open fixes the output
 * to 16-bit signed at the stream's own rate and rejects anything else. Read then loops until it
 * gets data, the end or an error.
 */
#include "engine/audio/Mp3Stream.h"

#include <mpg123.h>

#include <climits>
#include <cstdio>

namespace Kiva {
namespace {

mpg123_handle* AsHandle(void* handle) { return static_cast<mpg123_handle*>(handle); }

mpg123_ssize_t ReadCallback(void* source, void* destination, size_t bytes)
{
    return mpg123_ssize_t(static_cast<SoundFile*>(source)->Read(destination, bytes));
}

off_t SeekCallback(void* source, off_t offset, int whence)
{
    auto* file = static_cast<SoundFile*>(source);
    const auto from = whence == SEEK_SET ? SoundFile::SeekFrom::Start
                      : whence == SEEK_CUR ? SoundFile::SeekFrom::Current
                                           : SoundFile::SeekFrom::End;
    // The library expects the resulting offset, so Tell is returned after a successful seek and -1
    // otherwise.
    return file->Seek(offset, from) ? off_t(file->Tell()) : off_t(-1);
}

} // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::Open(std::unique_ptr<SoundFile> file)
{
    if (!file)
        return nullptr;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return nullptr;
    // QUIET stops libmpg123 from printing its own messages.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Ask for 16-bit signed output at whatever rate the stream has.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The reader must be replaced before the handle is opened, and getformat reports the first
    // frame's layout. On any failure the handle is deleted here, and the file is released with the
    // unique_ptr.
    if (mpg123_replace_reader_handle(handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, file.get()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_SIGNED_16 ||
        rate > INT_MAX) {
        mpg123_delete(handle);
        return nullptr;
    }
    const AudioFormat format{channels, int(rate), 16};
    if (!format.IsPlayable()) {
        mpg123_delete(handle);
        return nullptr;
    }
    return std::unique_ptr<Mp3Stream>(new Mp3Stream(std::move(file), handle, format));
}

Mp3Stream::Mp3Stream(std::unique_ptr<SoundFile> file, void* handle, AudioFormat format)
    : file(std::move(file)), handle(handle), format(format)
{
}

// Closing and deleting the handle in the body means it is gone before the file member it reads
// from is destroyed.
Mp3Stream::~Mp3Stream()
{
    mpg123_close(AsHandle(handle));
    mpg123_delete(AsHandle(handle));
}

int64_t Mp3Stream::Read(uint8_t* destination, size_t bytes)
{
    const size_t wanted = bytes - bytes % format.BlockSize();
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(AsHandle(handle), destination, wanted, &done);
        // A new format is accepted only when rate and channel count are unchanged; any data read
        // in that call is still returned below.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(AsHandle(handle), &rate, &channels, &encoding);
            if (rate != format.sampleRate || channels != format.channels)
                return 0; // a change of layout ends this stream
        }
        // Bytes of a trailing partial frame are dropped; with 4-byte frames, 10 decoded bytes give
        // 8.
        if (done > 0)
            return int64_t(done - done % format.BlockSize());
        if (result == MPG123_DONE)
            return 0;
        // A NEW_FORMAT result with no data loops for another read.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return -1;
    }
}

// The offset counts PCM frames; a negative result means failure.
bool Mp3Stream::SeekFrame(int64_t frame) { return mpg123_seek(AsHandle(handle), off_t(frame), SEEK_SET) >= 0; }

} // namespace Kiva
