/*
 * Decodes JPEG files with libjpeg, feeding it from the file layer through a custom source manager.
 * Fatal library errors become a longjmp back to Decode. Read builds the error and source managers.
 * Decode reads the header, checks the size and converts each decoded scanline to opaque
 * 0xAARRGGBB. Read always destroys the decompressor and empties out on failure.
 */
#include "engine/imagelib/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

constexpr size_t kBlockSize = 4096;

// libjpeg's error manager with a way back to the reader on fatal errors.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// A source manager reading the file layer in blocks.
struct SourceManager {
    // base must stay first: libjpeg hands back info->src, which is cast to this struct.
    jpeg_source_mgr base;
    PakFile* file;
    bool anyRead;
    JOCTET buffer[kBlockSize];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void SilentMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    int count = PakRead(source->buffer, 1, int(kBlockSize), source->file);
    if (count <= 0) {
        // A file with no data at all is a fatal error; a later end only warns and inserts an
        // end-of-image marker so libjpeg completes what it has.
        if (!source->anyRead)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->anyRead = true;
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = size_t(count);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    // Past the end of file each refill supplies the two marker bytes, so the loop still finishes.
    while (count > long(source->bytes_in_buffer)) {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

// Runs the decompression; every libjpeg error comes back here through
// longjmp, so this frame holds no objects with destructors.
bool Decode(jpeg_decompress_struct* info, ErrorManager* errors, PixelBuffer& out)
{
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_read_header(info, TRUE);
    // Checked before jpeg_start_decompress, so an oversized image is refused before decoding
    // starts.
    if (!PixelBuffer::SizeAllowed(info->image_width, info->image_height))
        return false;
    jpeg_start_decompress(info);
    int components = info->output_components;
    if ((components != 1 && components != 3) || !out.Allocate(info->output_width, info->output_height))
        return false;
    // The row buffer comes from libjpeg's image pool, which libjpeg releases with the
    // decompressor.
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
        info->output_width * JDIMENSION(components), 1);
    while (info->output_scanline < info->output_height) {
        // Taken before jpeg_read_scanlines, which advances output_scanline.
        uint32_t* target = out.Row(int32_t(info->output_scanline));
        jpeg_read_scanlines(info, row, 1);
        const JSAMPLE* source = row[0];
        // Grey samples are copied into all three channels: 0x80 times 0x010101 is 0x808080.
        for (JDIMENSION x = 0; x < info->output_width; ++x, source += components)
            target[x] = components == 1 ? 0xFF000000 | (uint32_t(source[0]) * 0x010101)
                                        : 0xFF000000 | (source[0] << 16) | (source[1] << 8) | source[2];
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

bool JpegDecoder::Read(PakFile* file, PixelBuffer& out)
{
    out = PixelBuffer();
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = SilentMessage;
    SourceManager source {};
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.file = file;
    jpeg_create_decompress(&info);
    info.src = &source.base;
    bool decoded = Decode(&info, &errors, out);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        out = PixelBuffer();
    return decoded;
}

} // namespace Kiva
