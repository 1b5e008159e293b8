/*
 * Converts the records of the simple web search to and from JSON, and turns raw tool input into
 * checked search parameters. Input is first decoded into a request whose fields are all optional,
 * then validated() applies defaults, ranges and backend limits, or throws a refusal. The results,
 * errors and response have matching writers and readers, nested records being converted by their
 * own pair. The JSON keys are repeated in the writers, the readers and the schema texts, so a
 * renamed or added field has to be changed in each of them.
 */
#include "Agent/Tools/WebResearch/SimpleSearchRecords.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

constexpr std::string_view toolName = "fast_web_query";
// Highest zero-based page that validated() produces, which makes ten pages in all.
constexpr int64_t maximumPageOffset = 9;

// Throws the refusal with the tool's name in front, so each text passed in starts with a space.
// Being [[noreturn]], it lets mapFreshness end without a return value.
[[noreturn]] void refuse(std::string_view text)
{
    throw AgentError::invalidPlan(std::string(toolName) + std::string(text));
}

// Translates the accepted date restrictions into the backend's freshness codes, ignoring case:
// "W1" and "pw" both give "pw". No restriction gives no code, and anything else, such as "d7", is
// refused rather than dropped, so the caller never gets unrestricted results by surprise.
std::optional<std::string> mapFreshness(const std::optional<std::string>& dateRestrict)
{
    const auto code = webresearch::normalizedOptional(dateRestrict);
    if (!code)
        return std::nullopt;
    const std::string lowered = unicode::lowercased(*code);
    // Each entry holds two accepted spellings and then the code to send; the second spelling is
    // the code itself.
    for (const auto& [aliases, mapped] : { std::pair { std::pair { "d1", "pd" }, "pd" }, std::pair { std::pair { "w1", "pw" }, "pw" },
             std::pair { std::pair { "m1", "pm" }, "pm" }, std::pair { std::pair { "y1", "py" }, "py" } }) {
        if (lowered == aliases.first || lowered == aliases.second)
            return std::string(mapped);
    }
    refuse(" date_restrict supports only d1, w1, m1, y1 (or pd, pw, pm, py) with Brave backend.");
}

} // namespace

// Writes the request under the same snake_case keys that fromJSON reads; a key changed on one side
// only would lose that field on a round trip.
AnyCodableValue SimpleSearchRequest::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("query", query)
        .encodeIfPresent("queries", queries)
        .encodeIfPresent("mode", mode)
        .encodeIfPresent("max_results", maxResults)
        .encodeIfPresent("start_index", startIndex)
        .encodeIfPresent("safe", safe)
        .encodeIfPresent("site", site)
        .encodeIfPresent("language", language)
        .encodeIfPresent("country", country)
        .encodeIfPresent("date_restrict", dateRestrict)
        .encodeIfPresent("rights", rights)
        .encodeIfPresent("image_size", imageSize)
        .encodeIfPresent("image_type", imageType)
        .encodeIfPresent("image_dominant_color", imageDominantColor)
        .encodeIfPresent("image_color_type", imageColorType)
        .finish();
}

// Checks only that the fields can be decoded. A request with neither `query` nor `queries` passes
// here; that rule, the ranges and the unsupported options are left to validated().
SimpleSearchRequest SimpleSearchRequest::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new field goes in the same place in both.
    return {
        .query = reader.decodeIfPresent<std::string>("query"),
        .queries = reader.decodeIfPresent<std::vector<std::string>>("queries"),
        .mode = reader.decodeIfPresent<SimpleSearchMode>("mode"),
        .maxResults = reader.decodeIfPresent<int64_t>("max_results"),
        .startIndex = reader.decodeIfPresent<int64_t>("start_index"),
        .safe = reader.decodeIfPresent<SimpleSearchSafe>("safe"),
        .site = reader.decodeIfPresent<std::string>("site"),
        .language = reader.decodeIfPresent<std::string>("language"),
        .country = reader.decodeIfPresent<std::string>("country"),
        .dateRestrict = reader.decodeIfPresent<std::string>("date_restrict"),
        .rights = reader.decodeIfPresent<std::string>("rights"),
        .imageSize = reader.decodeIfPresent<std::string>("image_size"),
        .imageType = reader.decodeIfPresent<std::string>("image_type"),
        .imageDominantColor = reader.decodeIfPresent<std::string>("image_dominant_color"),
        .imageColorType = reader.decodeIfPresent<std::string>("image_color_type"),
    };
}

// Checks run in a fixed order and the first one that fails decides the message: shape, queries,
// ranges, unsupported options, then the date restriction. Numbers out of range are refused, not
// clamped. Parameters are returned only when every check has passed.
SimpleSearchParameters SimpleSearchParameters::validated(const AnyCodableValue& input)
{
    SimpleSearchRequest request;
    // Every decoding failure is replaced by one message that shows the two accepted forms; the
    // detail of the original error is not kept.
    try {
        request = decode<SimpleSearchRequest>(input);
    } catch (const std::exception&) {
        refuse(R"( expects input like {"query":"..."} or {"queries":["...","..."]}.)");
    }
    SimpleSearchParameters parameters;
    // Single and batch input end up in one list, so later code need not know which form was used.
    parameters.queries = webresearch::normalizedQueries(request.query, request.queries, std::string(toolName));
    parameters.mode = request.mode.value_or(SimpleSearchMode::text);
    // A missing value skips the check and gets the default of 5 below; 0 and 21 are both refused.
    if (request.maxResults && (*request.maxResults < 1 || *request.maxResults > 20))
        refuse(" max_results must be in [1, 20].");
    // Has to be set before the page is computed, since it is the divisor there. The range check
    // above guarantees that it is at least 1.
    parameters.count = request.maxResults.value_or(5);
    // 181 is the first result of the last page at the largest page size: (181 - 1) / 20 = 9.
    if (request.startIndex && (*request.startIndex < 1 || *request.startIndex > 181))
        refuse(" start_index must be in [1, 181].");
    // Turns the 1-based start into a zero-based page, rounding down to the page that holds it:
    // start 13 with count 5 gives 12 / 5 = 2, the page with results 11 to 15. Small counts can
    // pass the last page, so start 181 with count 5 gives 36, which is capped at 9. Without a
    // start index the page offset keeps its initial value.
    if (request.startIndex)
        parameters.pageOffset = std::min((*request.startIndex - 1) / parameters.count, maximumPageOffset);
    // Filters are normalised before they are tested, so one that normalises to nothing does not
    // count as given.
    const bool hasImageFilter = webresearch::normalizedOptional(request.imageSize) || webresearch::normalizedOptional(request.imageType)
        || webresearch::normalizedOptional(request.imageDominantColor) || webresearch::normalizedOptional(request.imageColorType);
    // Image filters are refused in both modes; this check and the next only choose the message. As
    // the mode defaults to text, a filter sent without a mode gets this one.
    if (hasImageFilter && parameters.mode == SimpleSearchMode::text)
        refuse(" image_* filters require mode=image.");
    if (hasImageFilter)
        refuse(" image_* filters are not supported by the Brave backend.");
    // Refused instead of ignored, so a caller does not take the results for filtered by usage
    // rights.
    if (webresearch::normalizedOptional(request.rights))
        refuse(" rights is not supported by the Brave backend.");
    // Safe search is off unless the input asks for it.
    parameters.safe = request.safe.value_or(SimpleSearchSafe::off);
    parameters.site = webresearch::normalizedOptional(request.site);
    parameters.language = webresearch::normalizedOptional(request.language);
    parameters.country = webresearch::normalizedOptional(request.country);
    // The last step that can refuse the input. Unlike site, language and country above, which are
    // only normalised, the restriction must match a fixed list.
    parameters.freshness = mapFreshness(request.dateRestrict);
    return parameters;
}

// Every field is optional, so an image can be described with whatever details are known.
AnyCodableValue SimpleSearchImageResult::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("context_url", contextURL)
        .encodeIfPresent("thumbnail_url", thumbnailURL)
        .encodeIfPresent("thumbnail_width", thumbnailWidth)
        .encodeIfPresent("thumbnail_height", thumbnailHeight)
        .encodeIfPresent("width", width)
        .encodeIfPresent("height", height)
        .encodeIfPresent("byte_size", byteSize)
        .finish();
}

SimpleSearchImageResult SimpleSearchImageResult::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .contextURL = reader.decodeIfPresent<std::string>("context_url"),
        .thumbnailURL = reader.decodeIfPresent<std::string>("thumbnail_url"),
        .thumbnailWidth = reader.decodeIfPresent<int64_t>("thumbnail_width"),
        .thumbnailHeight = reader.decodeIfPresent<int64_t>("thumbnail_height"),
        .width = reader.decodeIfPresent<int64_t>("width"),
        .height = reader.decodeIfPresent<int64_t>("height"),
        .byteSize = reader.decodeIfPresent<int64_t>("byte_size"),
    };
}

// Title, URL, snippet and source are written unconditionally, so they need a value, even if it is
// an empty string.
AnyCodableValue SimpleSearchResult::toJSON() const
{
    return JsonKeyedWriter()
        .encode("title", title)
        .encode("url", url)
        .encode("snippet", snippet)
        .encodeIfPresent("display_link", displayLink)
        .encode("source", source)
        .encodeIfPresent("image", image)
        .encodeIfPresent("query", query)
        .finish();
}

// Reads as required exactly the fields that toJSON writes unconditionally; making one optional
// means changing both methods.
SimpleSearchResult SimpleSearchResult::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .title = reader.decode<std::string>("title"),
        .url = reader.decode<std::string>("url"),
        .snippet = reader.decode<std::string>("snippet"),
        .displayLink = reader.decodeIfPresent<std::string>("display_link"),
        .source = reader.decode<std::string>("source"),
        .image = reader.decodeIfPresent<SimpleSearchImageResult>("image"),
        .query = reader.decodeIfPresent<std::string>("query"),
    };
}

AnyCodableValue SimpleSearchError::toJSON() const
{
    return JsonKeyedWriter()
        .encode("message", message)
        .encodeIfPresent("code", code)
        .encodeIfPresent("reason", reason)
        .encodeIfPresent("query", query)
        .finish();
}

// `code` is an integer here, while InternetSearchError has a text code, so the two error records
// cannot stand in for each other.
SimpleSearchError SimpleSearchError::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .message = reader.decode<std::string>("message"),
        .code = reader.decodeIfPresent<int64_t>("code"),
        .reason = reader.decodeIfPresent<std::string>("reason"),
        .query = reader.decodeIfPresent<std::string>("query"),
    };
}

// Results and errors are written even when empty, so a reader can go through both lists without
// first testing for the keys.
AnyCodableValue SimpleSearchResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("query", query)
        .encodeIfPresent("queries", queries)
        .encode("mode", mode)
        .encodeIfPresent("total_results", totalResults)
        .encodeIfPresent("search_time_seconds", searchTimeSeconds)
        .encode("results", results)
        .encode("errors", errors)
        .finish();
}

// "errors" is required here, unlike in InternetSearchResponse, where a missing list reads as
// empty. The total is text and not a number, while the search time is a floating-point value in
// seconds.
SimpleSearchResponse SimpleSearchResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .query = reader.decodeIfPresent<std::string>("query"),
        .queries = reader.decodeIfPresent<std::vector<std::string>>("queries"),
        .mode = reader.decode<std::string>("mode"),
        .totalResults = reader.decodeIfPresent<std::string>("total_results"),
        .searchTimeSeconds = reader.decodeIfPresent<double>("search_time_seconds"),
        .results = reader.decode<std::vector<SimpleSearchResult>>("results"),
        .errors = reader.decode<std::vector<SimpleSearchError>>("errors"),
    };
}

// The schema has no "required" list because either `query` or `queries` will do. It gives the
// ranges only as descriptions, so validated() is what enforces them; a changed limit has to be
// updated in both places. The unsupported options are listed so that their descriptions can
// announce the refusal.
AnyCodableValue SimpleSearchSchemas::inputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "query": { "type": "string", "description": "Search query." },
            "queries": {
                "type": "array",
                "items": { "type": "string" },
                "description": "Batch search queries. Use this for multiple independent searches in one tool call."
            },
            "mode": {
                "type": "string",
                "enum": ["text", "image"],
                "description": "Search mode. text uses Brave web search; image uses Brave image search."
            },
            "max_results": { "type": "integer", "description": "Number of results (1-20)." },
            "start_index": { "type": "integer", "description": "Optional 1-based result offset. Internally mapped to Brave page offset." },
            "safe": { "type": "string", "enum": ["off", "active"], "description": "Safe search mode. off -> off, active -> strict." },
            "site": { "type": "string", "description": "Optional site restriction, applied as a query operator (site:domain)." },
            "language": { "type": "string", "description": "Optional language hint (Brave search_lang, example: en)." },
            "country": { "type": "string", "description": "Optional country hint (Brave country, example: US)." },
            "date_restrict": {
                "type": "string",
                "description": "Optional recency hint. Supported values: d1/w1/m1/y1 (or pd/pw/pm/py)."
            },
            "rights": {
                "type": "string",
                "description": "Not supported by Brave backend. If provided, this tool returns a validation error."
            },
            "image_size": {
                "type": "string",
                "description": "Not supported by Brave image endpoint. If provided, this tool returns a validation error."
            },
            "image_type": {
                "type": "string",
                "description": "Not supported by Brave image endpoint. If provided, this tool returns a validation error."
            },
            "image_dominant_color": {
                "type": "string",
                "description": "Not supported by Brave image endpoint. If provided, this tool returns a validation error."
            },
            "image_color_type": {
                "type": "string",
                "description": "Not supported by Brave image endpoint. If provided, this tool returns a validation error."
            }
        }
    })");
}

// Repeats the response's keys by hand, as the text is a literal and not derived from the records.
// At the top level `query` and `queries` are not in "required", nor is `query` inside a result or
// an error. Types joined with "null" allow an explicit null for a value that is not known.
AnyCodableValue SimpleSearchSchemas::outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "query": { "type": ["string", "null"] },
            "queries": { "type": ["array", "null"], "items": { "type": "string" } },
            "mode": { "type": "string" },
            "total_results": { "type": ["string", "null"] },
            "search_time_seconds": { "type": ["number", "null"] },
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "required": ["title", "url", "snippet", "display_link", "source", "image"],
                    "properties": {
                        "title": { "type": "string" },
                        "url": { "type": "string" },
                        "snippet": { "type": "string" },
                        "display_link": { "type": ["string", "null"] },
                        "source": { "type": "string" },
                        "image": {
                            "type": ["object", "null"],
                            "properties": {
                                "context_url": { "type": ["string", "null"] },
                                "thumbnail_url": { "type": ["string", "null"] },
                                "thumbnail_width": { "type": ["integer", "null"] },
                                "thumbnail_height": { "type": ["integer", "null"] },
                                "width": { "type": ["integer", "null"] },
                                "height": { "type": ["integer", "null"] },
                                "byte_size": { "type": ["integer", "null"] }
                            }
                        },
                        "query": { "type": ["string", "null"] }
                    }
                }
            },
            "errors": {
                "type": "array",
                "items": {
                    "type": "object",
                    "required": ["message", "code", "reason"],
                    "properties": {
                        "message": { "type": "string" },
                        "code": { "type": ["integer", "null"] },
                        "reason": { "type": ["string", "null"] },
                        "query": { "type": ["string", "null"] }
                    }
                }
            }
        },
        "required": ["mode", "total_results", "search_time_seconds", "results", "errors"]
    })");
}

} // namespace tolvin
