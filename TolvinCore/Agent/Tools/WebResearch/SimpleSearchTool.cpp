/*
 * Runs one validated batch of Brave searches and folds the answers into a single JSON response.
 * Input passes validation first, then each query builds its query items, sends one GET, decodes
 * the body and maps the entries to common result records. Failures below the per-query step travel
 * as exceptions up to that step, where they turn into error entries, while cancellation passes
 * through and ends the call. Queries share only the constant parameters and the tool's own
 * members, so each fills its own outcome and the merge happens after all are done.
 */
#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/ErrorDescriptions.hpp"
#include "Agent/Tools/WebResearch/BravePayloads.hpp"
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

using webresearch::normalizedOptional;

// Fixes the type of the nested braces used in the examples, so they are read as key-value members
// before the result becomes an array element.
AnyCodableValue object(std::initializer_list<JsonObject::Member> members)
{
    return JsonObject(members);
}

AgentToolSpec makeSpec()
{
    return {
        .name = "fast_web_query",
        .summary = "Deterministic Brave Search retrieval for text/images (no LLM reasoning).",
        .inputSchema = SimpleSearchSchemas::inputSchema(),
        .outputSchema = SimpleSearchSchemas::outputSchema(),
        .examples = JsonArray {
            object({ { "query", "example_company official logo" }, { "mode", "image" }, { "max_results", 5 } }),
            object({ { "query", "example_company latest product announcements" }, { "mode", "text" }, { "max_results", 8 }, { "date_restrict", "w1" } }),
            object({ { "query", "example mission patch" }, { "mode", "image" }, { "site", "example.com" } }),
            object({ { "queries", JsonArray { "Miro user base 2026", "Notion user base 2026" } }, { "mode", "text" }, { "max_results", 5 } }),
        },
        .notes = "Prefer this for exact asset retrieval (logos/images) and deterministic query-to-link results. Uses Brave web/image APIs "
                 "directly without LLM synthesis. Accepts either `query` (single) or `queries` (batch); batched queries are executed in parallel "
                 "and merged into one response.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

// Resumes the search after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty pattern matches at every position and the
// loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, found + to.size()))
        text.replace(found, from.size(), to);
    return text;
}

// Absent text, text that does not parse and a URL without a host all give an absent result, so
// callers can use this as the last step of a fallback chain.
std::optional<std::string> hostOf(const std::optional<std::string>& urlText)
{
    if (!urlText)
        return std::nullopt;
    const auto url = Url::parse(*urlText);
    auto host = url ? url->host() : std::nullopt;
    if (!host || host->empty())
        return std::nullopt;
    return host;
}

// Reads a successful body; text that is not JSON at all is a decoding error like any other.
template<typename Record>
Record decodeBody(std::string_view body)
{
    try {
        // Other exceptions, such as those for a missing field, pass through as they are; only the
        // parser's own error type is translated.
        return decodeJSON<Record>(body);
    } catch (const AnyCodableValueError&) {
        throw DecodingError::dataCorrupted("The given data was not valid JSON.");
    }
}

// An entry without a title or URL after trimming is dropped silently, since both are mandatory in
// a result. It leaves no error entry, so a query can return fewer hits than the service sent.
std::optional<SimpleSearchResult> mapWebResult(const BraveWebResult& result, const std::string& query)
{
    const auto title = normalizedOptional(result.title);
    const auto url = normalizedOptional(result.url);
    if (!title || !url)
        return std::nullopt;
    std::string snippet;
    // The description wins whenever it is not blank; the extra snippets are only a substitute and
    // are never added to it.
    if (const auto description = normalizedOptional(result.description)) {
        snippet = *description;
    } else if (result.extraSnippets) {
        for (const auto& extra : *result.extraSnippets) {
            const auto piece = normalizedOptional(extra);
            if (!piece)
                continue;
            // The space goes between pieces only, and blank pieces were skipped above: "a", " ",
            // "b" gives "a b".
            snippet += snippet.empty() ? *piece : " " + *piece;
        }
    }
    auto displayLink = normalizedOptional(result.metaURL ? result.metaURL->hostname : std::nullopt);
    if (!displayLink)
        displayLink = hostOf(url);
    return SimpleSearchResult {
        .title = *title,
        .url = *url,
        .snippet = std::move(snippet),
        .displayLink = std::move(displayLink),
        .source = std::string(SimpleSearchTool::sourceLabel),
        .query = query,
    };
}

// `url` points at the image itself when the service names one, and at the page otherwise; the page
// also stays in `contextURL`. With only a page URL, both fields therefore hold the same value.
std::optional<SimpleSearchResult> mapImageResult(const BraveImageResult& result, const std::string& query)
{
    const auto title = normalizedOptional(result.title);
    const auto pageURL = normalizedOptional(result.url);
    auto url = normalizedOptional(result.properties ? result.properties->url : std::nullopt);
    if (!url)
        url = pageURL;
    if (!title || !url)
        return std::nullopt;
    auto displayLink = normalizedOptional(result.metaURL ? result.metaURL->hostname : std::nullopt);
    if (!displayLink)
        displayLink = normalizedOptional(result.source);
    // The host comes from the page, not from `url`, so an image stored on another host is still
    // credited to the page that shows it. Without a page URL the link stays absent.
    if (!displayLink)
        displayLink = hostOf(pageURL);
    return SimpleSearchResult {
        .title = *title,
        .url = *url,
        .snippet = normalizedOptional(result.description).value_or(""),
        .displayLink = std::move(displayLink),
        .source = std::string(SimpleSearchTool::sourceLabel),
        .image = SimpleSearchImageResult {
            .contextURL = pageURL,
            .thumbnailURL = normalizedOptional(result.thumbnail ? result.thumbnail->src : std::nullopt),
            .thumbnailWidth = result.thumbnail ? result.thumbnail->width : std::nullopt,
            .thumbnailHeight = result.thumbnail ? result.thumbnail->height : std::nullopt,
            .width = result.properties ? result.properties->width : std::nullopt,
            .height = result.properties ? result.properties->height : std::nullopt,
        },
        .query = query,
    };
}

// Handles an error object found inside a successful answer, giving one entry or none. A blank
// detail falls back to a fixed text, because an error's message is mandatory, while the code is
// copied untrimmed as the reason.
std::vector<SimpleSearchError> buildErrors(const std::optional<BraveErrorEnvelope>& envelope, const std::string& query)
{
    if (!envelope)
        return {};
    return { SimpleSearchError {
        .message = normalizedOptional(envelope->detail).value_or("Brave Search error"),
        .code = envelope->status,
        .reason = envelope->code,
        .query = query,
    } };
}

std::vector<Url::QueryItem> queryItems(const SimpleSearchParameters& parameters, const std::string& query)
{
    std::vector<Url::QueryItem> items;
    // The site limit is part of the search text, not a parameter of its own: "cats" with site
    // "example.com" is sent as "cats site:example.com". The results still carry the plain query,
    // as the mappers receive it without the suffix.
    items.push_back({ "q", parameters.site ? query + " site:" + *parameters.site : query });
    items.push_back({ "count", std::to_string(parameters.count) });
    // Sent in both cases, so the service's own default never decides the filtering.
    items.push_back({ "safesearch", parameters.safe == SimpleSearchSafe::active ? "strict" : "off" });
    if (parameters.mode == SimpleSearchMode::text)
        items.push_back({ "result_filter", "web" });
    // Tests for presence, not for a non-zero value: an offset of 0 is still sent, and only a call
    // without a start index omits it.
    if (parameters.pageOffset)
        items.push_back({ "offset", std::to_string(*parameters.pageOffset) });
    if (parameters.language)
        items.push_back({ "search_lang", *parameters.language });
    // Uppercased here, so "us" goes out as "US"; the language above is sent as validated.
    if (parameters.country)
        items.push_back({ "country", unicode::uppercased(*parameters.country) });
    if (parameters.freshness)
        items.push_back({ "freshness", *parameters.freshness });
    return items;
}

} // namespace

// What one query yields. Hits and errors can both be filled when the service reports an error
// beside its results.
struct SimpleSearchTool::QueryOutcome {
    std::vector<SimpleSearchResult> hits;
    std::vector<SimpleSearchError> errors;
};

SimpleSearchTool::SimpleSearchTool(SimpleSearchConfiguration configuration, SendRequest sendRequest, std::chrono::duration<double> requestTimeout)
    : m_spec(makeSpec())
    , m_configuration(std::move(configuration))
    , m_sendRequest(std::move(sendRequest))
    , m_requestTimeout(requestTimeout)
{
    // The default sender keeps the session inside its closure, so the session lives as long as the
    // sender and all requests of this tool go through it.
    if (!m_sendRequest) {
        m_sendRequest = [session = SecretSafeNetworking::nonPersistentSession()](const HttpRequest& request, std::stop_token stopToken) {
            return session->send(request, std::move(stopToken));
        };
    }
}

AnyCodableValue SimpleSearchTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    // Must come first: a refusal here throws out of the call, whereas anything that goes wrong
    // inside a query only becomes an error entry.
    const SimpleSearchParameters parameters = SimpleSearchParameters::validated(input);
    // The worker lambda refers to `parameters` and `stopToken` on this stack frame, so it must not
    // outlive this call.
    const auto outcomes = webresearch::runInInputOrder<QueryOutcome>(
        parameters.queries.size(), [&](size_t index) { return runQuery(parameters, parameters.queries[index], stopToken); });

    SimpleSearchResponse response { .mode = std::string(rawValue(parameters.mode)) };
    // Counts the queries left after validation, so a `queries` list whose entries collapse into
    // one is answered with `query`.
    if (parameters.queries.size() == 1)
        response.query = parameters.queries.front();
    else
        response.queries = parameters.queries;
    // Merges by input position, not by completion. If the first query has 5 hits and the second 3,
    // results 0 to 4 belong to the first and 5 to 7 to the second; each result also names its
    // query.
    for (const auto& outcome : outcomes) {
        response.results.insert(response.results.end(), outcome.hits.begin(), outcome.hits.end());
        response.errors.insert(response.errors.end(), outcome.errors.begin(), outcome.errors.end());
    }
    return fromEncodable(response);
}

// Turns one query into an outcome and lets nothing but cancellation escape as far as standard
// exceptions go, so one failing query leaves the others' results intact.
SimpleSearchTool::QueryOutcome SimpleSearchTool::runQuery(const SimpleSearchParameters& parameters, const std::string& query, std::stop_token stopToken) const
{
    QueryOutcome outcome;
    try {
        const std::string body = performGET(parameters.mode, queryItems(parameters, query), stopToken);
        if (parameters.mode == SimpleSearchMode::text) {
            const auto answer = decodeBody<BraveWebSearchResponse>(body);
            // An answer without a web section or without results counts as an empty list, not as a
            // failure. The conditional yields a temporary vector, which the reference keeps alive
            // for the loop.
            const auto& results = answer.web && answer.web->results ? *answer.web->results : std::vector<BraveWebResult> {};
            for (const auto& result : results) {
                if (auto hit = mapWebResult(result, query))
                    outcome.hits.push_back(std::move(*hit));
            }
            outcome.errors = buildErrors(answer.error, query);
        } else {
            const auto answer = decodeBody<BraveImageSearchResponse>(body);
            for (const auto& result : answer.results.value_or(std::vector<BraveImageResult> {})) {
                if (auto hit = mapImageResult(result, query))
                    outcome.hits.push_back(std::move(*hit));
            }
            outcome.errors = buildErrors(answer.error, query);
        }
    } catch (const CancellationError&) {
        // This handler has to stand before the general one, or a stopped call could be reported as
        // a failed query.
        throw;
    } catch (const std::exception& error) {
        // The exception may arrive after some hits were stored; dropping them means a query that
        // failed this way reports its error alone.
        outcome.hits.clear();
        outcome.errors = { SimpleSearchError {
            .message = "fast_web_query query failed: " + localizedErrorDescription(error),
            .reason = debugErrorDescription(error),
            .query = query,
        } };
    }
    return outcome;
}

// Accepts a base that already names an endpoint as well as a plain API root. For image mode, a
// base ending in "/v1/web/search/" becomes "/v1/images/search", and one ending in "/v1" becomes
// "/v1/images/search" too.
std::optional<Url> SimpleSearchTool::resolveEndpointURL(const Url& baseURL, SimpleSearchMode mode)
{
    std::string text = baseURL.string();
    const size_t first = text.find_first_not_of('/');
    // Trailing slashes would defeat the suffix test below. The length is last minus first plus
    // one, and text made of slashes alone becomes empty to avoid a `substr` from `npos`.
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of('/') - first + 1);
    if (text.ends_with("/web/search") || text.ends_with("/images/search")) {
        text = mode == SimpleSearchMode::image ? replacingAll(std::move(text), "/web/search", "/images/search")
                                               : replacingAll(std::move(text), "/images/search", "/web/search");
        return Url::parse(text);
    }
    // Starts again from the untrimmed base; the trimmed text served only to recognise an endpoint.
    Url endpoint = baseURL;
    endpoint.appendPath(mode == SimpleSearchMode::image ? "images/search" : "web/search");
    return endpoint;
}

// Falls through step by step: JSON with no usable detail or code ends at the raw body text just
// like a body that does not decode.
std::optional<std::string> SimpleSearchTool::parseAPIErrorMessage(std::string_view body)
{
    if (body.empty())
        return std::nullopt;
    try {
        const auto answer = decodeJSON<BraveErrorResponse>(body);
        if (answer.error) {
            if (auto detail = normalizedOptional(answer.error->detail))
                return detail;
            if (auto code = normalizedOptional(answer.error->code))
                return code;
        }
    } catch (const std::exception&) {
        // Not the service's error object: the body's own text follows.
    }
    // The text ends up in an error message and so in the JSON response, so bytes that are not
    // UTF-8 are given up and the caller uses the status text.
    if (!unicode::isValidUTF8(body))
        return std::nullopt;
    return normalizedOptional(std::string(body));
}

// Returns the body of a successful answer and throws for everything else; `runQuery` turns the
// exception into that query's error entry.
std::string SimpleSearchTool::performGET(SimpleSearchMode mode, const std::vector<Url::QueryItem>& items, std::stop_token stopToken) const
{
    auto endpoint = resolveEndpointURL(m_configuration.baseURL, mode);
    if (!endpoint)
        throw AgentError::invalidPlan("fast_web_query could not build request URL.");
    endpoint->setStrictlyEncodedQueryItems(items);

    HttpRequest request { .method = "GET", .url = endpoint->string(), .timeout = m_requestTimeout };
    // The key travels in a header of its own, which libcurl would carry to any host.
    request.followsRedirectsAcrossOrigins = false;
    SecretSafeNetworking::applyNoStorePolicy(request);
    request.headers.set("Cache-Control", "no-cache");
    request.headers.set("Accept", "application/json");
    request.headers.set("User-Agent", std::string(userAgent));
    request.headers.set("X-Subscription-Token", m_configuration.apiKey);

    HttpResponse response;
    try {
        response = m_sendRequest(request, stopToken);
    } catch (const CancellationError&) {
        // Rethrown unchanged, since wrapping it as a network error would hide the stop from
        // `runQuery`.
        throw;
    } catch (const std::exception& error) {
        throw AgentError::invalidPlan("fast_web_query network error: " + localizedErrorDescription(error));
    }
    // The body is a member of a local, which a plain return would copy; the explicit move avoids
    // that.
    if (response.isSuccessful())
        return std::move(response.body);
    const std::string message = parseAPIErrorMessage(response.body).value_or(std::string(HttpResponse::localizedString(response.statusCode)));
    // Status 429 with the detail "Too many" reads "fast_web_query API error (429): Too many".
    throw AgentError::invalidPlan("fast_web_query API error (" + std::to_string(response.statusCode) + "): " + message);
}

} // namespace tolvin
