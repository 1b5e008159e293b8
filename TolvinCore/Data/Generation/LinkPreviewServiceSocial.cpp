// Previews of links to X, Reddit, YouTube and Instagram from the metadata these sites
// serve to the link crawlers of messaging applications: no render, no LLM.
#include "Data/Generation/LinkPreviewService.hpp"

#include "Data/Model/URLTools.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <map>

namespace tolvin {

namespace {

constexpr std::array allSocialEmbedProviders { SocialEmbedProvider::x, SocialEmbedProvider::reddit, SocialEmbedProvider::youtube,
    SocialEmbedProvider::instagram };

// Titles that name the site rather than the post: the site's bare name or main domain.
constexpr std::array<std::string_view, 9> sharedGenericSocialTitles {
    "x", "reddit", "youtube", "instagram", "x.com", "reddit.com", "youtube.com", "instagram.com", "instagr.am",
};

constexpr std::array<std::string_view, 7> untrustedImageMarkers { "favicon", "sprite", "1x1", "pixel", "beacon", "analytics", "tracker" };

template<size_t N>
std::vector<std::optional<std::string>> metaValues(const NormalizedPayload& payload, const std::array<std::string_view, N>& keys)
{
    std::vector<std::optional<std::string>> values;
    for (const std::string_view key : keys) {
        const auto found = payload.rawMeta.find(std::string(key));
        values.push_back(found == payload.rawMeta.end() ? std::nullopt : std::optional(found->second));
    }
    return values;
}

std::optional<Url> parseURL(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return Url::parse(text);
}

// The image addresses of the provider's image keys that pass the image test, resolved
// against `base` when there is one (the value itself when resolving gives nothing).
std::vector<std::string> acceptedImageURLs(const NormalizedPayload& payload, SocialEmbedProvider provider, const std::optional<Url>& base)
{
    std::vector<std::string> accepted;
    for (const auto& value : metaValues(payload, socialEmbedProfile(provider).imageMetaKeys)) {
        const std::string trimmed = value ? unicode::trimmingWhitespace(*value) : std::string();
        if (trimmed.empty())
            continue;
        const auto resolved = base ? URLTools::resolve(trimmed, *base) : std::nullopt;
        std::string candidate = resolved.value_or(trimmed);
        if (LinkPreviewService::isValidSocialEmbedImageURL(candidate))
            accepted.push_back(std::move(candidate));
    }
    return accepted;
}

bool isGenericSocialTitle(const std::string& title, SocialEmbedProvider provider)
{
    const std::string lowered = unicode::lowercased(title);
    if (lowered == unicode::lowercased(socialEmbedProfile(provider).fallbackSiteName))
        return true;
    return std::find(sharedGenericSocialTitles.begin(), sharedGenericSocialTitles.end(), lowered) != sharedGenericSocialTitles.end();
}

bool matchesDomain(std::string_view host, std::string_view domain)
{
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

} // namespace

std::optional<SocialEmbedProvider> LinkPreviewService::resolveSocialEmbedProvider(const Url& url)
{
    const auto host = URLTools::host(url);
    if (!host)
        return std::nullopt;
    std::string lowered = unicode::lowercased(*host);
    if (lowered.starts_with("www."))
        lowered.erase(0, 4);
    for (const auto provider : allSocialEmbedProviders) {
        const auto& domains = socialEmbedProfile(provider).domains;
        if (std::any_of(domains.begin(), domains.end(), [&](std::string_view domain) { return matchesDomain(lowered, domain); }))
            return provider;
    }
    return std::nullopt;
}

bool LinkPreviewService::supportsSocialEmbedFastPath(const Url& url)
{
    return resolveSocialEmbedProvider(url).has_value();
}

std::optional<NormalizedPayload> LinkPreviewService::fetchSocialNormalizedPayload(const Url& url, SocialEmbedProvider provider,
    std::stop_token stopToken) const
{
    for (const std::string_view userAgent : defaults::LinkPreviewService::socialCrawlerUserAgents) {
        if (stopToken.stop_requested())
            return std::nullopt;
        auto payload = fetchStaticNormalizedPayload(url, std::string(userAgent), stopToken);
        if (payload && hasMessengerStyleSocialMetadata(*payload, provider))
            return payload;
    }
    return std::nullopt;
}

bool LinkPreviewService::hasMessengerStyleSocialMetadata(const NormalizedPayload& payload, SocialEmbedProvider provider)
{
    const auto& profile = socialEmbedProfile(provider);
    const auto title = firstNonEmpty(metaValues(payload, profile.titleMetaKeys));
    const bool hasDescription = firstNonEmpty(metaValues(payload, profile.descriptionMetaKeys)).has_value();
    auto base = parseURL(payload.canonical.value_or(payload.url));
    if (!base)
        base = parseURL(payload.url);
    const bool hasImage = !acceptedImageURLs(payload, provider, base).empty();
    if (title)
        return !isGenericSocialTitle(*title, provider) && (hasDescription || hasImage);
    return hasDescription && hasImage;
}

bool LinkPreviewService::isValidSocialEmbedImageURL(std::string_view urlString)
{
    const std::string lowered = unicode::lowercased(urlString);
    if (lowered.ends_with(".svg"))
        return false;
    return std::none_of(untrustedImageMarkers.begin(), untrustedImageMarkers.end(),
        [&](std::string_view marker) { return lowered.find(marker) != std::string::npos; });
}

std::optional<std::string> LinkPreviewService::firstNonEmpty(const std::vector<std::optional<std::string>>& values)
{
    for (const auto& value : values) {
        if (!value)
            continue;
        std::string trimmed = unicode::trimmingWhitespace(*value);
        if (!trimmed.empty())
            return trimmed;
    }
    return std::nullopt;
}

LinkPreview LinkPreviewService::makeSocialEmbedPreview(const NormalizedPayload& from, SocialEmbedProvider provider, const Url& fallbackURL)
{
    const auto& profile = socialEmbedProfile(provider);
    const auto canonical = from.canonical ? std::optional(unicode::trimmingWhitespace(*from.canonical)) : std::nullopt;
    const auto parsedPage = parseURL(canonical && !canonical->empty() ? *canonical : from.url);
    const Url pageURL = parsedPage ? *parsedPage : fallbackURL;
    const std::string host = URLTools::host(pageURL).value_or(URLTools::host(fallbackURL).value_or(""));

    std::vector<std::string> imageURLs;
    std::vector<std::string> seenKeys;
    for (auto& imageURL : acceptedImageURLs(from, provider, pageURL)) {
        std::string key = URLTools::normalize(imageURL);
        if (std::find(seenKeys.begin(), seenKeys.end(), key) != seenKeys.end())
            continue;
        seenKeys.push_back(std::move(key));
        imageURLs.push_back(std::move(imageURL));
    }
    std::map<std::string, const NormalizedImage*> sizes;
    for (const auto& image : from.images)
        sizes.try_emplace(URLTools::normalize(image.url), &image);
    std::vector<LPImage> images;
    for (const auto& imageURL : imageURLs) {
        LPImage image { .url = imageURL };
        if (const auto found = sizes.find(URLTools::normalize(imageURL)); found != sizes.end()) {
            image.width = found->second->width;
            image.height = found->second->height;
            image.alt = found->second->alt;
        }
        images.push_back(std::move(image));
    }

    auto title = firstNonEmpty(metaValues(from, profile.titleMetaKeys));
    return LinkPreview {
        .title = title ? std::move(*title) : inferredTitle(pageURL),
        .summary = firstNonEmpty(metaValues(from, profile.descriptionMetaKeys)),
        .url = pageURL.string(),
        .image = images.empty() ? std::nullopt : std::optional(images.front()),
        .additionalImages = images.size() > 1 ? std::vector<LPImage>(images.begin() + 1, images.end()) : std::vector<LPImage> {},
        .source = {
            .domain = host,
            .siteName = firstNonEmpty({ from.siteName, std::string(profile.fallbackSiteName) }),
            .favicon = from.iconURL ? from.iconURL : from.logoURL,
        },
        .sanitizedHTML = clipHTML(from.html),
        .category = profile.category,
    };
}

LinkPreview LinkPreviewService::makeSocialFallbackPreview(const Url& url, SocialEmbedProvider provider)
{
    const auto& profile = socialEmbedProfile(provider);
    return LinkPreview {
        .title = inferredTitle(url),
        .url = url.string(),
        .source = { .domain = URLTools::host(url).value_or(""), .siteName = std::string(profile.fallbackSiteName) },
        .category = profile.category,
    };
}

} // namespace tolvin
