#include "Model/Services/PDF/PDFImageCandidate.hpp"

#include "Model/Services/PDF/PDFImageEncoding.hpp"

#include "Platform/Crypto.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tolvin::desktop {

namespace {

using Family = ResolvedPDFColorSpace::Family;

std::string nameOf(QPDFObjectHandle object)
{
    const std::string name = object.getName();
    return name.starts_with('/') ? name.substr(1) : name;
}

QPDFObjectHandle key(QPDFObjectHandle dictionary, const std::string& name)
{
    if (!dictionary.isDictionary())
        return QPDFObjectHandle::newNull();
    return dictionary.getKey("/" + name);
}

std::optional<int64_t> integer(QPDFObjectHandle object)
{
    if (!object.isInteger())
        return std::nullopt;
    return object.getIntValue();
}

std::string bytesOf(const std::shared_ptr<Buffer>& buffer)
{
    if (!buffer || buffer->getSize() == 0)
        return {};
    return { reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize() };
}

ResolvedPDFColorSpace device(Family family, std::string label)
{
    const int components = family == Family::rgb ? 3 : family == Family::cmyk ? 4 : 1;
    return { .family = family, .components = components, .label = std::move(label) };
}

std::optional<ResolvedPDFColorSpace> deviceNamed(const std::string& name)
{
    if (name == "DeviceGray")
        return device(Family::gray, name);
    if (name == "DeviceRGB")
        return device(Family::rgb, name);
    if (name == "DeviceCMYK")
        return device(Family::cmyk, name);
    return std::nullopt;
}

std::optional<std::string> lookupData(QPDFObjectHandle element)
{
    if (element.isString())
        return element.getStringValue();
    if (element.isStream()) {
        try {
            return bytesOf(element.getStreamData(qpdf_dl_specialized));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool isJpegFilter(const std::string& name) { return name == "DCTDecode" || name == "DCT"; }
bool isJpeg2000Filter(const std::string& name) { return name == "JPXDecode"; }

struct CopiedData {
    std::string bytes;
    PDFEmbeddedImageSourceFormat format;
};

// The stream's bytes with every general filter undone: the JPEG or JPEG 2000 file that a
// last DCT or JPX filter holds, else the samples. None for a filter qpdf cannot undo (CCITT
// fax, JBIG2) and for damaged data.
std::optional<CopiedData> copyData(QPDFObjectHandle stream, const std::vector<std::string>& filters)
{
    try {
        const bool jpeg = !filters.empty() && isJpegFilter(filters.back());
        const bool jpeg2000 = !filters.empty() && isJpeg2000Filter(filters.back());
        if (!jpeg && !jpeg2000)
            return CopiedData { bytesOf(stream.getStreamData(qpdf_dl_specialized)), PDFEmbeddedImageSourceFormat::raw };
        const auto format = jpeg ? PDFEmbeddedImageSourceFormat::jpeg : PDFEmbeddedImageSourceFormat::jpeg2000;
        const std::string raw = bytesOf(stream.getRawStreamData());
        QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
        if (!filter.isArray() || filter.getArrayNItems() < 2)
            return CopiedData { raw, format };
        // The filters before the last one, undone on a scratch stream.
        QPDFObjectHandle front = QPDFObjectHandle::newArray();
        QPDFObjectHandle frontParameters = QPDFObjectHandle::newArray();
        QPDFObjectHandle parameters = stream.getDict().getKey("/DecodeParms");
        for (int i = 0; i + 1 < filter.getArrayNItems(); ++i) {
            front.appendItem(filter.getArrayItem(i));
            frontParameters.appendItem(parameters.isArray() && i < parameters.getArrayNItems() ? parameters.getArrayItem(i)
                                                                                             : QPDFObjectHandle::newNull());
        }
        QPDFObjectHandle scratch = QPDFObjectHandle::newStream(stream.getOwningQPDF());
        scratch.replaceStreamData(raw, front, frontParameters);
        return CopiedData { bytesOf(scratch.getStreamData(qpdf_dl_specialized)), format };
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Reads `bits`-wide values MSB first from one row.
uint32_t sampleAt(const unsigned char* row, int64_t index, int64_t bits)
{
    if (bits == 8)
        return row[index];
    if (bits == 16)
        return (static_cast<uint32_t>(row[index * 2]) << 8) | row[index * 2 + 1];
    uint32_t value = 0;
    int64_t bit = index * bits;
    for (int64_t i = 0; i < bits; ++i, ++bit)
        value = (value << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1U);
    return value;
}

unsigned char channel(double value)
{
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Naive CMYK: each ink takes its share off, black off all three.
void cmykToRGB(const double* cmyk, unsigned char* rgb)
{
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
    if (width > PDFImageCandidates::maximumPixelCount / height)
        return std::nullopt;
    // At most 64 bits a pixel and 10^8 pixels: no overflow below.
    const int64_t bitsPerRow = width * components * bitsPerComponent;
    return (bitsPerRow + 7) / 8;
}

std::optional<ResolvedPDFColorSpace> PDFImageCandidates::resolveColorSpace(QPDFObjectHandle object, QPDFObjectHandle resources,
    std::set<std::string> followedNames)
{
    if (object.isName()) {
        const std::string name = nameOf(object);
        if (auto resolved = deviceNamed(name))
            return resolved;
        if (followedNames.contains(name))
            return std::nullopt;
        QPDFObjectHandle entry = key(key(resources, "ColorSpace"), name);
        if (entry.isNull())
            return std::nullopt;
        followedNames.insert(name);
        return resolveColorSpace(entry, resources, std::move(followedNames));
    }
    if (!object.isArray() || object.getArrayNItems() < 1 || !object.getArrayItem(0).isName())
        return std::nullopt;
    const std::string familyName = nameOf(object.getArrayItem(0));
    const auto element = [&](int index) { return index < object.getArrayNItems() ? object.getArrayItem(index) : QPDFObjectHandle::newNull(); };
    if (familyName == "ICCBased") {
        QPDFObjectHandle profile = element(1);
        if (!profile.isStream())
            return std::nullopt;
        QPDFObjectHandle profileDictionary = profile.getDict();
        QPDFObjectHandle alternate = key(profileDictionary, "Alternate");
        if (!alternate.isNull()) {
            if (auto resolved = resolveColorSpace(alternate, resources, followedNames)) {
                resolved->label = "ICCBased(" + resolved->label + ")";
                return resolved;
            }
        }
        switch (integer(key(profileDictionary, "N")).value_or(0)) {
        case 1:
            return device(Family::gray, "ICCBased(DeviceGray)");
        case 3:
            return device(Family::rgb, "ICCBased(DeviceRGB)");
        case 4:
            return device(Family::cmyk, "ICCBased(DeviceCMYK)");
        default:
            return std::nullopt;
        }
    }
    if (familyName == "Indexed") {
        const auto base = resolveColorSpace(element(1), resources, followedNames);
        const auto highest = integer(element(2));
        const auto table = lookupData(element(3));
        if (!base || base->family == Family::indexed || !highest || *highest < 0 || *highest > 255 || !table)
            return std::nullopt;
        // A table too short for its highest index is refused, never read past.
        if (table->size() < static_cast<size_t>(*highest + 1) * static_cast<size_t>(base->components))
            return std::nullopt;
        return ResolvedPDFColorSpace { .family = Family::indexed, .components = 1, .label = "Indexed(" + base->label + ")",
            .baseFamily = base->family, .baseComponents = base->components, .highestIndex = static_cast<int>(*highest),
            .lookupTable = *table };
    }
    if (familyName == "CalGray")
        return device(Family::gray, "CalGray");
    if (familyName == "CalRGB")
        return device(Family::rgb, "CalRGB");
    if (familyName == "Lab")
        return device(Family::rgb, "Lab");
    if (familyName == "Separation" || familyName == "DeviceN") {
        auto alternate = resolveColorSpace(element(2), resources, followedNames);
        if (!alternate)
            return std::nullopt;
        alternate->label = familyName + "(" + alternate->label + ")";
        return alternate;
    }
    return std::nullopt;
}

std::optional<std::string> PDFImageCandidates::describeColorSpace(QPDFObjectHandle streamDictionary, QPDFObjectHandle resources)
{
    QPDFObjectHandle entry = key(streamDictionary, "ColorSpace");
    if (entry.isNull())
        return std::nullopt;
    const auto resolved = resolveColorSpace(entry, resources);
    if (!resolved)
        return std::nullopt;
    return resolved->label;
}

std::vector<std::string> PDFImageCandidates::filterNames(QPDFObjectHandle streamDictionary)
{
    QPDFObjectHandle filter = key(streamDictionary, "Filter");
    if (filter.isName())
        return { nameOf(filter) };
    std::vector<std::string> names;
    if (filter.isArray()) {
        for (int i = 0; i < filter.getArrayNItems(); ++i) {
            if (filter.getArrayItem(i).isName())
                names.push_back(nameOf(filter.getArrayItem(i)));
        }
    }
    return names;
}

std::optional<std::vector<double>> PDFImageCandidates::decodeArray(QPDFObjectHandle streamDictionary, size_t minimumCount)
{
    QPDFObjectHandle decode = key(streamDictionary, "Decode");
    if (!decode.isArray() || static_cast<size_t>(decode.getArrayNItems()) < minimumCount)
        return std::nullopt;
    std::vector<double> numbers;
    for (int i = 0; i < decode.getArrayNItems(); ++i) {
        if (!decode.getArrayItem(i).isNumber())
            return std::nullopt;
        numbers.push_back(decode.getArrayItem(i).getNumericValue());
    }
    return numbers;
}

std::optional<std::string> PDFImageCandidates::decodedPNG(const PDFSampleLayout& layout, std::string_view samples,
    const ResolvedPDFColorSpace& colorSpace, const std::optional<std::vector<double>>& decode)
{
    if (layout.components != colorSpace.components)
        return std::nullopt;
    const auto bytesPerRow = layout.bytesPerRow();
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
                values[c] = low[i] + sample * (high[i] - low[i]) / maximum;
            }
            if (colorSpace.family == Family::indexed) {
                const long index = std::clamp(std::lround(values[0]), 0L, static_cast<long>(colorSpace.highestIndex));
                double base[4] = {};
                for (int c = 0; c < colorSpace.baseComponents; ++c)
                    base[c] = static_cast<unsigned char>(colorSpace.lookupTable[static_cast<size_t>(index * colorSpace.baseComponents + c)]) / 255.0;
                deviceToRGB(colorSpace.baseFamily, base, rgb);
            } else {
                deviceToRGB(colorSpace.family, values, rgb);
            }
            out[x] = 0xFF000000U | (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return PDFImageEncoding::png(surface.get());
}

std::string PDFImageCandidates::fingerprint(std::string_view bytes)
{
    return sha256Hex(bytes);
}

std::optional<PreparedEmbeddedImageCandidate> PDFImageCandidates::prepare(QPDFObjectHandle stream, QPDFObjectHandle resources,
    int64_t pageNumber, const std::string& resourcePath)
{
    if (!stream.isStream())
        return std::nullopt;
    QPDFObjectHandle dictionary = stream.getDict();
    QPDFObjectHandle imageMask = key(dictionary, "ImageMask");
    if (imageMask.isBool() && imageMask.getBoolValue())
        return std::nullopt;
    const auto width = integer(key(dictionary, "Width"));
    const auto height = integer(key(dictionary, "Height"));
    if (!width || !height || *width < 1 || *height < 1)
        return std::nullopt;
    PDFEmbeddedImage image;
    image.width = *width;
    image.height = *height;
    const auto bits = integer(key(dictionary, "BitsPerComponent"));
    image.bitsPerComponent = bits ? std::max<int64_t>(*bits, 1) : 8;
    image.hasSoftMask = key(dictionary, "SMask").isStream();
    image.filterNames = filterNames(dictionary);
    auto copied = copyData(stream, image.filterNames);
    if (!copied)
        return std::nullopt;
    image.sourceDataFormat = copied->format;
    switch (copied->format) {
    case PDFEmbeddedImageSourceFormat::jpeg:
        image.format = PDFEmbeddedImageFileFormat::jpeg;
        image.extractionMode = PDFEmbeddedImageExtractionMode::copiedOriginal;
        image.data = std::move(copied->bytes);
        break;
    case PDFEmbeddedImageSourceFormat::jpeg2000:
        image.format = PDFEmbeddedImageFileFormat::jpeg2000;
        image.extractionMode = PDFEmbeddedImageExtractionMode::copiedOriginal;
        image.data = std::move(copied->bytes);
        break;
    case PDFEmbeddedImageSourceFormat::raw: {
        const auto colorSpace = resolveColorSpace(key(dictionary, "ColorSpace"), resources);
        if (!colorSpace)
            return std::nullopt;
        const PDFSampleLayout layout { image.width, image.height, image.bitsPerComponent, colorSpace->components };
        const auto decode = decodeArray(dictionary, static_cast<size_t>(std::max(2, 2 * colorSpace->components)));
        auto png = decodedPNG(layout, copied->bytes, *colorSpace, decode);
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
    image.colorSpace = describeColorSpace(dictionary, resources);
    image.occurrences = { { pageNumber, resourcePath } };
    std::string digest = fingerprint(image.data);
    return PreparedEmbeddedImageCandidate { std::move(digest), std::move(image) };
}

} // namespace tolvin::desktop
