#include "LLM/LLMTransport.hpp"

#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMClientError.hpp"
#include "LLM/LLMClientLog.hpp"
#include "LLM/LLMEventStreamReader.hpp"
#include "LLM/LLMResponseParsing.hpp"
#include "LLM/LLMTextHelpers.hpp"
#include "LLM/LogSafeURL.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "Platform/Unicode.hpp"

#include <chrono>

namespace tolvin {

namespace {

HttpRequest makeRequest(const Url& url, const JsonObject& body, const HttpHeaders& headers, std::optional<double> timeout, std::string_view verb)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url.string();
    request.timeout = std::chrono::duration<double>(timeout.value_or(LLMTransport::defaultTimeoutSeconds));
    // Keys travel in header fields such as "x-goog-api-key", which libcurl would carry to
    // whatever host a redirect names.
    request.followsRedirectsAcrossOrigins = false;
    SecretSafeNetworking::applyNoStorePolicy(request);
    request.headers.set("Content-Type", "application/json");
    for (const auto& [name, value] : headers)
        request.headers.set(name, value);
    try {
        request.body = AnyCodableValue(body).serialized();
    } catch (const EncodingError&) {
        throw LLMClientError::requestEncodingFailed();
    }
    llmClientLog().debug("llm_request", { { "message", "[LLMClient] " + std::string(verb) + " " + logSafeURL(url) + " bytes=" + std::to_string(request.body.size()) } });
    return request;
}

std::string failureMessage(std::string_view body)
{
    return extractErrorMessage(body).value_or("Unknown error");
}

bool isEventStream(const HttpResponse& head)
{
    return unicode::lowercased(head.headers.value("Content-Type").value_or("")).find("text/event-stream") != std::string::npos;
}

std::optional<std::string> trimmedField(const HttpResponse& response, std::string_view name)
{
    const auto value = response.headers.value(name);
    if (!value)
        return std::nullopt;
    return unicode::trimmingWhitespace(*value);
}

std::string orDash(const std::optional<std::string>& value)
{
    return value.value_or("-");
}

} // namespace

LLMTransport::LLMTransport(std::shared_ptr<const HttpClient> session, std::string configuredModelID, std::string secret)
    : m_session(std::move(session))
    , m_configuredModelID(std::move(configuredModelID))
    , m_secret(std::move(secret))
{
}

HttpResponse LLMTransport::performRequest(const Url& url, const JsonObject& body, const HttpHeaders& headers, std::optional<double> timeout, std::stop_token stopToken) const
{
    const HttpRequest request = makeRequest(url, body, headers, timeout, "POST");
    try {
        return m_session->send(request, stopToken);
    } catch (const CancellationError&) {
        llmClientLog().debug("llm_transport_cancelled", { { "message", "[LLMClient] transport cancelled" } });
        throw;
    } catch (const HttpError& error) {
        if (stopToken.stop_requested()) {
            llmClientLog().debug("llm_transport_cancelled", { { "message", "[LLMClient] transport cancelled (task)" } });
            throw CancellationError();
        }
        llmClientLog().error("llm_transport_failed", { { "message", "[LLMClient] transport failed: " + std::string(error.what()) } });
        throw LLMClientError::transportFailed();
    }
}

ChatResponse LLMTransport::performStreamingRequest(const Url& url, const JsonObject& body, const HttpHeaders& headers, LLMConfiguration::APIType apiType,
    std::optional<double> timeout, const LLMChatClient::StreamHandler& onEvent, std::stop_token stopToken) const
{
    const HttpRequest request = makeRequest(url, body, headers, timeout, "STREAM");
    std::optional<HttpResponse> head;
    std::optional<LLMEventStreamReader> reader;
    std::string wholeBody;
    m_session->stream(
        request,
        [&](const HttpResponse& response) {
            head = response;
            if (!response.isSuccessful())
                return;
            if (BackendProxyEndpoint::isTrustedProxyURL(url))
                logProxyRoutingResolution(response, "stream", m_configuredModelID);
            if (isEventStream(response))
                reader.emplace(apiType, onEvent, stopToken);
        },
        [&](std::string_view bytes) {
            if (reader)
                return reader->feed(bytes) ? HttpClient::BodyAction::stop : HttpClient::BodyAction::readMore;
            wholeBody += bytes;
            return HttpClient::BodyAction::readMore;
        },
        stopToken);
    if (!head)
        throw LLMClientError::invalidResponse();
    if (!head->isSuccessful()) {
        const std::string message = failureMessage(wholeBody);
        llmClientLog().error("llm_stream_failed",
            { { "message", "[LLMClient] Stream response failed status=" + std::to_string(head->statusCode) + " error=" + logSnippet(redactingSecret(message, m_secret)) } });
        throw LLMClientError::responseIncomplete(std::to_string(head->statusCode), message);
    }
    if (reader)
        return reader->finish();
    return parsePayloadAutoDetectedData(wholeBody, apiType);
}

std::optional<std::string> extractErrorMessage(std::string_view body)
{
    if (body.empty())
        return std::nullopt;
    std::optional<AnyCodableValue> document;
    try {
        document = parseJSONDocument(body);
    } catch (const Error&) {
    }
    const JsonObject* root = document ? document->objectValue() : nullptr;
    if (!root) {
        if (!unicode::isValidUTF8(body))
            return std::nullopt;
        return std::string(body);
    }
    if (const JsonObject* error = objectMember(*root, "error")) {
        if (const auto* message = stringMember(*error, "message")) {
            const JsonObject* metadata = objectMember(*error, "metadata");
            const auto* raw = metadata ? stringMember(*metadata, "raw") : nullptr;
            if (raw && !raw->empty() && unicode::lowercased(*message).find(unicode::lowercased(*raw)) == std::string::npos)
                return *message + ": " + *raw;
            return *message;
        }
        if (const auto* code = stringMember(*error, "code"))
            return *code;
    }
    if (const auto* message = stringMember(*root, "message"))
        return *message;
    if (const auto* description = stringMember(*root, "description"))
        return *description;
    return serializeJSON(*document);
}

void logProxyRoutingResolution(const HttpResponse& response, std::string_view transport, std::string_view configuredModelID)
{
    const auto routeKey = trimmedField(response, "X-LLM-Route-Key");
    const auto requestedRouteKey = trimmedField(response, "X-LLM-Requested-Route-Key");
    const auto routedModel = trimmedField(response, "X-LLM-Routed-Model");
    const auto provider = trimmedField(response, "X-LLM-Provider");
    const auto profile = trimmedField(response, "X-LLM-Profile");
    if (!routeKey && !requestedRouteKey && !routedModel && !provider)
        return;
    llmClientLog().info("llm_proxy_routing",
        { { "message",
            "[LLMClient] Proxy routing (" + std::string(transport) + ") profile=" + orDash(profile) + " requested_route_key=" + orDash(requestedRouteKey)
                + " route_key=" + orDash(routeKey) + " provider=" + orDash(provider) + " configured_model=" + std::string(configuredModelID)
                + " routed_model=" + orDash(routedModel) } });
}

} // namespace tolvin
