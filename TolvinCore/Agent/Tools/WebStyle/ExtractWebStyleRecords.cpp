#include "Agent/Tools/WebStyle/ExtractWebStyleRecords.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

using Tokens = std::vector<StyleValueFrequency>;

} // namespace

AnyCodableValue ExtractWebStyleRequest::toJSON() const
{
    return JsonKeyedWriter().encode("url", url).encodeIfPresent("max_items", maxItems).encodeIfPresent("max_chars", maxChars).finish();
}

ExtractWebStyleRequest ExtractWebStyleRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .maxItems = reader.decodeIfPresent<int64_t>("max_items"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
    };
}

AnyCodableValue ExtractWebStylePaletteTokens::toJSON() const
{
    return JsonKeyedWriter()
        .encode("all", all)
        .encode("background", background)
        .encode("text", text)
        .encode("border", border)
        .encode("accent", accent)
        .finish();
}

ExtractWebStylePaletteTokens ExtractWebStylePaletteTokens::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .all = reader.decode<Tokens>("all"),
        .background = reader.decode<Tokens>("background"),
        .text = reader.decode<Tokens>("text"),
        .border = reader.decode<Tokens>("border"),
        .accent = reader.decode<Tokens>("accent"),
    };
}

AnyCodableValue ExtractWebStyleTypographyTokens::toJSON() const
{
    return JsonKeyedWriter()
        .encode("font_families", fontFamilies)
        .encode("font_sizes", fontSizes)
        .encode("font_weights", fontWeights)
        .encode("line_heights", lineHeights)
        .finish();
}

ExtractWebStyleTypographyTokens ExtractWebStyleTypographyTokens::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .fontFamilies = reader.decode<Tokens>("font_families"),
        .fontSizes = reader.decode<Tokens>("font_sizes"),
        .fontWeights = reader.decode<Tokens>("font_weights"),
        .lineHeights = reader.decode<Tokens>("line_heights"),
    };
}

AnyCodableValue ExtractWebStyleSpacingTokens::toJSON() const
{
    return JsonKeyedWriter().encode("values", values).encode("radii", radii).encode("shadows", shadows).finish();
}

ExtractWebStyleSpacingTokens ExtractWebStyleSpacingTokens::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .values = reader.decode<Tokens>("values"), .radii = reader.decode<Tokens>("radii"), .shadows = reader.decode<Tokens>("shadows") };
}

AnyCodableValue ExtractWebStyleMotionTokens::toJSON() const
{
    return JsonKeyedWriter().encode("durations", durations).encode("easings", easings).finish();
}

ExtractWebStyleMotionTokens ExtractWebStyleMotionTokens::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .durations = reader.decode<Tokens>("durations"), .easings = reader.decode<Tokens>("easings") };
}

AnyCodableValue ExtractWebStyleTokens::toJSON() const
{
    return JsonKeyedWriter().encode("palette", palette).encode("typography", typography).encode("spacing", spacing).encode("motion", motion).finish();
}

ExtractWebStyleTokens ExtractWebStyleTokens::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .palette = reader.decode<ExtractWebStylePaletteTokens>("palette"),
        .typography = reader.decode<ExtractWebStyleTypographyTokens>("typography"),
        .spacing = reader.decode<ExtractWebStyleSpacingTokens>("spacing"),
        .motion = reader.decode<ExtractWebStyleMotionTokens>("motion"),
    };
}

AnyCodableValue ExtractWebStyleCoverage::toJSON() const
{
    return JsonKeyedWriter()
        .encode("style_tag_count", styleTagCount)
        .encode("inline_style_node_count", inlineStyleNodeCount)
        .encode("external_stylesheet_count", externalStylesheetCount)
        .encode("external_stylesheet_urls", externalStylesheetURLs)
        .encode("hydrated_external_stylesheet_count", hydratedExternalStylesheetCount)
        .encode("declaration_count", declarationCount)
        .encode("computed_style_sampled_node_count", computedStyleSampledNodeCount)
        .encode("computed_style_declaration_count", computedStyleDeclarationCount)
        .encode("computed_style_variable_count", computedStyleVariableCount)
        .encodeIfPresent("computed_viewport_width", computedViewportWidth)
        .encodeIfPresent("computed_viewport_height", computedViewportHeight)
        .finish();
}

ExtractWebStyleCoverage ExtractWebStyleCoverage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .styleTagCount = reader.decode<int64_t>("style_tag_count"),
        .inlineStyleNodeCount = reader.decode<int64_t>("inline_style_node_count"),
        .externalStylesheetCount = reader.decode<int64_t>("external_stylesheet_count"),
        .externalStylesheetURLs = reader.decode<std::vector<std::string>>("external_stylesheet_urls"),
        .hydratedExternalStylesheetCount = reader.decode<int64_t>("hydrated_external_stylesheet_count"),
        .declarationCount = reader.decode<int64_t>("declaration_count"),
        .computedStyleSampledNodeCount = reader.decode<int64_t>("computed_style_sampled_node_count"),
        .computedStyleDeclarationCount = reader.decode<int64_t>("computed_style_declaration_count"),
        .computedStyleVariableCount = reader.decode<int64_t>("computed_style_variable_count"),
        .computedViewportWidth = reader.decodeIfPresent<int64_t>("computed_viewport_width"),
        .computedViewportHeight = reader.decodeIfPresent<int64_t>("computed_viewport_height"),
    };
}

AnyCodableValue ExtractWebStyleScreenshot::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("image_path", imagePath).encodeIfPresent("mime_type", mimeType).encodeIfPresent("source", source).finish();
}

ExtractWebStyleScreenshot ExtractWebStyleScreenshot::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .imagePath = reader.decodeIfPresent<std::string>("image_path"),
        .mimeType = reader.decodeIfPresent<std::string>("mime_type"),
        .source = reader.decodeIfPresent<std::string>("source"),
    };
}

AnyCodableValue ExtractWebStyleSemantic::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("source_selector", sourceSelector)
        .encodeIfPresent("canvas_background", canvasBackground)
        .encodeIfPresent("text_color", textColor)
        .encodeIfPresent("font_family", fontFamily)
        .encodeIfPresent("font_size", fontSize)
        .encodeIfPresent("line_height", lineHeight)
        .encode("background_conflicts_with_histogram", backgroundConflictsWithHistogram)
        .finish();
}

ExtractWebStyleSemantic ExtractWebStyleSemantic::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .sourceSelector = reader.decodeIfPresent<std::string>("source_selector"),
        .canvasBackground = reader.decodeIfPresent<std::string>("canvas_background"),
        .textColor = reader.decodeIfPresent<std::string>("text_color"),
        .fontFamily = reader.decodeIfPresent<std::string>("font_family"),
        .fontSize = reader.decodeIfPresent<std::string>("font_size"),
        .lineHeight = reader.decodeIfPresent<std::string>("line_height"),
        .backgroundConflictsWithHistogram = reader.decode<bool>("background_conflicts_with_histogram"),
    };
}

AnyCodableValue ExtractWebStyleConfidence::toJSON() const
{
    return JsonKeyedWriter().encode("score", score).encode("level", level).encode("reasons", reasons).finish();
}

ExtractWebStyleConfidence ExtractWebStyleConfidence::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .score = reader.decode<double>("score"),
        .level = reader.decode<std::string>("level"),
        .reasons = reader.decode<std::vector<std::string>>("reasons"),
    };
}

AnyCodableValue ExtractWebStyleResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encode("url", url)
        .encodeIfPresent("http_status", httpStatus)
        .encode("summary", summary)
        .encode("css_snippet", cssSnippet)
        .encode("tokens", tokens)
        .encode("css_variables", cssVariables)
        .encode("coverage", coverage)
        .encode("screenshot", screenshot)
        .encode("semantic", semantic)
        .encode("confidence", confidence)
        .encode("limitations", limitations)
        .encode("truncated", truncated)
        .encode("total_chars", totalChars)
        .finish();
}

ExtractWebStyleResponse ExtractWebStyleResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .url = reader.decode<std::string>("url"),
        .httpStatus = reader.decodeIfPresent<int64_t>("http_status"),
        .summary = reader.decode<std::string>("summary"),
        .cssSnippet = reader.decode<std::string>("css_snippet"),
        .tokens = reader.decode<ExtractWebStyleTokens>("tokens"),
        .cssVariables = reader.decode<std::vector<StyleVariableFrequency>>("css_variables"),
        .coverage = reader.decode<ExtractWebStyleCoverage>("coverage"),
        .screenshot = reader.decode<ExtractWebStyleScreenshot>("screenshot"),
        .semantic = reader.decode<ExtractWebStyleSemantic>("semantic"),
        .confidence = reader.decode<ExtractWebStyleConfidence>("confidence"),
        .limitations = reader.decode<std::vector<std::string>>("limitations"),
        .truncated = reader.decode<bool>("truncated"),
        .totalChars = reader.decode<int64_t>("total_chars"),
    };
}

} // namespace tolvin
