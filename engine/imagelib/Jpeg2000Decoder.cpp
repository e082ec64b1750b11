/*
 * Decodes JPEG 2000 code streams and JP2 files through OpenJPEG, which reads the file layer
 * through read, skip and seek callbacks. Read picks the codec from the file's first bytes, rewinds
 * and measures the length. It then chains header reading, a size check, decoding and Convert,
 * stopping at the first failure. Convert samples the first one or three components into opaque
 * 0xAARRGGBB pixels, scaling each to 0..255.
 */
#include "engine/imagelib/Jpeg2000Decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <openjpeg.h>

#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* user)
{
    int read = PakRead(buffer, 1, int(std::min<OPJ_SIZE_T>(count, INT32_MAX)), static_cast<PakFile*>(user));
    // OpenJPEG takes (OPJ_SIZE_T)-1 as the end of the stream, so a read of nothing and a failed
    // read both end it.
    return read > 0 ? OPJ_SIZE_T(read) : OPJ_SIZE_T(-1);
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user)
{
    auto* file = static_cast<PakFile*>(user);
    int before = PakTell(file);
    // The target is clamped to 0..INT32_MAX, and the distance actually moved is returned, which
    // may be less than count.
    if (PakSeek(file, int32_t(std::clamp<OPJ_OFF_T>(before + count, 0, INT32_MAX)), SEEK_SET) != 0)
        return -1;
    return PakTell(file) - before;
}

OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user)
{
    auto* file = static_cast<PakFile*>(user);
    if (position < 0 || position > INT32_MAX || PakSeek(file, int32_t(position), SEEK_SET) != 0)
        return OPJ_FALSE;
    // The position is confirmed afterwards rather than trusting PakSeek's result alone.
    return PakTell(file) == position ? OPJ_TRUE : OPJ_FALSE;
}

void SilentMessage(const char*, void*) {}

// The sample of component at image pixel (x, y), scaled to 0..255.
uint32_t Sample(const opj_image_comp_t& component, uint32_t x, uint32_t y)
{
    // Subsampled components are indexed by x / dx and y / dy, clamped to the last sample.
    uint32_t cx = std::min(x / std::max(component.dx, 1u), component.w - 1);
    uint32_t cy = std::min(y / std::max(component.dy, 1u), component.h - 1);
    int64_t value = component.data[size_t(cy) * component.w + cx];
    if (component.sgnd)
        value += int64_t(1) << (component.prec - 1);
    int64_t maximum = (int64_t(1) << component.prec) - 1;
    value = std::clamp<int64_t>(value, 0, maximum);
    // At precision 12, 4095 gives 255 and 2048 gives 2048 * 255 / 4095 = 127.
    return uint32_t(value * 255 / maximum);
}

bool Convert(const opj_image_t& image, PixelBuffer& out)
{
    if (image.numcomps == 0 || image.x1 <= image.x0 || image.y1 <= image.y0)
        return false;
    uint32_t width = image.x1 - image.x0, height = image.y1 - image.y0;
    // With one or two components the first is read as grey; any fourth component is ignored, so
    // alpha is always 0xFF.
    bool colour = image.numcomps >= 3;
    for (uint32_t i = 0; i < (colour ? 3u : 1u); ++i) {
        const opj_image_comp_t& component = image.comps[i];
        if (component.data == nullptr || component.w == 0 || component.h == 0 || component.prec < 1
            || component.prec > 31)
            return false;
    }
    if (!out.Allocate(width, height))
        return false;
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t* row = out.Row(int32_t(y));
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t red = Sample(image.comps[0], x, y);
            uint32_t green = colour ? Sample(image.comps[1], x, y) : red;
            uint32_t blue = colour ? Sample(image.comps[2], x, y) : red;
            row[x] = 0xFF000000 | (red << 16) | (green << 8) | blue;
        }
    }
    return true;
}

} // namespace

bool Jpeg2000Decoder::Read(PakFile* file, PixelBuffer& out)
{
    out = PixelBuffer();
    static const uint8_t kJp2Signature[] = {0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    static const uint8_t kCodeStreamSignature[] = {0xFF, 0x4F, 0xFF, 0x51};
    uint8_t head[12] = {};
    int headLength = PakRead(head, 1, 12, file);
    // Read always decodes from the start of the file, whatever the position on entry.
    PakSeek(file, 0, SEEK_SET);
    OPJ_CODEC_FORMAT format;
    if (headLength == 12 && std::memcmp(head, kJp2Signature, 12) == 0)
        format = OPJ_CODEC_JP2;
    else if (headLength >= 4 && std::memcmp(head, kCodeStreamSignature, 4) == 0)
        format = OPJ_CODEC_J2K;
    else
        return false;

    PakSeek(file, 0, SEEK_END);
    // A negative PakTell result becomes length 0.
    OPJ_UINT64 length = OPJ_UINT64(std::max(PakTell(file), 0));
    PakSeek(file, 0, SEEK_SET);

    opj_stream_t* stream = opj_stream_create(4096, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    bool decoded = false;
    if (stream != nullptr && codec != nullptr) {
        opj_stream_set_user_data(stream, file, nullptr);
        opj_stream_set_user_data_length(stream, length);
        opj_stream_set_read_function(stream, ReadStream);
        opj_stream_set_skip_function(stream, SkipStream);
        opj_stream_set_seek_function(stream, SeekStream);
        opj_set_error_handler(codec, SilentMessage, nullptr);
        opj_set_warning_handler(codec, SilentMessage, nullptr);
        opj_set_info_handler(codec, SilentMessage, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // The size check comes before opj_decode, so oversized images are refused before their
        // samples are decoded.
        decoded = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image)
            && PixelBuffer::SizeAllowed(int64_t(image->x1) - image->x0, int64_t(image->y1) - image->y0)
            && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream) && Convert(*image, out);
    }
    // Freed whenever it was set, even when reading or decoding failed after the header.
    if (image != nullptr)
        opj_image_destroy(image);
    if (codec != nullptr)
        opj_destroy_codec(codec);
    if (stream != nullptr)
        opj_stream_destroy(stream);
    if (!decoded)
        out = PixelBuffer();
    return decoded;
}

} // namespace Kiva
