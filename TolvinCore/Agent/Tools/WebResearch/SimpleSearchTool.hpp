// `fast_web_query`: web pages or images from the Brave Search API for one query or a
// batch of up to eight, with no LLM involved. Each query is one GET; a query's failure
// becomes an entry of the result's "errors" and never fails the call.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchConfiguration.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchRecords.hpp"
#include "Platform/HttpRequest.hpp"
#include "Platform/HttpResponse.hpp"

#include <chrono>
#include <functional>
#include <stop_token>

namespace tolvin {

// Immutable after construction; calls may run concurrently.
class SimpleSearchTool final : public AgentTool {
public:
    // Sends one request and returns the reply whatever its status; throws when there is
    // no reply. Called from several workers at once.
    using SendRequest = std::function<HttpResponse(const HttpRequest&, std::stop_token)>;

    static constexpr std::string_view userAgent = "TolvinSimpleSearch/1.0";
    static constexpr std::string_view sourceLabel = "brave_search";

    // Without `sendRequest`, requests go out on the secret-safe session. `requestTimeout`
    // is each request's idle limit.
    explicit SimpleSearchTool(SimpleSearchConfiguration configuration, SendRequest sendRequest = {},
        std::chrono::duration<double> requestTimeout = std::chrono::seconds(60));

    AgentToolSpec spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for refused input, before anything is sent, and
    // CancellationError when stopped.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // The endpoint for `mode` under `baseURL`; absent when a base that names an endpoint
    // does not parse once switched to the mode's.
    static std::optional<Url> resolveEndpointURL(const Url& baseURL, SimpleSearchMode mode);
    // The message of a failed answer's body: the error's detail, else its code, else the
    // body text; absent when all are blank.
    static std::optional<std::string> parseAPIErrorMessage(std::string_view body);

private:
    struct QueryOutcome;
    QueryOutcome runQuery(const SimpleSearchParameters& parameters, const std::string& query, std::stop_token stopToken) const;
    std::string performGET(SimpleSearchMode mode, const std::vector<Url::QueryItem>& queryItems, std::stop_token stopToken) const;

    AgentToolSpec m_spec;
    SimpleSearchConfiguration m_configuration;
    SendRequest m_sendRequest;
    std::chrono::duration<double> m_requestTimeout;
};

} // namespace tolvin
