/*
 * Builds a payload from HTML text by pattern matching, without a document tree. `extract` first
 * has `parseMeta` gather the meta tags into a map with lowercase keys; that map supplies the
 * title, summary and site name, and then the lead images. Link and image addresses are decoded and
 * resolved against the page's address, while gaps in the meta tags are filled from the title
 * element or the visible text. Decoding must happen once per value: `metaMap` stores its values
 * decoded, whereas `parseAttributes` and `firstAttr` return them raw. The shared state is the
 * compiled pattern set, constant once built.
 */
#include "Data/Capture/StaticHTMLExtractor.hpp"

#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace tolvin {

namespace {

using AttributeMap = std::map<std::string, std::string>;
using MetaMap = std::map<std::string, std::string>;

// Counted in graphemes, so the cut cannot split a character. It limits text taken from the page
// body; a description from a meta tag is kept whole.
constexpr size_t fallbackSummaryLength = 260;
// Applied to images from img tags; images named by meta tags are added without a size check.
constexpr double minimumImageMaxSide = 196;

// The names decoded to plain characters before any other reference.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> namedReferences { {
    { "&amp;", "&" },
    { "&lt;", "<" },
    { "&gt;", ">" },
    { "&quot;", "\"" },
    { "&apos;", "'" },
    { "&#39;", "'" },
    { "&nbsp;", " " },
    { "&ndash;", "\u2013" },
    { "&mdash;", "\u2014" },
    { "&hellip;", "\u2026" },
    { "&lsquo;", "'" },
    { "&rsquo;", "'" },
    { "&ldquo;", "\"" },
    { "&rdquo;", "\"" },
} };

struct Patterns {
    Regex title = Regex::fixed(R"re(<title[^>]*>([\s\S]*?)</title>)re", true);
    Regex metaTag = Regex::fixed(R"re(<meta\b[^>]*>)re", true);
    // Group 1 is the name and group 2 the value with any quotes. The bare value is in group 3
    // (double quotes), 4 (single quotes) or 5 (unquoted), so `width=40` fills group 5 and leaves 3
    // and 4 unset.
    Regex attribute = Regex::fixed(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re", true);
    Regex documentLanguage = Regex::fixed(R"re(<html[^>]*lang=\"([^\"]+)\"[^>]*>)re", true);
    Regex imageTag = Regex::fixed(R"re(<img[^>]*>)re", true);
    // The leftmost match in the tag wins, whichever of the three names it has: a `data-src`
    // written before `src` is the one used. The address is group 2.
    Regex imageSource = Regex::fixed(R"re((src|data-src|data-original)\s*=\s*\"([^\"]+)\")re", true);
    // The closing quote must follow the digits, so `width="100%"` does not match and the width
    // stays absent.
    Regex imageWidth = Regex::fixed(R"re(width\s*=\s*\"([0-9]+)\")re", true);
    Regex imageHeight = Regex::fixed(R"re(height\s*=\s*\"([0-9]+)\")re", true);
    Regex imageAlt = Regex::fixed(R"re(alt\s*=\s*\"([^\"]*)\")re", true);
    Regex scriptTag = Regex::fixed(R"re(<script[\s>])re", true);
    Regex bodyTag = Regex::fixed(R"re(<body[\s>])re", true);
    Regex paragraphTag = Regex::fixed(R"re(<p[\s>])re", true);

    // Removes the script's code along with its tags; `anyTag` alone would leave the code behind as
    // text. The lazy match stops at the first closing tag, which keeps the text between two
    // scripts.
    Regex scriptBlock = Regex::fixed(R"re((?s)<script[\s\S]*?</script>)re");
    Regex styleBlock = Regex::fixed(R"re((?s)<style[\s\S]*?</style>)re");
    Regex anyTag = Regex::fixed(R"re(<[^>]+>)re");
    Regex whitespaceRun = Regex::fixed(R"re(\s+)re");
    Regex numericReference = Regex::fixed(R"re(&(#[xX][0-9A-Fa-f]+|#[0-9]+);)re");
    Regex namedReference = Regex::fixed(R"re(&[A-Za-z][A-Za-z0-9]*;)re");
};

// The static is built on the first call, and the language makes that initialisation safe across
// threads. Later calls share the same constant object.
const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
}

// `pattern` must have a group 1, which is what comes back. A group that matched nothing gives an
// empty string, not an absent value.
std::optional<std::string> firstMatch(std::string_view text, const Regex& pattern)
{
    const auto match = pattern.firstMatch(text);
    if (!match)
        return std::nullopt;
    const auto group = match->group(1);
    if (!group)
        return std::nullopt;
    return std::string(*group);
}

// Each match of `pattern` replaced by what `replacement` makes of it.
template<typename Replacement>
std::string replacingEach(std::string_view text, const Regex& pattern, Replacement&& replacement)
{
    std::string result;
    size_t copied = 0;
    for (const auto& match : pattern.allMatches(text)) {
        // Match offsets refer to the original `text`, so a replacement is never scanned again and
        // may differ in length from what it replaces.
        result.append(text.substr(copied, match.begin() - copied));
        result.append(replacement(*match.group(0)));
        copied = match.end();
    }
    result.append(text.substr(copied));
    return result;
}

// The characters a standard named reference ("&eacute;") stands for; absent for names
// the HTML standard does not define.
std::optional<std::string> standardNamedReference(std::string_view reference)
{
    const auto nodes = HtmlDocument::parseFragment(reference, "body");
    // A known reference parses to a single text node that differs from the input. An unknown name
    // comes back as the same text, which is how it is told apart.
    if (nodes.size() != 1 || nodes.front()->type() != HtmlNode::Type::text || nodes.front()->nodeText() == reference)
        return std::nullopt;
    return nodes.front()->nodeText();
}

std::string decodedNumericReference(std::string_view reference)
{
    // The digits lie between the prefix and the final semicolon: "&#x41;" has 6 characters, so 2
    // are taken from offset 3 ("41"), and "&#65;" has 5, so 2 are taken from offset 2 ("65"). Both
    // give "A".
    const bool isHex = reference.size() > 3 && (reference[2] == 'x' || reference[2] == 'X');
    const std::string_view digits = reference.substr(isHex ? 3 : 2, reference.size() - (isHex ? 4 : 3));
    uint32_t codePoint = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, isHex ? 16 : 10);
    // Numbers that overflow, exceed the Unicode range or fall among the surrogates have no valid
    // UTF-8 form, so the reference stays as it was written.
    if (error != std::errc() || end != digits.data() + digits.size() || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::string(reference);
    std::string out;
    const auto append = [&](uint32_t byte) { out += static_cast<char>(byte); };
    if (codePoint < 0x80) {
        append(codePoint);
    } else if (codePoint < 0x800) {
        append(0xC0 | (codePoint >> 6));
        append(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // The three-byte UTF-8 form: the top 4 bits, then two groups of 6. "&#8364;" is 0x20AC and
        // becomes the bytes E2 82 AC.
        append(0xE0 | (codePoint >> 12));
        append(0x80 | ((codePoint >> 6) & 0x3F));
        append(0x80 | (codePoint & 0x3F));
    } else {
        append(0xF0 | (codePoint >> 18));
        append(0x80 | ((codePoint >> 12) & 0x3F));
        append(0x80 | ((codePoint >> 6) & 0x3F));
        append(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// `target` must not be empty: an empty string is found at every position, and the loop would not
// end.
std::string replacingAll(std::string text, std::string_view target, std::string_view replacement)
{
    size_t position = 0;
    while ((position = text.find(target, position)) != std::string::npos) {
        text.replace(position, target.size(), replacement);
        // Skips what was just inserted, so one call decodes one level: "&amp;amp;" becomes "&amp;"
        // and not "&".
        position += replacement.size();
    }
    return text;
}

// Names are lowercased for lookup, while values stay undecoded. When a name is repeated, the last
// value replaces earlier ones; attributes without a value are left out.
AttributeMap parseAttributes(std::string_view tag)
{
    AttributeMap attributes;
    for (const auto& match : patterns().attribute.allMatches(tag)) {
        std::optional<std::string_view> value = match.group(3);
        if (!value)
            value = match.group(4);
        if (!value)
            value = match.group(5);
        if (value)
            attributes[unicode::lowercased(*match.group(1))] = std::string(*value);
    }
    return attributes;
}

// Ignores case. The comparison of whole values comes first because a wanted value that itself
// contains a space, such as "shortcut icon", can never equal a single part.
bool hasWantedValue(const std::string& value, std::string_view wanted)
{
    const std::string lowered = unicode::lowercased(value);
    const std::string wantedLowered = unicode::lowercased(wanted);
    if (lowered == wantedLowered)
        return true;
    size_t start = 0;
    while (start <= lowered.size()) {
        // A missing space gives npos, which `min` turns into the end of the string. For "shortcut
        // icon" the parts are 0 to 8 and 9 to 13; `start` then becomes 14 and the loop ends.
        const size_t end = std::min(lowered.find(' ', start), lowered.size());
        const std::string part = unicode::trimmingWhitespace(std::string_view(lowered).substr(start, end - start));
        if (!part.empty() && part == wantedLowered)
            return true;
        start = end + 1;
    }
    return false;
}

// The raw value of `attr` on the first `tag` element that has it (and, with a
// condition, whose `name` attribute holds the wanted value or a space-separated part
// equal to it).
std::optional<std::string> firstAttr(std::string_view html, std::string_view tag, std::string_view attr,
    std::optional<std::pair<std::string_view, std::string_view>> whereAttr = std::nullopt)
{
    const Regex tagPattern = Regex::fixed("<" + std::string(tag) + "[^>]*>", true);
    for (const auto& match : tagPattern.allMatches(html)) {
        const AttributeMap attributes = parseAttributes(*match.group(0));
        if (whereAttr) {
            const auto condition = attributes.find(unicode::lowercased(whereAttr->first));
            if (condition == attributes.end() || !hasWantedValue(condition->second, whereAttr->second))
                continue;
        }
        const auto found = attributes.find(unicode::lowercased(attr));
        if (found == attributes.end())
            continue;
        // A blank value does not end the search: the next matching element is tried.
        if (auto value = unicode::trimmedUnlessBlank(found->second))
            return value;
    }
    return std::nullopt;
}

// A URL attribute as the page means it: references decoded, then resolved.
std::optional<std::string> resolvedAttribute(const std::optional<std::string>& raw, const Url& base)
{
    if (!raw)
        return std::nullopt;
    // Decoding has to come first, or "/a?x=1&amp;y=2" would be resolved with the escaped ampersand
    // still in its query.
    return URLTools::resolve(StaticHTMLExtractor::htmlDecoded(*raw), base);
}

// Keys come from `property`, or from `name` when there is no `property`, and are lowercased, so
// lookups must use lowercase keys. A repeated key keeps its last value that is not blank.
MetaMap metaMap(std::string_view html)
{
    MetaMap meta;
    for (const auto& match : patterns().metaTag.allMatches(html)) {
        const AttributeMap attributes = parseAttributes(*match.group(0));
        auto key = attributes.find("property");
        if (key == attributes.end())
            key = attributes.find("name");
        const auto content = attributes.find("content");
        if (key == attributes.end() || key->second.empty() || content == attributes.end())
            continue;
        // Values are decoded and trimmed here, so code reading the map must not decode them again.
        // Skipping blank ones keeps an empty tag from hiding a later fallback.
        if (auto value = unicode::trimmedUnlessBlank(StaticHTMLExtractor::htmlDecoded(content->second)))
            meta[unicode::lowercased(key->second)] = std::move(*value);
    }
    return meta;
}

std::optional<std::string> metaValue(const MetaMap& meta, std::string_view key)
{
    const auto found = meta.find(std::string(key));
    return found == meta.end() ? std::nullopt : std::optional(found->second);
}

// The title stays absent when neither meta key has one, which tells `extract` to try the title
// element. `canonical` is still the raw attribute; `extract` decodes and resolves it.
NormalizedMeta parseMeta(std::string_view html)
{
    const MetaMap meta = metaMap(html);
    NormalizedMeta parsed;
    parsed.title = metaValue(meta, "og:title");
    if (!parsed.title)
        parsed.title = metaValue(meta, "twitter:title");
    for (const auto key : { "og:description", "twitter:description", "description" }) {
        // The assignment inside the condition is intended: the first key with a value ends the
        // search, so the order of the list is the order of preference.
        if ((parsed.description = metaValue(meta, key)))
            break;
    }
    parsed.siteName = metaValue(meta, "og:site_name");
    parsed.canonical = firstAttr(html, "link", "href", std::pair { "rel", "canonical" });
    parsed.language = firstMatch(html, patterns().documentLanguage);
    // Set even when the map is empty, because `extract` dereferences it without a check.
    parsed.og = meta;
    return parsed;
}

std::string visibleText(std::string_view html)
{
    const Patterns& p = patterns();
    std::string text = p.scriptBlock.replacingMatches(html, " ");
    text = p.styleBlock.replacingMatches(text, " ");
    // Each tag becomes a space so that neighbouring elements do not run together:
    // "<p>One</p><p>Two</p>" gives "One Two". This must precede decoding, or an escaped
    // "&lt;b&gt;" shown as text would be stripped as a tag.
    text = p.anyTag.replacingMatches(text, " ");
    text = replacingAll(std::move(text), "&nbsp;", " ");
    text = StaticHTMLExtractor::htmlDecoded(text);
    // Runs after decoding so that spaces from references and those left by removed tags collapse
    // together.
    text = p.whitespaceRun.replacingMatches(text, " ");
    return unicode::trimmingWhitespace(text);
}

std::optional<std::string> fallbackSummary(std::string_view html)
{
    auto text = unicode::trimmedUnlessBlank(visibleText(html));
    if (text && unicode::graphemeCount(*text) > fallbackSummaryLength)
        return unicode::prefixGraphemes(*text, fallbackSummaryLength);
    return text;
}

std::optional<double> digitsValue(std::string_view tag, const Regex& pattern)
{
    const auto digits = firstMatch(tag, pattern);
    if (!digits)
        return std::nullopt;
    return NumberText::parseDouble(*digits);
}

std::optional<NormalizedImage> imageFromTag(std::string_view tag, const Url& base)
{
    const Patterns& p = patterns();
    const auto source = p.imageSource.firstMatch(tag);
    if (!source || !source->group(2))
        return std::nullopt;
    auto url = URLTools::resolve(StaticHTMLExtractor::htmlDecoded(*source->group(2)), base);
    if (!url || ImageHeuristics::isProbablyJunk(*url))
        return std::nullopt;
    NormalizedImage image { .url = std::move(*url), .width = digitsValue(tag, p.imageWidth), .height = digitsValue(tag, p.imageHeight) };
    if (ImageHeuristics::isTooSmall(image.width, image.height, minimumImageMaxSide))
        return std::nullopt;
    // An empty `alt` attribute gives an empty string here, while a tag without one leaves `alt`
    // absent.
    if (const auto alt = firstMatch(tag, p.imageAlt))
        image.alt = StaticHTMLExtractor::htmlDecoded(*alt);
    return image;
}

// Gathers the img tags in page order, puts the meta images ahead of them, then removes repeats.
std::vector<NormalizedImage> collectImages(std::string_view html, const Url& base, const MetaMap& meta)
{
    std::vector<NormalizedImage> images;
    for (const auto& match : patterns().imageTag.allMatches(html)) {
        if (auto image = imageFromTag(*match.group(0), base))
            images.push_back(std::move(*image));
    }
    // Each meta image goes in front, so the last key listed leads.
    for (const auto key : { "og:image", "twitter:image", "twitter:image:src", "og:image:url" }) {
        const auto value = metaValue(meta, key);
        if (!value)
            continue;
        // The value was already decoded by `metaMap`, so it is only resolved, unlike the address
        // in `imageFromTag`.
        if (auto url = URLTools::resolve(*value, base))
            images.insert(images.begin(), NormalizedImage { .url = std::move(*url) });
    }
    std::vector<NormalizedImage> unique;
    std::set<std::string, std::less<>> seen;
    for (auto& image : images) {
        // Addresses are compared in normalised form but kept as they were. The first occurrence
        // stays, so a meta image wins over an img tag for the same address.
        if (seen.insert(URLTools::normalize(image.url)).second)
            unique.push_back(std::move(image));
    }
    return unique;
}

} // namespace

std::string StaticHTMLExtractor::htmlDecoded(std::string_view text)
{
    const Patterns& p = patterns();
    // Names outside the fixed table first, on the text as written, so a doubly escaped
    // "&amp;eacute;" decodes once, to "&eacute;".
    // A page repeats the few names it uses, and each lookup is a small parse.
    std::map<std::string, std::string, std::less<>> looked;
    std::string decoded = replacingEach(text, p.namedReference, [&](std::string_view reference) {
        // Names in the table are left for the next pass; the standard meaning of "&nbsp;" is
        // U+00A0, not the plain space wanted here.
        const bool isFixed = std::ranges::any_of(namedReferences, [&](const auto& entry) { return entry.first == reference; });
        if (isFixed)
            return std::string(reference);
        if (const auto found = looked.find(reference); found != looked.end())
            return found->second;
        std::string replacement = standardNamedReference(reference).value_or(std::string(reference));
        looked.emplace(reference, replacement);
        return replacement;
    });
    // The table's order matters: "&amp;" goes first, so "&amp;lt;" turns into "&lt;" and then, at
    // the next entry, into "<".
    for (const auto& [reference, replacement] : namedReferences)
        decoded = replacingAll(std::move(decoded), reference, replacement);
    return replacingEach(decoded, p.numericReference, decodedNumericReference);
}

NormalizedPayload StaticHTMLExtractor::extract(std::string_view from, const Url& baseURL)
{
    const std::string_view html = from;
    const NormalizedMeta meta = parseMeta(html);
    const MetaMap& metaTags = *meta.og;
    const std::string base = baseURL.string();

    NormalizedPayload payload;
    payload.url = base;
    // Without a usable canonical link the page's own address is used, so this field is always
    // filled.
    payload.canonical = resolvedAttribute(meta.canonical, baseURL).value_or(base);
    payload.siteName = meta.siteName;
    payload.language = meta.language;
    auto title = meta.title;
    if (!title) {
        if (const auto element = firstMatch(html, patterns().title))
            title = htmlDecoded(*element);
    }
    payload.title = title ? unicode::trimmedUnlessBlank(*title) : std::nullopt;
    const auto summary = meta.description ? meta.description : fallbackSummary(html);
    payload.summary = summary ? unicode::trimmedUnlessBlank(*summary) : std::nullopt;
    payload.html = std::string(html);
    payload.images = collectImages(html, baseURL, metaTags);
    if (const auto ogImage = metaValue(metaTags, "og:image"))
        payload.logoURL = URLTools::resolve(*ogImage, baseURL);
    payload.iconURL = resolvedAttribute(firstAttr(html, "link", "href", std::pair { "rel", "icon" }), baseURL);
    if (!payload.iconURL)
        payload.iconURL = resolvedAttribute(firstAttr(html, "link", "href", std::pair { "rel", "shortcut icon" }), baseURL);
    payload.rawMeta = metaTags;
    return payload;
}

// One paragraph tag weighs as much as 2000 characters of text. With 1000 characters, 3 paragraphs,
// 60 scripts and one body the score is 0.5 * (1 + 6) = 3.5.
double StaticHTMLExtractor::usefulContentScore(std::string_view html)
{
    const Patterns& p = patterns();
    const double textLength = double(unicode::graphemeCount(visibleText(html)));
    const size_t scripts = p.scriptTag.countMatches(html);
    const size_t bodies = p.bodyTag.countMatches(html);
    const size_t paragraphs = p.paragraphTag.countMatches(html);
    const double factor = scripts > 50 && bodies <= 1 ? 0.5 : 1.0;
    return factor * (textLength * 0.001 + double(paragraphs) * 2.0);
}

} // namespace tolvin
