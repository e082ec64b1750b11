/*
 * Encodes 0xAARRGGBB pixel arrays into JPEG or PNG files on disk. WriteFile checks the input,
 * opens the disk path and runs the format's lambda. It removes the file unless both the encoding
 * and fclose succeed. Each lambda sets up the library's structures with an error handler that
 * longjmps back into CompressJpeg or CompressPng, and destroys them whatever the outcome.
 */
#include "engine/imagelib/ImageWriter.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "engine/resource/DirectFileAccess.h"

namespace Kiva {

namespace {

// base must stay the first member: the error handler casts libjpeg's err pointer back to this
// struct to find jump.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Replaces libjpeg's message output so nothing is printed.
void JpegSilent(j_common_ptr) {}

// Every libjpeg error returns here through longjmp: no objects with
// destructors in this frame; row is a caller-owned buffer of width * 3.
bool CompressJpeg(jpeg_compress_struct* info, JpegErrors* errors, std::FILE* stream, const uint32_t* pixels,
    int32_t width, int32_t height, JSAMPLE* row)
{
    // setjmp returns nonzero when the error handler jumps back, which turns any libjpeg failure
    // into false.
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_stdio_dest(info, stream);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, 80, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        const uint32_t* source = pixels + size_t(info->next_scanline) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            // Each 0xAARRGGBB value gives its red, green and blue bytes and drops alpha:
            // 0x80FF4010 becomes 0xFF, 0x40, 0x10.
            row[x * 3] = JSAMPLE(source[x] >> 16);
            row[x * 3 + 1] = JSAMPLE(source[x] >> 8);
            row[x * 3 + 2] = JSAMPLE(source[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

void PngSilent(png_structp, png_const_charp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Every libpng error returns here through longjmp: no objects with
// destructors in this frame.
bool CompressPng(png_structp png, png_infop info, std::FILE* stream, const uint32_t* pixels, int32_t width,
    int32_t height)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, stream);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // All four channels are marked as carrying 8 significant bits.
    png_color_8 significant {};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    // Makes libpng take each pixel's bytes as B, G, R, A, which is how a 0xAARRGGBB value lies in
    // memory on little-endian machines.
    png_set_bgr(png);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(width)));
    png_write_end(png, info);
    return true;
}

// Opens fileName for writing; closes it and removes it again unless written.
template <typename Write>
bool WriteFile(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height, Write write)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    std::string path = DirectFileAccess::DiskPath(fileName);
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        return false;
    bool written = write(stream);
    // fclose is checked too, since buffered data may only fail to reach the disk when the stream
    // is closed.
    written = std::fclose(stream) == 0 && written;
    if (!written)
        std::remove(path.c_str());
    return written;
}

} // namespace

bool ImageWriter::WriteJPEG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height)
{
    return WriteFile(fileName, pixels, width, height, [&](std::FILE* stream) {
        jpeg_compress_struct info {};
        JpegErrors errors {};
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JpegErrorExit;
        errors.base.output_message = JpegSilent;
        jpeg_create_compress(&info);
        // Allocated here, outside CompressJpeg, so a longjmp out of it skips no destructor.
        std::vector<JSAMPLE> row(size_t(width) * 3);
        bool written = CompressJpeg(&info, &errors, stream, pixels, width, height, row.data());
        jpeg_destroy_compress(&info);
        return written;
    });
}

bool ImageWriter::WritePNG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height)
{
    return WriteFile(fileName, pixels, width, height, [&](std::FILE* stream) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngSilent);
        png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
        // A failed struct allocation counts as a failed write and never enters CompressPng.
        bool written = info != nullptr && CompressPng(png, info, stream, pixels, width, height);
        png_destroy_write_struct(&png, &info);
        return written;
    });
}

} // namespace Kiva
