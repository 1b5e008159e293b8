// `twitter_search`: read-only X API v2 requests with a bearer token: recent-post search,
// trends by place, account and post lookup, and a ranking of an account's most engaging
// recent posts.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/XSearch/TwitterSearchConfiguration.hpp"
#include "Agent/Tools/XSearch/TwitterSearchRequest.hpp"
#include "Agent/Tools/XSearch/TwitterSearchResults.hpp"
#include "Platform/HttpRequest.hpp"
#include "Platform/HttpResponse.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Immutable after construction; calls may run concurrently, and each sends its requests
// one after another. Invalid input throws (the decoder's error or AgentError::invalidPlan)
// before any request; request and answer failures throw too, and the call returns no
// partial result. Errors the API reports inside a successful answer are copied into the
// result's "errors".
class TwitterSearchTool final : public AgentTool {
public:
    // Sends one request and returns the reply whatever its status; throws when there is
    // no reply.
    using SendRequest = std::function<HttpResponse(const HttpRequest&, std::stop_token)>;

    static constexpr std::string_view userAgent = "TolvinTwitterSearch/1.0";

    // Without `sendRequest`, requests go out on the secret-safe session. `requestTimeout`
    // is each request's idle limit.
    explicit TwitterSearchTool(TwitterSearchConfiguration configuration, SendRequest sendRequest = {},
        std::chrono::duration<double> requestTimeout = std::chrono::seconds(60));

    AgentToolSpec spec() const override { return m_spec; }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // The message of a failure answer's body: its detail, the first listed error's detail,
    // its title, the first listed error's title, else the body text trimmed; absent when
    // none gives a text.
    static std::optional<std::string> parseAPIErrorMessage(std::string_view body);
    // Trimmed, with one leading "@" removed.
    static std::string normalizeUsername(std::string_view username);
    // The numeric id after the first "status" segment of an address on the X or Twitter
    // web host (any letter case); absent for anything else.
    static std::optional<std::string> parsePostID(std::string_view postURL);
    // 2 x reposts + likes + 1.5 x replies + 2 x quotes + 0.5 x bookmarks + 0.001 x
    // impressions, absent counts as 0, summed in that order.
    static double engagementScore(const TwitterSearchPost& post);
    // Best first: score, then impressions, then the later "created_at" text; equal posts
    // keep their order.
    static void rankPosts(std::vector<TwitterSearchPost>& posts);

private:
    struct PostIndexes;

    AnyCodableValue runRecentSearch(const TwitterSearchRequest& request, std::stop_token stopToken) const;
    AnyCodableValue runTrendsByWOEID(const TwitterSearchRequest& request, std::stop_token stopToken) const;
    AnyCodableValue runLookupUser(const TwitterSearchRequest& request, std::stop_token stopToken) const;
    AnyCodableValue runLookupPost(const TwitterSearchRequest& request, std::stop_token stopToken) const;
    AnyCodableValue runTopPosts(const TwitterSearchRequest& request, std::stop_token stopToken) const;

    TwitterSearchUser resolveUserForTopPosts(const TwitterSearchRequest& request, std::stop_token stopToken) const;
    TwitterSearchUser fetchUserByUsername(const std::string& username, std::stop_token stopToken) const;
    TwitterSearchUser fetchUserByID(const std::string& userID, std::stop_token stopToken) const;

    // The configured base with `path` and then each of `segments` (one segment each).
    Url endpoint(std::string_view path, const std::vector<std::string>& segments = {}) const;
    // Sends the GET and returns the body of a 2xx answer; throws AgentError::invalidPlan.
    std::string performGET(Url url, const std::vector<Url::QueryItem>& queryItems, std::stop_token stopToken) const;

    AgentToolSpec m_spec;
    TwitterSearchConfiguration m_configuration;
    SendRequest m_sendRequest;
    std::chrono::duration<double> m_requestTimeout;
};

} // namespace tolvin
