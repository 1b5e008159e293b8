/*
 * Parses the payload's HTML once, gathers its meta tags into a lookup table, and fills a research
 * preview from those tags, from the class names of LaTeX renderings and from the payload's own
 * fields. preview() builds an ExtractionContext that the helpers only read, and passes it to
 * citationResearchPreview(), which gives nothing unless the page shows citation markers.
 * reconciledPreview() runs that extraction and compares completeness scores to choose between its
 * result and the preview the caller already has.
 */
#include "Data/Capture/LinkPreviewMetadataExtractor.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <set>

namespace tolvin {

namespace {

using MetaLists = std::map<std::string, std::vector<std::string>, std::less<>>;

// The three text limits count graphemes, not bytes, so a stored string can take more bytes than
// its limit.
constexpr size_t summaryLength = 280;
constexpr size_t abstractFieldLength = 900;
constexpr size_t clippedHTMLLength = 20000;
constexpr size_t maximumStoredLinks = 12;
// Comes on top of the main image, so a preview holds at most six.
constexpr size_t maximumAdditionalImages = 5;
constexpr double minimumImageMaxSide = 196;
constexpr double extractedConfidence = 0.9;

constexpr std::string_view arxivDomain = "arxiv.org";
constexpr std::string_view doiResolverDomain = "doi.org";
constexpr std::string_view jsDelivrHost = "cdn.jsdelivr.net";
constexpr std::array codeHostDomains { std::string_view("github.com"), std::string_view("gitlab.com"), std::string_view("bitbucket.org") };

// Holds `payload` by reference, so it must not outlive the caller's payload. `baseURL` comes from
// the canonical address when that parses and resolves relative links; `pageURL` is the payload's
// own address and serves to recognise links back to the page itself.
struct ExtractionContext {
    const NormalizedPayload& payload;
    HtmlDocument document;
    MetaLists meta;
    std::optional<Url> baseURL;
    std::optional<Url> pageURL;
};

// Gives back the trimmed text, not the original, so callers need not trim again.
std::optional<std::string> nilIfBlank(std::string_view text)
{
    std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

bool isBlank(std::string_view text)
{
    return unicode::trimmingWhitespace(text).empty();
}

// The first `maximum` characters, trimmed, when the text is longer; else the text as is.
std::string prefixing(const std::string& text, size_t maximum)
{
    // Graphemes are counted so that a cut cannot part a letter from its combining marks.
    if (unicode::graphemeCount(text) <= maximum)
        return text;
    return unicode::trimmingWhitespace(unicode::prefixGraphemes(text, maximum));
}

// Turns each run of whitespace into one space, so text broken over several source lines reads as
// one: "Deep \n  Study " becomes "Deep Study".
std::string cleanedText(std::string_view text)
{
    static const Regex whitespaceRun = Regex::fixed(R"(\s+)");
    return unicode::trimmingWhitespace(whitespaceRun.replacingMatches(text, " "));
}

// `key` must be lower case, because repeatedMeta() stores its keys that way. With several values
// the first non-blank one in document order wins.
std::optional<std::string> first(const MetaLists& meta, std::string_view key)
{
    const auto found = meta.find(key);
    if (found == meta.end())
        return std::nullopt;
    for (const auto& value : found->second) {
        if (!isBlank(value))
            return value;
    }
    return std::nullopt;
}

// The order of the candidates is the order of preference. They are all evaluated before the call,
// so a later selector lookup runs even when an earlier candidate wins.
std::optional<std::string> firstNonBlank(std::initializer_list<std::optional<std::string>> candidates)
{
    for (const auto& candidate : candidates) {
        if (candidate) {
            if (auto value = nilIfBlank(*candidate))
                return value;
        }
    }
    return std::nullopt;
}

// Compares lower-cased text but keeps the first spelling met: "Physics  Dept" followed by "physics
// dept" gives just "Physics Dept". Blank values are dropped and the order is kept.
std::vector<std::string> unique(const std::vector<std::string>& values)
{
    std::vector<std::string> result;
    std::set<std::string, std::less<>> seen;
    for (const auto& value : values) {
        auto cleaned = nilIfBlank(cleanedText(value));
        if (cleaned && seen.insert(unicode::lowercased(*cleaned)).second)
            result.push_back(std::move(*cleaned));
    }
    return result;
}

std::optional<std::string> text(std::string_view selector, const HtmlDocument& document)
{
    const HtmlNode* element = document.selectFirst(selector);
    return element ? nilIfBlank(cleanedText(element->text())) : std::nullopt;
}

// Repeated texts stay in the result; callers that need distinct values pass it through unique().
std::vector<std::string> texts(std::string_view selector, const HtmlDocument& document)
{
    std::vector<std::string> result;
    for (const HtmlNode* element : document.select(selector)) {
        if (auto value = nilIfBlank(cleanedText(element->text())))
            result.push_back(std::move(*value));
    }
    return result;
}

// Goes by the order of the selectors, not of the document, so an `article` wins over a `main` that
// comes before it. The root is the last resort, and the reference is valid only as long as
// `document`.
const HtmlNode& firstElement(std::initializer_list<std::string_view> selectors, const HtmlDocument& document)
{
    for (const auto selector : selectors) {
        if (const HtmlNode* element = document.selectFirst(selector))
            return *element;
    }
    return document.root();
}

// Keeps a list for each key because tags such as citation_author occur once per author. Keys are
// lower-cased for first(), and tags without a key or content are skipped.
MetaLists repeatedMeta(const HtmlDocument& document)
{
    MetaLists meta;
    for (const HtmlNode* element : document.select("meta[property], meta[name]")) {
        auto key = nilIfBlank(element->attribute("property"));
        // `property` wins when both attributes are set; `name` counts only when it is missing or
        // blank.
        if (!key)
            key = nilIfBlank(element->attribute("name"));
        auto content = nilIfBlank(element->attribute("content"));
        if (!key || !content)
            continue;
        meta[unicode::lowercased(*key)].push_back(std::move(*content));
    }
    return meta;
}

// One key with the citation prefix is enough, or one element with a LaTeX rendering's class. Keys
// are lower case already, so tags written in capitals are found too.
bool hasCitationResearchMetadata(const ExtractionContext& context)
{
    const bool hasCitationKey = std::ranges::any_of(context.meta, [](const auto& entry) { return entry.first.starts_with("citation_"); });
    return hasCitationKey || context.document.selectFirst(".ltx_abstract, .ltx_authors, .ltx_bibliography");
}

// Reads the identifier from the address path, trying the canonical address before the page's own.
// /abs/2101.00001v2 gives 2101.00001v2, and the older style /pdf/math/0301001 gives math/0301001;
// the version suffix is kept when present.
std::optional<std::string> arxivID(const NormalizedPayload& payload)
{
    static const std::array patterns {
        Regex::fixed(R"(/(?:abs|html|pdf)/([0-9]{4}\.[0-9]{4,5}(?:v[0-9]+)?))"),
        Regex::fixed(R"(/(?:abs|html|pdf)/([a-z-]+/[0-9]{7}(?:v[0-9]+)?))"),
    };
    for (const auto& candidate : { payload.canonical, std::optional(payload.url) }) {
        if (!candidate)
            continue;
        const auto url = Url::parse(*candidate);
        const auto path = url ? url->path() : std::nullopt;
        if (!path)
            continue;
        for (const auto& pattern : patterns) {
            // Group 1 is not optional in either pattern, so a match has it and it can be
            // dereferenced.
            if (const auto match = pattern.firstMatch(*path))
                return std::string(*match->group(1));
        }
    }
    return std::nullopt;
}

// Cuts the first usable resolver link down to the bare identifier: an href ending in /10.1000/182
// gives 10.1000/182. When no identifier is found in that link, the whole href is returned and
// later links are not tried.
std::optional<std::string> doiLink(const HtmlDocument& document)
{
    static const Regex doi = Regex::fixed(R"(10\.[^\s/]+/.+$)");
    for (const HtmlNode* anchor : document.select("a[href*=" + std::string(doiResolverDomain) + "]")) {
        const auto href = nilIfBlank(anchor->attribute("href"));
        if (!href)
            continue;
        if (const auto match = doi.firstMatch(*href))
            return href->substr(match->begin());
        return href;
    }
    return std::nullopt;
}

// Without a base the href has to parse by itself; with one, relative addresses become absolute.
std::optional<std::string> resolve(const std::string& href, const std::optional<Url>& base)
{
    if (base)
        return URLTools::resolve(href, *base);
    const auto url = Url::parse(href);
    return url ? std::optional(url->string()) : std::nullopt;
}

// Host names do not depend on case, so comparisons here go through this form. isCodeHost() relies
// on it, as its domains are in lower case.
std::optional<std::string> lowercasedHost(const Url& url)
{
    const auto host = url.host();
    return host ? std::optional(unicode::lowercased(*host)) : std::nullopt;
}

// Keeps web links that lead away from the page and are not page machinery or jumps to sections and
// references.
bool isUsefulArticleLink(const std::string& link, const std::optional<Url>& pageURL)
{
    const auto url = Url::parse(link);
    if (!url || !url->scheme())
        return false;
    const std::string scheme = unicode::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return false;
    // Query and fragment are left out of the comparison, so a link to a footnote of the same page
    // counts as the page itself.
    if (pageURL && lowercasedHost(*url) == lowercasedHost(*pageURL) && url->path() == pageURL->path())
        return false;
    const std::string lowered = unicode::lowercased(link);
    // Needs a name of its own because the list below holds only views, which must stay valid
    // through the loop.
    const std::string arxivHTML = std::string(arxivDomain) + "/html/";
    for (const std::string_view part : { std::string_view("javascript:"), std::string_view("mailto:"), std::string_view("/static/"),
             jsDelivrHost, std::string_view("bootstrap"), std::string_view(arxivHTML), std::string_view("#bib."), std::string_view("#s"),
             std::string_view("#a") }) {
        // The parts are looked for anywhere in the lower-cased address, so "#s" also catches a
        // section anchor such as #S3.F1 on another page.
        if (lowered.find(part) != std::string::npos)
            return false;
    }
    return true;
}

// The links of the article (else of main, else of the body), resolved, useful and
// distinct by their normalised form, in document order.
std::vector<std::string> articleLinks(const HtmlDocument& document, const std::optional<Url>& baseURL, const std::optional<Url>& pageURL)
{
    const HtmlNode& root = firstElement({ "article", "main", "body" }, document);
    const std::optional<Url>& base = baseURL ? baseURL : pageURL;
    std::vector<std::string> links;
    std::set<std::string, std::less<>> seen;
    for (const HtmlNode* anchor : root.select("a[href]")) {
        const auto href = nilIfBlank(anchor->attribute("href"));
        if (!href)
            continue;
        // Resolved before filtering, because the filter needs a scheme and a host, which a
        // relative href lacks.
        auto link = resolve(*href, base);
        if (!link || !isUsefulArticleLink(*link, pageURL))
            continue;
        // The normalised form only decides what is a duplicate; the list keeps the resolved
        // address.
        if (seen.insert(URLTools::normalize(*link)).second)
            links.push_back(std::move(*link));
    }
    return links;
}

// Expects a lower-case host. The dot before the domain admits subdomains but not a longer name
// that merely ends in the same letters.
bool isCodeHost(const std::string& host)
{
    return std::ranges::any_of(codeHostDomains, [&](std::string_view domain) {
        return host == domain || host.ends_with("." + std::string(domain));
    });
}

// The first link that qualifies wins, in document order: one with "code" in its address comes
// before a code host further down.
std::optional<std::string> codeURL(const std::vector<std::string>& links)
{
    for (const auto& link : links) {
        const auto url = Url::parse(link);
        const auto host = url ? lowercasedHost(*url) : std::nullopt;
        if (!host)
            continue;
        const std::string lowered = unicode::lowercased(link);
        if (isCodeHost(*host) || lowered.find("code") != std::string::npos || lowered.find("software") != std::string::npos)
            return link;
    }
    return std::nullopt;
}

// Drops junk and small images first, then ranks the rest, so the front of the result is the best
// candidate for the main image.
std::vector<LPImage> topImages(const NormalizedPayload& payload)
{
    std::vector<NormalizedImage> kept;
    for (const auto& image : payload.images) {
        if (!ImageHeuristics::isProbablyJunk(image.url) && !ImageHeuristics::isTooSmall(image, minimumImageMaxSide))
            kept.push_back(image);
    }
    // Highest score first; the stable sort leaves images of equal score in the payload's order.
    std::ranges::stable_sort(kept, std::ranges::greater(), [](const NormalizedImage& image) {
        return ImageHeuristics::score(image.width, image.height, image.aspect());
    });
    std::vector<LPImage> images;
    for (const auto& image : kept)
        images.push_back({ .url = image.url, .width = image.width, .height = image.height, .alt = image.alt });
    return images;
}

// The page sanitised, so a stored preview never carries the page's own markup or
// scripts, with no-break spaces made plain and cut to a bounded length.
std::optional<std::string> clipHTML(const std::optional<std::string>& html)
{
    if (!html || isBlank(*html))
        return std::nullopt;
    // Sanitising comes before the cut, so markup that gets dropped does not use up the limit.
    std::string sanitized = unicode::trimmingWhitespace(HTMLSanitizer::sanitize(*html).html);
    size_t position = 0;
    // A no-break space is two bytes in UTF-8, hence the 2. The search resumes at the plain space
    // just put in, so neighbouring ones are found as well.
    while ((position = sanitized.find("\u00a0", position)) != std::string::npos)
        sanitized.replace(position, 2, " ");
    return unicode::prefixGraphemes(sanitized, clippedHTMLLength);
}

// Prefers the citation tag, then the abstract rendered in the page, then the payload's summary.
// That last one is passed on unchecked, so the result can be blank.
std::optional<std::string> abstractText(const ExtractionContext& context)
{
    auto abstract = firstNonBlank({ first(context.meta, "citation_abstract"), text(".ltx_abstract p", context.document),
        text("section.abstract p", context.document) });
    return abstract ? abstract : context.payload.summary;
}

LPSource source(const NormalizedPayload& payload)
{
    const auto url = Url::parse(payload.url);
    // An address that does not parse leaves the domain empty; the preview is still built.
    const std::string domain = url ? url->host().value_or("") : "";
    LPSource source { .domain = domain, .siteName = payload.siteName, .favicon = payload.logoURL ? payload.logoURL : payload.iconURL };
    const std::string host = unicode::lowercased(domain);
    // A site name from the payload is kept; only a missing one is filled in from the host.
    if (!source.siteName && (host == arxivDomain || host.ends_with("." + std::string(arxivDomain))))
        source.siteName = "arXiv";
    return source;
}

// An absent value leaves the key out instead of storing empty text. metadataCompletenessScore()
// counts keys, so an empty entry would raise the score.
void setText(LinkPreview::PropertyMap& map, const std::string& key, const std::optional<std::string>& value)
{
    if (value)
        map[key] = PropertyValue::text(*value);
}

// Once the page passes the check, a preview comes back however little else is found; missing
// values just leave their keys out.
std::optional<LinkPreview> citationResearchPreview(const ExtractionContext& context)
{
    if (!hasCitationResearchMetadata(context))
        return std::nullopt;
    const NormalizedPayload& payload = context.payload;
    const HtmlDocument& document = context.document;

    const auto title = firstNonBlank({ first(context.meta, "citation_title"), text("h1.ltx_title_document", document), payload.title });
    const auto abstract = abstractText(context);

    LinkPreview::PropertyMap fields;
    std::vector<std::string> authorNames;
    if (const auto found = context.meta.find("citation_author"); found != context.meta.end())
        authorNames = found->second;
    // Rendered names follow those of the meta tags, so unique() keeps the meta spelling when both
    // name the same author.
    for (auto& name : texts(".ltx_authors .ltx_personname", document))
        authorNames.push_back(std::move(name));
    if (auto authors = unique(authorNames); !authors.empty())
        fields["authors"] = PropertyValue::list(std::move(authors));
    // Worked out before the journal, because an identifier also supplies the venue when no journal
    // or conference is named.
    const auto arxiv = arxivID(payload);
    setText(fields, "journal",
        firstNonBlank({ first(context.meta, "citation_journal_title"), first(context.meta, "citation_conference_title"),
            arxiv ? std::optional<std::string>("arXiv") : std::nullopt }));
    setText(fields, "published",
        firstNonBlank({ first(context.meta, "citation_publication_date"), first(context.meta, "citation_online_date"),
            first(context.meta, "citation_date") }));
    setText(fields, "doi", firstNonBlank({ first(context.meta, "citation_doi"), doiLink(document) }));
    if (abstract) {
        std::string cut = prefixing(*abstract, abstractFieldLength);
        // Needed because abstractText() may hand over a blank payload summary.
        if (!isBlank(cut))
            fields["abstract"] = PropertyValue::text(std::move(cut));
    }
    const auto institutions = unique(texts(".ltx_authors .ltx_contact.ltx_role_affiliation", document));
    // Only the first affiliation is stored, although unique() returns them all.
    if (!institutions.empty())
        fields["institution"] = PropertyValue::text(institutions.front());

    LinkPreview::PropertyMap extras;
    if (arxiv) {
        extras["arxiv_id"] = PropertyValue::text(*arxiv);
        extras["paper_type"] = PropertyValue::text("Preprint");
    }
    std::vector<std::string> links = articleLinks(document, context.baseURL, context.pageURL);
    // The code link is looked for before the list is shortened, so one beyond the twelfth link is
    // still found.
    setText(extras, "code_url", codeURL(links));
    if (links.size() > maximumStoredLinks)
        links.resize(maximumStoredLinks);
    if (!links.empty())
        extras["links"] = PropertyValue::list(std::move(links));

    std::vector<LPImage> images = topImages(payload);
    std::optional<LPImage> image;
    std::vector<LPImage> additionalImages;
    if (!images.empty()) {
        image = images.front();
        // `end` counts the main image too: nine images give min(9, 6) = 6, so indexes 1 to 5
        // become additional ones; a single image gives 1 and an empty range.
        const size_t end = std::min(images.size(), 1 + maximumAdditionalImages);
        additionalImages.assign(images.begin() + 1, images.begin() + long(end));
    }

    // Without a usable title the payload's own is taken as it stands, or the address when there is
    // none. The initialisers must keep the order in which LinkPreview declares its members.
    return LinkPreview {
        .title = title ? *title : payload.title.value_or(payload.url),
        .summary = abstract ? std::optional(prefixing(*abstract, summaryLength)) : std::nullopt,
        .url = payload.canonical.value_or(payload.url),
        .image = std::move(image),
        .additionalImages = std::move(additionalImages),
        .source = source(payload),
        .sanitizedHTML = clipHTML(payload.html),
        .category = LPCategory::research,
        .fields = std::move(fields),
        .extras = std::move(extras),
        .confidence = extractedConfidence,
        .subtags = std::vector<std::string> { "research", "paper" },
        .contextTags = std::vector<std::string> { "academic" },
    };
}

// A field weighs three points, everything else one. A research preview with a summary, an image,
// four fields and two extras scores 3 + 12 + 2 = 17.
int metadataCompletenessScore(const LinkPreview& preview)
{
    int score = 0;
    if (preview.category != LPCategory::generic)
        score += 1;
    if (preview.summary && !isBlank(*preview.summary))
        score += 1;
    if (preview.image)
        score += 1;
    return score + 3 * int(preview.fields.size()) + int(preview.extras.size());
}

std::optional<Url> parsedURL(const std::optional<std::string>& text)
{
    return text ? Url::parse(*text) : std::nullopt;
}

} // namespace

std::optional<LinkPreview> LinkPreviewMetadataExtractor::preview(const NormalizedPayload& from)
{
    const auto html = from.html ? nilIfBlank(*from.html) : std::nullopt;
    if (!html)
        return std::nullopt;
    // `meta` starts empty because it is read from the document that is parsed here.
    ExtractionContext context { .payload = from, .document = HtmlDocument::parse(*html), .meta = {}, .baseURL = {}, .pageURL = {} };
    context.meta = repeatedMeta(context.document);
    context.pageURL = Url::parse(from.url);
    context.baseURL = parsedURL(from.canonical ? from.canonical : std::optional(from.url));
    // Reached with a canonical address that does not parse, so relative links still have a base.
    if (!context.baseURL)
        context.baseURL = context.pageURL;
    return citationResearchPreview(context);
}

// The margin of three equals one more field: against a current score of 12 in the same category,
// 14 is not enough and 15 is.
bool LinkPreviewMetadataExtractor::shouldPreferExtractedPreview(const LinkPreview& over, const LinkPreview& extractedPreview)
{
    if (extractedPreview.category == LPCategory::generic)
        return false;
    const int extracted = metadataCompletenessScore(extractedPreview);
    const int current = metadataCompletenessScore(over);
    if (over.category == LPCategory::generic && current < extracted)
        return true;
    // Also settles a generic `over` that scored at least as high, since its category cannot equal
    // the extracted one.
    if (over.category != extractedPreview.category)
        return false;
    return extracted >= current + 3;
}

// The choice is all or nothing: no field of the losing preview is merged into the other.
LinkPreview LinkPreviewMetadataExtractor::reconciledPreview(const LinkPreview& preview, const NormalizedPayload& with)
{
    const auto extracted = LinkPreviewMetadataExtractor::preview(with);
    if (extracted && shouldPreferExtractedPreview(preview, *extracted))
        return *extracted;
    return preview;
}

} // namespace tolvin
