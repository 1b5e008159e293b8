/*
 * Reduces one page payload, or an array of them, to a fixed set of fields for the nodes that
 * follow. The entry point works out the input's shape and hands each object to sanitizePayload,
 * which builds a fresh object rather than editing the old one, so a key it does not name is
 * dropped. Image entries are filtered by address: a known file extension is enough, and otherwise
 * hints in the query or path decide. Nothing is kept between calls; the web services are fetched
 * once per execution and passed down.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/PipelineError.hpp"
#include "Pipeline/PipelineWebServices.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

constexpr size_t summaryLength = 260;

constexpr std::array<std::string_view, 12> allowedImageExtensions {
    "jpg", "jpeg", "png", "gif", "webp", "svg", "avif", "heic", "heif", "bmp", "tif", "tiff",
};
// Name and value must both match: "?fm=webp" marks an image, "?fm=full" does not. Entries stay
// lower case because the address is lower-cased before it is compared.
constexpr std::array<std::string_view, 6> imageQueryKeys { "format", "fm", "ext", "type", "image", "img" };
// Searched for anywhere in the lower-cased path, slashes included, so "/images/42" matches but a
// path ending in "/images" does not.
constexpr std::array<std::string_view, 8> imagePathMarkers {
    "/image/", "/images/", "/img/", "/photo/", "/photos/", "/media/", "/uploads/", "/smedia/",
};
constexpr std::array<std::string_view, 7> copiedTextKeys { "url", "canonical", "siteName", "language", "title", "logoURL", "iconURL" };

template<size_t Count>
bool isOneOf(std::string_view text, const std::array<std::string_view, Count>& values)
{
    return std::find(values.begin(), values.end(), text) != values.end();
}

std::string lowercased(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values, so each byte passes through unsigned char
    // first.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return lower;
}

// The text after the last dot of the last path component, lower-cased; empty without one.
std::string pathExtension(std::string_view path)
{
    // "/a/photo.png/" is read as "photo.png"; without this the last component would be empty.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const size_t dot = path.rfind('.');
    // Neither ".png" nor "photo." has an extension: the dot needs text on both sides.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == path.size())
        return {};
    return lowercased(path.substr(dot + 1));
}

std::string normalizedExtension(std::string_view text)
{
    const auto url = Url::parse(text);
    if (!url)
        return {};
    if (auto extension = pathExtension(url->path().value_or(url->percentEncodedPath())); !extension.empty())
        return extension;
    const size_t start = text.find_first_not_of('?');
    if (start == std::string_view::npos)
        return {};
    // "a.png?w=200" gives "a.png". With no further '?' the count is npos minus start, which substr
    // cuts down to the end of the text.
    const auto firstPiece = text.substr(start, text.find('?', start) - start);
    return pathExtension(firstPiece);
}

// A fallback for addresses without a telling extension. It needs an http or https scheme, so a
// relative address can pass by its extension alone.
bool looksLikeImageURL(std::string_view text)
{
    const auto url = Url::parse(text);
    if (!url || !url->scheme())
        return false;
    const auto scheme = lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https")
        return false;
    for (const auto& item : url->queryItems().value_or(std::vector<Url::QueryItem> {})) {
        if (item.value && isOneOf(lowercased(item.name), imageQueryKeys) && isOneOf(lowercased(*item.value), allowedImageExtensions))
            return true;
    }
    const auto path = lowercased(url->path().value_or(url->percentEncodedPath()));
    return std::any_of(imagePathMarkers.begin(), imagePathMarkers.end(), [&](std::string_view marker) { return path.find(marker) != std::string::npos; });
}

bool imageAllowed(std::string_view url)
{
    return isOneOf(normalizedExtension(url), allowedImageExtensions) || looksLikeImageURL(url);
}

const std::string* nonEmptyString(const JsonObject& object, std::string_view key)
{
    const auto* value = object.find(key);
    const auto* text = value ? value->stringValue() : nullptr;
    return text && !text->empty() ? text : nullptr;
}

// Kept elements are copied whole and in order, with their other members. A missing value or one
// that is no array gives an empty array.
JsonArray allowedImages(const AnyCodableValue* images)
{
    JsonArray kept;
    const auto* elements = images ? images->arrayValue() : nullptr;
    if (!elements)
        return kept;
    for (const auto& element : *elements) {
        const auto* image = element.objectValue();
        const auto* urlValue = image && !image->empty() ? image->find("url") : nullptr;
        const auto* url = urlValue ? urlValue->stringValue() : nullptr;
        if (url && imageAllowed(*url))
            kept.push_back(element);
    }
    return kept;
}

// The fixed fields as they are, the page HTML sanitised, a summary taken from the page
// text when there is none, and only the images whose address looks like an image.
AnyCodableValue sanitizePayload(const JsonObject& payload, const PipelineWebServices& services)
{
    JsonObject sanitized;
    // A field that is absent or not a string is left out rather than set to a default.
    for (const auto key : copiedTextKeys) {
        const auto* value = payload.find(key);
        if (value && value->isString())
            sanitized.set(std::string(key), *value);
    }
    std::string fallbackText;
    if (const auto* html = nonEmptyString(payload, "html")) {
        auto cleaned = services.sanitizeHTML(*html);
        sanitized.set("html", std::move(cleaned.html));
        fallbackText = unicode::trimmingWhitespace(cleaned.text);
    }
    // A summary from the payload is copied at full length; the 260-grapheme limit applies to the
    // one cut from the page text.
    if (const auto* summary = nonEmptyString(payload, "summary"))
        sanitized.set("summary", *summary);
    else if (!fallbackText.empty())
        sanitized.set("summary", unicode::prefixGraphemes(fallbackText, summaryLength));
    // Set even when nothing was kept, so a reader finds an array here in every case.
    sanitized.set("images", allowedImages(payload.find("images")));
    return sanitized;
}

} // namespace

// Cleans one payload object, or each object of an array of them.
NodeOutput execute(const HTMLParserNode&, const NodeOutput& input, PipelineContext&)
{
    if (input.isEmpty())
        throw PipelineError::invalidInput("HTMLParser: No input connected. Connect a URL Input node.");
    const auto* value = input.jsonValue();
    if (!value)
        throw PipelineError::invalidInput("HTMLParser expects NormalizedPayload from URL Input node");
    const auto services = PipelineWebServices::current();
    if (const auto* object = value->objectValue())
        return NodeOutput::json(sanitizePayload(*object, services));
    // Elements that are not objects are skipped. A scalar, or an array without a single object,
    // leaves this empty and ends in the error below.
    JsonArray sanitized;
    if (const auto* elements = value->arrayValue()) {
        for (const auto& element : *elements) {
            if (const auto* object = element.objectValue())
                sanitized.push_back(sanitizePayload(*object, services));
        }
    }
    if (sanitized.empty())
        throw PipelineError::invalidInput("HTMLParser expects NormalizedPayload JSON from URL Input node");
    return NodeOutput::json(std::move(sanitized));
}

} // namespace tolvin
