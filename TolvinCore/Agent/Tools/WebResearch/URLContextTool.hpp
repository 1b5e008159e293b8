// `url_context`: hands a task and a list of URLs to an LLM provider whose own URL-reading
// tool reads the pages, and returns the model's structured answer. Complete, but no
// registry offers it: it is the fallback when `fetch_url` cannot read a page.
#pragma once

#include "Agent/AgentTool.hpp"
#include "LLM/LLMChatClient.hpp"

#include <memory>

namespace tolvin {

// Immutable after construction; calls may run concurrently and share the client.
class URLContextTool final : public AgentTool {
public:
    explicit URLContextTool(std::shared_ptr<const LLMChatClient> client);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's error, AgentError::invalidPlan for a blank prompt or no URL,
    // and the client's errors. A streamed answer (with a thinking handler) that does not
    // decode gets one plain retry.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // The strict structured-output schema sent to the model.
    static JsonObject responseSchema();

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const LLMChatClient> m_client;
};

} // namespace tolvin
