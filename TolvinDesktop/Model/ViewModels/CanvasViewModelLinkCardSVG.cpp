// SVG images of link cards become PNG files among the project's resources (drawn from
// their bytes by the installed rasteriser, so a drawing loads nothing else), and a
// completed card's image lists are cleaned and checked before they are shown.
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Utilities/SVGSnapshotSizing.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Http.hpp"
#include "Platform/Unicode.hpp"

#include <unordered_set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view placeholderLabel = "SVG";

bool isSVGText(const std::string& text)
{
    // Text that does not parse counts as no SVG and passes through unchanged;
    // loadableLinkCardImageURLs drops it later.
    const auto url = Url::parse(text);
    return url && CanvasViewModel::isSVGImageURL(*url);
}

// The drawing's text and the size to draw it at: its own size fitted to the longer side,
// else that side square. No text when it cannot be read or decoded.
struct SVGDocument {
    std::optional<std::string> text;
    Size size;
};

// The limits are taken by value so the byte limit can be lowered here alone, to the smaller of the
// caller's and the one for SVG documents. The square size set at the start remains when the
// drawing states no size of its own.
SVGDocument loadSVGDocument(const Url& url, const fs::path& projectURL, LinkImageReadLimits limits)
{
    constexpr double side = CanvasViewModel::svgRasterizationMaxDimension;
    limits.maximumBytes = std::min(limits.maximumBytes, SVGSnapshotSizing::maximumDocumentBytes);
    SVGDocument document { std::nullopt, Size { side, side } };
    const auto bytes = CanvasViewModel::readPageImage(url, projectURL, limits);
    if (!bytes)
        return document;
    document.text = SVGSnapshotSizing::decodeText(*bytes);
    if (!document.text)
        return document;
    if (const auto intrinsic = SVGSnapshotSizing::intrinsicSize(*document.text))
        document.size = SVGSnapshotSizing::fittedRasterizationSize(*intrinsic, side);
    return document;
}

std::string fileURLText(const fs::path& path)
{
    return Url::fromFilePath(path.lexically_normal()).string();
}

} // namespace

std::string CanvasViewModel::linkImageBaseName(std::string_view title, const Url& fallbackURL)
{
    return WorkspaceCreateCardTool::linkImageBaseName(title, fallbackURL.string());
}

// Used for early previews, where drawings are left out instead of converted. The hidden flag and
// the current index are adjusted to the shorter list: if every image goes, the card hides its
// images and the index becomes 0.
void CanvasViewModel::removeSVGImageURLs(CardData& forProvisional)
{
    std::vector<std::string> images = forProvisional.images();
    const size_t before = images.size();
    std::erase_if(images, isSVGText);
    // When nothing was removed the card is left untouched, so a list that was empty from the start
    // does not set the hidden flag.
    if (images.size() == before)
        return;
    const auto count = static_cast<int64_t>(images.size());
    forProvisional.setImages(std::move(images));
    if (count == 0)
        forProvisional.setIsImageHidden(true);
    // An index past the end moves to the last image left: with two remaining, 4 becomes 1. The
    // lower bound of 0 covers the empty list.
    if (forProvisional.currentImageIndex() >= count)
        forProvisional.setCurrentImageIndex(std::max<int64_t>(count - 1, 0));
}

Task<std::vector<std::string>> CanvasViewModel::preparedLinkCardImageList(std::vector<std::string> urls, std::string baseName)
{
    // Conversion has to come before the filter, so that the check runs on the PNG files the card
    // will show and not on the SVG addresses they replace.
    auto normalized = co_await normalizeLinkCardSVGImagesIfNeeded(std::move(urls), std::move(baseName), true);
    auto loadable = co_await filterLoadableLinkCardImageURLs(std::move(normalized));
    co_return loadable;
}

Task<CardData> CanvasViewModel::prepareLinkCardImagesForDisplay(CardData card, std::string baseName)
{
    if (!card.images().empty()) {
        std::vector<std::string> images = card.images();
        // Each list gets its own suffix, since the position added later starts at 0 in both:
        // "page-image-0" and "page-available-image-0" stay apart.
        std::string imageBaseName = baseName + "-image";
        auto prepared = co_await preparedLinkCardImageList(std::move(images), std::move(imageBaseName));
        card.setImages(std::move(prepared));
    }
    if (!card.availableImages().empty()) {
        std::vector<std::string> images = card.availableImages();
        std::string imageBaseName = baseName + "-available-image";
        auto prepared = co_await preparedLinkCardImageList(std::move(images), std::move(imageBaseName));
        card.setAvailableImages(std::move(prepared));
    }
    // Done last, because filtering may have emptied either list.
    reconcileLinkCardImageVisibility(card);
    co_return card;
}

// Keeps the order of the list and passes other images through. An SVG that cannot be converted
// becomes a placeholder if allowed and is dropped otherwise, so the result can be shorter than the
// input.
Task<std::vector<std::string>> CanvasViewModel::normalizeLinkCardSVGImagesIfNeeded(std::vector<std::string> urls, std::string suggestedBaseName,
    bool allowFallbackPlaceholder)
{
    std::vector<std::string> result;
    result.reserve(urls.size());
    for (size_t index = 0; index < urls.size(); ++index) {
        if (!isSVGText(urls[index])) {
            result.push_back(urls[index]);
            continue;
        }
        // Numbered by place in the incoming list, not by count of drawings: an SVG in third place
        // gets "-2" even when it is the only one.
        const std::string baseName = suggestedBaseName + "-" + std::to_string(index);
        // Copies are handed to the awaited call because baseName is still needed afterwards for
        // the placeholder.
        std::string source = urls[index];
        std::string sourceBaseName = baseName;
        auto rasterized = co_await rasterizedSVGImageURLIfNeeded(std::move(source), std::move(sourceBaseName));
        if (!rasterized && allowFallbackPlaceholder)
            rasterized = fallbackPNGResourceForSVG(baseName);
        if (rasterized)
            result.push_back(std::move(*rasterized));
    }
    co_return result;
}

Task<std::optional<std::string>> CanvasViewModel::rasterizedSVGImageURLIfNeeded(std::string sourceURL, std::string suggestedBaseName)
{
    if (!isSVGText(sourceURL))
        co_return sourceURL;
    // A remembered conversion counts only while its file exists; if that was deleted, the drawing
    // is converted again below. The error code keeps a failing check from throwing.
    if (const auto cached = rasterizedSVGResourceURLBySourceURL.find(sourceURL); cached != rasterizedSVGResourceURLBySourceURL.end()) {
        const auto file = Url::parse(cached->second);
        const auto path = file ? file->filePath() : std::nullopt;
        std::error_code error;
        if (path && fs::exists(*path, error))
            co_return cached->second;
    }
    std::string source = sourceURL;
    auto converted = co_await convertSVGToPNGResourceForLinkCard(std::move(source), std::move(suggestedBaseName));
    if (!converted)
        co_return std::nullopt;
    // Has to overwrite: after a deleted file an old entry is still there, and a plain insert would
    // keep its dead address.
    rasterizedSVGResourceURLBySourceURL.insert_or_assign(sourceURL, *converted);
    co_return converted;
}

// Reading and drawing each run on a thread of their own with copied values, and the model is used
// again only after resuming, to store the PNG. Any step that fails gives none, and the caller
// decides about a placeholder.
Task<std::optional<std::string>> CanvasViewModel::convertSVGToPNGResourceForLinkCard(std::string sourceSVGURL, std::string suggestedBaseName)
{
    const auto source = Url::parse(sourceSVGURL);
    // Copied into a local so that the drawing thread gets its own function and does not reach
    // through the model for it.
    const auto rasterize = m_linkCardServices.rasterizeSVG;
    if (!source || !rasterize)
        co_return std::nullopt;
    auto load = onOwnThread([url = *source, projectURL = m_projectURL, limits = linkImageReadLimits()](std::stop_token) {
        return loadSVGDocument(url, projectURL, limits);
    });
    SVGDocument document = co_await load;
    // A drawing that could not be read has nothing to draw: the caller's placeholder
    // serves better than a blank picture.
    if (!document.text || !(document.size.width > 1 && document.size.height > 1))
        co_return std::nullopt;
    // The fitted size is multiplied by the snapshot scale to get pixels; at a scale of 2, a
    // drawing of 300 by 200 would be drawn at 600 by 400.
    const Size pixels { document.size.width * svgSnapshotScale, document.size.height * svgSnapshotScale };
    auto draw = onOwnThread([rasterize, text = std::move(*document.text), pixels](std::stop_token) { return rasterize(text, pixels); });
    std::optional<std::string> png = co_await draw;
    if (!png)
        co_return std::nullopt;
    const auto stored = importResource(*png, suggestedBaseName, "png");
    if (!stored)
        co_return std::nullopt;
    co_return fileURLText(*stored);
}

// Needs nothing from the drawing itself, so it works when the SVG could not be read. Gives none if
// no thumbnail maker is installed, or if making or storing the picture fails.
std::optional<std::string> CanvasViewModel::fallbackPNGResourceForSVG(const std::string& suggestedBaseName)
{
    if (!makeFileExtensionThumbnailPNG)
        return std::nullopt;
    const auto png = makeFileExtensionThumbnailPNG(std::string(placeholderLabel));
    const auto stored = png ? importResource(*png, suggestedBaseName, "png") : std::nullopt;
    if (!stored)
        return std::nullopt;
    return fileURLText(*stored);
}

// The function returned holds no reference to the model, so it can be carried to other threads. A
// validator supplied with the services replaces the strict check.
std::function<std::vector<Url>(const std::vector<Url>&)> CanvasViewModel::linkImageValidator() const
{
    if (m_linkCardServices.validateImages)
        return m_linkCardServices.validateImages;
    return [](const std::vector<Url>& urls) {
        return CardImageHelper::validateImageURLs(urls, CardImageHelper::ValidationMode::strict, HttpClient::shared()).validURLs;
    };
}

// Reduces the list to addresses that may be read and that the validator accepts. It is handed the
// folder and the validator, so worker threads can call it without the model.
std::vector<std::string> CanvasViewModel::loadableLinkCardImageURLs(const std::vector<std::string>& urls, const fs::path& projectURL,
    const std::function<std::vector<Url>(const std::vector<Url>&)>& validate)
{
    const std::vector<std::string> unique = deduplicatedImageURLsPreservingOrder(urls);
    // Only addresses a page may make us read: the web and the project's own files.
    std::vector<Url> candidates;
    for (const auto& text : unique) {
        const auto url = Url::parse(unicode::trimmingWhitespace(text));
        if (url && isReadablePageImageURL(*url, projectURL))
            candidates.push_back(*url);
    }
    // With nothing left to check, the validator is not called at all.
    if (candidates.empty())
        return {};
    // Accepted addresses are matched by their URL text, so the validator may answer in any order.
    // It has to return them unaltered, though: one that comes back in another form matches nothing
    // and its image is dropped.
    std::unordered_set<std::string> accepted;
    for (const auto& url : validate(candidates))
        accepted.insert(url.string());
    // Built from the deduplicated list, so the result keeps the original order and the original
    // spelling, surrounding whitespace included.
    std::vector<std::string> result;
    for (const auto& text : unique) {
        const auto url = Url::parse(unicode::trimmingWhitespace(text));
        if (url && accepted.contains(url->string()))
            result.push_back(text);
    }
    return result;
}

Task<std::vector<std::string>> CanvasViewModel::filterLoadableLinkCardImageURLs(std::vector<std::string> urls)
{
    // Validation may wait on the network, so it runs off the main loop. The folder and validator
    // are captured before the thread starts, which keeps it away from the model.
    auto check = onOwnThread([urls = std::move(urls), projectURL = m_projectURL, validate = linkImageValidator()](std::stop_token) {
        return loadableLinkCardImageURLs(urls, projectURL, validate);
    });
    std::vector<std::string> loadable = co_await check;
    co_return loadable;
}

} // namespace tolvin::desktop
