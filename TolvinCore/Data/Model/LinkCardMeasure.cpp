/*
 * Turns an image's width-to-height ratio into link-card sizes on the display's pixel grid, and
 * finds that ratio when it is not stated. The plain sizing path does no download: it takes the
 * stated size, then a bundle or file image's header, then 1.5. The resolve functions may also
 * download and so can block or be cancelled. Display scale, bundle lookup and download come from
 * one process-wide environment, which is guarded by a mutex and copied out before its callbacks
 * run.
 */
#include "Data/Model/LinkCardMeasure.hpp"

#include "Platform/Error.hpp"
#include "Platform/Http.hpp"
#include "Platform/ImageHeader.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace tolvin {

namespace {

constexpr double defaultDisplayScale = 2;
constexpr double fallbackAspect = 1.5;
constexpr double minimumAspect = 0.35;
constexpr double maximumAspect = 3.5;
// Serves both as the least side length and as the least ratio, so divisions by either stay finite.
constexpr double smallestSide = 0.1;

struct SharedEnvironment {
    std::mutex mutex;
    LinkCardMeasure::Environment environment;
};

SharedEnvironment& sharedEnvironment()
{
    // A function-local static is built on first use, and C++ makes that construction thread-safe,
    // so callers need no set-up order.
    static SharedEnvironment shared;
    return shared;
}

// Returns a copy so that the callbacks run after the lock is released. A callback that itself
// calls setEnvironment would otherwise lock the non-recursive mutex twice.
LinkCardMeasure::Environment currentEnvironment()
{
    auto& shared = sharedEnvironment();
    const std::lock_guard lock(shared.mutex);
    return shared.environment;
}

double displayScale()
{
    const auto environment = currentEnvironment();
    // Calling an empty std::function throws, so the member is tested first; a callback that is set
    // but returns nothing gets the same default.
    if (!environment.displayScale)
        return defaultDisplayScale;
    return environment.displayScale().value_or(defaultDisplayScale);
}

// Both sides raised to at least 0.1, the ratio kept within [0.35, 3.5].
double clampedRatio(LinkCardMeasure::Size size)
{
    const double ratio = std::max(size.width, smallestSide) / std::max(size.height, smallestSide);
    // A 1000 by 100 banner has ratio 10 and is held to 3.5; a 100 by 1000 strip has 0.1 and is
    // raised to 0.35.
    return std::clamp(ratio, minimumAspect, maximumAspect);
}

// Both sides must be present and positive. One missing or zero side discards the other too, and
// the caller goes on to measure the image.
std::optional<LinkCardMeasure::Size> statedSize(const LPImage& image)
{
    if (!image.width || !image.height || *image.width <= 0 || *image.height <= 0)
        return std::nullopt;
    return LinkCardMeasure::Size { *image.width, *image.height };
}

std::optional<LinkCardMeasure::Size> uprightSize(const std::optional<ImageHeader>& header)
{
    if (!header || header->uprightHeight() == 0)
        return std::nullopt;
    return LinkCardMeasure::Size { double(header->uprightWidth()), double(header->uprightHeight()) };
}

// "bundle://dir/name.png": the file "name" with extension "png" in the bundle's "dir".
std::optional<std::filesystem::path> bundleResourcePath(std::string_view reference)
{
    const auto environment = currentEnvironment();
    if (!environment.bundleResource)
        return std::nullopt;
    // One leading slash is dropped, then the last slash and last dot split the rest:
    // "/art/covers/a.b.png" gives directory "art/covers", name "a.b" and extension "png".
    if (reference.starts_with('/'))
        reference.remove_prefix(1);
    const size_t slash = reference.rfind('/');
    const std::string_view fileName = slash == std::string_view::npos ? reference : reference.substr(slash + 1);
    const std::string_view subdirectory = slash == std::string_view::npos ? std::string_view() : reference.substr(0, slash);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return environment.bundleResource(fileName, {}, subdirectory);
    return environment.bundleResource(fileName.substr(0, dot), fileName.substr(dot + 1), subdirectory);
}

// The reply's bytes whatever its status; the caller reads them as an image or not at all.
std::optional<std::string> fetchImageOverHttp(const std::string& url, std::stop_token stop)
{
    constexpr auto remoteTimeout = std::chrono::seconds(15);
    try {
        return HttpClient::shared().send(HttpRequest { .url = url, .timeout = remoteTimeout }, std::move(stop)).body;
    } catch (const HttpError&) {
        // Only HttpError becomes an absent result; any other exception passes through to the
        // caller.
        return std::nullopt;
    }
}

void throwIfStopped(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw CancellationError();
}

} // namespace

LinkCardMeasure::Environment LinkCardMeasure::setEnvironment(Environment environment)
{
    auto& shared = sharedEnvironment();
    const std::lock_guard lock(shared.mutex);
    // After the swap the parameter holds the previous environment, which a caller can keep and
    // pass back later to restore it.
    std::swap(shared.environment, environment);
    return environment;
}

double LinkCardMeasure::pixelAligned(double value)
{
    const double scale = displayScale();
    // Written as a negation so that a NaN scale, like zero or a negative one, leaves the value
    // unaligned. At scale 2, 100.3 becomes 200.6, rounds to 201 and returns 100.5.
    if (!(scale > 0))
        return value;
    return std::round(value * scale) / scale;
}

LinkCardMeasure::Size LinkCardMeasure::computeSize(double aspect)
{
    constexpr double targetWidth = LinkCardTokens::linkLandscapeTargetWidth;
    constexpr double targetHeight = LinkCardTokens::linkPortraitTargetHeight;
    // NaN compares false everywhere; treat it like a degenerate ratio.
    if (!(aspect > smallestSide))
        aspect = smallestSide;
    // Landscape and square images start from the full width of 600 and fall back to the height
    // cap. Ratio 1.5 gives 600 by 400; ratio 1 would give 600 by 600, so it is capped to 500 by
    // 500.
    if (aspect >= 1) {
        const double width = pixelAligned(targetWidth);
        const double height = pixelAligned(width / aspect);
        if (height <= targetHeight)
            return { width, height };
        const double cappedHeight = pixelAligned(targetHeight);
        return { pixelAligned(cappedHeight * aspect), cappedHeight };
    }
    // Portrait images fix the height at 500 and derive the width, so ratio 0.5 gives 250 by 500.
    const double height = pixelAligned(targetHeight);
    return { pixelAligned(height * aspect), height };
}

LinkCardMeasure::Size LinkCardMeasure::computeLinkCardSize(double aspect)
{
    Size size = computeSize(aspect);
    // The info sheet is added below the media area and does not affect its ratio: 1.5 gives 600 by
    // 568 in total.
    size.height += LinkCardTokens::infoSheetHeight;
    return size;
}

double LinkCardMeasure::aspect(const LinkPreview& preview)
{
    if (!preview.image)
        return fallbackAspect;
    // The stated size comes first, so a file is opened only when that size is unusable. A remote
    // image without a stated size gets the fallback here.
    auto size = statedSize(*preview.image);
    if (!size)
        size = measureLocalImage(preview.image->url);
    if (!size)
        return fallbackAspect;
    return clampedRatio(*size);
}

LinkCardMeasure::Size LinkCardMeasure::computeSize(const LinkPreview& preview)
{
    // No image at all gives the fixed 520 by 360, whereas an image of unknown size goes through
    // ratio 1.5 to 600 by 400.
    if (!preview.image)
        return { LinkCardTokens::linkFallbackWidth, LinkCardTokens::linkFallbackHeight };
    return computeSize(aspect(preview));
}

LinkCardMeasure::Size LinkCardMeasure::computeLinkCardSize(const LinkPreview& preview)
{
    Size size = computeSize(preview);
    size.height += LinkCardTokens::infoSheetHeight;
    return size;
}

double LinkCardMeasure::measureHeight(const LinkPreview& preview, double width)
{
    return pixelAligned(width / std::max(aspect(preview), smallestSide));
}

std::optional<LinkCardMeasure::Size> LinkCardMeasure::measureLocalImage(std::string_view imageURL)
{
    constexpr std::string_view bundlePrefix = "bundle://";
    if (imageURL.starts_with(bundlePrefix)) {
        const auto path = bundleResourcePath(imageURL.substr(bundlePrefix.size()));
        return path ? uprightSize(ImageHeader::readFile(*path)) : std::nullopt;
    }
    const auto url = Url::parse(imageURL);
    const auto path = url ? url->filePath() : std::nullopt;
    return path ? uprightSize(ImageHeader::readFile(*path)) : std::nullopt;
}

std::optional<LinkCardMeasure::Size> LinkCardMeasure::measureRemoteImage(std::string_view imageURL, std::stop_token stop)
{
    if (!Url::parse(imageURL))
        return std::nullopt;
    const auto environment = currentEnvironment();
    // The two branches differ in type, so the result is a temporary std::function whose life the
    // const reference extends to the end of the function.
    const auto& fetch = environment.fetchImage ? environment.fetchImage : fetchImageOverHttp;
    throwIfStopped(stop);
    const auto bytes = fetch(std::string(imageURL), stop);
    // Checked again because a stopped download may come back simply as absent, which would
    // otherwise look like an unreadable image and not a cancellation.
    throwIfStopped(stop);
    return bytes ? uprightSize(ImageHeader::read(*bytes)) : std::nullopt;
}

LinkCardMeasure::AspectResult LinkCardMeasure::resolveAccurateAspect(const LinkPreview& preview, std::stop_token stop)
{
    const double fallback = aspect(preview);
    if (!preview.image)
        return { fallback, std::nullopt };
    auto known = statedSize(*preview.image);
    if (!known)
        known = measureLocalImage(preview.image->url);
    // The downloaded size outranks the stated one, which serves only when the download gives
    // nothing. Cancellation leaves as an exception and does not yield the fallback.
    auto chosen = measureRemoteImage(preview.image->url, stop);
    if (!chosen)
        chosen = known ? known : measureLocalImage(preview.image->url);
    if (!chosen)
        return { fallback, std::nullopt };
    return { clampedRatio(*chosen), chosen };
}

std::optional<LinkCardMeasure::AspectResult> LinkCardMeasure::resolveMediaAspect(std::string_view imageURL, std::stop_token stop)
{
    // Local measurement comes first here, so a readable bundle or file image needs no download.
    // With no size at all the result is absent, not ratio 1.5, and the caller must choose its own
    // default.
    auto size = measureLocalImage(imageURL);
    if (!size)
        size = measureRemoteImage(imageURL, stop);
    if (!size)
        return std::nullopt;
    return AspectResult { clampedRatio(*size), size };
}

} // namespace tolvin
