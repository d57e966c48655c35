/*
 * Encodes a QImage as an 8-bit RGB PNG through libpng, writing into any QIODevice by a write
 * callback. The image is first brought to RGB32, and each 32-bit scanline then goes to libpng with
 * its filler byte stripped and, on little-endian machines, the colour order swapped. Errors inside
 * libpng, a short device write among them, end in a long jump that frees both structures and
 * returns false.
 */
#include "ui/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace horalun {

namespace {

// Called by libpng for each piece of output; a partial write raises png_error, which jumps back to
// the setjmp in write_png.
void write_data(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (out->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

// Nothing is buffered here, so there is nothing to flush; the device stays the caller's.
void flush_data(png_structp) {}

}  // namespace

bool write_png(const QImage& source, QIODevice& out) {
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports its errors by a long jump back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, write_data, flush_data);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // RGB32 holds each pixel as 0xffRRGGBB, in memory B, G, R, 0xff on little-endian machines.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        // The filler position says where the fourth byte sits in each incoming pixel, and libpng
        // drops it: a row 100 pixels wide is read as 400 bytes and written as 300.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace horalun
