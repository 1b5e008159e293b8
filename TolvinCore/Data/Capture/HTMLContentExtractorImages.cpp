// The image half of HTMLContentExtractor: candidates from meta tags, pictures, figures,
// img elements and other image-bearing elements, scored and ranked; and the background
// images of inline styles.
#include "Data/Capture/HTMLContentExtractor.hpp"

#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Capture/ImageJunkFilter.hpp"
#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace tolvin {

namespace {

using Candidate = ExtractedImage;

constexpr double minimumImageMaxSide = 196;
// Equals the most scoreImage can give: context 30, position 20, semantics 25, size 15 and alt text
// 10. A meta image can therefore be tied but not outranked.
constexpr double metaImageScore = 100;
// Bounds the walk in scoreParentContext. The image itself counts as the first element, which
// leaves nine ancestors.
constexpr size_t maximumContextElements = 10;

// The order is the priority: extractImageSource tries these from first to last and returns the
// first good address.
constexpr std::array preferredImageURLAttributes {
    std::string_view("data-original"), std::string_view("data-src-pb"), std::string_view("data-src"), std::string_view("data-lazy-src"),
    std::string_view("data-full-src"), std::string_view("data-hi-res-src"), std::string_view("data-image"), std::string_view("data-bg"),
    std::string_view("data-background"), std::string_view("data-lazy"),
};

// The lazy-loading attribute comes first when a single address is sought, whereas
// extractSrcsetFromImg reads srcset first.
constexpr std::array srcsetAttributes { std::string_view("data-srcset"), std::string_view("srcset") };

// Sought anywhere in a lower-cased address, so entries must be lower case. The dot in "blank."
// lets "blank.gif" match but not "blanket.jpg".
constexpr std::array placeholderImagePatterns {
    std::string_view("init.png"), std::string_view("init.jpg"), std::string_view("init.jpeg"), std::string_view("init.gif"),
    std::string_view("init.webp"), std::string_view("placeholder"), std::string_view("skeleton"), std::string_view("spacer"),
    std::string_view("blank."), std::string_view("pixel"), std::string_view("sprite"), std::string_view("loading"),
};

// An empty part would match every text, so lists must not hold one.
template<size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& parts)
{
    return std::ranges::any_of(parts, [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

// A braced list cannot be deduced as an array, so calls with literal lists need this overload.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    return std::ranges::any_of(parts, [&](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

// Cleans up what extractDimension leaves after removing the unit: "640 px" becomes "640 " and then
// "640". Text of only spaces and tabs gives an empty string.
std::string trimmingSpacesAndTabs(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

// Gives at least one part, even for empty text, and keeps empty ones: "a,,b" gives three, so
// callers skip blanks themselves. The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitAtCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

bool isLikelyPlaceholderImageSource(std::string_view url)
{
    return containsAny(unicode::lowercased(url), placeholderImagePatterns);
}

// A loose test that matches anywhere in the text: "a.PNG?v=2" passes by its extension and
// "/uploads/7" by its folder.
bool isImageURL(std::string_view text)
{
    return containsAny(unicode::lowercased(text),
        { ".jpg", ".jpeg", ".png", ".gif", ".webp", ".avif", ".heic", ".heif", ".bmp", ".tiff", ".tif", "/image/", "/images/",
            "/img/", "/photo/", "/photos/", "/pic/", "/pics/", "/media/", "/uploads/", "/cdn-cgi/image" });
}

// Blank entries are passed over: ", b.jpg 2x" gives "b.jpg". An entry without a descriptor is
// taken whole, because a failed find makes substr run to the end.
std::optional<std::string> firstURLFromSrcset(std::string_view srcset)
{
    for (const auto part : splitAtCommas(srcset)) {
        const std::string trimmed = unicode::trimmingWhitespace(part);
        if (trimmed.empty())
            continue;
        return unicode::trimmingWhitespace(std::string_view(trimmed).substr(0, trimmed.find(' ')));
    }
    return std::nullopt;
}

// Entries are split at any white space, line breaks included: pages commonly write one
// entry per line, and a line break left in front of an address would lose the entry.
std::vector<SrcsetEntry> parseSrcset(std::string_view srcset, const Url& baseURL)
{
    static constexpr std::string_view htmlWhitespace = " \t\n\r\f";
    std::vector<SrcsetEntry> entries;
    for (const auto rawPart : splitAtCommas(srcset)) {
        const std::string part = unicode::trimmingWhitespace(rawPart);
        // The part is already trimmed, so the first white space ends the address: "a.jpg 800w"
        // gives "a.jpg" and "800w", while "a.jpg" alone gives the descriptor "1x".
        const size_t space = part.find_first_of(htmlWhitespace);
        const std::string address = part.substr(0, space);
        const std::string descriptor = space == std::string::npos ? "1x" : unicode::trimmingWhitespace(std::string_view(part).substr(space + 1));
        if (address.empty())
            continue;
        // Entries whose address does not resolve are dropped, so the result may be shorter than
        // the list or empty.
        if (auto url = URLTools::resolve(address, baseURL))
            entries.push_back({ .url = std::move(*url), .descriptor = descriptor });
    }
    return entries;
}

// A srcset with no usable entry counts as missing and lets data-srcset serve. The result is absent
// rather than an empty list, as the field in ExtractedImage expects.
std::optional<std::vector<SrcsetEntry>> extractSrcsetFromImg(const HtmlNode& image, const Url& baseURL)
{
    for (const auto attribute : { "srcset", "data-srcset" }) {
        auto entries = parseSrcset(image.attribute(attribute), baseURL);
        if (!entries.empty())
            return entries;
    }
    return std::nullopt;
}

// A width or height attribute as a number of pixels: "640" or "640px"; nothing for
// "100%" or other text.
std::optional<double> extractDimension(const HtmlNode& element, std::string_view attr)
{
    std::string text = element.attribute(attr);
    if (text.empty())
        return std::nullopt;
    // The erased text closes up at the same position, so the search goes on from there without
    // skipping a character.
    for (size_t found = text.find("px"); found != std::string::npos; found = text.find("px", found))
        text.erase(found, 2);
    const auto number = NumberText::parseDouble(trimmingSpacesAndTabs(text));
    // Infinities and NaN would poison ranking and could not be written as JSON.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// The element's image address: lazy-loading attributes first, then srcsets, then src;
// junk is passed over, and a placeholder only serves when nothing better is found.
std::optional<std::string> extractImageSource(const HtmlNode& element, const Url& baseURL)
{
    std::vector<std::string> rawValues;
    for (const auto attribute : preferredImageURLAttributes) {
        std::string value = element.attribute(attribute);
        // A value with both a comma and a "w" is taken for a list such as "a.jpg 400w, b.jpg
        // 800w", which is no single address.
        const bool isWidthDescriptorList = value.find(',') != std::string::npos && value.find('w') != std::string::npos;
        if (!value.empty() && !isWidthDescriptorList)
            rawValues.push_back(std::move(value));
    }
    for (const auto attribute : srcsetAttributes) {
        const std::string value = element.attribute(attribute);
        if (value.empty())
            continue;
        if (auto first = firstURLFromSrcset(value))
            rawValues.push_back(std::move(*first));
    }
    if (std::string src = element.attribute("src"); !src.empty())
        rawValues.push_back(std::move(src));

    std::optional<std::string> fallback;
    std::set<std::string, std::less<>> seen;
    for (const auto& raw : rawValues) {
        const std::string trimmed = unicode::trimmingWhitespace(raw);
        // Lazy-loading attributes often repeat src, so each distinct text is resolved and tested
        // only once.
        if (trimmed.empty() || !seen.insert(trimmed).second)
            continue;
        auto resolved = URLTools::resolve(trimmed, baseURL);
        if (!resolved || ImageJunkFilter::isJunk(*resolved))
            continue;
        if (!isLikelyPlaceholderImageSource(*resolved))
            return resolved;
        // Only the first placeholder is remembered, and the loop goes on. If neither is junk,
        // data-src "/loading.gif" with src "/hero.jpg" gives the second, while "/loading.gif"
        // alone is returned after the loop.
        if (!fallback)
            fallback = std::move(resolved);
    }
    return fallback;
}

// Rewards images near the top. Of 10 images, indexes 0 to 2 score 20, 3 to 5 score 10 and the rest
// 0. The first test also keeps the division away from zero.
double scorePosition(size_t index, size_t total)
{
    if (total < 1)
        return 10;
    const double ratio = double(index) / double(total);
    if (ratio <= 0.2)
        return 20;
    if (ratio <= 0.5)
        return 10;
    return 0;
}

// An empty result means the element says nothing and the caller moves on to its parent. The order
// of the tests matters: article, main and section are settled by tag, but the class is read before
// the remaining tags, so a nav with class "content" scores 22 and not -20.
std::optional<double> contextValue(const HtmlNode& element)
{
    const std::string& tag = element.tagName();
    if (tag == "article")
        return 30;
    if (tag == "main")
        return 28;
    if (tag == "section")
        return 20;
    if (containsAny(unicode::lowercased(element.attribute("class")), { "content", "post", "entry" }))
        return 22;
    if (tag == "nav")
        return -20;
    if (tag == "footer")
        return -15;
    if (tag == "aside")
        return -10;
    if (tag == "header")
        return -5;
    return std::nullopt;
}

// The nearest telling element among the image and its ancestors.
double scoreParentContext(const HtmlNode& image, bool inPicture, bool inFigure)
{
    // Either flag settles the score without looking at ancestors, so a picture gets 25 even inside
    // an article.
    if (inPicture)
        return 25;
    if (inFigure)
        return 30;
    // The walk starts at the image, so its own class can decide. For an img in a plain div in a
    // nav, the first two say nothing and the nav gives -20. It ends at the first non-element node,
    // at the limit or at the root, and then a neutral 10 applies.
    const HtmlNode* element = &image;
    for (size_t examined = 0; element && element->isElement() && examined < maximumContextElements; ++examined) {
        if (const auto value = contextValue(*element))
            return *value;
        element = element->parent();
    }
    return 10;
}

// Each group counts once however many words match, and both can apply: "hero thumb" scores 25 - 15
// = 10. The space keeps class and id from forming a word across the join.
double scoreSemantics(const HtmlNode& image)
{
    const std::string text = unicode::lowercased(image.attribute("class")) + " " + unicode::lowercased(image.attribute("id"));
    double score = 0;
    if (containsAny(text, { "hero", "featured", "main-image", "cover", "banner", "primary", "lead" }))
        score += 25;
    if (containsAny(text, { "thumb", "thumbnail", "avatar", "icon", "logo", "small", "mini" }))
        score -= 15;
    return score;
}

// An unknown width gets the same 15 as a large one, so images without size attributes are not held
// back. Otherwise 300 scores 10, 299 scores 5 and 99 scores 0.
double scoreSizeHints(const HtmlNode& image)
{
    const auto width = extractDimension(image, "width");
    if (!width || *width >= 600)
        return 15;
    if (*width >= 300)
        return 10;
    if (*width >= 100)
        return 5;
    return 0;
}

// Counts visible characters, not bytes, so accented or non-Latin text is measured fairly: 10
// characters score 5 and 11 score 10.
double scoreAltText(const HtmlNode& image)
{
    const size_t length = unicode::graphemeCount(unicode::trimmingWhitespace(image.attribute("alt")));
    if (length == 0)
        return 0;
    return length <= 10 ? 5 : 10;
}

// Penalties add up: "display:none" together with aria-hidden costs 100. The style is searched as
// text rather than parsed, hence both spellings, with and without a space.
double scoreNegativeSignals(const HtmlNode& image)
{
    const std::string style = unicode::lowercased(image.attribute("style"));
    double score = 0;
    if (containsAny(style, { "display:none", "display: none" }))
        score -= 50;
    if (containsAny(style, { "visibility:hidden", "visibility: hidden" }))
        score -= 50;
    if (containsAny(style, { "opacity:0", "opacity: 0" }))
        score -= 50;
    if (image.attribute("aria-hidden") == "true")
        score -= 50;
    if (containsAny(unicode::lowercased(image.attribute("class")), { "hidden", "invisible", "placeholder", "skeleton", "loading", "blur" }))
        score -= 30;
    return score;
}

// The first of 10 images in an article, with no class, id or width and the alt text "Red bike",
// scores 30 + 20 + 0 + 15 + 5 = 70; with "display:none" it scores 20. The floor at 0 means that
// heavy penalties push an image down the ranking but do not remove it.
double scoreImage(const HtmlNode& image, size_t index, size_t totalImages, bool inPicture, bool inFigure)
{
    const double sum = scoreParentContext(image, inPicture, inFigure) + scorePosition(index, totalImages) + scoreSemantics(image)
        + scoreSizeHints(image) + scoreAltText(image) + scoreNegativeSignals(image);
    return std::max(0.0, sum);
}

std::optional<std::string> trimmedAlt(const HtmlNode& image)
{
    return unicode::trimmedUnlessBlank(image.attribute("alt"));
}

// Reads the elements again instead of using the meta map, which keeps one content per key: a page
// with three og:image tags gives three candidates here, in document order.
std::vector<Candidate> extractMetaImages(const HtmlDocument& document, const Url& baseURL)
{
    std::vector<Candidate> candidates;
    for (const HtmlNode* element : document.select("meta[property], meta[name]")) {
        std::string key = unicode::trimmingWhitespace(element->attribute("property"));
        if (key.empty())
            key = unicode::trimmingWhitespace(element->attribute("name"));
        key = unicode::lowercased(key);
        if (key != "og:image" && key != "og:image:url" && key != "twitter:image" && key != "twitter:image:src")
            continue;
        const std::string content = element->attribute("content");
        if (content.empty())
            continue;
        if (auto url = URLTools::resolve(content, baseURL))
            candidates.push_back({ .url = std::move(*url), .score = metaImageScore });
    }
    return candidates;
}

// The position score sets the index among pictures against the count of all img elements on the
// page: the third picture among 20 images has the ratio 2 / 20 = 0.1 and scores 20.
std::vector<Candidate> extractPictureImages(const HtmlDocument& document, const Url& baseURL, size_t totalImages)
{
    std::vector<Candidate> candidates;
    const auto pictures = document.select("picture");
    for (size_t index = 0; index < pictures.size(); ++index) {
        // The first img supplies address, size and alt text, and a picture without one is skipped.
        // The source elements add only variants.
        const HtmlNode* image = pictures[index]->selectFirst("img");
        if (!image)
            continue;
        auto source = extractImageSource(*image, baseURL);
        if (!source)
            continue;
        std::vector<SrcsetEntry> variants;
        for (const HtmlNode* element : pictures[index]->select("source")) {
            auto entries = parseSrcset(element->attribute("srcset"), baseURL);
            variants.insert(variants.end(), entries.begin(), entries.end());
        }
        candidates.push_back({
            .url = std::move(*source),
            .width = extractDimension(*image, "width"),
            .height = extractDimension(*image, "height"),
            .alt = trimmedAlt(*image),
            .score = scoreImage(*image, index, totalImages, true, false),
            .srcsetVariants = variants.empty() ? std::nullopt : std::optional(std::move(variants)),
        });
    }
    return candidates;
}

// Shared by figure images and plain ones, which differ in the list passed in and the context
// score.
std::vector<Candidate> imageCandidates(const std::vector<HtmlNode*>& images, const Url& baseURL, size_t totalImages, bool inFigure)
{
    std::vector<Candidate> candidates;
    // The index also counts images skipped for lack of an address, so the others keep their real
    // position.
    for (size_t index = 0; index < images.size(); ++index) {
        const HtmlNode& image = *images[index];
        auto source = extractImageSource(image, baseURL);
        if (!source)
            continue;
        candidates.push_back({
            .url = std::move(*source),
            .width = extractDimension(image, "width"),
            .height = extractDimension(image, "height"),
            .alt = trimmedAlt(image),
            .score = scoreImage(image, index, totalImages, false, inFigure),
            .srcsetVariants = extractSrcsetFromImg(image, baseURL),
        });
    }
    return candidates;
}

std::vector<Candidate> extractFigureImages(const HtmlDocument& document, const Url& baseURL, size_t totalImages)
{
    return imageCandidates(document.select("figure img"), baseURL, totalImages, true);
}

// Selects images inside pictures and figures again; extractAllImages drops those repeats by
// address.
std::vector<Candidate> extractImgElements(const HtmlDocument& document, const Url& baseURL, size_t totalImages)
{
    return imageCandidates(document.select("img"), baseURL, totalImages, false);
}

// One kind of element outside img that can carry an image. The score is fixed per kind and does
// not pass through scoreImage.
struct OtherSource {
    std::string_view selector;
    std::string_view attribute;
    // Read when the first attribute is empty.
    std::string_view alternative;
    double score;
};

std::vector<Candidate> extractOtherImageSources(const HtmlDocument& document, const Url& baseURL)
{
    // The loop recognizes rows by how their selector starts ("object", "video", "input"), so
    // editing a selector can switch those special cases off. The colon in xlink:href is escaped
    // only in the selector, not in the attribute name.
    static constexpr std::array sources {
        OtherSource { "video[poster]", "poster", "", 60 },
        OtherSource { "input[type=image]", "src", "", 20 },
        OtherSource { "link[rel=preload][as=image]", "href", "", 70 },
        OtherSource { R"(image[href], image[xlink\:href])", "href", "xlink:href", 30 },
        OtherSource { "object[data], embed[src]", "data", "src", 25 },
    };
    std::vector<Candidate> candidates;
    for (const auto& source : sources) {
        for (const HtmlNode* element : document.select(source.selector)) {
            std::string raw = element->attribute(source.attribute);
            if (raw.empty() && !source.alternative.empty())
                raw = element->attribute(source.alternative);
            if (raw.empty())
                continue;
            // Object and embed elements can hold any kind of content, so their address must look
            // like an image. Both share this row, so the test covers embed too.
            if (source.selector.starts_with("object") && !isImageURL(raw))
                continue;
            auto url = URLTools::resolve(raw, baseURL);
            if (!url)
                continue;
            Candidate candidate { .url = std::move(*url), .score = source.score };
            if (source.selector.starts_with("video"))
                candidate.alt = "Video poster";
            else if (source.selector.starts_with("input"))
                candidate.alt = element->attribute("alt");
            candidates.push_back(std::move(candidate));
        }
    }
    return candidates;
}

} // namespace

// Gathers candidates from the most to the least preferred source, drops repeats and unwanted ones,
// then ranks the rest.
std::vector<ExtractedImage> HTMLContentExtractor::extractAllImages(const HtmlDocument& document, const Url& baseURL)
{
    std::vector<Candidate> candidates = extractMetaImages(document, baseURL);
    // Filled before the other sources are appended, so it holds the addresses of meta images only.
    std::set<std::string, std::less<>> metaKeys;
    for (const auto& candidate : candidates)
        metaKeys.insert(URLTools::normalize(candidate.url));

    // Counts every img, including those without a usable address, as the common base for position
    // scores.
    const size_t totalImages = document.select("img").size();
    // Elements of a braced list are const, so the candidates are copied out of it.
    for (auto&& more : { extractPictureImages(document, baseURL, totalImages), extractFigureImages(document, baseURL, totalImages),
             extractImgElements(document, baseURL, totalImages), extractOtherImageSources(document, baseURL) })
        candidates.insert(candidates.end(), more.begin(), more.end());

    // The first candidate of an address wins, so a picture's beats its figure's and its
    // plain img's; meta images bypass the junk and size tests.
    std::vector<Candidate> kept;
    std::set<std::string, std::less<>> seen;
    for (auto& candidate : candidates) {
        std::string key = URLTools::normalize(candidate.url);
        // The address is claimed before the junk and size tests, so a candidate they reject also
        // shuts out later ones with the same normalized address.
        if (!seen.insert(key).second)
            continue;
        const bool isMetaImage = metaKeys.contains(key);
        if (!isMetaImage && (ImageJunkFilter::isJunk(candidate.url) || ImageHeuristics::isTooSmall(candidate.width, candidate.height, minimumImageMaxSide)))
            continue;
        kept.push_back(std::move(candidate));
    }
    // The sort must be stable: candidates with equal scores keep the order of gathering, which
    // leaves a meta image ahead of an img that also reaches 100.
    std::ranges::stable_sort(kept, std::ranges::greater(), &Candidate::score);
    return kept;
}

std::vector<std::string> HTMLContentExtractor::extractBackgroundImages(const HtmlDocument& document, const Url& baseURL)
{
    // Group 1 is the address without its optional quotes: "background-image: url('a.png')" gives
    // "a.png". The url must come straight after the colon.
    static const Regex backgroundURL = Regex::fixed(R"(background(?:-image)?\s*:\s*url\(['"]?([^'")]+)['"]?\))", true);
    std::vector<std::string> images;
    for (const HtmlNode* element : document.select("[style*=background]")) {
        const std::string style = element->attribute("style");
        for (const auto& match : backgroundURL.allMatches(style)) {
            // Group 1 is not optional in the pattern, so every match has it and it can be
            // dereferenced.
            auto url = URLTools::resolve(*match.group(1), baseURL);
            // The test for an unresolved address must come first, since the other two dereference
            // it. A linear search of the list drops duplicates while keeping document order.
            if (!url || std::ranges::find(images, *url) != images.end() || ImageJunkFilter::isJunk(*url))
                continue;
            images.push_back(std::move(*url));
        }
    }
    return images;
}

} // namespace tolvin
