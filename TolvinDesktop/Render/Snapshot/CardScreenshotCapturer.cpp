/*
 * Draws single cards into pictures outside the canvas and encodes them as image files. A caller
 * first awaits the prefetch, which has the image store load what the card names; rendering then
 * runs synchronously and asks that same store for its pictures. Each render chooses a size in
 * points, builds painters over lookup functions and draws into a fresh bitmap. The window picture
 * and the screen scale come from optional callbacks.
 */
#include "Render/Snapshot/CardScreenshotCapturer.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Images/SnapshotImagePrefetch.hpp"
#include "Render/Media/VideoThumbnailStore.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/GroupFramePainter.hpp"
#include "Render/Snapshot/SnapshotImageEncoder.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tolvin::desktop {

namespace {

// The card's painter over `size` points at `scale`; none past Cairo's limits.
std::optional<RasterImage> paint(Size size, double scale, const std::function<void(cairo_t*)>& draw)
{
    // Rounded up so that a partial pixel at the edge is kept: 100.5 points at scale 1 give 101
    // pixels, and 360 points at scale 2 give 720.
    const double pixelWidth = std::ceil(size.width * scale);
    const double pixelHeight = std::ceil(size.height * scale);
    // Written as a negated condition so that NaN, which fails every comparison, is turned away as
    // well.
    if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= 32767 && pixelHeight <= 32767))
        return std::nullopt;
    const auto bitmap = SnapshotBitmap::create(int(pixelWidth), int(pixelHeight), size);
    if (!bitmap)
        return std::nullopt;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, scale, scale);
    draw(cr);
    // A Cairo context keeps its first error and ignores later drawing, so one check after the
    // painter covers all its calls. It has to be read before the context is destroyed.
    const bool failed = cairo_status(cr) != CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (failed)
        return std::nullopt;
    bitmap->flush();
    RasterImage image = rasterImageFromSurface(bitmap->surface());
    if (image.width == 0)
        return std::nullopt;
    return image;
}

// The size a card is drawn at alone, by kind; w and h are its measured size.
Size isolatedSize(const CanvasCard& placed)
{
    const double w = placed.actualWidth;
    const double h = placed.actualHeight;
    // A link card measured 200 wide is drawn at 360, one measured 500 wide stays at 500.
    const double W = std::max(CardScreenshotCapturer::minimumSnapshotWidth(placed.card.kind), w);
    switch (placed.card.kind) {
    case CardKind::image:
        return { std::max(w, 120.0), std::max(h, 120.0) };
    case CardKind::video:
        return { std::max(w, 200.0), std::max(h, 120.0) };
    case CardKind::folder:
        // The measured width is ignored for folders; only the height can grow beyond the minimum.
        return { 360, std::max(h, CanvasViewModel::minHeight(placed.card)) };
    case CardKind::link:
        // Its height is free: the card laid out at the width it is drawn.
        return { W, std::max(LinkCardLayout::make(placed.card, W).height, 1.0) };
    default:
        // At least one point high, so a card whose height is still zero gives a bitmap that can be
        // created.
        return { W, std::max(h, 1.0) };
    }
}

} // namespace

CardScreenshotCapturer::CardScreenshotCapturer(Options options)
    : m_options(std::move(options))
{
    if (!m_options.images && m_options.mainExecutor && m_options.clock) {
        // The worker is made before the store that runs on it, and it lives on the heap, so the
        // reference the store is given stays valid for as long as the capturer holds it.
        m_imageWorker = std::make_unique<SerialExecutor>(*m_options.clock);
        m_options.images = SnapshotImageStore::create(*m_options.mainExecutor, *m_imageWorker, *m_options.clock, HttpClient::shared());
    }
}

// Drops only this capturer's reference; a store passed in through the options lives on with its
// other owners.
CardScreenshotCapturer::~CardScreenshotCapturer()
{
    // The store's loads end before its worker does.
    m_options.images.reset();
}

double CardScreenshotCapturer::minimumSnapshotWidth(CardKind kind)
{
    switch (kind) {
    case CardKind::link:
    case CardKind::chat:
    case CardKind::browser:
    case CardKind::table:
        return 360;
    case CardKind::image:
        return 120;
    case CardKind::richText:
        return 30;
    case CardKind::html:
        return 40;
    case CardKind::video:
        return 200;
    case CardKind::folder:
        return 0;
    }
    // The cases above return for each listed kind; this is reached only by a value outside them
    // and means no minimum.
    return 0;
}

std::optional<RasterImage> CardScreenshotCapturer::captureMainWindowImage()
{
    return m_options.captureWindow ? m_options.captureWindow() : std::nullopt;
}

double CardScreenshotCapturer::screenScale() const
{
    return m_options.screenScale ? m_options.screenScale() : 2.0;
}

// The shared card is taken by value, so the coroutine holds its own handle while it is suspended.
Task<void> CardScreenshotCapturer::prefetchPrimarySnapshotImageIfNeeded(SharedCanvasCard card)
{
    std::vector<std::string> urls = snapshotImageDependencies(*card, std::nullopt);
    const SnapshotImageWait wait { .timeout = m_options.prefetchTimeout, .pollInterval = m_options.prefetchPollInterval };
    auto fetching = prefetchSnapshotImages(m_options.images, std::move(urls), wait);
    co_await std::move(fetching);
}

std::optional<CardSnapshotImage> CardScreenshotCapturer::renderIsolatedCardSnapshot(const CanvasCard& placed, const CanvasViewModel& viewModel,
    double scale)
{
    // Turns away zero, negative, infinite and NaN scales before a bitmap size is worked out from
    // them.
    if (!std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    if (placed.card.isGroupNode()) {
        const double width = std::max(placed.actualWidth, 1.0);
        const double height = std::max(placed.actualHeight, 1.0);
        // A group of 400x300 gives a strip of 400x56, while one only 30 high is drawn at its full
        // height.
        const Size strip { width, std::min(groupStripHeight, height) };
        auto image = paint(strip, boundedScale(strip, scale), [&](cairo_t* cr) { paintGroupFrame(cr, placed.card, strip, { .drawsBackground = false }); });
        if (!image)
            return std::nullopt;
        // The size reported is the group's own; the picture holds only its top strip.
        return CardSnapshotImage { std::move(*image), { width, height } };
    }

    // Only the pictures this card names are looked up (a link card's local picture only
    // inside the project), as the canvas's own snapshots do.
    const std::shared_ptr<SnapshotImageStore> store = m_options.images;
    std::optional<std::filesystem::path> projectRoot;
    if (!viewModel.projectURL().empty())
        projectRoot = viewModel.projectURL();
    const std::vector<std::string> allowed = snapshotImageDependencies(placed, projectRoot);
    // The address is normalized before it is compared with the card's list and looked up, so
    // different spellings of one address can meet. A picture outside the list yields null even if
    // the store has it.
    const auto lookup = [store, allowed](const std::string& url) -> SharedSnapshotBitmap {
        const std::string key = normalizedSnapshotImageURL(url);
        if (!store || std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            return nullptr;
        return store->image(key);
    };
    CardPainterSources sources;
    sources.images = lookup;
    // Image cards use this second lookup, which asks the store directly without the list check.
    sources.imageCardImages = [store](const std::string& url) -> SharedSnapshotBitmap {
        return store ? store->image(normalizedSnapshotImageURL(url)) : nullptr;
    };
    // This lookup and the next hold viewModel by reference, which is sound only because the
    // painters are local and gone before this call returns.
    sources.folderItemCount = [&viewModel](const Uuid& folderId) -> std::optional<int64_t> { return viewModel.childCount(folderId); };
    sources.isInSlideVisualGroup = [&viewModel](const Uuid& id) { return viewModel.isCardInSlideVisualGroup(id); };
    // The card's own thumbnail address is tried first; if there is none or the store has no
    // picture for it, the picture cached for the video itself is used, or null.
    sources.videoThumbnail = [store](const CardData& card) -> SharedSnapshotBitmap {
        if (const auto thumbnail = card.videoThumbnailURL(); thumbnail && store)
            if (auto picture = store->image(normalizedSnapshotImageURL(*thumbnail)))
                return picture;
        const auto url = card.videoURL();
        return url ? VideoThumbnailStore::shared().cachedImage(*url) : nullptr;
    };
    const CardPainterRegistry painters(std::move(sources));
    const Size size = isolatedSize(placed);
    auto image = paint(size, boundedScale(size, scale), [&](cairo_t* cr) { painters.painter(placed.card.kind).paint(cr, placed, size); });
    if (!image)
        return std::nullopt;
    // The size returned is the drawn one, not the measured one: an image card measured 80x50 is
    // reported as 120x120.
    return CardSnapshotImage { std::move(*image), size };
}

std::string CardScreenshotCapturer::encodeImage(const RasterImage& image, const std::string& format) const
{
    // The comparison is exact and in lower case, so every other name, "JPEG" included, gives PNG.
    const std::optional<std::string> bytes = format == "jpeg" || format == "jpg" ? encodeJPEG(image) : encodePNG(image);
    if (!bytes)
        throw std::runtime_error("Unable to render image data");
    return *bytes;
}

} // namespace tolvin::desktop
