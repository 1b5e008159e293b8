#include "Data/Model/ImageHeuristics.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <span>
#include <string>

namespace tolvin {

namespace {

constexpr std::array junkWords {
    std::string_view("logo"), std::string_view("logos"), std::string_view("icon"), std::string_view("icons"),
    std::string_view("favicon"), std::string_view("avatar"), std::string_view("banner"), std::string_view("header"),
    std::string_view("footer"), std::string_view("background"), std::string_view("bg"), std::string_view("button"),
    std::string_view("nav"), std::string_view("menu"), std::string_view("social"), std::string_view("share"),
    std::string_view("sprite"), std::string_view("thumbnail"), std::string_view("placeholder"), std::string_view("badge"),
    std::string_view("pixel"), std::string_view("tracker"), std::string_view("ads"), std::string_view("analytics"),
};

constexpr std::array junkFragments {
    std::string_view("cookiebot"), std::string_view("1x1"), std::string_view("1.gif"), std::string_view("beacon"), std::string_view("collect"),
};

constexpr std::array trackingPaths {
    std::string_view("/track"), std::string_view("/tracking"), std::string_view("/collect"), std::string_view("/beacon"), std::string_view("/conversion"),
};

constexpr std::array trackingParameters {
    std::string_view("advertiser_id"), std::string_view("conversion_type"), std::string_view("tag_version"),
    std::string_view("pixel_id"), std::string_view("user_session_id"), std::string_view("hasconsent"),
    std::string_view("fbclid"), std::string_view("gclid"), std::string_view("msclkid"),
};

// Words this short match only as whole tokens, so "bg" does not hit "big".
constexpr size_t longestTokenOnlyWord = 3;

constexpr double defaultScoreWidth = 640;
constexpr double defaultScoreHeight = 400;
constexpr double minimumGoodAspect = 0.5;
constexpr double maximumGoodAspect = 2.5;
constexpr double outOfWindowFactor = 0.5;

bool isLetterOrNumber(char32_t codePoint)
{
    const auto category = unicode::generalCategory(codePoint);
    return category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::number;
}

// The pieces between characters that are neither letters nor numbers.
std::set<std::string, std::less<>> tokenSet(std::string_view text)
{
    std::set<std::string, std::less<>> tokens;
    std::string current;
    for (const auto& codePoint : unicode::CodePoints(text)) {
        if (isLetterOrNumber(codePoint.value)) {
            current += codePoint.bytes;
            continue;
        }
        if (!current.empty())
            tokens.insert(std::move(current));
        current.clear();
    }
    if (!current.empty())
        tokens.insert(std::move(current));
    return tokens;
}

bool containsJunkWord(std::string_view url)
{
    const auto tokens = tokenSet(url);
    return std::ranges::any_of(junkWords, [&](std::string_view word) {
        if (word.size() > longestTokenOnlyWord)
            return url.find(word) != std::string_view::npos;
        return tokens.contains(word);
    });
}

bool containsAny(std::string_view text, std::span<const std::string_view> needles)
{
    return std::ranges::any_of(needles, [&](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

struct UrlParts {
    std::string path;
    std::vector<Url::QueryItem> queryItems;
    std::set<std::string, std::less<>> queryNames;
};

std::optional<UrlParts> urlParts(std::string_view lowercasedURL)
{
    const auto url = Url::parse(lowercasedURL);
    if (!url)
        return std::nullopt;
    UrlParts parts;
    parts.path = url->path().value_or(url->percentEncodedPath());
    parts.queryItems = url->queryItems().value_or(std::vector<Url::QueryItem> {});
    for (const auto& item : parts.queryItems)
        parts.queryNames.insert(unicode::lowercased(item.name));
    return parts;
}

bool isLikelyTrackingEndpoint(std::string_view lowercasedURL)
{
    const auto parts = urlParts(lowercasedURL);
    if (!parts || !containsAny(parts->path, trackingPaths) || parts->queryNames.empty())
        return false;
    const auto matches = std::ranges::count_if(trackingParameters, [&](std::string_view name) { return parts->queryNames.contains(name); });
    if (matches >= 2)
        return true;
    if (!parts->queryNames.contains("action"))
        return false;
    const bool isConversion = std::ranges::any_of(parts->queryItems, [](const Url::QueryItem& item) {
        return item.value && unicode::lowercased(item.name) == "action" && unicode::lowercased(*item.value) == "conversion";
    });
    return isConversion && matches >= 1;
}

size_t nonEmptyPieceCount(std::string_view text)
{
    size_t count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('/', start), text.size());
        if (end > start)
            ++count;
        start = end + 1;
    }
    return count;
}

bool isLikelyIncompleteImageTransformEndpoint(std::string_view lowercasedURL)
{
    const auto parts = urlParts(lowercasedURL);
    if (!parts)
        return false;
    const std::string_view path = parts->path;
    constexpr std::string_view cloudflareMarker = "/cdn-cgi/image/";
    if (const size_t marker = path.find(cloudflareMarker); marker != std::string_view::npos) {
        // Transform options without a source image after them.
        if (nonEmptyPieceCount(path.substr(marker + cloudflareMarker.size())) < 2)
            return true;
    }
    if (path.ends_with("/_next/image") && !parts->queryNames.contains("url"))
        return true;
    for (std::string_view prefix : { std::string_view("/imgproxy/"), std::string_view("/unsafe/") }) {
        if (path.starts_with(prefix))
            return nonEmptyPieceCount(path.substr(prefix.size())) < 2;
    }
    return false;
}

std::optional<double> inferredMaxSideFromURL(std::string_view url)
{
    const std::string lowercased = unicode::lowercased(url);
    const size_t marker = lowercased.find("s-l");
    if (marker == std::string::npos)
        return std::nullopt;
    const std::string_view rest = std::string_view(lowercased).substr(marker + 3);
    size_t length = 0;
    for (const auto& codePoint : unicode::CodePoints(rest)) {
        if (unicode::generalCategory(codePoint.value) != unicode::GeneralCategory::number)
            break;
        length += codePoint.bytes.size();
    }
    const auto size = NumberText::parseDouble(rest.substr(0, length));
    if (length == 0 || !size || !(*size > 0))
        return std::nullopt;
    return size;
}

} // namespace

bool ImageHeuristics::isProbablyJunk(std::string_view url)
{
    const std::string lowercased = unicode::lowercased(url);
    return containsJunkWord(lowercased)
        || lowercased.ends_with(".svg")
        || containsAny(lowercased, junkFragments)
        || isLikelyTrackingEndpoint(lowercased)
        || isLikelyIncompleteImageTransformEndpoint(lowercased);
}

bool ImageHeuristics::isTooSmall(std::optional<double> width, std::optional<double> height, double minMaxSide)
{
    if (!width || !height || !(*width > 0) || !(*height > 0))
        return false;
    return std::max(*width, *height) < minMaxSide;
}

bool ImageHeuristics::isTooSmall(const NormalizedImage& image, double minMaxSide)
{
    if (isTooSmall(image.width, image.height, minMaxSide))
        return true;
    const auto inferred = inferredMaxSideFromURL(image.url);
    return inferred && *inferred < minMaxSide;
}

double ImageHeuristics::score(std::optional<double> width, std::optional<double> height, std::optional<double> aspect)
{
    const double w = width ? *width : aspect ? *aspect * defaultScoreHeight : defaultScoreWidth;
    const double h = height.value_or(defaultScoreHeight);
    const double a = aspect ? *aspect : w / std::max(h, 1.0);
    const double factor = a >= minimumGoodAspect && a <= maximumGoodAspect ? 1 : outOfWindowFactor;
    return w * h * factor;
}

std::vector<NormalizedImage> ImageHeuristics::rankedDisplayCandidates(const std::vector<NormalizedImage>& images)
{
    std::vector<NormalizedImage> candidates;
    std::ranges::copy_if(images, std::back_inserter(candidates), [](const auto& image) { return !isProbablyJunk(image.url); });
    std::vector<NormalizedImage> preferred;
    std::ranges::copy_if(candidates, std::back_inserter(preferred), [](const auto& image) { return !isTooSmall(image, minimumUsefulImageMaxSide); });
    auto ranked = preferred.empty() ? std::move(candidates) : std::move(preferred);
    std::ranges::stable_sort(ranked, std::ranges::greater {}, [](const NormalizedImage& image) { return score(image.width, image.height, image.aspect()); });
    return ranked;
}

} // namespace tolvin
