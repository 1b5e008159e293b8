// The system's client for language models: sends a chat request to one configured model
// and returns its answer, whole or streamed. A local configuration talks to an
// OpenAI-compatible server on this machine; a remote one talks to the provider's
// Responses, chat-completions or Gemini API directly with its key, or to the hosted
// proxy when the base URL is the proxy's. One request per call, no retries.
#pragma once

#include "LLM/GeminiPromptCacheStore.hpp"
#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "LLM/LLMImageInliner.hpp"
#include "LLM/LLMTransport.hpp"
#include "Platform/Http.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

struct LLMClientOptions {
    // Folders local image references may be read from, usually the project's; with none,
    // local images are sent as their path text.
    std::vector<std::filesystem::path> localImageFolders {};
};

// An immutable value, usable from any number of threads at once. Copies share the HTTP
// session and the Gemini cache store; every created client starts with a store of its own.
class LLMClient final : public LLMChatClient {
public:
    // Lifetime asked for new Gemini cached contents.
    static constexpr int64_t geminiPromptCacheTTLSeconds = 3600;

    // Without a session the process-wide SecretSafeNetworking session is used.
    explicit LLMClient(LLMConfiguration configuration, std::shared_ptr<const HttpClient> session = nullptr, LLMClientOptions options = {});

    const LLMConfiguration& configuration() const { return m_configuration; }
    const std::shared_ptr<const HttpClient>& session() const { return m_session; }
    const std::shared_ptr<GeminiPromptCacheStore>& geminiPromptCacheStore() const { return m_geminiPromptCacheStore; }

    // Image references become data URIs where possible; then the local, direct or proxy
    // road by the configuration. A remote reply with a failed status throws
    // LLMClientError::responseIncomplete with the provider's message; a direct remote
    // request without a key throws LLMClientError::missingAPIKey before sending.
    ChatResponse sendChat(const ChatRequest& request, std::stop_token stopToken = {}) const override;
    // The same roads with "stream" asked for; chunks reach `onEvent` on this thread.
    ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken = {}) const override;
    // Logs the failure with the provider kind, model and answer before throwing.
    void decodeStructuredJSON(const ChatResponse& response, const StructuredDecoder& decode) const override;

    template<typename T>
    T sendStructured(const ChatRequest& request, const JsonDecoder<T>& decoder = {}, std::stop_token stopToken = {}) const
    {
        return decodeStructured<T>(sendChat(request, std::move(stopToken)), decoder);
    }

private:
    ChatRequest preprocessImageURLs(const ChatRequest& request, std::stop_token stopToken) const;
    ChatResponse sendLocal(const ChatRequest& request, std::stop_token stopToken) const;
    ChatResponse sendLocalStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const;
    ChatResponse sendRemote(const ChatRequest& request, std::stop_token stopToken) const;
    ChatResponse sendRemoteStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const;
    ChatResponse sendRemoteViaProxy(const ChatRequest& request, LLMConfiguration::APIType apiType, std::stop_token stopToken) const;

    struct DirectRequest;
    DirectRequest makeDirectRequest(const ChatRequest& request, LLMConfiguration::APIType apiType, bool streaming, std::stop_token stopToken) const;
    JsonObject makePayload(const ChatRequest& request, LLMConfiguration::APIType apiType) const;
    Url localEndpointURL() const;
    JsonObject makeLocalPayload(const ChatRequest& request) const;
    HttpHeaders proxyAuthorizationHeaders() const;

    std::optional<std::string> resolveGeminiCachedContentName(const ChatRequest& request, const std::string& apiKey, std::stop_token stopToken) const;
    std::optional<GeminiCachedContentEntry> createGeminiCachedContent(const std::string& cacheKey, const std::string& systemInstruction, const std::string& apiKey,
        std::optional<double> timeout, std::stop_token stopToken) const;

    LLMConfiguration m_configuration;
    std::shared_ptr<const HttpClient> m_session;
    std::shared_ptr<GeminiPromptCacheStore> m_geminiPromptCacheStore;
    LLMTransport m_transport;
    LLMImageInliner m_imageInliner;
};

} // namespace tolvin
