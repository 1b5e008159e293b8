// libpng, libjpeg, giflib and libwebp behind ImageCodec.
#include "Platform/ImageCodecModule.hpp"

#include <png.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <gif_lib.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace tolvin {

namespace {

// Refuses empty images and those above the pixel limit, and runs before any raster is allocated.
// The product is taken in 64 bits, so two 32-bit sides can't wrap round to a small number.
bool hasAllowedSize(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width * height <= ImageCodec::maximumPixelCount;
}

RasterImage blankImage(uint32_t width, uint32_t height)
{
    // Four bytes a pixel, all zero, is fully transparent; 100 by 50 takes 20,000 bytes. The
    // widening cast comes first so that the product is not computed in 32 bits.
    return { width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0) };
}

// PNG

std::optional<RasterImage> decodePNG(std::string_view bytes)
{
    png_image image {};
    // libpng rejects the structure unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (!hasAllowedSize(image.width, image.height)) {
        // The read was begun but won't be finished, so libpng's state has to be released by hand.
        png_image_free(&image);
        return std::nullopt;
    }
    // Set between the two read calls, this makes libpng convert any PNG, whether palette, grey or
    // 16-bit, to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    RasterImage raster = blankImage(image.width, image.height);
    // A row stride of 0 means rows packed without gaps, which is how blankImage() sizes the
    // buffer. No background colour is needed because alpha is kept. On success libpng frees its
    // own state.
    if (!png_image_finish_read(&image, nullptr, raster.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return raster;
}

// JPEG

struct JpegErrorManager {
    // Must stay the first member: libjpeg only knows a pointer to this part, and the callbacks
    // cast it back to the whole structure.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool isCutShort = false;
};

void jpegErrorExit(j_common_ptr info)
{
    // libjpeg requires that its error handler not return, so this jumps back to the setjmp in
    // decodeJPEGInto().
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings stay silent; a file that ends early still "decodes" into grey rows, which is
// a corrupt image here.
void jpegEmitMessage(j_common_ptr info, int level)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    if (level < 0 && manager->base.msg_code == JWRN_JPEG_EOF)
        manager->isCutShort = true;
}

// Works in place, as both formats take four bytes a pixel. The formula wants inverted values,
// where 255 means no ink: plain c = 0 and k = 55 become 255 and 200, and red is 255 * 200 / 255 =
// 200.
void convertCMYKRowToRGBA(uint8_t* row, size_t width, bool isInverted)
{
    for (size_t x = 0; x < width; ++x) {
        uint8_t* pixel = row + x * 4;
        unsigned c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
        if (!isInverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        pixel[0] = static_cast<uint8_t>(c * k / 255);
        pixel[1] = static_cast<uint8_t>(m * k / 255);
        pixel[2] = static_cast<uint8_t>(y * k / 255);
        pixel[3] = 255;
    }
}

// Keeps every object with a destructor outside the stretch a longjmp may cross: the
// raster is the caller's and only resized in here.
bool decodeJPEGInto(std::string_view bytes, RasterImage& raster)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegEmitMessage;
    // Returns 0 when first reached; a libjpeg error later on comes back here with 1. It has to be
    // set before the first call that can fail.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!hasAllowedSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // libjpeg turns YCCK into CMYK but has no step from CMYK to RGB, so those files are read as
    // CMYK and converted row by row below. All others come out as RGBA directly.
    const bool isCMYK = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = isCMYK ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    raster.width = info.output_width;
    raster.height = info.output_height;
    raster.rgba.assign(static_cast<size_t>(raster.width) * raster.height * 4, 0);
    while (info.output_scanline < info.output_height) {
        // output_scanline is the index of the next row and jpeg_read_scanlines moves it on, so the
        // row's address is worked out first. For a width of 10, row 3 starts at byte 120.
        JSAMPROW row = raster.rgba.data() + static_cast<size_t>(info.output_scanline) * raster.width * 4;
        jpeg_read_scanlines(&info, &row, 1);
        // Files with an Adobe marker store their CMYK values already inverted.
        if (isCMYK)
            convertCMYKRowToRGBA(row, raster.width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Known only now, because the warning for missing data can come with any row.
    return !errors.isCutShort;
}

std::optional<RasterImage> decodeJPEG(std::string_view bytes)
{
    RasterImage raster;
    if (!decodeJPEGInto(bytes, raster))
        return std::nullopt;
    return raster;
}

// GIF

struct GifSource {
    // The offset never passes the size, since each read is cut to what is left; the subtraction in
    // readGifBytes() depends on that.
    std::string_view bytes;
    size_t offset = 0;
};

int readGifBytes(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    // With 10 bytes, an offset of 8 and 5 asked for, this gives 2. The short count is how giflib
    // learns that the data has ended. A negative length counts as 0.
    const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), source->bytes.size() - source->offset);
    std::memcpy(buffer, source->bytes.data() + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Frame 0 drawn onto a transparent canvas of the logical screen's size.
std::optional<RasterImage> composeFirstGifFrame(GifFileType& gif)
{
    // Needs at least one frame, which decodeGIF() checks first.
    const SavedImage& frame = gif.SavedImages[0];
    const GifImageDesc& desc = frame.ImageDesc;
    // A frame's own colour table takes the place of the file's shared one.
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif.SColorMap;
    if (!colors || !frame.RasterBits || desc.Width <= 0 || desc.Height <= 0)
        return std::nullopt;
    // A file that gives no screen size gets a canvas that just reaches the frame's far edge.
    const int canvasWidth = gif.SWidth > 0 ? gif.SWidth : desc.Left + desc.Width;
    const int canvasHeight = gif.SHeight > 0 ? gif.SHeight : desc.Top + desc.Height;
    if (!hasAllowedSize(static_cast<uint64_t>(canvasWidth), static_cast<uint64_t>(canvasHeight)))
        return std::nullopt;
    GraphicsControlBlock control {};
    // Stays in force when the frame has no graphics control block, as the call below then leaves
    // the structure alone. A zero here would make colour 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(&gif, 0, &control);
    RasterImage raster = blankImage(static_cast<uint32_t>(canvasWidth), static_cast<uint32_t>(canvasHeight));
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int index = frame.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(desc.Width) + static_cast<size_t>(x)];
            const int canvasX = desc.Left + x, canvasY = desc.Top + y;
            // Skipped pixels stay transparent. Indexes beyond the colour table are left out, and
            // so is the part of a frame outside the canvas: 10 pixels wide at Left 5 on a canvas
            // of 12, only x from 0 to 6 is drawn.
            if (index == control.TransparentColor || index >= colors->ColorCount || canvasX >= canvasWidth || canvasY >= canvasHeight)
                continue;
            uint8_t* pixel = raster.rgba.data() + (static_cast<size_t>(canvasY) * static_cast<size_t>(canvasWidth) + static_cast<size_t>(canvasX)) * 4;
            const GifColorType& color = colors->Colors[index];
            pixel[0] = color.Red, pixel[1] = color.Green, pixel[2] = color.Blue, pixel[3] = 255;
        }
    }
    return raster;
}

std::optional<RasterImage> decodeGIF(std::string_view bytes)
{
    // Declared before the gif handle, which keeps a pointer to it, so it is destroyed after it.
    GifSource source { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
    // Checked before DGifSlurp reads and allocates all the frames. A missing screen size counts as
    // 1 here so that it passes; composeFirstGifFrame() then works out the canvas and checks it
    // again.
    if (!gif || !hasAllowedSize(static_cast<uint64_t>(std::max(gif->SWidth, 1)), static_cast<uint64_t>(std::max(gif->SHeight, 1))))
        return std::nullopt;
    if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return std::nullopt;
    return composeFirstGifFrame(*gif);
}

// WebP

std::optional<RasterImage> decodeAnimatedWebP(std::string_view bytes)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return std::nullopt;
    options.color_mode = MODE_RGBA;
    const WebPData data { reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() };
    // The decoder reads from the caller's bytes without copying them, so they must stay in place
    // while it lives.
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(WebPAnimDecoderNew(&data, &options), &WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) || !hasAllowedSize(info.canvas_width, info.canvas_height))
        return std::nullopt;
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    // Yields the first frame already drawn on the full canvas, so its offset needs no handling
    // here.
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp))
        return std::nullopt;
    const size_t size = static_cast<size_t>(info.canvas_width) * info.canvas_height * 4;
    // The pixels belong to the decoder and go with it when the function returns, so they are
    // copied.
    return RasterImage { info.canvas_width, info.canvas_height, std::vector<uint8_t>(pixels, pixels + size) };
}

std::optional<RasterImage> decodeWebP(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        return std::nullopt;
    // The plain decoding call further down handles still images only, so animated files take the
    // other path, which checks their canvas size itself.
    if (features.has_animation)
        return decodeAnimatedWebP(bytes);
    if (!hasAllowedSize(static_cast<uint64_t>(features.width), static_cast<uint64_t>(features.height)))
        return std::nullopt;
    RasterImage raster = blankImage(static_cast<uint32_t>(features.width), static_cast<uint32_t>(features.height));
    const int stride = features.width * 4;
    if (!WebPDecodeRGBAInto(data, bytes.size(), raster.rgba.data(), raster.rgba.size(), stride))
        return std::nullopt;
    return raster;
}

bool startsWith(std::string_view bytes, std::string_view magic, size_t at = 0)
{
    // The length test comes first because substr throws when its start lies past the end. "WEBP"
    // at 8 needs at least 12 bytes.
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

class LibraryImageCodec final : public ImageCodecModule {
public:
    // The format is chosen by the leading bytes alone. RIFF is a container that other formats use
    // too, so WebP also needs its own mark at byte 8. Unknown data gives no image.
    std::optional<RasterImage> decodeFirstFrame(std::string_view bytes) const override
    {
        if (startsWith(bytes, "\x89PNG\r\n\x1a\n"))
            return decodePNG(bytes);
        if (startsWith(bytes, "\xFF\xD8\xFF"))
            return decodeJPEG(bytes);
        if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
            return decodeGIF(bytes);
        if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
            return decodeWebP(bytes);
        return std::nullopt;
    }

    bool appendPNG(const RasterImage& image, std::string& out) const override
    {
        // The encoder reads width * height * 4 bytes whatever the vector holds, so a size that
        // doesn't match is refused.
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4 || image.rgba.empty())
            return false;
        png_image png {};
        png.version = PNG_IMAGE_VERSION;
        png.width = image.width;
        png.height = image.height;
        png.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With no buffer, libpng only works out how many bytes the file needs and stores that in
        // size.
        if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
            return false;
        const size_t start = out.size();
        out.resize(start + size);
        // Written after what the string already held. On failure the string is cut back to its old
        // length, so the caller never sees half a file.
        if (!png_image_write_to_memory(&png, out.data() + start, &size, 0, image.rgba.data(), 0, nullptr)) {
            out.resize(start);
            return false;
        }
        // The second call stores the number of bytes it wrote, and the string is trimmed to that.
        out.resize(start + size);
        return true;
    }
};

} // namespace

} // namespace tolvin

// The codec has no state, so one instance built on the first call serves all callers and must not
// be deleted by them.
extern "C" __attribute__((visibility("default"))) const tolvin::ImageCodecModule* tolvinImageCodec()
{
    static const tolvin::LibraryImageCodec codec;
    return &codec;
}
