// `agentic_web_search` and `agentic_web_deep_search`: web searches run by an LLM
// provider's own search tool. Each query is one structured model request; a batch of up
// to eight runs in parallel and is merged in input order.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/WebResearch/InternetSearchRecords.hpp"
#include "LLM/LLMChatClient.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace tolvin {

// Immutable after construction; calls may run concurrently and share the client, which
// must allow concurrent requests. Invalid input throws AgentError::invalidPlan before
// any request; provider, transport and answer failures come back as "errors" entries.
class InternetSearchTool : public AgentTool {
public:
    AgentToolSpec spec() const override { return m_spec; }
    // With a thinking handler in `context` the requests stream and the thinking text of
    // every query reaches the handler, one call at a time.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

protected:
    InternetSearchTool(InternetSearchConfig (*config)(), AgentToolSpec spec, std::shared_ptr<const LLMChatClient> client,
        const std::optional<std::filesystem::path>& projectURL);

private:
    InternetSearchConfig (*m_config)();
    AgentToolSpec m_spec;
    std::shared_ptr<const LLMChatClient> m_client;
    std::optional<std::filesystem::path> m_projectURL;
};

// "agentic_web_search": the provider's "web_search" tool, 5 to 8 results asked for.
class InternetSearchFastTool final : public InternetSearchTool {
public:
    InternetSearchFastTool(std::shared_ptr<const LLMChatClient> client, const std::optional<std::filesystem::path>& projectURL);
};

// "agentic_web_deep_search": the provider's "web_search_preview" tool, 8 to 12 results.
class InternetSearchDeepTool final : public InternetSearchTool {
public:
    InternetSearchDeepTool(std::shared_ptr<const LLMChatClient> client, const std::optional<std::filesystem::path>& projectURL);
};

} // namespace tolvin
