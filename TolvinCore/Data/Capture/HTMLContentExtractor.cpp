/*
 * Parses a page once and fills one ExtractedContent from the resulting document tree. Meta tags
 * are gathered first into a map with lower-case keys, and the title, description, site name and
 * logo are then looked up there in a fixed order of preference. All steps share one mutable
 * document, which the text step changes before the image and background steps read it. A last pass
 * trims the text fields and makes blank ones absent.
 */
#include "Data/Capture/HTMLContentExtractor.hpp"

#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace tolvin {

namespace {

using MetaMap = std::map<std::string, std::string>;

constexpr size_t maximumFavicons = 5;

// The result is a copy. For a stored key it is never empty, since extractMeta skips empty
// contents, but it may still be blank or padded with spaces.
std::optional<std::string> value(const MetaMap& meta, const std::string& key)
{
    const auto found = meta.find(key);
    return found == meta.end() ? std::nullopt : std::optional(found->second);
}

// Every meta key (trimmed property, else trimmed name; lower case) to its last
// non-empty content, untrimmed.
MetaMap extractMeta(const HtmlDocument& document)
{
    MetaMap meta;
    for (const HtmlNode* element : document.select("meta[property], meta[name]")) {
        std::string key = unicode::trimmingWhitespace(element->attribute("property"));
        if (key.empty())
            key = unicode::trimmingWhitespace(element->attribute("name"));
        if (key.empty())
            continue;
        std::string content = element->attribute("content");
        if (content.empty())
            continue;
        // Lower-casing lets the literal keys used by the lookups find "OG:Title" as well.
        meta[unicode::lowercased(key)] = std::move(content);
    }
    return meta;
}

// The first key present wins, so the title element serves only pages with neither social title.
std::optional<std::string> extractTitle(const HtmlDocument& document, const MetaMap& meta)
{
    for (const auto key : { "og:title", "twitter:title" }) {
        if (auto title = value(meta, key))
            return title;
    }
    return document.title();
}

std::optional<std::string> extractDescription(const MetaMap& meta)
{
    for (const auto key : { "og:description", "twitter:description", "description" }) {
        if (auto description = value(meta, key))
            return description;
    }
    return std::nullopt;
}

// Falls back to the page address both when the link or its href is missing and when the href does
// not resolve, so the canonical address is set in every case.
std::optional<std::string> extractCanonical(const HtmlDocument& document, const Url& baseURL)
{
    const HtmlNode* link = document.selectFirst("link[rel=canonical]");
    const std::string href = link ? link->attribute("href") : std::string();
    if (href.empty())
        return baseURL.string();
    return URLTools::resolve(href, baseURL).value_or(baseURL.string());
}

std::optional<std::string> extractLanguage(const HtmlDocument& document)
{
    if (const HtmlNode* html = document.selectFirst("html")) {
        if (std::string lang = html->attribute("lang"); !lang.empty())
            return lang;
    }
    // extractMeta collects only elements with a property or name, so this tag has to be looked up
    // by itself.
    if (const HtmlNode* meta = document.selectFirst("meta[http-equiv=content-language]")) {
        if (std::string content = meta->attribute("content"); !content.empty())
            return content;
    }
    return std::nullopt;
}

// Selector order, then document order; the regular-expression test of the first
// selector usually finds them all, the others add links it misses ("Apple-Touch-Icon").
std::vector<std::string> extractFavicons(const HtmlDocument& document, const Url& baseURL)
{
    static constexpr std::array selectors {
        std::string_view("link[rel~=icon]"),
        std::string_view("link[rel='shortcut icon']"),
        std::string_view("link[rel=apple-touch-icon]"),
        std::string_view("link[rel=mask-icon]"),
    };
    std::vector<std::string> favicons;
    for (const auto selector : selectors) {
        for (const HtmlNode* link : document.select(selector)) {
            const std::string href = link->attribute("href");
            if (href.empty())
                continue;
            auto resolved = URLTools::resolve(href, baseURL);
            // The selectors overlap and pages repeat links, so duplicates are found by resolved
            // address: "/a.ico" and its absolute form take only one of the five places.
            if (!resolved || std::ranges::find(favicons, *resolved) != favicons.end())
                continue;
            favicons.push_back(std::move(*resolved));
            if (favicons.size() == maximumFavicons)
                return favicons;
        }
    }
    return favicons;
}

// Removes the body's script, style and noscript elements from the document, then
// reads the body's text.
std::optional<std::string> extractText(HtmlDocument& document)
{
    // Needs a mutable document, because the removal is permanent and seen by every later step.
    HtmlNode* body = document.body();
    if (!body)
        return std::nullopt;
    for (HtmlNode* element : body->select("script, style, noscript"))
        document.remove(*element);
    // Static, so the pattern is built on the first call only. Line breaks and indentation collapse
    // too: "a \n\n b" becomes "a b".
    static const Regex whitespaceRun = Regex::fixed(R"(\s+)");
    return unicode::trimmingWhitespace(whitespaceRun.replacingMatches(body->text(), " "));
}

// Absent both for a missing key and for an address that does not resolve, so the caller can try
// its next key in either case.
std::optional<std::string> resolvedMetaImage(const MetaMap& meta, const std::string& key, const Url& baseURL)
{
    const auto image = value(meta, key);
    return image ? URLTools::resolve(*image, baseURL) : std::nullopt;
}

} // namespace

ExtractedContent HTMLContentExtractor::extract(std::string_view from, const Url& baseURL)
{
    // The order matters: the text step removes elements the image steps must not see.
    HtmlDocument document = HtmlDocument::parse(from);
    ExtractedContent content;
    // Filled before the fields below, which read from it.
    content.meta = extractMeta(document);
    content.title = extractTitle(document, content.meta);
    content.description = extractDescription(content.meta);
    content.siteName = value(content.meta, "og:site_name");
    content.canonical = extractCanonical(document, baseURL);
    content.language = extractLanguage(document);
    content.favicons = extractFavicons(document, baseURL);
    content.text = extractText(document);
    content.images = extractAllImages(document, baseURL);
    content.backgroundImages = extractBackgroundImages(document, baseURL);
    content.logoURL = resolvedMetaImage(content.meta, "og:image", baseURL);
    if (!content.logoURL)
        content.logoURL = resolvedMetaImage(content.meta, "twitter:image", baseURL);
    // The front is the first match in selector order, so a plain icon is preferred to a touch or
    // mask icon.
    if (!content.favicons.empty())
        content.iconURL = content.favicons.front();

    // Meta contents and attributes were stored as written, so trimming happens here in one place.
    // The canonical address is left out because it is always a resolved address or the page's own.
    content.title = unicode::trimmedUnlessBlank(content.title);
    content.description = unicode::trimmedUnlessBlank(content.description);
    content.siteName = unicode::trimmedUnlessBlank(content.siteName);
    content.language = unicode::trimmedUnlessBlank(content.language);
    content.text = unicode::trimmedUnlessBlank(content.text);
    return content;
}

} // namespace tolvin
