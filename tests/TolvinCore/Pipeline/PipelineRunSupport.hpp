// Helpers for the tests of running pipelines: a chat client that records its requests,
// installed page services and model registries over hand-made catalogues.
#pragma once

#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMProviderCatalog.hpp"
#include "Pipeline/LLMModelRegistry.hpp"
#include "Pipeline/PipelineWebServices.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

// Answers every request with `response` (streamed as `chunks`) and records what it was
// sent; `onSend`, when set, runs first and may throw in place of an answer.
class FakeChatClient final : public LLMChatClient {
public:
    explicit FakeChatClient(ChatResponse response = { "answer" }, std::vector<LLMStreamChunk> chunks = {})
        : m_response(std::move(response))
        , m_chunks(std::move(chunks))
    {
    }

    std::function<void(const ChatRequest&)> onSend;

    ChatResponse sendChat(const ChatRequest& request, std::stop_token) const override
    {
        record(request, false);
        return m_response;
    }

    ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token) const override
    {
        record(request, true);
        for (const auto& chunk : m_chunks)
            onEvent(chunk);
        return m_response;
    }

    std::vector<ChatRequest> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    ChatRequest lastRequest() const { return requests().back(); }
    // Whether each request came through the streaming send.
    std::vector<bool> streamedFlags() const
    {
        const std::lock_guard lock(m_mutex);
        return m_streamed;
    }

private:
    void record(const ChatRequest& request, bool isStreamed) const
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            m_streamed.push_back(isStreamed);
        }
        if (onSend)
            onSend(request);
    }

    ChatResponse m_response;
    std::vector<LLMStreamChunk> m_chunks;
    mutable std::mutex m_mutex;
    mutable std::vector<ChatRequest> m_requests;
    mutable std::vector<bool> m_streamed;
};

// Installs page services for its lifetime, then the empty ones.
class ScopedWebServices {
public:
    explicit ScopedWebServices(PipelineWebServices services) { PipelineWebServices::install(std::move(services)); }
    ~ScopedWebServices() { PipelineWebServices::install({}); }
    ScopedWebServices(const ScopedWebServices&) = delete;
    ScopedWebServices& operator=(const ScopedWebServices&) = delete;
};

// A remote provider of the catalogue, with the features it declares.
inline LLMProviderConfig providerConfig(std::string key, LLMFeatureSet features)
{
    return {
        .key = key,
        .modelID = key + "-model",
        .baseURL = *Url::parse("https://llm.invalid/v1"),
        .apiKey = "sk-test",
        .features = std::move(features),
        .displayName = key,
    };
}

// A registry over exactly these providers, in this order.
inline std::unique_ptr<LLMModelRegistry> modelRegistry(std::vector<LLMProviderConfig> providers)
{
    LLMProviderCatalog catalog;
    for (const auto& provider : providers)
        catalog.providers.emplace(provider.key, provider);
    catalog.orderedProviders = std::move(providers);
    return std::make_unique<LLMModelRegistry>([catalog] { return catalog; });
}

} // namespace tolvin::testing
