/*
 * Sends a crawled page through a language-model pipeline and turns the reply into a link preview
 * whose images are checked against the crawl. generate drives the run: buildPayloadJSON flattens
 * the page into one JSON string, then a callback on the pipeline's result hands the answer to
 * previewFromPipelineJSON and on to postProcess. The decoded preview has to pass through
 * postProcess, because decoding neither checks image addresses nor fills in a missing hero image.
 * The service object has no fields, so concurrent calls share no state through it.
 */
#include "Data/Generation/LinkPreviewPipelineService.hpp"

#include "Data/Model/ImageHeuristics.hpp"
#include "Data/Capture/LinkPreviewMetadataExtractor.hpp"
#include "Data/Generation/LinkPreviewService.hpp"
#include "Data/Model/URLTools.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Pipeline/Execution/Pipelines.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <charconv>
#include <cmath>

namespace tolvin {

namespace {

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.llm", "LinkPreviewPipeline" };
    return logger;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            text += separator;
        text += parts[index];
    }
    return text;
}

// The shortest decimal form that reads back to the same value, always with a fraction.
std::string decimal(double value)
{
    // to_chars writes no terminating null, so the text is built from the returned end pointer.
    // 1200 comes out as "1200" and gets ".0" below; 0.5 and 1e+30 already contain "." or "e" and
    // stay as they are, as do infinities and NaN.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string imageLines(const std::vector<NormalizedImage>& images)
{
    std::vector<std::string> lines;
    // The cap takes images in crawl order, without ranking them first.
    for (size_t index = 0; index < images.size() && index < LinkPreviewPipelineService::maximumImageLines; ++index) {
        const auto& image = images[index];
        // Parts are separated by blanks and absent ones leave no gap: an address with width 1200,
        // height 630 and alt "Red bike" ends in " 1200.0 630.0 Red bike".
        std::string line = image.url;
        if (image.width)
            line += " " + decimal(*image.width);
        if (image.height)
            line += " " + decimal(*image.height);
        if (image.alt && !image.alt->empty())
            line += " " + *image.alt;
        lines.push_back(std::move(line));
    }
    return joined(lines, "\n");
}

// The first entries in key order, so the same page always sends the same entries.
std::string metaLines(const std::map<std::string, std::string>& rawMeta)
{
    std::vector<std::string> lines;
    for (const auto& [key, value] : rawMeta) {
        // Tested before the push, so the list stops at exactly the maximum.
        if (lines.size() == LinkPreviewPipelineService::maximumMetaEntries)
            break;
        lines.push_back(key + ": " + value);
    }
    return joined(lines, "\n");
}

// One entry of the answer's "fields" or "extras" array: a key with either a text or number value,
// or a list of texts. Both may be absent; toPropertyValue decides which one counts.
struct FieldItem {
    std::string key;
    std::optional<std::variant<std::string, double>> value;
    std::optional<std::vector<std::string>> list;

    static FieldItem fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        FieldItem item { .key = reader.decode<std::string>("key") };
        // A missing value and an explicit null both leave `value` empty. Anything present that is
        // neither text nor number throws, with "value" added to the error so the failing entry can
        // be located.
        if (const auto* value = reader.raw("value"); value && !value->isNull()) {
            if (const auto* text = value->stringValue())
                item.value = *text;
            else if (const auto number = value->numberValue())
                item.value = *number;
            else
                throw DecodingError::typeMismatch("Expected String or Double").prefixed("value");
        }
        item.list = reader.decodeIfPresent<std::vector<std::string>>("list");
        return item;
    }

    // A non-empty list wins over a value given beside it; an empty list counts as none and falls
    // through to the value. With neither, the result is absent and propertyMap leaves the entry
    // out.
    std::optional<PropertyValue> toPropertyValue() const
    {
        if (list && !list->empty())
            return PropertyValue::list(*list);
        if (!value)
            return std::nullopt;
        if (const auto* text = std::get_if<std::string>(&*value))
            return PropertyValue::text(*text);
        return PropertyValue::number(std::get<double>(*value));
    }
};

// The items of the array under `key`, in order; a later key replaces an earlier one.
LinkPreview::PropertyMap propertyMap(const JsonKeyedReader& reader, std::string_view key)
{
    const auto items = reader.decode<AnyCodableValue>(key);
    const auto* array = items.arrayValue();
    if (!array)
        throw DecodingError::typeMismatch("Expected to decode Array but found another value.").prefixed(std::string(key));
    LinkPreview::PropertyMap map;
    for (const auto& element : *array) {
        const auto item = FieldItem::fromJSON(element);
        // An entry without a usable value is skipped, so it does not erase an earlier entry that
        // has the same key.
        if (auto value = item.toPropertyValue())
            map.insert_or_assign(item.key, std::move(*value));
    }
    return map;
}

// Deletes each "()" found in one left-to-right pass: "a()b().png" becomes "ab.png". The search
// resumes where the pair stood, so "(())" is left as "()". Both sides of a comparison must go
// through this function to be comparable.
std::string withoutParentheses(std::string text)
{
    for (auto at = text.find("()"); at != std::string::npos; at = text.find("()", at))
        text.erase(at, 2);
    return text;
}

// The scheme is lower-cased first, so "HTTPS" passes too; an address without a scheme counts as an
// empty one and is refused.
bool isWebAddress(const Url& url)
{
    const auto scheme = unicode::lowercased(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https";
}

} // namespace

LinkPreviewPipelineService& LinkPreviewPipelineService::shared()
{
    static LinkPreviewPipelineService service;
    return service;
}

LinkPreview LinkPreviewPipelineService::generate(const NormalizedPayload& from, const std::optional<StyleExample>& styleExample, double) const
{
    logger().debug("pipeline_input", { { "message",
        "[Pipeline Input] url=" + from.url + " title=" + from.title.value_or("nil") + " images=" + std::to_string(from.images.size()) } });
    // Logging stops after five addresses to bound the output; the payload itself may carry more.
    for (size_t index = 0; index < from.images.size() && index < 5; ++index)
        logger().debug("pipeline_input", { { "message", "[Pipeline Input] image[" + std::to_string(index) + "]=" + from.images[index].url } });
    if (styleExample)
        logger().info("pipeline_input", { { "message", "[Pipeline Input] Using style example: '" + styleExample->title + "' visible: "
            + joined(styleExample->visibleFields, ", ") + ", all: " + joined(styleExample->allFields, ", ") } });

    const Pipelines::Inputs inputs { { std::string(payloadInputName), PipelineInputValue(buildPayloadJSON(from, styleExample)) } };
    return Pipelines::runPostProcessed(std::string(pipelineName), inputs, [&](const PipelineResult& result) {
        const auto output = result.asJSON();
        if (!output)
            throw PipelineError::invalidInput("No JSON output to decode");
        // A missing classification is passed on as a null value, which previewFromPipelineJSON
        // accepts; the check after decoding then rejects the run.
        const auto classification = result.file(classificationFileName);
        // The answer is decoded first, so a broken answer reports itself even without a
        // classification.
        auto preview = previewFromPipelineJSON(*output, classification ? AnyCodableValue::parse(*classification) : AnyCodableValue());
        if (!classification)
            throw PipelineError::invalidInput("Classification not found in saved files");
        return postProcess(preview, from);
    });
}

// Both "url" and "canonical" carry the same address, the canonical one if the page has it. Absent
// texts are sent as empty strings, so these keys are present for every page; "style_example" is
// added only when an example was given.
std::string LinkPreviewPipelineService::buildPayloadJSON(const NormalizedPayload& from, const std::optional<StyleExample>& styleExample)
{
    const auto address = from.canonical.value_or(from.url);
    JsonObject object {
        { "url", address },
        { "canonical", address },
        { "title", from.title.value_or("") },
        { "summary", from.summary.value_or("") },
        { "html", clipHTML(from.html) },
        { "siteName", from.siteName.value_or("") },
        { "language", from.language.value_or("") },
        { "images", imageLines(from.images) },
        { "rawMeta", metaLines(from.rawMeta) },
        { "logoURL", from.logoURL ? *from.logoURL : from.iconURL.value_or("") },
    };
    if (styleExample) {
        JsonArray visible(styleExample->visibleFields.begin(), styleExample->visibleFields.end());
        JsonArray all(styleExample->allFields.begin(), styleExample->allFields.end());
        object.set("style_example", JsonObject {
            { "title", styleExample->title },
            { "page_type", styleExample->pageType.value_or("") },
            { "visible_fields", std::move(visible) },
            { "all_fields", std::move(all) },
            { "similarity_score", double(styleExample->similarityScore) },
        });
    }
    // A failure to serialise does not reach the caller: the pipeline then runs on an empty object.
    try {
        return AnyCodableValue(std::move(object)).serialized();
    } catch (const std::exception&) {
        return "{}";
    }
}

// Turns the shared clipping's absent result into an empty string, which suits the JSON payload;
// postProcess therefore tests for emptiness before storing the HTML.
std::string LinkPreviewPipelineService::clipHTML(const std::optional<std::string>& html)
{
    return LinkPreviewService::clipHTML(html).value_or("");
}

// Entries read with decodeIfPresent may be missing from the answer; the others are required, and a
// decoding error leaves no partial preview behind.
LinkPreview LinkPreviewPipelineService::previewFromPipelineJSON(const AnyCodableValue& output, const AnyCodableValue& classification)
{
    const JsonKeyedReader reader(output);
    LinkPreview preview {
        .title = reader.decode<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = reader.decode<std::string>("url"),
        .image = reader.decodeIfPresent<LPImage>("image"),
        .additionalImages = reader.decode<std::vector<LPImage>>("additional_images"),
        .source = reader.decode<LPSource>("source"),
        .category = reader.decode<LPCategory>("category"),
        .fields = propertyMap(reader, "fields"),
        .extras = propertyMap(reader, "extras"),
    };
    // Without a classification the confidence and both tag lists keep their defaults.
    if (classification.isNull())
        return preview;
    const JsonKeyedReader classified(classification);
    // Read for its check alone: the page type is not stored in the preview, but a classification
    // lacking it is rejected.
    classified.decode<std::string>("page_type");
    preview.confidence = classified.decode<double>("confidence");
    preview.subtags = classified.decode<std::vector<std::string>>("subtags");
    preview.contextTags = classified.decode<std::vector<std::string>>("context_tags");
    return preview;
}

// The order of steps matters: the extractor's changes come first so that its images are checked
// too, unacceptable images go next, and the fallback hero is chosen only after that, so it can
// replace a rejected one.
LinkPreview LinkPreviewPipelineService::postProcess(const LinkPreview& llmPreview, const NormalizedPayload& payload)
{
    auto preview = LinkPreviewMetadataExtractor::reconciledPreview(llmPreview, payload);
    // HTML already set on the reconciled preview is kept; the crawled HTML only fills a gap.
    if (!preview.sanitizedHTML) {
        if (auto clipped = clipHTML(payload.html); !clipped.empty())
            preview.sanitizedHTML = std::move(clipped);
    }
    // An address the model chose is kept only when it is a crawled image or a web address.
    const auto isAcceptable = [&](const LPImage& image) {
        if (findMatchingPayloadURL(image.url, payload.images))
            return true;
        const auto parsed = Url::parse(image.url);
        return parsed && isWebAddress(*parsed);
    };
    if (preview.image && !isAcceptable(*preview.image))
        preview.image.reset();
    if (!preview.image)
        preview.image = fallbackHeroImage(payload);
    // Writes the crawl's own spelling over the model's: "photo.jpg" becomes "photo().jpg" if that
    // is what the page had. An address without a match stays as it is.
    if (preview.image) {
        if (auto match = findMatchingPayloadURL(preview.image->url, payload.images))
            preview.image->url = *match;
    }
    // Filtering runs before the rewrite below, and both use the same matching, so a rewritten
    // address is one that was accepted.
    std::erase_if(preview.additionalImages, [&](const LPImage& image) { return !isAcceptable(image); });
    for (auto& image : preview.additionalImages)
        if (auto match = findMatchingPayloadURL(image.url, payload.images))
            image.url = *match;
    return preview;
}

// Two full passes, so an exact match anywhere beats an earlier loose one: for "a.jpg" in a list of
// "a().jpg" and "a.jpg" the second is returned. In the loose pass the first match in crawl order
// wins.
std::optional<std::string> LinkPreviewPipelineService::findMatchingPayloadURL(const std::string& url, const std::vector<NormalizedImage>& in)
{
    for (const auto& image : in)
        if (image.url == url)
            return url;
    const auto reduced = withoutParentheses(url);
    for (const auto& image : in)
        if (withoutParentheses(image.url) == reduced)
            return image.url;
    return std::nullopt;
}

// Picks the highest score among images that are neither probable junk nor too small. Absent only
// for an empty list.
std::optional<NormalizedImage> LinkPreviewPipelineService::bestImage(const std::vector<NormalizedImage>& from)
{
    std::vector<NormalizedImage> candidates;
    for (const auto& image : from)
        if (!ImageHeuristics::isProbablyJunk(image.url) && !ImageHeuristics::isTooSmall(image, ImageHeuristics::minimumUsefulImageMaxSide))
            candidates.push_back(image);
    // When the filters reject everything, all images compete again, so a page with only poor
    // images still gets one.
    if (candidates.empty())
        candidates = from;
    std::optional<NormalizedImage> best;
    double bestScore = 0;
    for (const auto& image : candidates) {
        const auto score = ImageHeuristics::score(image.width, image.height, image.aspect());
        // The first candidate is taken whatever its score, and the strict comparison keeps the
        // earlier image on a tie.
        if (!best || score > bestScore) {
            best = image;
            bestScore = score;
        }
    }
    return best;
}

std::optional<LPImage> LinkPreviewPipelineService::fallbackHeroImage(const NormalizedPayload& from)
{
    // bestImage finds something whenever the crawl has images, so the logo, metadata and icon
    // below are consulted only for pages without any.
    if (const auto best = bestImage(from.images))
        return LPImage { .url = best->url, .width = best->width, .height = best->height, .alt = best->alt };
    // The candidates may be relative, so without a parsable page address none of them can be
    // resolved.
    const auto base = Url::parse(from.url);
    if (!base)
        return std::nullopt;
    // The order is the priority: logo, then the four metadata keys as listed, then the icon.
    // Absent entries keep their place and are skipped in the loop.
    std::vector<std::optional<std::string>> candidates { from.logoURL };
    for (const auto* key : { "og:image", "og:image:url", "twitter:image", "twitter:image:src" }) {
        const auto found = from.rawMeta.find(key);
        candidates.push_back(found == from.rawMeta.end() ? std::nullopt : std::optional(found->second));
    }
    candidates.push_back(from.iconURL);
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        const auto resolved = URLTools::resolve(*candidate, *base);
        if (!resolved)
            continue;
        // The resolved address is parsed again to check its scheme, so a "data:" image is passed
        // over and the next candidate is tried. The image returned carries no size or alt text, as
        // none is known here.
        const auto url = Url::parse(*resolved);
        if (url && isWebAddress(*url))
            return LPImage { .url = url->string() };
    }
    return std::nullopt;
}

} // namespace tolvin
