/*
 * Turns one image object read from a page into a candidate holding finished file bytes and their
 * fingerprint. prepare() picks the route by dataKind: JPEG and JPEG 2000 bytes are moved through
 * unchanged, while samples go to decodedPNG(). That method checks the layout against the colour
 * space and the data length before it reads a sample, maps each one through the Decode range,
 * converts the pixel to RGB and fills a Cairo surface, which PDFImageEncoding writes as PNG. The
 * fingerprint is taken last, from the bytes the candidate carries.
 */
#include "Model/Services/PDF/PDFImageCandidate.hpp"

#include "Model/Services/PDF/PDFImageEncoding.hpp"

#include "Platform/Crypto.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tolvin::desktop {

namespace {

using Family = ResolvedPDFColorSpace::Family;

// Reads `bits`-wide values MSB first from one row.
uint32_t sampleAt(const unsigned char* row, int64_t index, int64_t bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16)
        return (static_cast<uint32_t>(row[index * 2]) << 8) | row[index * 2 + 1];
    uint32_t value = 0;
    // Other widths are gathered bit by bit and may straddle bytes: at 4 bits, index 3 starts at
    // bit 12, so the low half of row[1] is read; at 12 bits, index 1 spans row[1] and row[2].
    int64_t bit = index * bits;
    for (int64_t i = 0; i < bits; ++i, ++bit)
        value = (value << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1U);
    return value;
}

// Clamping first keeps a value outside 0 to 1 from wrapping in the byte; 0.5 gives 127.5, which
// rounds to 128.
unsigned char channel(double value)
{
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Naive CMYK: each ink takes its share off, black off all three.
void cmykToRGB(const double* cmyk, unsigned char* rgb)
{
    // Full cyan with half black, (1, 0, 0, 0.5), gives (0, 128, 128).
    const double k = std::clamp(cmyk[3], 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        rgb[i] = channel((1.0 - std::clamp(cmyk[i], 0.0, 1.0)) * (1.0 - k));
}

void deviceToRGB(Family family, const double* values, unsigned char* rgb)
{
    switch (family) {
    case Family::gray:
        rgb[0] = rgb[1] = rgb[2] = channel(values[0]);
        return;
    case Family::rgb:
        for (int i = 0; i < 3; ++i)
            rgb[i] = channel(values[i]);
        return;
    case Family::cmyk:
        cmykToRGB(values, rgb);
        return;
    case Family::indexed:
        break;
    }
    rgb[0] = rgb[1] = rgb[2] = 0;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

} // namespace

std::optional<int64_t> PDFSampleLayout::bytesPerRow() const
{
    if (width < 1 || height < 1 || bitsPerComponent < 1 || bitsPerComponent > 16 || components < 1 || components > 4)
        return std::nullopt;
    // Dividing instead of multiplying keeps the test itself from overflowing; with a height of
    // 20,000 the widest row allowed is 5,000 pixels.
    if (width > PDFImageCandidates::maximumPixelCount / height)
        return std::nullopt;
    // At most 64 bits a pixel and 10^8 pixels: no overflow below.
    const int64_t bitsPerRow = width * components * bitsPerComponent;
    // Rounds up to whole bytes: 10 pixels of one 1-bit component take 10 bits, hence 2 bytes.
    return (bitsPerRow + 7) / 8;
}

// A given decode must hold two numbers per component, as its entries are indexed directly;
// PDFObjectReader drops shorter arrays.
std::optional<std::string> PDFImageCandidates::decodedPNG(const PDFSampleLayout& layout, std::string_view samples,
    const ResolvedPDFColorSpace& colorSpace, const std::optional<std::vector<double>>& decode)
{
    if (layout.components != colorSpace.components)
        return std::nullopt;
    const auto bytesPerRow = layout.bytesPerRow();
    // Every row must be present in full; surplus bytes after the last one are ignored.
    if (!bytesPerRow || static_cast<uint64_t>(*bytesPerRow) * static_cast<uint64_t>(layout.height) > samples.size())
        return std::nullopt;
    if (layout.width > std::numeric_limits<int>::max() / 4 || layout.height > std::numeric_limits<int>::max())
        return std::nullopt;
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    if (!pixels)
        return std::nullopt;

    const int components = colorSpace.components;
    const double maximum = std::ldexp(1.0, static_cast<int>(layout.bitsPerComponent)) - 1.0;
    // Per component: the value a sample of 0 and of `maximum` maps to.
    std::vector<double> low(static_cast<size_t>(components));
    std::vector<double> high(static_cast<size_t>(components));
    for (int c = 0; c < components; ++c) {
        const bool indexed = colorSpace.family == Family::indexed;
        // Without Decode an indexed sample maps to itself, since its range is 0 to maximum, while
        // a colour sample is scaled to 0 to 1.
        low[static_cast<size_t>(c)] = decode ? (*decode)[static_cast<size_t>(2 * c)] : 0.0;
        high[static_cast<size_t>(c)] = decode ? (*decode)[static_cast<size_t>(2 * c + 1)] : (indexed ? maximum : 1.0);
    }
    double values[4] = {};
    unsigned char rgb[3] = {};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(samples.data()) + static_cast<size_t>(y) * static_cast<size_t>(*bytesPerRow);
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                const double sample = sampleAt(row, static_cast<int64_t>(x) * components + c, layout.bitsPerComponent);
                const auto i = static_cast<size_t>(c);
                // A Decode pair of 1 and 0 inverts: the 8-bit sample 51 becomes 1 + 51 * (0 - 1) /
                // 255 = 0.8.
                values[c] = low[i] + sample * (high[i] - low[i]) / maximum;
            }
            if (colorSpace.family == Family::indexed) {
                // Clamping to the highest index keeps the lookup inside the table, whose size was
                // matched to that index when the colour space was resolved.
                const long index = std::clamp(std::lround(values[0]), 0L, static_cast<long>(colorSpace.highestIndex));
                double base[4] = {};
                // Entries lie back to back, so index 2 of an RGB base reads bytes 6, 7 and 8; the
                // cast stops bytes above 127 from turning negative where char is signed.
                for (int c = 0; c < colorSpace.baseComponents; ++c)
                    base[c] = static_cast<unsigned char>(colorSpace.lookupTable[static_cast<size_t>(index * colorSpace.baseComponents + c)]) / 255.0;
                deviceToRGB(colorSpace.baseFamily, base, rgb);
            } else {
                deviceToRGB(colorSpace.family, values, rgb);
            }
            // Full alpha makes the premultiplied format equal to plain colour.
            out[x] = 0xFF000000U | (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
        }
    }
    // The pixels were written directly, so Cairo has to be told before it reads them.
    cairo_surface_mark_dirty(surface.get());
    return PDFImageEncoding::png(surface.get());
}

std::string PDFImageCandidates::fingerprint(std::string_view bytes)
{
    return sha256Hex(bytes);
}

std::optional<PreparedEmbeddedImageCandidate> PDFImageCandidates::prepare(PDFImageObject object, int64_t pageNumber)
{
    PDFEmbeddedImage image;
    image.width = object.width;
    image.height = object.height;
    image.bitsPerComponent = object.bitsPerComponent;
    image.hasSoftMask = object.hasSoftMask;
    image.filterNames = std::move(object.filterNames);
    switch (object.dataKind) {
    case PDFImageObject::Data::jpeg:
        image.sourceDataFormat = PDFEmbeddedImageSourceFormat::jpeg;
        image.format = PDFEmbeddedImageFileFormat::jpeg;
        image.extractionMode = PDFEmbeddedImageExtractionMode::copiedOriginal;
        image.data = std::move(object.data);
        break;
    case PDFImageObject::Data::jpeg2000:
        image.sourceDataFormat = PDFEmbeddedImageSourceFormat::jpeg2000;
        image.format = PDFEmbeddedImageFileFormat::jpeg2000;
        image.extractionMode = PDFEmbeddedImageExtractionMode::copiedOriginal;
        image.data = std::move(object.data);
        break;
    case PDFImageObject::Data::samples: {
        if (!object.colorSpace)
            return std::nullopt;
        image.sourceDataFormat = PDFEmbeddedImageSourceFormat::raw;
        const PDFSampleLayout layout { image.width, image.height, image.bitsPerComponent, object.colorSpace->components };
        auto png = decodedPNG(layout, object.data, *object.colorSpace, object.decode);
        if (!png)
            return std::nullopt;
        image.format = PDFEmbeddedImageFileFormat::png;
        image.extractionMode = PDFEmbeddedImageExtractionMode::decodedPNG;
        image.data = std::move(*png);
        break;
    }
    }
    if (image.data.empty())
        return std::nullopt;
    if (object.colorSpace)
        image.colorSpace = std::move(object.colorSpace->label);
    image.occurrences = { { pageNumber, std::move(object.resourcePath) } };
    // Hashed before the image is moved away. Identical bytes give the same digest, so repeats of a
    // picture can be recognised across pages.
    std::string digest = fingerprint(image.data);
    return PreparedEmbeddedImageCandidate { std::move(digest), std::move(image) };
}

} // namespace tolvin::desktop
