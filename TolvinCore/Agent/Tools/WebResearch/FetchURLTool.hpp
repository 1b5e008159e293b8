// `fetch_url`: one web page's readable text, sanitised HTML and image addresses, through
// the URL validation and capture service (background browser, plain HTTP fallback),
// clipped to a character budget.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Data/Capture/URLCaptureTarget.hpp"
#include "Data/Capture/URLValidatedFetchContent.hpp"

#include <functional>
#include <stop_token>
#include <string_view>

namespace tolvin {

// Immutable after construction; calls may run concurrently.
class FetchURLTool final : public AgentTool {
public:
    // Never throws: failures are an invalid verdict. The time-out is in seconds.
    using ContentFetcher = std::function<URLValidatedFetchContent(std::string_view url, URLCaptureTarget target, double timeout, std::stop_token)>;

    static constexpr double fetchTimeout = 12.0;
    static constexpr int64_t defaultMaxChars = 12000;
    static constexpr int64_t minimumMaxChars = 500;
    static constexpr int64_t maximumMaxChars = 40000;

    // Without a fetcher, URLValidationService::fetchValidatedContent, serving the main
    // context while it waits when no loop runs it. Each fetch is given `timeout` seconds.
    explicit FetchURLTool(ContentFetcher contentFetcher = {}, double timeout = fetchTimeout);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's error for malformed input and AgentError::invalidPlan for a
    // blank URL, a page the validation refuses (its message word for word) or a page
    // without text. Characters are counted as user-perceived characters.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    ContentFetcher m_contentFetcher;
    double m_timeout;
};

} // namespace tolvin
