// The image lists of link cards (repeats, one image or all of them) and the reading of
// images that pages name: web addresses within limits, files only inside the project.
#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Http.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UserDefaults.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Streams the body so that an oversized image is given up early instead of being downloaded whole.
// Gives none on a client error or when the limit is passed; a body of exactly the maximum is
// accepted.
std::optional<std::string> readWebImage(const Url& url, const LinkImageReadLimits& limits)
{
    std::string body;
    bool isTooLarge = false;
    try {
        HttpClient::shared().stream(
            HttpRequest { .url = url.string(), .timeout = limits.timeout },
            [&](const HttpResponse& head) {
                // A missing or unreadable length is no reason to refuse; the running total below
                // still enforces the limit.
                const auto length = head.headers.value("Content-Length");
                const auto declared = length ? NumberText::parseInteger(*length) : std::nullopt;
                isTooLarge = declared && *declared > static_cast<int64_t>(limits.maximumBytes);
            },
            [&](std::string_view bytes) {
                // Tested before appending, so the buffer stays within the limit. With a maximum of
                // 100 and 60 bytes held, a chunk of 40 is taken and one of 50 stops the transfer.
                if (isTooLarge || body.size() + bytes.size() > limits.maximumBytes) {
                    isTooLarge = true;
                    return HttpClient::BodyAction::stop;
                }
                body.append(bytes);
                return HttpClient::BodyAction::readMore;
            });
    } catch (const Error&) {
        return std::nullopt;
    }
    if (isTooLarge)
        return std::nullopt;
    return body;
}

} // namespace

// Entries are compared with surrounding whitespace trimmed but returned as written, and blank ones
// are dropped: " a", "a", "" and "b" give " a" and "b".
std::vector<std::string> CanvasViewModel::deduplicatedImageURLsPreservingOrder(const std::vector<std::string>& urls)
{
    std::vector<std::string> result;
    result.reserve(urls.size());
    std::unordered_set<std::string> seen;
    for (const auto& url : urls) {
        std::string key = unicode::trimmingWhitespace(url);
        if (!key.empty() && seen.insert(std::move(key)).second)
            result.push_back(url);
    }
    return result;
}

// Merges both image lists and deals them out again: expanded puts all of them in the main list,
// collapsed keeps the first there and the rest as spares. Setters are called only for values that
// differ, so the result tells whether the card really changed.
bool CanvasViewModel::setLinkCardExpandedImages(bool expanded, CardData& on)
{
    if (on.kind != CardKind::link)
        return false;
    bool changed = false;
    if (on.showsExpandedImages() != expanded) {
        on.setShowsExpandedImages(expanded);
        changed = true;
    }
    std::vector<std::string> all = on.images();
    for (auto& url : on.availableImages())
        all.push_back(std::move(url));
    all = deduplicatedImageURLsPreservingOrder(all);
    if (expanded) {
        // The index is held within the merged list: 5 with three images becomes 2, and an empty
        // list gives 0.
        const int64_t wantedIndex = all.empty() ? 0 : std::clamp<int64_t>(on.currentImageIndex(), 0, static_cast<int64_t>(all.size()) - 1);
        if (on.images() != all) {
            on.setImages(all);
            changed = true;
        }
        if (!on.availableImages().empty()) {
            on.setAvailableImages({});
            changed = true;
        }
        if (on.currentImageIndex() != wantedIndex) {
            on.setCurrentImageIndex(wantedIndex);
            changed = true;
        }
        return changed;
    }
    // Collapsing shows the first image of the merged list, whichever one was current, so the index
    // goes back to 0. With a, b, c the main list is a and the spares are b, c; with no images both
    // lists end up empty.
    std::vector<std::string> front;
    std::vector<std::string> rest;
    if (!all.empty()) {
        front.push_back(all.front());
        rest.assign(all.begin() + 1, all.end());
    }
    if (on.images() != front) {
        on.setImages(std::move(front));
        changed = true;
    }
    if (on.availableImages() != rest) {
        on.setAvailableImages(std::move(rest));
        changed = true;
    }
    if (on.currentImageIndex() != 0) {
        on.setCurrentImageIndex(0);
        changed = true;
    }
    return changed;
}

// Limits supplied with the services win outright. Otherwise positive user settings replace the
// built-in values one by one, and zero or negative ones are ignored.
LinkImageReadLimits CanvasViewModel::linkImageReadLimits() const
{
    if (m_linkCardServices.readLimits)
        return *m_linkCardServices.readLimits;
    LinkImageReadLimits limits;
    UserDefaults& defaults = UserDefaults::standard();
    if (const int64_t bytes = defaults.integer(LinkImageReadLimits::maximumBytesKey); bytes > 0)
        limits.maximumBytes = static_cast<size_t>(bytes);
    // Capped at 600 seconds, so a setting of 900 gives 600.
    if (const int64_t seconds = defaults.integer(LinkImageReadLimits::timeoutSecondsKey); seconds > 0)
        limits.timeout = std::chrono::seconds(std::min<int64_t>(seconds, 600));
    return limits;
}

namespace {

// The file inside the project a file URL names, relative to the project; none outside.
std::optional<fs::path> projectRelativeFile(const Url& url, const fs::path& projectURL)
{
    const auto path = url.filePath();
    if (!path || projectURL.empty())
        return std::nullopt;
    // Both paths are normalized as text first, so ".." steps are folded before the comparison:
    // with the project at "/p", "/p/../q/x.png" becomes "/q/x.png" and is refused.
    const fs::path file = path->lexically_normal();
    const fs::path root = projectURL.lexically_normal();
    // The project folder itself is refused too, since it is no file and would give the relative
    // path ".".
    if (file == root || !CardImageHelper::isPathWithin(root, file))
        return std::nullopt;
    return file.lexically_relative(root);
}

bool isWebURL(const Url& url)
{
    // Lowercased so that "HTTPS" counts as well; an address without a scheme becomes empty text
    // and matches neither.
    const std::string scheme = unicode::lowercased(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https";
}

} // namespace

// Applies the same two tests as readPageImage without reading anything, so addresses can be sorted
// out before any are fetched.
bool CanvasViewModel::isReadablePageImageURL(const Url& url, const fs::path& projectURL)
{
    return url.isFileURL() ? projectRelativeFile(url, projectURL).has_value() : isWebURL(url);
}

std::optional<std::string> CanvasViewModel::readPageImage(const Url& url, const fs::path& projectURL, const LinkImageReadLimits& limits)
{
    if (url.isFileURL()) {
        const auto relative = projectRelativeFile(url, projectURL);
        if (!relative)
            return std::nullopt;
        try {
            // The root is normalized just as in projectRelativeFile, because the relative path was
            // worked out against that form.
            return SafeFs::readBeneath(projectURL.lexically_normal(), *relative, limits.maximumBytes);
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    if (!isWebURL(url))
        return std::nullopt;
    return readWebImage(url, limits);
}

// Takes values instead of using the model, so it can run on a worker. A failed read or decode is
// simply ignored.
void CanvasViewModel::preloadImage(const Url& url, const fs::path& projectURL, const LinkImageReadLimits& limits)
{
    if (const auto bytes = readPageImage(url, projectURL, limits))
        (void)ImageCodec::decodeFirstFrame(*bytes);
}

// Reads and decodes the image to learn its size, measured in pixels of the first frame; none when
// either step fails.
std::optional<Size> CanvasViewModel::loadImageSize(const Url& from, const fs::path& projectURL, const LinkImageReadLimits& limits)
{
    const auto bytes = readPageImage(from, projectURL, limits);
    const auto image = bytes ? ImageCodec::decodeFirstFrame(*bytes) : std::nullopt;
    if (!image)
        return std::nullopt;
    return Size { static_cast<double>(image->width), static_cast<double>(image->height) };
}

} // namespace tolvin::desktop
