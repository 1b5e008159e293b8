// Every HTTP exchange of the LLM client: posts one JSON body and hands back the whole
// reply, or reads a streamed reply as it arrives and assembles the answer.
#pragma once

#include "LLM/ChatResponse.hpp"
#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Http.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tolvin {

class LLMTransport {
public:
    // Idle time allowed when a request names none.
    static constexpr double defaultTimeoutSeconds = 600;

    // `configuredModelID` only appears in the proxy's routing log line; `secret` (the key
    // the requests carry) is kept out of the failure messages it logs.
    LLMTransport(std::shared_ptr<const HttpClient> session, std::string configuredModelID, std::string secret);

    // A POST of `body` as compact JSON with "Content-Type: application/json" and the
    // no-store policy, each replaced by a field of `headers` of the same name. The reply
    // whatever its status. A cancelled transfer throws CancellationError; any other
    // failure is logged and thrown as LLMClientError::transportFailed.
    HttpResponse performRequest(const Url& url, const JsonObject& body, const HttpHeaders& headers, std::optional<double> timeout, std::stop_token stopToken) const;

    // The same request, its reply read as it arrives: an event stream goes through
    // LLMEventStreamReader, chunks reaching `onEvent` on this thread; any other successful
    // reply is parsed whole (no chunk). A failed status throws
    // LLMClientError::responseIncomplete with the status and the body's error message;
    // transport failures come through as the HTTP layer throws them.
    ChatResponse performStreamingRequest(const Url& url, const JsonObject& body, const HttpHeaders& headers, LLMConfiguration::APIType apiType,
        std::optional<double> timeout, const LLMChatClient::StreamHandler& onEvent, std::stop_token stopToken) const;

private:
    std::shared_ptr<const HttpClient> m_session;
    std::string m_configuredModelID;
    std::string m_secret;
};

// One readable line from the body of a failed reply: the provider's error message (with
// its raw metadata when that adds something), error code, "message" or "description",
// else the whole object as sorted compact JSON, else the body as text. Absent for an
// empty body or one that is not UTF-8 text.
std::optional<std::string> extractErrorMessage(std::string_view body);

// Logs the hosted proxy's routing reply fields, when it sent any but the profile.
void logProxyRoutingResolution(const HttpResponse& response, std::string_view transport, std::string_view configuredModelID);

} // namespace tolvin
