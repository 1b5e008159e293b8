/*
 * Turns one decoded request into X API calls and failures into one kind of error. run() hands the
 * request to the method of its operation. endpoint() builds an address from the configured base,
 * and performGET() sends it with the bearer token and gives back the body, or throws an AgentError
 * whose text comes from parseAPIErrorMessage() or the status code. The send function is set in the
 * constructor, so a caller can put its own in place of the network.
 */
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/ErrorDescriptions.hpp"
#include "Agent/Tools/XSearch/TwitterAPIPayloads.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

AnyCodableValue object(std::initializer_list<JsonObject::Member> members)
{
    return JsonObject(members);
}

// The constructor calls this once and spec() returns the stored result. The host names come from
// the shared constants, so the example address and the notes follow a change there.
AgentToolSpec makeSpec()
{
    const std::string host(twitterWebHost);
    return {
        .name = "twitter_search",
        .summary = "Query X (Twitter) for recent posts or trends using configured API credentials.",
        .inputSchema = TwitterSearchSchemas::inputSchema(),
        .outputSchema = TwitterSearchSchemas::outputSchema(),
        .examples = JsonArray {
            object({ { "operation", "search_recent" }, { "query", "example product launch reactions" }, { "max_results", 20 } }),
            object({ { "operation", "search_recent" }, { "query", "from:example_account has:images -is:retweet" }, { "max_results", 25 },
                { "start_time", "2026-02-08T00:00:00Z" } }),
            object({ { "operation", "trends_by_woeid" }, { "woeid", 23424977 }, { "max_trends", 20 } }),
            object({ { "operation", "lookup_user" }, { "username", "example_user" } }),
            object({ { "operation", "lookup_post" }, { "post_url", "https://" + host + "/example_account/status/1234567890123456789" } }),
            object({ { "operation", "top_posts" }, { "username", "example_user" }, { "max_results", 5 }, { "scan_limit", 400 } }),
        },
        .notes = "Use for X-native account/profile lookup, specific post lookup, top-post ranking by metrics, current social chatter, posts, trends, "
                 "and tweet media URLs from API output. Prefer this over fetch_url for "
            + host + "/" + std::string(legacyTwitterWebHost) + " profile pages because those pages are often JavaScript-gated.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

// A text taken from the envelope: present and not empty, used as it is.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text)
{
    return text && !text->empty() ? text : std::nullopt;
}

// The first listed error that has the field decides: its text, or nothing when empty.
std::optional<std::string> firstListed(const std::optional<std::vector<TwitterSearchError>>& errors, std::optional<std::string> TwitterSearchError::*field)
{
    if (!errors)
        return std::nullopt;
    for (const auto& error : *errors) {
        // A present but empty field still ends the search: with details "" and then "Rate
        // limited", the result is absent and parseAPIErrorMessage() goes on to the title.
        if (error.*field)
            return nonEmpty(error.*field);
    }
    return std::nullopt;
}

} // namespace

TwitterSearchTool::TwitterSearchTool(TwitterSearchConfiguration configuration, SendRequest sendRequest, std::chrono::duration<double> requestTimeout)
    : m_spec(makeSpec())
    , m_configuration(std::move(configuration))
    , m_sendRequest(std::move(sendRequest))
    , m_requestTimeout(requestTimeout)
{
    // Tests the member, because the parameter has been moved from by now.
    if (!m_sendRequest) {
        // The session is made once and lives in the closure, so requests sent through this default
        // share it.
        m_sendRequest = [session = SecretSafeNetworking::nonPersistentSession()](const HttpRequest& request, std::stop_token stopToken) {
            return session->send(request, std::move(stopToken));
        };
    }
}

AnyCodableValue TwitterSearchTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<TwitterSearchRequest>(input);
    switch (request.operation) {
    case TwitterSearchOperation::searchRecent:
        return runRecentSearch(request, stopToken);
    case TwitterSearchOperation::trendsByWOEID:
        return runTrendsByWOEID(request, stopToken);
    case TwitterSearchOperation::lookupUser:
        return runLookupUser(request, stopToken);
    case TwitterSearchOperation::lookupPost:
        return runLookupPost(request, stopToken);
    // This case leaves the switch so that the function ends in a return on each path. There is no
    // default label, so a compiler can warn about an operation without a case; at run time such an
    // operation would be run as top posts.
    case TwitterSearchOperation::topPosts:
        break;
    }
    return runTopPosts(request, stopToken);
}

Url TwitterSearchTool::endpoint(std::string_view path, const std::vector<std::string>& segments) const
{
    // Works on a copy, so the configured base stays unchanged for the next call.
    Url url = m_configuration.baseURL;
    url.appendPath(path);
    for (const auto& segment : segments)
        url.appendPathSegment(segment);
    return url;
}

std::string TwitterSearchTool::performGET(Url url, const std::vector<Url::QueryItem>& queryItems, std::stop_token stopToken) const
{
    url.setStrictlyEncodedQueryItems(queryItems);
    HttpRequest request { .method = "GET", .url = url.string(), .timeout = m_requestTimeout };
    // The token must never reach another host, whatever a redirect says.
    request.followsRedirectsAcrossOrigins = false;
    SecretSafeNetworking::applyNoStorePolicy(request);
    request.headers.set("Authorization", "Bearer " + m_configuration.bearerToken);
    request.headers.set("Accept", "application/json");
    request.headers.set("User-Agent", std::string(userAgent));

    HttpResponse response;
    try {
        response = m_sendRequest(request, stopToken);
    } catch (const CancellationError&) {
        // Listed before the general handler, so that a cancelled call reaches the caller as a
        // cancellation and not as a network error.
        throw;
    } catch (const std::exception& error) {
        throw AgentError::invalidPlan("twitter_search network error: " + localizedErrorDescription(error));
    }
    if (response.isSuccessful())
        return std::move(response.body);
    // The body's own message wins. An empty body with status 404 gives "twitter_search API error
    // (404): " followed by the status code's standard text.
    const std::string message = parseAPIErrorMessage(response.body).value_or(std::string(HttpResponse::localizedString(response.statusCode)));
    throw AgentError::invalidPlan("twitter_search API error (" + std::to_string(response.statusCode) + "): " + message);
}

std::optional<std::string> TwitterSearchTool::parseAPIErrorMessage(std::string_view body)
{
    if (body.empty())
        return std::nullopt;
    try {
        // A body that decodes but holds none of the four texts leaves the try block as well, and
        // its raw JSON then becomes the message.
        const auto envelope = decodeJSON<TwitterAPIErrorEnvelope>(body);
        if (auto detail = nonEmpty(envelope.detail))
            return detail;
        if (auto detail = firstListed(envelope.errors, &TwitterSearchError::detail))
            return detail;
        if (auto title = nonEmpty(envelope.title))
            return title;
        if (auto title = firstListed(envelope.errors, &TwitterSearchError::title))
            return title;
    } catch (const std::exception&) {
        // Not the API's error object: the body's own text follows.
    }
    // Bytes that are not UTF-8 are not passed on as text; performGET() then falls back to the
    // status text.
    if (!unicode::isValidUTF8(body))
        return std::nullopt;
    std::string text = unicode::trimmingWhitespace(body);
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace tolvin
