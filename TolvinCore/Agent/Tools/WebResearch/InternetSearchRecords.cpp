/*
 * Holds the records, settings and JSON schemas for two web search tools, one fast and one deep.
 * Input passes through decodeInternetSearchRequest, then normalizedInternetSearchQueries and
 * cleanedImageURLs turn its optional fields into plain lists. InternetSearchConfig carries what
 * differs between the two tools. The toJSON and fromJSON pairs define the wire names, which the
 * schemas at the end repeat as literals, so a renamed key has to change in both places. Nothing
 * here keeps mutable state between calls.
 */
#include "Agent/Tools/WebResearch/InternetSearchRecords.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentImageSourceNormalizer.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"

#include <algorithm>

namespace tolvin {

AnyCodableValue InternetSearchRequest::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("query", query)
        .encodeIfPresent("queries", queries)
        .encodeIfPresent("recency_days", recencyDays)
        .encodeIfPresent("expansion_level", expansionLevel)
        .encodeIfPresent("image_urls", imageUrls)
        .finish();
}

// Every field is optional, so an empty object decodes without error. Whether there is anything to
// search for is a matter for normalizedInternetSearchQueries, not for the decoder; a field of the
// wrong type does fail here.
InternetSearchRequest InternetSearchRequest::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .query = reader.decodeIfPresent<std::string>("query"),
        .queries = reader.decodeIfPresent<std::vector<std::string>>("queries"),
        .recencyDays = reader.decodeIfPresent<int64_t>("recency_days"),
        .expansionLevel = reader.decodeIfPresent<int64_t>("expansion_level"),
        .imageUrls = reader.decodeIfPresent<std::vector<std::string>>("image_urls"),
    };
}

// title, url and snippet are mandatory in both directions, while source and query may be absent.
// responseSchema has no "query", so an item read from a reply that follows it arrives with query
// empty.
AnyCodableValue InternetSearchItem::toJSON() const
{
    return JsonKeyedWriter()
        .encode("title", title)
        .encode("url", url)
        .encode("snippet", snippet)
        .encodeIfPresent("source", source)
        .encodeIfPresent("query", query)
        .finish();
}

InternetSearchItem InternetSearchItem::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .title = reader.decode<std::string>("title"),
        .url = reader.decode<std::string>("url"),
        .snippet = reader.decode<std::string>("snippet"),
        .source = reader.decodeIfPresent<std::string>("source"),
        .query = reader.decodeIfPresent<std::string>("query"),
    };
}

// Only the message is mandatory; code, reason and query add detail when it is known. The query
// ties an error to one search of a batch, just as it does for an item.
AnyCodableValue InternetSearchError::toJSON() const
{
    return JsonKeyedWriter()
        .encode("message", message)
        .encodeIfPresent("code", code)
        .encodeIfPresent("reason", reason)
        .encodeIfPresent("query", query)
        .finish();
}

InternetSearchError InternetSearchError::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return {
        .message = reader.decode<std::string>("message"),
        .code = reader.decodeIfPresent<std::string>("code"),
        .reason = reader.decodeIfPresent<std::string>("reason"),
        .query = reader.decodeIfPresent<std::string>("query"),
    };
}

// results and errors are written even when empty, in line with the two keys outputSchema requires;
// queries is left to the caller to set.
AnyCodableValue InternetSearchResponse::toJSON() const
{
    return JsonKeyedWriter().encode("results", results).encode("errors", errors).encodeIfPresent("queries", queries).finish();
}

InternetSearchResponse InternetSearchResponse::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    // The empty default lets one decoder read both a full tool result and a reply shaped by
    // responseSchema, which has "results" but no "errors". A missing "results" is still an error.
    return {
        .results = reader.decode<std::vector<InternetSearchItem>>("results"),
        .errors = reader.decode<std::vector<InternetSearchError>>("errors", {}),
        .queries = reader.decodeIfPresent<std::vector<std::string>>("queries"),
    };
}

// The system prompt names the search tool in words, so it has to agree with toolChoice: web_search
// here, web_search_preview in deep. The tool name is also quoted in the notes of fetch_url, which
// should follow if it is renamed.
InternetSearchConfig InternetSearchConfig::fast()
{
    return {
        .toolName = "agentic_web_search",
        .toolChoice = ChatRequest::Tool::webSearch,
        .systemPrompt = "You are a web search assistant. Use the web_search tool to find relevant sources quickly.\n"
                        "If input images are attached, use them to disambiguate entities and match visible text/logos before searching.\n"
                        "Return ONLY JSON matching the schema. Prefer recent and authoritative sources.",
        .promptCacheKey = "agent-agentic-web-search-v1",
        .reasoningEffort = "medium",
        .baseTopK = 5,
        .maxTopK = 8,
        .maxTokens = 24576,
    };
}

// Asks for more results than fast, with a base of 8 and a ceiling of 12 against 5 and 8, but at
// "low" reasoning effort instead of "medium". The token limit is the same. The prompt cache key
// differs because the system prompts differ.
InternetSearchConfig InternetSearchConfig::deep()
{
    return {
        .toolName = "agentic_web_deep_search",
        .toolChoice = ChatRequest::Tool::webSearchPreview,
        .systemPrompt = "You are a web search assistant. Use the web_search_preview tool to find comprehensive sources.\n"
                        "If input images are attached, use them to disambiguate entities and match visible text/logos before searching.\n"
                        "Return ONLY JSON matching the schema. Prefer recent and authoritative sources.",
        .promptCacheKey = "agent-agentic-web-deep-search-v1",
        .reasoningEffort = "low",
        .baseTopK = 8,
        .maxTopK = 12,
        .maxTokens = 24576,
    };
}

// Replaces the decoder's error with one that shows the accepted input shapes, which tells the
// calling model how to repeat the call. The original detail, such as which field had the wrong
// type, is dropped.
InternetSearchRequest decodeInternetSearchRequest(const AnyCodableValue& input, const std::string& toolName)
{
    try {
        return decode<InternetSearchRequest>(input);
    } catch (const std::exception&) {
        throw AgentError::invalidPlan(toolName + R"( expects input like {"query":"..."} or {"queries":["...","..."]}.)");
    }
}

// Merges the single query and the batch into one list through the shared web research helper. The
// tool name goes along so that the helper can tell which tool it is working for.
std::vector<std::string> normalizedInternetSearchQueries(const InternetSearchRequest& request, const std::string& toolName)
{
    return webresearch::normalizedQueries(request.query, request.queries, toolName);
}

// An absent list gives an empty one, and a source that cannot be normalised is skipped without an
// error, so one bad image does not stop the search. The order of first appearance is kept.
std::vector<std::string> cleanedImageURLs(const std::optional<std::vector<std::string>>& sources, const std::optional<std::filesystem::path>& projectURL)
{
    std::vector<std::string> cleaned;
    if (!sources)
        return cleaned;
    for (const auto& source : *sources) {
        auto normalized = AgentImageSourceNormalizer::normalize(source, projectURL);
        if (!normalized)
            continue;
        // Duplicates are compared after normalising, so two spellings of one source count once. If
        // the sources normalise to a, nothing, a and b, the result is a, b. The value is moved
        // only after the search has finished with it.
        if (std::find(cleaned.begin(), cleaned.end(), *normalized) == cleaned.end())
            cleaned.push_back(std::move(*normalized));
    }
    return cleaned;
}

// There is no "required" list because either "query" or "queries" will do, and this schema does
// not express that choice. The descriptions are what the model reads when it fills in the fields.
AnyCodableValue InternetSearchSchemas::inputSchema()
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
            "recency_days": { "type": "integer", "description": "Prefer results within N days." },
            "expansion_level": { "type": "integer", "description": "Higher means broader search." },
            "image_urls": {
                "type": "array",
                "items": { "type": "string" },
                "description": "Optional image sources to ground visual/entity lookup (HTTP(S), data URI, absolute local path, file:// URL, or board-local `resources/...`/`tolvin-resource://resources/...` when project context is available)."
            }
        }
    })");
}

// Describes what the tool returns to its caller, not what the search model is asked for. It is
// wider than responseSchema: it adds errors, the list of queries and a query on each item.
AnyCodableValue InternetSearchSchemas::outputSchema()
{
    return AnyCodableValue::parse(R"({
        "type": "object",
        "properties": {
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "title": { "type": "string" },
                        "url": { "type": "string" },
                        "snippet": { "type": "string" },
                        "source": { "type": ["string", "null"] },
                        "query": { "type": ["string", "null"] }
                    },
                    "required": ["title", "url", "snippet", "source"]
                }
            },
            "errors": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "message": { "type": "string" },
                        "code": { "type": ["string", "null"] },
                        "reason": { "type": ["string", "null"] },
                        "query": { "type": ["string", "null"] }
                    },
                    "required": ["message", "code", "reason"]
                }
            },
            "queries": { "type": ["array", "null"], "items": { "type": "string" } }
        },
        "required": ["results", "errors"]
    })");
}

// The shape the search model's reply must take. Both object levels forbid extra keys and list
// every property as required, so an unknown source has to be given as null and not left out.
JsonObject InternetSearchSchemas::responseSchema()
{
    // Parsed once, on the first call; C++ makes the initialisation of a local static thread-safe,
    // so concurrent searches can share it.
    static const AnyCodableValue schema = AnyCodableValue::parse(R"({
        "type": "object",
        "additionalProperties": false,
        "properties": {
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "additionalProperties": false,
                    "properties": {
                        "title": { "type": "string" },
                        "url": { "type": "string" },
                        "snippet": { "type": "string" },
                        "source": { "type": ["string", "null"] }
                    },
                    "required": ["title", "url", "snippet", "source"]
                }
            }
        },
        "required": ["results"]
    })");
    // Returned by value, so a caller may alter its copy without touching the shared schema. The
    // dereference holds because the literal above is a JSON object; it must remain one.
    return *schema.objectValue();
}

} // namespace tolvin
