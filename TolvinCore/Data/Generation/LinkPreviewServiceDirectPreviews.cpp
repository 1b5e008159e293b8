// Previews made without an LLM: links to media files and documents from the address
// alone, and the fallback preview from a page's own metadata.
#include "Data/Generation/LinkPreviewService.hpp"

#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Capture/LinkPreviewMetadataExtractor.hpp"
#include "Data/Model/URLTools.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

using ServiceDefaults = defaults::LinkPreviewService;

template<typename Extensions>
bool contains(const Extensions& extensions, std::string_view extension)
{
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The decoded path, or the still encoded one when no decoded form is available, so callers always
// have text to work with.
std::string decodedPath(const Url& url)
{
    return url.path().value_or(url.percentEncodedPath());
}

std::string withoutWWW(std::string text)
{
    for (size_t found = text.find("www."); found != std::string::npos; found = text.find("www.", found))
        text.erase(found, 4);
    return text;
}

std::optional<std::string> hostOf(const Url& url)
{
    return URLTools::host(url);
}

// Acronyms and numbers as written, short words in capitals, others capitalised.
std::string titleCasedWord(const std::string& word)
{
    if (unicode::uppercased(word) == word)
        return word;
    if (unicode::graphemeCount(word) < 3)
        return unicode::uppercased(word);
    // Splits after the first whole character, not the first byte, so an accented initial is not
    // torn apart; first.size() is its length in bytes.
    const std::string first = unicode::prefixGraphemes(word, 1);
    return unicode::uppercased(first) + unicode::lowercased(std::string_view(word).substr(first.size()));
}

// Turns separators into blanks, collapses runs and cases each word: "q3-sales__report" becomes "q3
// sales report", then "Q3 Sales Report". A name made only of separators gives an empty title,
// which inferredTitle takes as a sign to try the host.
std::string readableFileTitle(std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    std::replace(name.begin(), name.end(), '-', ' ');
    static const Regex whitespaceRuns = Regex::fixed("\\s+");
    const std::string spaced = unicode::trimmingWhitespace(whitespaceRuns.replacingMatches(name, " "));
    std::string title;
    for (size_t start = 0; start < spaced.size();) {
        // For the last word find returns npos, and the minimum brings that back to the end of the
        // text; start then moves past the end and the loop finishes.
        const size_t end = std::min(spaced.find(' ', start), spaced.size());
        if (end > start) {
            if (!title.empty())
                title += ' ';
            title += titleCasedWord(spaced.substr(start, end - start));
        }
        start = end + 1;
    }
    return title;
}

LinkPreview makeDirectPreview(const Url& url, LPCategory category, std::optional<std::string> summary, std::optional<LPImage> image)
{
    return LinkPreview {
        .title = LinkPreviewService::inferredTitle(url),
        .summary = std::move(summary),
        .url = url.string(),
        .image = std::move(image),
        .source = { .domain = hostOf(url).value_or(""), .siteName = LinkPreviewService::normalizedHostDescription(url) },
        .category = category,
    };
}

// "Audio file — example.com", or the label alone without a host.
std::string describedFile(std::string_view label, const Url& url)
{
    const auto host = LinkPreviewService::normalizedHostDescription(url);
    return host ? std::string(label) + " \u2014 " + *host : std::string(label);
}

LPImage previewImage(const NormalizedImage& image)
{
    return { .url = image.url, .width = image.width, .height = image.height, .alt = image.alt };
}

} // namespace

// The extension lists are tried in order and the first hit decides. Images and videos share the
// gallery category; an extension in none of the lists gives no preview, leaving the address to
// other means.
std::optional<LinkPreview> LinkPreviewService::directPreview(const Url& url)
{
    const std::string extension = normalizedExtension(url);
    if (extension.empty())
        return std::nullopt;
    if (contains(ServiceDefaults::directImageExtensions, extension) || contains(ServiceDefaults::directVideoExtensions, extension))
        return makeMediaPreview(url, LPCategory::gallery);
    if (contains(ServiceDefaults::directAudioExtensions, extension))
        return makeAudioPreview(url);
    if (contains(ServiceDefaults::directDocumentExtensions, extension))
        return makeDocumentPreview(url);
    return std::nullopt;
}

// Tries the path first and falls back to the whole address text, which catches an extension the
// path alone does not show.
std::string LinkPreviewService::normalizedExtension(const Url& url)
{
    std::string extension = unicode::lowercased(PathComponents::pathExtension(decodedPath(url)));
    if (!extension.empty())
        return extension;
    return normalizedExtensionFromString(url.string());
}

std::string LinkPreviewService::normalizedExtensionFromString(std::string_view urlString)
{
    // Text that does not parse as an address, or whose path has no extension, goes on to the plain
    // text search below.
    if (const auto url = Url::parse(urlString); url && !urlString.empty()) {
        std::string extension = unicode::lowercased(PathComponents::pathExtension(decodedPath(*url)));
        if (!extension.empty())
            return extension;
    }
    // Leading question marks are skipped, then the text up to the next one is used:
    // "?clip.mp4?x=1" yields "clip.mp4" and so "mp4". With no further "?" the oversized count is
    // cut to the end of the text by substr.
    size_t start = 0;
    while (start < urlString.size() && urlString[start] == '?')
        ++start;
    const std::string_view firstPiece = urlString.substr(start, urlString.find('?', start) - start);
    return unicode::lowercased(PathComponents::pathExtension(firstPiece));
}

// The linked file serves as its own preview image, for videos as well as pictures.
LinkPreview LinkPreviewService::makeMediaPreview(const Url& url, LPCategory category)
{
    return makeDirectPreview(url, category, normalizedHostDescription(url), LPImage { .url = url.string() });
}

LinkPreview LinkPreviewService::makeAudioPreview(const Url& url)
{
    return makeDirectPreview(url, LPCategory::generic, describedFile("Audio file", url), std::nullopt);
}

LinkPreview LinkPreviewService::makeDocumentPreview(const Url& url)
{
    return makeDirectPreview(url, LPCategory::documentation, describedFile("PDF document", url), std::nullopt);
}

std::optional<std::string> LinkPreviewService::normalizedHostDescription(const Url& url)
{
    const auto host = hostOf(url);
    if (!host)
        return std::nullopt;
    return withoutWWW(*host);
}

// Each step runs only if the one before gave no text: file name, then host, then the full address.
// The result is therefore empty only if the address text itself is.
std::string LinkPreviewService::inferredTitle(const Url& url)
{
    const std::string name = PathComponents::lastPathComponentDeletingExtension(decodedPath(url));
    if (!name.empty()) {
        std::string title = readableFileTitle(name);
        if (!title.empty())
            return title;
    }
    if (const auto host = hostOf(url))
        return unicode::capitalized(withoutWWW(*host));
    return url.string();
}

// The extractor's preview is returned unchanged when there is one. Otherwise an absent title
// becomes the host, but a title that is present and empty stays empty, and a page address that
// does not parse leaves the host empty.
LinkPreview LinkPreviewService::buildFallbackPreview(const NormalizedPayload& from)
{
    if (auto preview = LinkPreviewMetadataExtractor::preview(from))
        return std::move(*preview);
    const auto url = Url::parse(from.url);
    const std::string host = url ? URLTools::host(*url).value_or("") : "";
    const auto images = normalizedTopImages(from);
    std::vector<LPImage> additionalImages;
    // Starts at 1 because the best-ranked image becomes the hero; with no images or one, the loop
    // does not run.
    for (size_t index = 1; index < images.size(); ++index)
        additionalImages.push_back(previewImage(images[index]));
    return LinkPreview {
        .title = from.title.value_or(host),
        .summary = from.summary,
        .url = from.url,
        .image = images.empty() ? std::nullopt : std::optional(previewImage(images.front())),
        .additionalImages = std::move(additionalImages),
        .source = { .domain = host, .siteName = from.siteName, .favicon = from.logoURL ? from.logoURL : from.iconURL },
        .sanitizedHTML = clipHTML(from.html),
        .category = LPCategory::generic,
    };
}

std::vector<NormalizedImage> LinkPreviewService::normalizedTopImages(const NormalizedPayload& from)
{
    return ImageHeuristics::rankedDisplayCandidates(from.images);
}

std::optional<std::string> LinkPreviewService::clipHTML(const std::optional<std::string>& html)
{
    if (!html || html->empty())
        return std::nullopt;
    std::string spaced;
    spaced.reserve(html->size());
    for (size_t index = 0; index < html->size();) {
        // In UTF-8 a no-break space is two bytes, so both are skipped for one blank. At the last
        // byte compare sees a single character and reports no match, which keeps the read within
        // bounds.
        if (html->compare(index, 2, "\u00A0") == 0) {
            spaced += ' ';
            index += 2;
            continue;
        }
        spaced += (*html)[index++];
    }
    // The limit counts user-visible characters, not bytes, so the result can be longer than 20000
    // bytes but does not end inside a character.
    return unicode::prefixGraphemes(spaced, maximumClippedHTMLCharacters);
}

} // namespace tolvin
