/*
 * Decodes PNG files with libpng, reading from the file layer through ReadData. Read creates the
 * structs and sets the size limits. Decode applies transformations that turn every colour type
 * into 8-bit B, G, R, A bytes and reads rows straight into out. Any libpng error longjmps back to
 * Decode's setjmp.
 */
#include "engine/imagelib/PngDecoder.h"

#include <png.h>

#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

void ReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<PakFile*>(png_get_io_ptr(png));
    // A short read is reported as a libpng error, which ends the decode through SilentError.
    if (PakRead(data, 1, int(length), file) != int(length))
        png_error(png, "Read Error");
}

void SilentWarning(png_structp, png_const_charp) {}

[[noreturn]] void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Runs the decoding; every libpng error comes back here through longjmp, so
// this frame holds no objects with destructors. rows receives the row
// pointers into out.
bool Decode(png_structp png, png_infop info, PixelBuffer& out, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!PixelBuffer::SizeAllowed(width, height))
        return false;
    // Palette, grey and low-bit images expand to 8 bits, 16-bit samples drop to 8, and images
    // without alpha get 0xFF after each pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms the transforms produced exactly 4 bytes per pixel before any rows are written into
    // out.
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || !out.Allocate(width, height))
        return false;
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out.Row(int32_t(y)));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool PngDecoder::Read(PakFile* file, PixelBuffer& out)
{
    out = PixelBuffer();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, file, ReadData);
    png_set_user_limits(png, PixelBuffer::kMaxPixels, PixelBuffer::kMaxPixels);
    std::vector<png_bytep> rows;
    bool decoded = Decode(png, info, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        out = PixelBuffer();
    return decoded;
}

} // namespace Kiva
