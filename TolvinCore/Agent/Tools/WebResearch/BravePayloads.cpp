/*
 * Maps web and image search answers and their error object between JSON values and plain structs.
 * The three response types stand outermost, and a nested object or list is read by naming its
 * struct as the type to decode for its key. Each fromJSON is paired with a toJSON that writes the
 * same keys, and no state is shared between calls.
 */
#include "Agent/Tools/WebResearch/BravePayloads.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

BraveMetaURL BraveMetaURL::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Designated initialisers must follow the order in which the header declares the fields, so
    // moving a field there means moving it in these lists too.
    return {
        .hostname = reader.decodeIfPresent<std::string>("hostname"),
    };
}

AnyCodableValue BraveMetaURL::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("hostname", hostname).finish();
}

// The three fields are read independently: {"status": 429} sets status and leaves code and detail
// unset, so one field is no proof of another.
BraveErrorEnvelope BraveErrorEnvelope::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .code = reader.decodeIfPresent<std::string>("code"),
        .detail = reader.decodeIfPresent<std::string>("detail"),
        .status = reader.decodeIfPresent<int64_t>("status"),
    };
}

AnyCodableValue BraveErrorEnvelope::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("code", code).encodeIfPresent("detail", detail).encodeIfPresent("status", status).finish();
}

BraveWebResult BraveWebResult::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .title = reader.decodeIfPresent<std::string>("title"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .description = reader.decodeIfPresent<std::string>("description"),
        .extraSnippets = reader.decodeIfPresent<std::vector<std::string>>("extra_snippets"),
        .metaURL = reader.decodeIfPresent<BraveMetaURL>("meta_url"),
    };
}

// The keys are spelled out separately here and in fromJSON, and two differ from their members:
// extra_snippets holds extraSnippets and meta_url holds metaURL. A key changed on one side only
// would no longer survive a round trip.
AnyCodableValue BraveWebResult::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("title", title).encodeIfPresent("url", url).encodeIfPresent("description", description).encodeIfPresent("extra_snippets", extraSnippets).encodeIfPresent("meta_url", metaURL).finish();
}

// A missing list and an empty one stay distinct: {} leaves results unset, while {"results": []}
// gives a list of size 0.
BraveWebResults BraveWebResults::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .results = reader.decodeIfPresent<std::vector<BraveWebResult>>("results"),
    };
}

AnyCodableValue BraveWebResults::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("results", results).finish();
}

// Web hits sit two optionals deep, web and then results, and both need a check before use. Nothing
// here ties web to error, so an answer may decode with both, one or neither.
BraveWebSearchResponse BraveWebSearchResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .web = reader.decodeIfPresent<BraveWebResults>("web"),
        .error = reader.decodeIfPresent<BraveErrorEnvelope>("error"),
    };
}

AnyCodableValue BraveWebSearchResponse::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("web", web).encodeIfPresent("error", error).finish();
}

// The address comes from "src" here but from "url" in BraveImageProperties, so the two types
// cannot stand in for each other.
BraveImageThumbnail BraveImageThumbnail::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .src = reader.decodeIfPresent<std::string>("src"),
        .width = reader.decodeIfPresent<int64_t>("width"),
        .height = reader.decodeIfPresent<int64_t>("height"),
    };
}

AnyCodableValue BraveImageThumbnail::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("src", src).encodeIfPresent("width", width).encodeIfPresent("height", height).finish();
}

BraveImageProperties BraveImageProperties::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .url = reader.decodeIfPresent<std::string>("url"),
        .width = reader.decodeIfPresent<int64_t>("width"),
        .height = reader.decodeIfPresent<int64_t>("height"),
    };
}

AnyCodableValue BraveImageProperties::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("url", url).encodeIfPresent("width", width).encodeIfPresent("height", height).finish();
}

// A result can carry three addresses: its own url, thumbnail->src and properties->url. The last
// two sit behind optionals of their own.
BraveImageResult BraveImageResult::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .title = reader.decodeIfPresent<std::string>("title"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .description = reader.decodeIfPresent<std::string>("description"),
        .source = reader.decodeIfPresent<std::string>("source"),
        .thumbnail = reader.decodeIfPresent<BraveImageThumbnail>("thumbnail"),
        .properties = reader.decodeIfPresent<BraveImageProperties>("properties"),
        .metaURL = reader.decodeIfPresent<BraveMetaURL>("meta_url"),
    };
}

AnyCodableValue BraveImageResult::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("title", title).encodeIfPresent("url", url).encodeIfPresent("description", description).encodeIfPresent("source", source).encodeIfPresent("thumbnail", thumbnail).encodeIfPresent("properties", properties).encodeIfPresent("meta_url", metaURL).finish();
}

BraveImageSearchResponse BraveImageSearchResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .results = reader.decodeIfPresent<std::vector<BraveImageResult>>("results"),
        .error = reader.decodeIfPresent<BraveErrorEnvelope>("error"),
    };
}

AnyCodableValue BraveImageSearchResponse::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("results", results).encodeIfPresent("error", error).finish();
}

// Uses the same "error" key as both search responses, so the envelope is found in the same place
// whichever type decodes the body.
BraveErrorResponse BraveErrorResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .error = reader.decodeIfPresent<BraveErrorEnvelope>("error"),
    };
}

AnyCodableValue BraveErrorResponse::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("error", error).finish();
}

} // namespace tolvin
