/*
 * Turns an ARGB32 Cairo surface into the bytes of a PNG or JPEG file. Both routes first pass
 * isUsableImage and answer none for a surface that fails it. PNG is left to encodePNG; for JPEG
 * the pixels are repacked as tight RGB rows, and compressJpeg feeds these to libjpeg, whose errors
 * come back as a long jump and end as an empty result.
 */
#include "Model/Services/PDF/PDFImageEncoding.hpp"

#include "Model/Kit/CairoBytes.hpp"

#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <jpeglib.h>

#include <vector>

namespace tolvin::desktop {

namespace {

bool isUsableImage(cairo_surface_t* surface)
{
    // The tests run left to right: null and error states go first, and the image type must be
    // known before format and size mean anything.
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE
        && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_width(surface) > 0
        && cairo_image_surface_get_height(surface) > 0;
}

// The manager must stay the first member: failJpeg gets only a pointer to it and casts that back
// to the whole struct.
struct JpegFailure {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
};

// The error_exit that libjpeg installs ends the process, and a replacement must not return to the
// library.
void failJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Everything libjpeg touches lives in this frame, which holds no C++ object with a
// destructor, so the jump out of an error skips nothing.
bool compressJpeg(const unsigned char* rgb, int width, int height, int quality, unsigned char** output, unsigned long* size)
{
    jpeg_compress_struct info {};
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failJpeg;
    // Gives 0 when first set and 1 after a jump from failJpeg.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With output null on entry, libjpeg allocates the buffer itself, and the caller has to free
    // it.
    jpeg_mem_dest(&info, output, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::optional<std::string> PDFImageEncoding::encode(cairo_surface_t* surface, PDFRenderedPageFormat format)
{
    return format == PDFRenderedPageFormat::jpeg ? jpeg(surface) : png(surface);
}

std::optional<std::string> PDFImageEncoding::png(cairo_surface_t* surface)
{
    if (!isUsableImage(surface))
        return std::nullopt;
    return encodePNG(surface);
}

std::optional<std::string> PDFImageEncoding::jpeg(cairo_surface_t* surface, int quality)
{
    if (!isUsableImage(surface))
        return std::nullopt;
    // Drawing still pending in Cairo must reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    if (!pixels)
        return std::nullopt;
    // ARGB32 is premultiplied, native-endian words; JPEG has no alpha, so what is clear
    // comes out as the colour it was drawn over.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride));
        unsigned char* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            // The word 0xFF336699 gives the bytes 33, 66 and 99 in hexadecimal.
            const uint32_t pixel = row[x];
            out[x * 3] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            out[x * 3 + 1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            out[x * 3 + 2] = static_cast<unsigned char>(pixel & 0xFF);
        }
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool done = compressJpeg(rgb.data(), width, height, quality, &buffer, &size);
    std::optional<std::string> bytes;
    if (done && buffer)
        bytes.emplace(reinterpret_cast<const char*>(buffer), size);
    // Frees what libjpeg allocated, after a failure too; a null buffer is allowed.
    std::free(buffer);
    return bytes;
}

} // namespace tolvin::desktop
