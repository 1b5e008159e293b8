/*
 * Turns a chat request into an HTTP request to the configured model, and the reply into a
 * ChatResponse. Each send first inlines images, then branches on the provider and, for remote
 * ones, on whether the base URL is the proxy's. Whole and streamed sends share the payload
 * builders and leave the exchange to m_transport. A direct Gemini send may first make another
 * request to create cached content, whose name then replaces the system instruction; the Gemini
 * store carries such names from one call to the next.
 */
#include "LLM/LLMClient.hpp"

#include "LLM/BackendProxyAuthorization.hpp"
#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/GeminiContextCache.hpp"
#include "LLM/LLMClientError.hpp"
#include "LLM/LLMClientLog.hpp"
#include "LLM/LLMProxyEnvelope.hpp"
#include "LLM/LLMRequestPayloads.hpp"
#include "LLM/LLMResponseParsing.hpp"
#include "LLM/LLMTextHelpers.hpp"
#include "LLM/PromptCacheKey.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

#include <chrono>

namespace tolvin {

namespace {

using APIType = LLMConfiguration::APIType;

std::string statusText(const HttpResponse& reply)
{
    return std::to_string(reply.statusCode);
}

// The provider's message for a failed reply, logged shortened (and without the key it
// may echo) and thrown whole.
[[noreturn]] void throwFailedReply(const HttpResponse& reply, std::string_view event, std::string_view logPrefix, std::string_view secret)
{
    const std::string message = extractErrorMessage(reply.body).value_or("Unknown error");
    // Redaction runs before shortening: a key cut in two by the shortening would no longer match,
    // and its first part would be logged.
    llmClientLog().error(event,
        { { "message", "[LLMClient] " + std::string(logPrefix) + " status=" + statusText(reply) + " error=" + logSnippet(redactingSecret(message, secret)) } });
    throw LLMClientError::responseIncomplete(statusText(reply), message);
}

// A missing key and a blank one both come out empty, so callers need only test for empty().
std::string trimmedAPIKey(const LLMConfiguration& configuration)
{
    return unicode::trimmingWhitespace(configuration.apiKey.value_or(""));
}

// The last path component, lower-cased, without the slashes around it.
std::string lastPathComponent(const Url& url)
{
    std::string_view path = url.percentEncodedPath();
    while (path.ends_with('/'))
        path.remove_suffix(1);
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is taken.
    // "/api/V1/" gives "v1".
    return unicode::lowercased(path.substr(path.rfind('/') + 1));
}

} // namespace

// What a direct remote send hands to the transport. For Gemini, the address and body are still
// adjusted after they are first filled.
struct LLMClient::DirectRequest {
    Url url;
    HttpHeaders headers;
    JsonObject body;
};

// Members are initialised in declaration order, so the transport and the inliner can use m_session
// and m_configuration. They must read the members, not the parameters, which have been moved from
// by then.
LLMClient::LLMClient(LLMConfiguration configuration, std::shared_ptr<const HttpClient> session, LLMClientOptions options)
    : m_configuration(std::move(configuration))
    , m_session(session ? std::move(session) : SecretSafeNetworking::nonPersistentSession())
    , m_geminiPromptCacheStore(std::make_shared<GeminiPromptCacheStore>())
    , m_transport(m_session, m_configuration.modelID, trimmedAPIKey(m_configuration))
    , m_imageInliner(m_session, std::move(options.localImageFolders))
{
}

ChatResponse LLMClient::sendChat(const ChatRequest& request, std::stop_token stopToken) const
{
    const ChatRequest prepared = preprocessImageURLs(request, stopToken);
    if (m_configuration.provider == LLMProvider::local)
        return sendLocal(prepared, stopToken);
    return sendRemote(prepared, stopToken);
}

ChatResponse LLMClient::sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const
{
    // The flag is set on a copy because the caller's request is const; makeLocalPayload reads it
    // from the request.
    ChatRequest streaming = request;
    streaming.stream = true;
    const ChatRequest prepared = preprocessImageURLs(streaming, stopToken);
    if (m_configuration.provider == LLMProvider::local)
        return sendLocalStream(prepared, onEvent, stopToken);
    return sendRemoteStream(prepared, onEvent, stopToken);
}

void LLMClient::decodeStructuredJSON(const ChatResponse& response, const StructuredDecoder& decode) const
{
    // Runs once, after every candidate has failed, so an answer that decodes on a later try logs
    // nothing.
    decodeStructuredCandidates(response, decode, [&](std::string_view reason) {
        llmClientLog().error("llm_structured_decode_failed",
            { { "message",
                "[LLMClient] Structured decode failed reason=" + std::string(reason) + " provider=" + std::string(rawValue(m_configuration.provider))
                    + " configured_model=" + m_configuration.modelID + " raw=" + logSnippet(response.rawText) } });
    });
}

ChatRequest LLMClient::preprocessImageURLs(const ChatRequest& request, std::stop_token stopToken) const
{
    ChatRequest prepared = request;
    for (auto& message : prepared.messages) {
        const auto* parts = message.nonEmptyParts();
        if (!parts)
            continue;
        std::vector<ChatMessage::Part> inlined;
        for (const auto& part : *parts) {
            // Each part yields exactly one part, so text and images keep their order.
            if (const auto* image = std::get_if<ChatMessage::ImageURLPart>(&part))
                inlined.push_back(ChatMessage::ImageURLPart { m_imageInliner.inlineImageIfNeeded(image->url, stopToken) });
            else
                inlined.push_back(part);
        }
        // Only the role and the parts go into the new message; any other field a message must keep
        // has to be carried over here.
        message = ChatMessage(message.role, std::move(inlined));
    }
    return prepared;
}

// Local road

Url LLMClient::localEndpointURL() const
{
    // A base that already names the API version gets only the rest of the path, so
    // "http://localhost:1234/v1" does not become ".../v1/v1/chat/completions".
    const bool endsInVersion = lastPathComponent(m_configuration.baseURL) == "v1";
    return appendingPathComponent(m_configuration.baseURL, endsInVersion ? "chat/completions" : "v1/chat/completions");
}

JsonObject LLMClient::makeLocalPayload(const ChatRequest& request) const
{
    JsonArray messages;
    for (const auto& message : request.messages)
        messages.push_back(JsonObject { { "role", rawValue(message.role) }, { "content", message.content } });
    JsonObject body { { "model", m_configuration.modelID }, { "messages", std::move(messages) }, { "stream", request.stream } };
    // Unset options are left out of the body, which leaves their values to the server.
    if (request.temperature)
        body.set("temperature", *request.temperature);
    if (request.maxTokens)
        body.set("max_tokens", *request.maxTokens);
    if (request.responseFormat && request.responseFormat->isText())
        body.set("response_format", JsonObject { { "type", "text" } });
    // The schema is not enforced by the server on this road, so a caller wanting an object relies
    // on decodeStructuredJSON to find it in the free-form answer.
    if (request.responseFormat && request.responseFormat->schema())
        llmClientLog().debug("llm_local_schema_skipped", { { "message", "[LLMClient] Skipping json_schema response_format for local provider; using free-form output." } });
    return body;
}

ChatResponse LLMClient::sendLocal(const ChatRequest& request, std::stop_token stopToken) const
{
    // No authorization header is built on the local road, and a missing key is no error here.
    const HttpResponse reply = m_transport.performRequest(localEndpointURL(), makeLocalPayload(request), {}, request.timeoutInterval, stopToken);
    if (!reply.isSuccessful()) {
        llmClientLog().error("llm_local_failed", { { "message", "[LLMClient] Local completion failed status=" + statusText(reply) } });
        // Unlike throwFailedReply, this passes on neither the status nor the server's message; the
        // status is found only in the log.
        throw LLMClientError::invalidResponse();
    }
    return parseChatCompletionsPayload(reply.body);
}

ChatResponse LLMClient::sendLocalStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const
{
    // The stream is read as chat completions whatever API type the request or the configuration
    // names, to match the local endpoint and payload.
    return m_transport.performStreamingRequest(localEndpointURL(), makeLocalPayload(request), {}, APIType::chatCompletions, request.timeoutInterval, onEvent,
        std::move(stopToken));
}

// Remote roads

JsonObject LLMClient::makePayload(const ChatRequest& request, APIType apiType) const
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new API type. Gemini breaks out to the return below, which gives every path a value.
    switch (apiType) {
    case APIType::responses:
        return makeResponsesPayload(m_configuration, request);
    case APIType::chatCompletions:
        return makeChatCompletionsPayload(m_configuration, request);
    case APIType::geminiGenerateContent:
        break;
    }
    return makeGeminiGenerateContentPayload(request);
}

HttpHeaders LLMClient::proxyAuthorizationHeaders() const
{
    return BackendProxyAuthorization::proxyRequestHeaders(m_configuration.apiKey, m_configuration.proxyRoutingProfile);
}

LLMClient::DirectRequest LLMClient::makeDirectRequest(const ChatRequest& request, APIType apiType, bool streaming, std::stop_token stopToken) const
{
    const std::string key = trimmedAPIKey(m_configuration);
    // This check must stay ahead of the Gemini cache step, which sends a request of its own with
    // the key.
    if (key.empty())
        throw LLMClientError::missingAPIKey();
    // The last argument stays false even for a stream: the two other API types use this address as
    // it is, and a Gemini stream gets its own below.
    DirectRequest direct { endpointURL(m_configuration, apiType, false), {}, makePayload(request, apiType) };
    if (apiType != APIType::geminiGenerateContent) {
        direct.headers = { { "Authorization", "Bearer " + key }, { "Content-Type", "application/json" } };
        return direct;
    }
    direct.headers = { { "x-goog-api-key", key }, { "Content-Type", "application/json" } };
    if (streaming)
        direct.url = geminiGenerateContentURL(m_configuration, true);
    // The cached content already holds the instruction, and Gemini refuses a request that both
    // names cached content and carries a system instruction, so the two are swapped. Without a
    // name the body stays as built, and the send goes on uncached.
    if (auto cachedContent = resolveGeminiCachedContentName(request, key, std::move(stopToken))) {
        direct.body.set("cachedContent", std::move(*cachedContent));
        direct.body.erase("system_instruction");
    }
    return direct;
}

ChatResponse LLMClient::sendRemote(const ChatRequest& request, std::stop_token stopToken) const
{
    // An API type on the request wins over the configured one.
    const APIType apiType = request.apiType.value_or(m_configuration.apiType);
    // Proxy sends branch off before makeDirectRequest, so they skip its key check and create no
    // Gemini cached content.
    if (BackendProxyEndpoint::isTrustedProxyURL(m_configuration.baseURL))
        return sendRemoteViaProxy(request, apiType, stopToken);
    const DirectRequest direct = makeDirectRequest(request, apiType, false, stopToken);
    const HttpResponse reply = m_transport.performRequest(direct.url, direct.body, direct.headers, request.timeoutInterval, stopToken);
    if (!reply.isSuccessful())
        throwFailedReply(reply, "llm_response_failed", "OpenAI response failed", trimmedAPIKey(m_configuration));
    return parsePayloadAutoDetectedData(reply.body, apiType);
}

ChatResponse LLMClient::sendRemoteStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const
{
    const APIType apiType = request.apiType.value_or(m_configuration.apiType);
    if (BackendProxyEndpoint::isTrustedProxyURL(m_configuration.baseURL)) {
        // The envelope wraps the payload a direct send would use and goes to the base URL itself,
        // not to a path derived from it.
        const JsonObject envelope = makeProxyEnvelope(m_configuration, makePayload(request, apiType), true);
        return m_transport.performStreamingRequest(m_configuration.baseURL, envelope, proxyAuthorizationHeaders(), apiType, request.timeoutInterval, onEvent,
            std::move(stopToken));
    }
    const DirectRequest direct = makeDirectRequest(request, apiType, true, stopToken);
    // The transport returns an assembled ChatResponse instead of an HttpResponse, so no status is
    // checked here.
    return m_transport.performStreamingRequest(direct.url, direct.body, direct.headers, apiType, request.timeoutInterval, onEvent, std::move(stopToken));
}

ChatResponse LLMClient::sendRemoteViaProxy(const ChatRequest& request, APIType apiType, std::stop_token stopToken) const
{
    const JsonObject envelope = makeProxyEnvelope(m_configuration, makePayload(request, apiType), false);
    const HttpResponse reply = m_transport.performRequest(m_configuration.baseURL, envelope, proxyAuthorizationHeaders(), request.timeoutInterval, stopToken);
    if (!reply.isSuccessful())
        throwFailedReply(reply, "llm_proxy_failed", "Proxy response failed", trimmedAPIKey(m_configuration));
    // Reached only for a successful reply, since throwFailedReply does not return.
    logProxyRoutingResolution(reply, "request", m_configuration.modelID);
    return parsePayloadAutoDetectedData(reply.body, apiType);
}

// Gemini context cache

std::optional<std::string> LLMClient::resolveGeminiCachedContentName(const ChatRequest& request, const std::string& apiKey, std::stop_token stopToken) const
{
    const auto key = resolvedPromptCacheKey(request, m_configuration.apiType);
    if (!key)
        return std::nullopt;
    const std::string instruction = geminiSystemInstructionText(request);
    // With no system text there is nothing to cache, so the request goes out unchanged.
    if (instruction.empty())
        return std::nullopt;
    // The store is searched by key alone, so a hit relies on equal keys standing for equal
    // instructions.
    if (auto name = m_geminiPromptCacheStore->cachedContentName(*key, std::chrono::system_clock::now()))
        return name;
    // The store's lock is not held during this request. Two threads that miss together may each
    // create a content: the later one stays in the store, and each thread uses the name it
    // received.
    auto entry = createGeminiCachedContent(*key, instruction, apiKey, request.timeoutInterval, std::move(stopToken));
    if (!entry)
        return std::nullopt;
    // Stores a copy, so the name can still be returned from `entry`.
    m_geminiPromptCacheStore->store(*key, *entry);
    return entry->name;
}

// Caching is optional: a caught error, a failed status or an unreadable reply gives an absent
// entry, and the chat request then carries its instruction itself.
std::optional<GeminiCachedContentEntry> LLMClient::createGeminiCachedContent(const std::string& cacheKey, const std::string& systemInstruction,
    const std::string& apiKey, std::optional<double> timeout, std::stop_token stopToken) const
{
    const JsonObject body = makeGeminiCachedContentRequest(m_configuration, cacheKey, systemInstruction, geminiPromptCacheTTLSeconds);
    const HttpHeaders headers { { "x-goog-api-key", apiKey }, { "Content-Type", "application/json" } };
    HttpResponse reply;
    try {
        reply = m_transport.performRequest(geminiCachedContentsURL(m_configuration), body, headers, timeout, std::move(stopToken));
    } catch (const CancellationError&) {
        // Kept apart from Error so that a cancellation is not logged as a failure. It is not lost:
        // sendRemote and sendRemoteStream pass the same stop token to the chat request that
        // follows.
        return std::nullopt;
    } catch (const Error& error) {
        llmClientLog().debug("llm_gemini_cache_failed", { { "message", "[LLMClient] Gemini cachedContents.create request failed: " + std::string(error.what()) } });
        return std::nullopt;
    }
    // Logged at debug level and not thrown, because the chat request can still succeed.
    if (!reply.isSuccessful()) {
        const std::string message = extractErrorMessage(reply.body).value_or("unknown error");
        llmClientLog().debug("llm_gemini_cache_failed",
            { { "message", "[LLMClient] Gemini cachedContents.create failed status=" + statusText(reply) + " error=" + logSnippet(redactingSecret(message, apiKey)) } });
        return std::nullopt;
    }
    return parseGeminiCachedContentEntry(reply.body);
}

} // namespace tolvin
