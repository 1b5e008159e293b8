/*
 * Turns a captured page into a normalised record, with most of the work spent on choosing images
 * that belong to the page's subject. Image addresses from the capture and from the extracted HTML
 * are pooled, stripped of repeats and grouped into families by host and path. Families earn points
 * from the capture's hints and from the text and markup around each image element; a clear leader
 * keeps only its own images. Without one, the hinted families decide, and failing that the whole
 * list stays. Blank HTML or the lack of a usable page address gives no record.
 */
#include "Data/Capture/BrowserPayloadNormalizer.hpp"

#include "Data/Capture/HTMLContentExtractor.hpp"
#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"


#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolvin {

namespace {

using TokenSet = std::set<std::string>;

// These lists are matched as substrings of lower-case ids and classes, so "port" also hits
// "portfolio" and "viewport". A blocker outweighs a marker: "image-grid" contains both and is
// refused.
constexpr std::array siblingTextMarkers { "show_all", "gallery", "carousel", "slider", "photo", "image", "media", "port", "profile", "detail", "item" };
constexpr std::array siblingTextBlockers { "division", "grid", "list", "content_division", "menu", "search" };
constexpr std::array positiveContextMarkers { "port", "portfolio", "profile", "main_container", "show_all", "slider", "hero", "detail" };
constexpr std::array negativeContextMarkers { "division", "grid", "list", "menu", "search", "thumbs", "recommend", "related" };
// Compared with whole tokens, unlike the marker lists: "models" is dropped while "modelling"
// stays.
constexpr std::array pageTokenStopWords { "women", "men", "models", "model", "la", "management", "www", "com" };
// Tried in this order on an image element; lazy loaders keep the real address in the first ones.
constexpr std::array imageAddressAttributes { "data-original", "data-src-pb", "data-src", "data-lazy-src", "src" };

// The image and five ancestors; sibling text only for the image and three ancestors.
constexpr size_t contextWalkLength = 6;
constexpr size_t siblingTextWalkLength = 4;
// Both limits count characters and apply to each element or sibling separately, not to the context
// as a whole.
constexpr size_t ownTextLimit = 140;
constexpr size_t siblingTextLimit = 120;

// An image whose context shares two page tokens and the title phrase, with one positive marker,
// scores 2 * 3 + 10 + 1.5 = 17.5; a hinted address scores a flat 10.
constexpr double hintBonus = 10;
constexpr double tokenOverlapWeight = 3;
constexpr double titlePhraseBonus = 10;
constexpr double positiveMarkerScore = 1.5;
constexpr double negativeMarkerPenalty = 2;
// Floor for the divisor in the lead ratio, which would otherwise be zero when there is no second
// family.
constexpr double smallestRunnerUpScore = 0.0001;

// Returns the trimmed text, not the original, so the page HTML and the selection text lose their
// outer white space too.
std::optional<std::string> nilIfEmpty(std::string_view text)
{
    std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

// The words are lower case and the search is case-sensitive, so the caller must lower-case the
// text first.
template<size_t N>
bool containsAny(std::string_view text, const std::array<const char*, N>& words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return text.find(word) != std::string_view::npos; });
}

// Parsed as the platform's URL initialiser parses text: the empty text is no URL.
std::optional<Url> parseURL(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return Url::parse(text);
}

// Falls back to the percent-encoded path when no decoded one is available, so a family key can
// still be built.
std::string decodedPath(const Url& url)
{
    return url.path().value_or(url.percentEncodedPath());
}

// A family of image addresses: one host, one leading path and, where the path names
// one, the numeric identifier of the thing the images show.
struct ImageFamilyKey {
    // Lower case, as are the path segments, so addresses that differ only in case fall into one
    // family.
    std::string host;
    // Segments joined by "/" without a leading slash; the entity token itself is not part of it.
    std::string pathPrefix;
    std::optional<std::string> entityToken;

    static std::optional<ImageFamilyKey> make(std::string_view urlString);

    bool matches(const ImageFamilyKey& other) const { return *this == other; }
    bool operator==(const ImageFamilyKey&) const = default;
    // FamilyScores uses the key in a std::map, which needs this ordering; which family sorts first
    // has no effect on the scores.
    auto operator<=>(const ImageFamilyKey&) const = default;
};

// A signed decimal integer from 1900 to 2100.
bool isLikelyYear(std::string_view text)
{
    // std::from_chars does not accept a leading plus sign, so it is removed beforehand.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects text with anything after the digits, such as "2000a".
    return error == std::errc {} && end == text.data() + text.size() && value >= 1900 && value <= 2100;
}

// A segment of 4 to 8 digits that is not a year names an entity (a model, a listing, ...).
std::optional<std::string> stableTokenIfEntity(const std::string& segment)
{
    // "48213" qualifies, while "123" is too short and "2019" reads as a year; "20190412" has eight
    // digits, lies outside the year range and qualifies.
    const bool isNumeric = !segment.empty() && std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!isNumeric || segment.size() < 4 || segment.size() > 8 || isLikelyYear(segment))
        return std::nullopt;
    return segment;
}

std::string joinedSegments(const std::vector<std::string>& segments, size_t count)
{
    std::string joined;
    for (size_t index = 0; index < std::min(count, segments.size()); ++index) {
        if (index > 0)
            joined += '/';
        joined += segments[index];
    }
    return joined;
}

// The entity token and the segments before it; without one, no token and the first two segments.
std::pair<std::optional<std::string>, std::string> extractEntityToken(const std::vector<std::string>& pathSegments)
{
    // The first qualifying segment wins. /media/48213/large/01.jpg gives token 48213 and prefix
    // "media"; /uploads/2021/05/a.jpg has no token, as 2021 is a year and 05 is too short, and
    // gives prefix "uploads/2021".
    for (size_t index = 0; index < pathSegments.size(); ++index) {
        if (auto token = stableTokenIfEntity(pathSegments[index]))
            return { std::move(token), joinedSegments(pathSegments, index) };
    }
    return { std::nullopt, joinedSegments(pathSegments, 2) };
}

// Needs an address with a host, so a relative address yields no key. Scheme and query are not part
// of the key: the same picture path over http and https, or with another size parameter, stays in
// one family.
std::optional<ImageFamilyKey> ImageFamilyKey::make(std::string_view urlString)
{
    const std::string trimmed = unicode::trimmingWhitespace(urlString);
    const auto url = parseURL(trimmed);
    if (!url)
        return std::nullopt;
    const auto host = URLTools::host(*url);
    if (!host)
        return std::nullopt;
    std::vector<std::string> segments;
    const std::string path = decodedPath(*url);
    // A missing slash is treated as one at the end of the path, so the last segment is taken too
    // and the next start lies past the end, which stops the loop. Empty segments from doubled or
    // outer slashes are skipped.
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            segments.push_back(unicode::lowercased(std::string_view(path).substr(start, slash - start)));
        start = slash + 1;
    }
    auto [token, prefix] = extractEntityToken(segments);
    return ImageFamilyKey { unicode::lowercased(*host), std::move(prefix), std::move(token) };
}

// Scores per family, in the order the families were first scored, so that ties go to
// the family seen first.
class FamilyScores {
public:
    void add(const ImageFamilyKey& key, double score)
    {
        // The index offered for a new key is the size before the append, which is exactly where
        // the new entry lands. Entries must never be removed or reordered, or the stored indexes
        // would point at other families.
        const auto [position, isNew] = m_indexes.try_emplace(key, m_entries.size());
        if (isNew)
            m_entries.emplace_back(key, 0.0);
        m_entries[position->second].second += score;
    }

    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<std::pair<ImageFamilyKey, double>>& entries() const { return m_entries; }

private:
    // Maps each family to its position in m_entries.
    std::map<ImageFamilyKey, size_t> m_indexes;
    std::vector<std::pair<ImageFamilyKey, double>> m_entries;
};

struct FamilyAnalysis {
    ImageFamilyKey leadingKey;
    double leadingScore = 0;
    // Leading score divided by the best score among the other families; a tie gives 1.0.
    double leadRatio = 0;
    // The scores came from images whose surroundings name the page's subject.
    bool isAnchored = false;

    static std::optional<FamilyAnalysis> from(const FamilyScores& scores, const FamilyScores& entityContextScores)
    {
        // One image with subject context is enough to set all other scores aside, including those
        // from hints, since hints are never added to the context scores.
        const bool isAnchored = !entityContextScores.isEmpty();
        const auto& entries = isAnchored ? entityContextScores.entries() : scores.entries();
        if (entries.empty())
            return std::nullopt;
        size_t leader = 0;
        for (size_t index = 1; index < entries.size(); ++index) {
            // The strict comparison leaves a tie with the family scored first.
            if (entries[index].second > entries[leader].second)
                leader = index;
        }
        // Stays absent only when there is a single family.
        std::optional<double> runnerUp;
        for (size_t index = 0; index < entries.size(); ++index) {
            if (index != leader)
                runnerUp = std::max(runnerUp.value_or(entries[index].second), entries[index].second);
        }
        // A leader at 30 against 24 gives 1.25. A lone family at 10 is divided by 0.0001 and gives
        // about 100000, so it passes any ratio test.
        const double divisor = std::max(runnerUp.value_or(smallestRunnerUpScore), smallestRunnerUpScore);
        const double score = entries[leader].second;
        return FamilyAnalysis { entries[leader].first, score, score / divisor, isAnchored };
    }

    // Anchored scores already rest on the page's subject, so a small lead is enough, though a tie
    // is refused. Otherwise two hinted families at 10 each are refused for their ratio of 1.0,
    // while at 20 each the first is accepted on its score alone.
    bool isAccepted() const
    {
        if (isAnchored)
            return leadingScore >= 2.0 && leadRatio >= 1.05;
        return leadingScore >= 8.0 && (leadRatio >= 1.25 || leadingScore >= 20.0);
    }
};

// Keeps runs of ASCII letters and digits; every other byte separates, so "José" becomes "jos".
// Title, address and image context all pass through here and are therefore cut alike, and a
// repeated word counts once.
TokenSet tokenize(std::string_view text)
{
    TokenSet tokens;
    std::string token;
    for (const char c : unicode::lowercased(text)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            token += c;
            continue;
        }
        // The exchange stores the finished word and leaves the buffer empty for the next.
        if (!token.empty())
            tokens.insert(std::exchange(token, {}));
    }
    if (!token.empty())
        tokens.insert(std::move(token));
    return tokens;
}

// "jane-doe_portfolioPage" -> "jane doe portfolio Page".
std::string splitWords(std::string text)
{
    std::replace(text.begin(), text.end(), '-', ' ');
    std::replace(text.begin(), text.end(), '_', ' ');
    std::string split;
    for (size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        // Only a capital after a lower-case letter or digit starts a word, so "page2Photo" is
        // split and "URL" stays whole.
        if (index > 0 && c >= 'A' && c <= 'Z') {
            const char previous = text[index - 1];
            if ((previous >= 'a' && previous <= 'z') || (previous >= '0' && previous <= '9'))
                split += ' ';
        }
        split += c;
    }
    return split;
}

// Words of the title and of the address's last path component that may name the subject.
TokenSet pageEntityTokens(const std::optional<std::string>& title, std::string_view pageURL)
{
    TokenSet tokens = tokenize(title.value_or(""));
    if (const auto url = parseURL(pageURL)) {
        // The component is taken before decoding, so an encoded slash inside the name does not cut
        // it in two.
        const std::string component = PathComponents::lastPathComponent(url->percentEncodedPath());
        const std::string decoded = Url::percentDecoded(component).value_or(component);
        // Splitting has to come before tokenize, which lower-cases the text and would lose the
        // capitals that mark word starts.
        tokens.merge(tokenize(splitWords(decoded)));
    }
    // For the title "Jane Doe | Models" and a path ending in jane-doe, the tokens left are "jane"
    // and "doe".
    std::erase_if(tokens, [](const std::string& token) {
        return token.size() < 3 || std::find(pageTokenStopWords.begin(), pageTokenStopWords.end(), token) != pageTokenStopWords.end();
    });
    return tokens;
}

// White-space runs as single spaces, ends trimmed. With a limit, only the first `limit`
// characters, read no further than needed, so long texts cost no more than short ones.
std::string collapsedWhitespace(std::string_view text, std::optional<size_t> limit = std::nullopt)
{
    // A character rarely spans more code points than this; reading that many per
    // wanted character is always enough.
    constexpr size_t codePointsPerCharacter = 16;
    std::string collapsed;
    size_t codePoints = 0;
    bool pendingSpace = false;
    for (const auto& codePoint : unicode::CodePoints(text)) {
        // With a limit of 140, reading stops after 2240 code points; white space is not counted.
        if (limit && codePoints >= *limit * codePointsPerCharacter)
            break;
        if (unicode::isWhitespaceOrNewline(codePoint.value)) {
            // The space is only noted here and written before the next visible character, so
            // leading and trailing white space never reaches the result.
            pendingSpace = !collapsed.empty();
            continue;
        }
        if (pendingSpace)
            collapsed += ' ';
        pendingSpace = false;
        collapsed += codePoint.bytes;
        ++codePoints;
    }
    return limit ? unicode::prefixGraphemes(collapsed, *limit) : collapsed;
}

// The first two words of the title before any "|" or middle dot, lower case.
std::optional<std::string> leadingNamePhrase(const std::optional<std::string>& title)
{
    if (!title)
        return std::nullopt;
    std::string text = unicode::lowercased(*title);
    // find answers with the largest size_t when a separator is missing, so the minimum then falls
    // back to the full length.
    text.resize(std::min({ text.size(), text.find('|'), text.find("\u00B7") }));
    const std::string words = collapsedWhitespace(text);
    if (words.empty())
        return std::nullopt;
    const size_t firstSpace = words.find(' ');
    if (firstSpace == std::string::npos)
        return words;
    // "jane mary doe" is cut at its second space to "jane mary". With just two words the search
    // finds nothing and substr returns them both.
    return words.substr(0, words.find(' ', firstSpace + 1));
}

// The element's id and class attribute, lower case, joined with one space.
std::string identifierText(const HtmlNode& element)
{
    return unicode::lowercased(element.attribute("id") + " " + element.attribute("class"));
}

// A negative direction asks for the element before, any other for the one after. The answer is
// null at either end of the parent's children and for an element without a parent.
const HtmlNode* elementSibling(const HtmlNode& element, int direction)
{
    const HtmlNode* parent = element.parent();
    if (!parent)
        return nullptr;
    const auto siblings = parent->childElements();
    const auto position = std::find(siblings.begin(), siblings.end(), &element);
    if (position == siblings.end())
        return nullptr;
    if (direction < 0)
        return position == siblings.begin() ? nullptr : *(position - 1);
    return position + 1 == siblings.end() ? nullptr : *(position + 1);
}

// The element, then its ancestors, up to `count` elements.
template<typename Visit>
void walkAncestors(const HtmlNode& element, size_t count, Visit&& visit)
{
    const HtmlNode* current = &element;
    // Depth 0 is the element itself. The walk ends early at the first node that is not an element,
    // so an image near the top of the page has fewer steps.
    for (size_t depth = 0; depth < count && current && current->isElement(); ++depth) {
        visit(*current, depth);
        current = current->parent();
    }
}

bool shouldIncludeSiblingText(const HtmlNode& element)
{
    const std::string identifiers = identifierText(element);
    return containsAny(identifiers, siblingTextMarkers) && !containsAny(identifiers, siblingTextBlockers);
}

// Ids, classes and own texts around an image, with its neighbours' texts inside galleries.
std::string imageContextText(const HtmlNode& image)
{
    std::vector<std::string> parts;
    const auto addPart = [&](std::string part) {
        if (!part.empty())
            parts.push_back(std::move(part));
    };
    walkAncestors(image, contextWalkLength, [&](const HtmlNode& element, size_t depth) {
        addPart(element.attribute("id"));
        addPart(element.attribute("class"));
        addPart(collapsedWhitespace(element.ownText(), ownTextLimit));
        // Leaves only this visit, not the walk: higher ancestors still add their ids, classes and
        // own text. Depths 0 to 3 may add sibling text.
        if (depth >= siblingTextWalkLength || !shouldIncludeSiblingText(element))
            return;
        for (const int direction : { -1, 1 }) {
            if (const HtmlNode* sibling = elementSibling(element, direction))
                addPart(unicode::prefixGraphemes(sibling->text(), siblingTextLimit));
        }
    });
    std::string joined;
    for (const auto& part : parts) {
        // The space keeps words of neighbouring parts from running together, which would hide them
        // from the token comparison.
        if (!joined.empty())
            joined += ' ';
        joined += part;
    }
    return joined;
}

double markerScoreForContext(const HtmlNode& image)
{
    double score = 0;
    walkAncestors(image, contextWalkLength, [&](const HtmlNode& element, size_t) {
        const std::string identifiers = identifierText(element);
        if (containsAny(identifiers, positiveContextMarkers))
            score += positiveMarkerScore;
        if (containsAny(identifiers, negativeContextMarkers))
            score -= negativeMarkerPenalty;
    });
    return score;
}

std::optional<std::string> imageElementAddress(const HtmlNode& element, const Url& baseURL)
{
    for (const char* name : imageAddressAttributes) {
        const std::string value = unicode::trimmingWhitespace(element.attribute(name));
        if (value.empty())
            continue;
        // An attribute that does not resolve is passed over and the next one is tried, so a bad
        // lazy-loading value does not hide a usable "src".
        if (auto resolved = URLTools::resolve(value, baseURL))
            return resolved;
    }
    return std::nullopt;
}

// Holds only references and a view, so everything it is built from must outlive the analysis call.
struct AnalysisInput {
    std::string_view rawHTML;
    const Url& baseURL;
    const std::vector<std::string>& hintedImages;
    const TokenSet& targetTokens;
    const std::optional<std::string>& leadingTitlePhrase;
};

std::optional<FamilyAnalysis> analyzeImageFamilies(const AnalysisInput& input)
{
    FamilyScores scores;
    FamilyScores entityContextScores;
    // Hints give a family points even if no image element in the page shows it, and several hints
    // in one family add up.
    for (const auto& hinted : input.hintedImages) {
        if (const auto key = ImageFamilyKey::make(hinted))
            scores.add(*key, hintBonus);
    }
    // The nodes selected below are pointers into this document, so it has to stay alive for the
    // whole loop.
    const HtmlDocument document = HtmlDocument::parse(input.rawHTML);
    for (const HtmlNode* element : document.select("img")) {
        const auto address = imageElementAddress(*element, input.baseURL);
        const auto key = address ? ImageFamilyKey::make(*address) : std::nullopt;
        if (!key)
            continue;
        const std::string context = imageContextText(*element);
        const TokenSet contextTokens = tokenize(context);
        const auto overlap = std::count_if(contextTokens.begin(), contextTokens.end(), [&](const std::string& token) { return input.targetTokens.contains(token); });
        double score = tokenOverlapWeight * double(overlap);
        bool isEntityContext = overlap >= 1;
        // The phrase must appear with its single space: a class "jane-doe" misses this bonus but
        // still earns two token matches.
        if (input.leadingTitlePhrase && unicode::lowercased(context).find(*input.leadingTitlePhrase) != std::string::npos) {
            score += titlePhraseBonus;
            isEntityContext = true;
        }
        score += markerScoreForContext(*element);
        // One shared token inside two negatively marked elements gives 3 - 4 = -1 and is dropped,
        // so it cannot make the analysis anchored either. Every recorded score is thus above zero.
        if (score <= 0)
            continue;
        scores.add(*key, score);
        if (isEntityContext)
            entityContextScores.add(*key, score);
    }
    return FamilyAnalysis::from(scores, entityContextScores);
}

// Drops images without an address and repeats of an address (compared trimmed).
std::vector<NormalizedImage> dedupImages(const std::vector<NormalizedImage>& images)
{
    std::unordered_set<std::string> seen;
    std::vector<NormalizedImage> kept;
    for (const auto& image : images) {
        std::string key = unicode::trimmingWhitespace(image.url);
        // insert reports whether the address was new, so one lookup both tests and records it. The
        // first entry wins, which makes the order of the input decide whose size and alternative
        // text survive.
        if (key.empty() || !seen.insert(std::move(key)).second)
            continue;
        kept.push_back(image);
    }
    return kept;
}

template<typename Predicate>
std::vector<NormalizedImage> imagesInFamilies(const std::vector<NormalizedImage>& images, Predicate&& isInFamily)
{
    std::vector<NormalizedImage> kept;
    for (const auto& image : images) {
        // An image without a family key, such as one with a relative address, belongs to no family
        // and is left out.
        const auto key = ImageFamilyKey::make(image.url);
        if (key && isInFamily(*key))
            kept.push_back(image);
    }
    return dedupImages(kept);
}

// The images of the extension's picked families, when enough of them are left.
std::vector<NormalizedImage> fallbackHintAnchoredFiltering(const std::vector<NormalizedImage>& images, const std::vector<std::string>& hintedImages)
{
    if (hintedImages.empty())
        return images;
    std::vector<ImageFamilyKey> hintKeys;
    for (const auto& hinted : hintedImages) {
        if (auto key = ImageFamilyKey::make(hinted))
            hintKeys.push_back(std::move(*key));
    }
    if (hintKeys.empty())
        return images;
    auto kept = imagesInFamilies(images, [&](const ImageFamilyKey& key) {
        return std::any_of(hintKeys.begin(), hintKeys.end(), [&](const ImageFamilyKey& hint) { return key.matches(hint); });
    });
    // A single hint is satisfied by one remaining image, several hints need two. With three hints
    // and one image left, the unfiltered list is returned.
    const size_t minimum = hintedImages.size() == 1 ? 1 : 2;
    return kept.size() < minimum ? images : kept;
}

std::vector<NormalizedImage> focusedImages(const std::vector<NormalizedImage>& images, const std::vector<std::string>& hintedImages,
    std::string_view rawHTML, std::string_view pageURL, const std::optional<std::string>& pageTitle, const Url& baseURL)
{
    // With no choice to make, the page is not parsed a second time.
    if (images.size() < 2)
        return images;
    const TokenSet targetTokens = pageEntityTokens(pageTitle, pageURL);
    // Without hints or page tokens only the title phrase and layout markers could score, so the
    // list is left as it is.
    if (hintedImages.empty() && targetTokens.empty())
        return images;
    const auto titlePhrase = leadingNamePhrase(pageTitle);
    const auto analysis = analyzeImageFamilies({ rawHTML, baseURL, hintedImages, targetTokens, titlePhrase });
    if (analysis && analysis->isAccepted()) {
        auto kept = imagesInFamilies(images, [&](const ImageFamilyKey& key) { return key.matches(analysis->leadingKey); });
        // The leading family may come from an image element in the raw HTML that has no
        // counterpart in the candidate list; the filter then leaves nothing and the hints decide
        // instead.
        if (!kept.empty())
            return kept;
    }
    return fallbackHintAnchoredFiltering(images, hintedImages);
}

// The capture's own address comes first, already normalised by the caller; the fallback is
// normalised here and used only when the first does not parse.
std::optional<Url> resolvedBaseURL(std::string_view payloadURLString, const std::optional<std::string>& fallbackURLString)
{
    if (auto url = parseURL(payloadURLString))
        return url;
    if (!fallbackURLString)
        return std::nullopt;
    return parseURL(URLTools::normalize(*fallbackURLString));
}

} // namespace

std::optional<NormalizedPayload> BrowserPayloadNormalizer::normalizedPayload(const BrowserIngestionPayload& from,
    const std::optional<std::string>& fallbackURLString)
{
    const auto html = from.html ? nilIfEmpty(*from.html) : std::nullopt;
    if (!html)
        return std::nullopt;
    const auto baseURL = resolvedBaseURL(from.normalizedURL(), fallbackURLString);
    if (!baseURL)
        return std::nullopt;
    const ExtractedContent extracted = HTMLContentExtractor::extract(*html, *baseURL);
    const std::vector<std::string> hintedImages = from.images.value_or(std::vector<std::string> {});

    // Hinted images go first, then the page's images, then backgrounds. Removing repeats keeps the
    // first entry, so this order also sets the order of the result and the image that may stand in
    // as logo.
    std::vector<NormalizedImage> candidates;
    for (const auto& hinted : hintedImages)
        candidates.push_back({ .url = hinted });
    for (const auto& image : extracted.images)
        candidates.push_back({ .url = image.url, .width = image.width, .height = image.height, .alt = image.alt });
    for (const auto& background : extracted.backgroundImages)
        candidates.push_back({ .url = background });

    const std::string pageURL = baseURL->string();
    auto images = focusedImages(dedupImages(candidates), hintedImages, *html, pageURL, extracted.title, *baseURL);
    // A selection of nothing but white space counts as none, so the page description then serves
    // as summary.
    const auto selectionText = from.selection && from.selection->text ? nilIfEmpty(*from.selection->text) : std::nullopt;
    auto logoURL = extracted.logoURL;
    // Uses the focused list, not the raw candidates, and has to run before the images are moved
    // into the result.
    if (!logoURL && !images.empty())
        logoURL = images.front().url;

    return NormalizedPayload {
        .url = pageURL,
        .canonical = extracted.canonical.value_or(pageURL),
        .siteName = extracted.siteName ? extracted.siteName : URLTools::host(*baseURL),
        .language = extracted.language,
        .title = extracted.title,
        .summary = selectionText ? selectionText : extracted.description,
        .html = *html,
        .images = std::move(images),
        .logoURL = std::move(logoURL),
        .iconURL = extracted.iconURL,
        .rawMeta = extracted.meta,
    };
}

} // namespace tolvin
