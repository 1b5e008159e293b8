/*
 * Reads PDF files to summarise them, render pages and collect embedded images. Each call opens the
 * file afresh, closes it when it ends and runs on the calling thread. Poppler supplies drawing,
 * text and metadata, while a separate object reader supplies page boxes and image objects;
 * extraction uses only the latter. Page numbers are one-based throughout and become zero-based
 * where a reader is called. Failures surface as PDFDocumentParserError, except that extraction
 * passes over pages it cannot walk.
 */
#include "Model/Services/PDF/PDFDocumentParser.hpp"

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/Services/PDF/PDFDocumentRules.hpp"
#include "Model/Services/PDF/PDFImageCandidate.hpp"
#include "Model/Services/PDF/PDFImageEncoding.hpp"
#include "Model/Services/PDF/PDFObjectReader.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/Unicode.hpp"

#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

// Takes ownership of a string GLib allocated, copies it and frees the original. Null becomes an
// empty optional, so callers can pass a Poppler getter's result straight in.
std::optional<std::string> takeText(gchar* text)
{
    std::unique_ptr<gchar, GFreeDeleter> owned(text);
    if (!owned)
        return std::nullopt;
    return std::string(owned.get());
}

// One deleter serves both Cairo types; the overload is chosen by the pointer's type.
struct CairoDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Works on the text of the path alone: "a/../b" becomes "b" without the disk being read or
// symbolic links being followed.
fs::path standardized(const fs::path& url) { return url.lexically_normal(); }

// Both readers' view of one file, opened for one call.
struct OpenedDocument {
    // Null when the document was opened without Poppler, so the page helpers that use it need a
    // document opened with it.
    GObjectPtr<PopplerDocument> poppler;
    std::unique_ptr<PDFObjectReader> objects;
    // Poppler's count when Poppler is open, otherwise the object reader's. The two can differ,
    // which geometryOf allows for.
    int64_t pageCount = 0;
};

// Tries the file by URI first and then from memory. Poppler's own errors are cleared, not passed
// on, because the caller only needs to know that no document came back.
GObjectPtr<PopplerDocument> openPoppler(const fs::path& path)
{
    // GLib gives null for a path that is not absolute, and the in-memory attempt below then takes
    // over.
    std::unique_ptr<gchar, GFreeDeleter> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (uri) {
        GError* error = nullptr;
        GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, &error));
        g_clear_error(&error);
        if (document)
            return document;
    }
    // Read whole as a second try (a path the URI form cannot name).
    std::optional<std::string> bytes;
    try {
        bytes = FileSystem::readFileIfExists(path);
    } catch (const std::exception&) {
    }
    if (!bytes)
        return nullptr;
    // The bytes are copied into the GBytes. Poppler holds its own reference to them, so ours can
    // be dropped right after opening.
    GBytes* data = g_bytes_new(bytes->data(), bytes->size());
    GError* error = nullptr;
    GObjectPtr<PopplerDocument> document(poppler_document_new_from_bytes(data, nullptr, &error));
    g_bytes_unref(data);
    g_clear_error(&error);
    return document;
}

// Unreadable unless both readers take the file; no pages is the empty-document error with
// the path as the caller gave it.
OpenedDocument openDocument(const fs::path& url, bool withPoppler)
{
    const fs::path path = standardized(url);
    std::error_code error;
    const auto status = fs::status(path, error);
    // The size is asked for only once the file is known to be regular. The error is tested again
    // at the end because the size call sets it anew.
    if (error || !fs::is_regular_file(status) || fs::file_size(path, error) > PDFDocumentParser::maximumDocumentBytes || error)
        throw PDFDocumentParserError::unreadableDocument(path.string());
    OpenedDocument document;
    document.objects = PDFObjectReader::open(path);
    if (!document.objects)
        throw PDFDocumentParserError::unreadableDocument(path.string());
    if (withPoppler) {
        document.poppler = openPoppler(path);
        if (!document.poppler) {
            // When Poppler refuses a file in which the object reader finds no pages, the more
            // exact empty-document error is given.
            if (document.objects->pageCount() == 0)
                throw PDFDocumentParserError::emptyDocument(url.string());
            throw PDFDocumentParserError::unreadableDocument(path.string());
        }
        document.pageCount = poppler_document_get_n_pages(document.poppler.get());
    } else {
        document.pageCount = document.objects->pageCount();
    }
    if (document.pageCount < 1)
        throw PDFDocumentParserError::emptyDocument(url.string());
    return document;
}

// Converts to Poppler's zero-based index. The result may be null, so callers check it.
GObjectPtr<PopplerPage> popplerPage(const OpenedDocument& document, int64_t pageNumber)
{
    return GObjectPtr<PopplerPage>(poppler_document_get_page(document.poppler.get(), static_cast<int>(pageNumber - 1)));
}

// The object reader is preferred because it gives the media box, crop box and rotation separately,
// which placing the crop box needs.
PDFPageGeometry geometryOf(const OpenedDocument& document, int64_t pageNumber, PopplerPage* page)
{
    if (pageNumber - 1 < document.objects->pageCount())
        return document.objects->pageGeometry(pageNumber - 1);
    // A page only Poppler found: its size as Poppler reports it, unturned.
    PDFPageGeometry geometry;
    double width = 0;
    double height = 0;
    poppler_page_get_size(page, &width, &height);
    // With equal boxes the margins computed in renderPage are all zero, and the page fills the
    // bitmap.
    geometry.media = geometry.crop = { 0, 0, width, height };
    return geometry;
}

int64_t roundedPixels(double value)
{
    // Rounds to the nearest pixel but never below 1, so the short side of a very narrow page still
    // gets a pixel: 0.3 becomes 1.
    return std::max<int64_t>(1, static_cast<int64_t>(std::llround(value)));
}

// Draws the whole media box upright, with the crop box's content in its place and white around it.
// The longer side of the bitmap gets the requested number of pixels.
PDFRenderedPageImage renderPage(const OpenedDocument& document, const fs::path& url, int64_t pageNumber, int64_t longestSide,
    PDFRenderedPageFormat format)
{
    if (pageNumber < 1 || pageNumber > document.pageCount)
        throw PDFDocumentParserError::invalidPageNumber(pageNumber, document.pageCount);
    if (longestSide < PDFDocumentParser::minimumLongestSide || longestSide > PDFDocumentParser::maximumLongestSide)
        throw PDFDocumentParserError::invalidRenderLongestSide(longestSide);
    const auto page = popplerPage(document, pageNumber);
    if (!page)
        throw PDFDocumentParserError::invalidPageNumber(pageNumber, document.pageCount);
    const PDFPageGeometry geometry = geometryOf(document, pageNumber, page.get());

    // A box with a zero side is treated as 1 wide or high, which keeps the division below defined.
    const double width = std::max(1.0, geometry.media.width());
    const double height = std::max(1.0, geometry.media.height());
    // For a media box of 600 by 800 and a longest side of 1600 the scale is 2, giving 1200 by 1600
    // pixels before any turn.
    const double scale = static_cast<double>(longestSide) / std::max(width, height);
    const int64_t pixelWidth = roundedPixels(width * scale);
    const int64_t pixelHeight = roundedPixels(height * scale);
    // A quarter turn swaps the bitmap's sides, so the example becomes 1600 by 1200. pixelWidth and
    // pixelHeight keep following the unturned page.
    const bool turned = geometry.rotation == 90 || geometry.rotation == 270;
    const int64_t bitmapWidth = turned ? pixelHeight : pixelWidth;
    const int64_t bitmapHeight = turned ? pixelWidth : pixelHeight;

    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bitmapWidth), static_cast<int>(bitmapHeight)));
    // Cairo reports a failed allocation through the status of the returned object, not through a
    // null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PDFDocumentParserError::renderFailed(pageNumber);
    std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        throw PDFDocumentParserError::renderFailed(pageNumber);

    // A new ARGB surface is transparent, and a PDF page need not paint its own background, so
    // white goes down first.
    cairo_set_source_rgba(context.get(), 1, 1, 1, 1);
    cairo_paint(context.get());

    // Poppler draws the crop box upright with its top-left corner at the origin; it goes
    // where it lies inside the media box once that is turned upright too.
    const PDFPageBox& media = geometry.media;
    const PDFPageBox& crop = geometry.crop;
    // Margins between the two boxes on the unturned page, where y grows upwards. For a media box
    // from (0, 0) to (600, 800) and a crop box from (50, 100) to (580, 750) they are left 50,
    // right 20, top 50 and bottom 100.
    const double left = crop.x0 - media.x0;
    const double right = media.x1 - crop.x1;
    const double top = media.y1 - crop.y1;
    const double bottom = crop.y0 - media.y0;
    // Computed from the rounded pixel counts, so the media box fills the bitmap exactly; the two
    // factors can therefore differ slightly.
    const double scaleX = static_cast<double>(pixelWidth) / width;
    const double scaleY = static_cast<double>(pixelHeight) / height;
    double offsetX = left;
    double offsetY = top;
    double cropWidth = crop.width();
    double cropHeight = crop.height();
    // Picks the margins that end up at the left and top after the clockwise turn. At 90 degrees
    // the page's bottom edge is on the left and its left edge on top, so the margins above give an
    // offset of (100, 50); at 270 degrees they give (50, 20).
    switch (geometry.rotation) {
    case 90:
        offsetX = bottom;
        offsetY = left;
        break;
    case 180:
        offsetX = right;
        offsetY = bottom;
        break;
    case 270:
        offsetX = top;
        offsetY = right;
        break;
    default:
        break;
    }
    // The clip is set in turned coordinates, so the example's crop box of 530 by 650 is clipped as
    // 650 by 530.
    if (turned)
        std::swap(cropWidth, cropHeight);
    cairo_save(context.get());
    // After a quarter turn the bitmap's horizontal axis runs along the page's height, so the
    // factors change places. Scaling comes before the translation so that the offsets stay in page
    // units.
    cairo_scale(context.get(), turned ? scaleY : scaleX, turned ? scaleX : scaleY);
    cairo_translate(context.get(), offsetX, offsetY);
    // Keeps content outside the crop box from being drawn into the white margin.
    cairo_rectangle(context.get(), 0, 0, cropWidth, cropHeight);
    cairo_clip(context.get());
    poppler_page_render(page.get(), context.get());
    cairo_restore(context.get());
    // Cairo requires a flush before the surface's pixels are read directly.
    cairo_surface_flush(surface.get());
    // Cairo keeps the first error in the object's status, so one check here covers all the drawing
    // calls above.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw PDFDocumentParserError::renderFailed(pageNumber);
    context.reset();

    auto data = PDFImageEncoding::encode(surface.get(), format);
    if (!data)
        throw PDFDocumentParserError::imageEncodingFailed(pageNumber);
    // The source size is that of the unturned media box while the pixel size is that of the
    // finished bitmap: the example turned by 90 degrees reports 600 by 800 and 1600 by 1200.
    return PDFRenderedPageImage {
        .pageNumber = pageNumber,
        .label = PDFDocumentRules::pageDisplayLabel(takeText(poppler_page_get_label(page.get())), pageNumber),
        .sourceWidth = width,
        .sourceHeight = height,
        .pixelWidth = bitmapWidth,
        .pixelHeight = bitmapHeight,
        .format = format,
        .data = std::move(*data),
        .suggestedBaseName = PDFDocumentRules::sanitizedBaseName(url) + "-page-" + PDFDocumentRules::threeDigits(pageNumber),
    };
}

// The walk's state for one extraction: distinct images by fingerprint, counts, the limit.
class EmbeddedImageCollector {
public:
    // Without a limit the collector never marks itself truncated.
    EmbeddedImageCollector(std::string baseName, std::optional<int64_t> maxImages)
        : m_baseName(std::move(baseName))
        , m_maxImages(maxImages)
    {
    }

    bool shouldStopTraversal() const { return truncated; }

    // Repeats are merged into the image already held and take no further place. With a limit of 2
    // and images A, B, A, C, the second A joins the first and C sets truncated, leaving two images
    // and an occurrence count of 4.
    void append(PreparedEmbeddedImageCandidate candidate)
    {
        ++occurrenceCount;
        if (const auto found = m_positionByFingerprint.find(candidate.fingerprint); found != m_positionByFingerprint.end()) {
            auto& occurrences = images[found->second].occurrences;
            occurrences.insert(occurrences.end(), candidate.image.occurrences.begin(), candidate.image.occurrences.end());
            return;
        }
        // Tested after the search for a repeat, so reaching the limit does not end the walk; only
        // a further distinct image does.
        if (m_maxImages && static_cast<int64_t>(images.size()) >= *m_maxImages) {
            truncated = true;
            return;
        }
        PDFEmbeddedImage& image = candidate.image;
        image.index = static_cast<int64_t>(images.size()) + 1;
        image.suggestedBaseName = m_baseName + "-embedded-image-" + PDFDocumentRules::threeDigits(image.index);
        // Records the position before the image is added, when the vector's size is still the
        // index it will get. index is one higher because it counts from 1.
        m_positionByFingerprint.emplace(std::move(candidate.fingerprint), images.size());
        images.push_back(std::move(image));
    }

    std::vector<PDFEmbeddedImage> images;
    int64_t occurrenceCount = 0;
    // Raised by the extraction loop, for objects that give no usable candidate.
    int64_t skippedCount = 0;
    bool truncated = false;

private:
    std::string m_baseName;
    std::optional<int64_t> m_maxImages;
    std::map<std::string, size_t> m_positionByFingerprint;
};

} // namespace

PDFDocumentParser& PDFDocumentParser::shared()
{
    // Never destroyed: a render may still run on its worker while the process exits.
    static auto* parser = new PDFDocumentParser();
    return *parser;
}

PDFDocumentParser::PDFDocumentParser() : m_executor(std::make_unique<SerialExecutor>()) { }

PDFDocumentParser::~PDFDocumentParser() = default;

// The reading methods below do not post to this executor themselves; work runs on it only when a
// caller posts it.
Executor& PDFDocumentParser::executor()
{
    return *m_executor;
}

// Summarises the first pages and the document's metadata. A page that cannot be loaded fails the
// whole summary instead of being left out.
PDFDocumentSummary PDFDocumentParser::inspect(const fs::path& url, std::optional<int64_t> maxPages, bool includeTextSnippets) const
{
    const OpenedDocument document = openDocument(url, true);
    const int64_t limit = maxPages.value_or(PDFDocumentRules::defaultInspectedPages);
    // For a document of 10 pages, a limit of 25 returns 10 and a limit of -3 returns none. The
    // metadata and the full page count are still filled in.
    const int64_t returned = std::clamp<int64_t>(limit, 0, document.pageCount);
    PDFDocumentSummary summary;
    summary.resolvedPath = standardized(url).string();
    summary.fileName = url.filename().string();
    for (int64_t pageNumber = 1; pageNumber <= returned; ++pageNumber) {
        const auto page = popplerPage(document, pageNumber);
        if (!page)
            throw PDFDocumentParserError::renderFailed(pageNumber);
        const PDFPageGeometry geometry = geometryOf(document, pageNumber, page.get());
        summary.pages.push_back(PDFPageSummary {
            .pageNumber = pageNumber,
            .label = PDFDocumentRules::pageDisplayLabel(takeText(poppler_page_get_label(page.get())), pageNumber),
            .width = geometry.media.width(),
            .height = geometry.media.height(),
            .rotation = geometry.rotation,
            .textSnippet = includeTextSnippets ? PDFDocumentRules::normalizedTextSnippet(takeText(poppler_page_get_text(page.get())))
                                               : std::nullopt,
        });
    }
    PopplerDocument* poppler = document.poppler.get();
    summary.title = unicode::trimmedUnlessBlank(takeText(poppler_document_get_title(poppler)));
    summary.author = unicode::trimmedUnlessBlank(takeText(poppler_document_get_author(poppler)));
    summary.subject = unicode::trimmedUnlessBlank(takeText(poppler_document_get_subject(poppler)));
    summary.keywords = PDFDocumentRules::keywords(takeText(poppler_document_get_keywords(poppler)));
    summary.pageCount = document.pageCount;
    summary.returnedPageCount = static_cast<int64_t>(summary.pages.size());
    // 10 pages with 4 returned leave 6 omitted.
    summary.omittedPageCount = std::max<int64_t>(0, summary.pageCount - summary.returnedPageCount);
    return summary;
}

PDFRenderedPageImage PDFDocumentParser::renderPageImage(const fs::path& url, int64_t pageNumber, int64_t longestSide,
    PDFRenderedPageFormat format) const
{
    const OpenedDocument document = openDocument(url, true);
    return renderPage(document, url, pageNumber, longestSide, format);
}

// Holds every encoded page in memory until the end, and an error on one page discards those
// already rendered.
std::vector<PDFRenderedPageImage> PDFDocumentParser::renderAllPageImages(const fs::path& url, int64_t longestSide,
    PDFRenderedPageFormat format) const
{
    const OpenedDocument document = openDocument(url, true);
    // Checked once before space is reserved and any page is loaded, although renderPage checks it
    // for each page as well.
    if (longestSide < minimumLongestSide || longestSide > maximumLongestSide)
        throw PDFDocumentParserError::invalidRenderLongestSide(longestSide);
    std::vector<PDFRenderedPageImage> pages;
    pages.reserve(static_cast<size_t>(document.pageCount));
    for (int64_t pageNumber = 1; pageNumber <= document.pageCount; ++pageNumber)
        pages.push_back(renderPage(document, url, pageNumber, longestSide, format));
    return pages;
}

// Walks the chosen pages in order and gathers their distinct images, stopping early once the limit
// turns one away.
PDFEmbeddedImageExtractionResult PDFDocumentParser::extractEmbeddedImages(const fs::path& url,
    const std::optional<std::vector<int64_t>>& pageNumbers, std::optional<int64_t> maxImages) const
{
    // Refused before the file is opened, so a bad limit is reported even for an unreadable path.
    if (maxImages && *maxImages < 1)
        throw PDFDocumentParserError::invalidEmbeddedImageLimit(*maxImages);
    // Drawing is not needed, so Poppler is left out and the page count comes from the reader that
    // is walked.
    const OpenedDocument document = openDocument(url, false);
    const auto targets = PDFDocumentRules::resolveTargetPageNumbers(pageNumbers, document.pageCount);
    EmbeddedImageCollector collector(PDFDocumentRules::sanitizedBaseName(url), maxImages);
    for (const int64_t pageNumber : targets) {
        // Returning false from the visitor ends only the current page's walk; this check ends the
        // loop over pages.
        if (collector.shouldStopTraversal())
            break;
        try {
            document.objects->visitImages(pageNumber - 1, "page_" + PDFDocumentRules::threeDigits(pageNumber),
                [&](std::optional<PDFImageObject> object) {
                    // An object the reader could not deliver and one that cannot be prepared both
                    // count as skipped, and the walk goes on.
                    auto candidate = object ? PDFImageCandidates::prepare(std::move(*object), pageNumber) : std::nullopt;
                    if (candidate)
                        collector.append(std::move(*candidate));
                    else
                        ++collector.skippedCount;
                    return !collector.shouldStopTraversal();
                });
        } catch (const std::exception&) {
            // A damaged page tree or object: the page gives what it gave so far.
            continue;
        }
    }
    // pageCount is that of the whole document, not the number of pages walked.
    return PDFEmbeddedImageExtractionResult {
        .resolvedPath = standardized(url).string(),
        .fileName = url.filename().string(),
        .pageCount = document.pageCount,
        .occurrenceCount = collector.occurrenceCount,
        .skippedCount = collector.skippedCount,
        .truncated = collector.truncated,
        .images = std::move(collector.images),
    };
}

} // namespace tolvin::desktop
