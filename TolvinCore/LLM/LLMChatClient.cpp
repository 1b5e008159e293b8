#include "LLM/LLMChatClient.hpp"

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMTextHelpers.hpp"

#include <exception>
#include <string>

namespace tolvin {

namespace {

// The parsed object as a JSON writer without options prints it; absent when it holds a
// value JSON cannot.
std::optional<std::string> writtenParsedObject(const std::optional<AnyCodableValue>& parsedObject)
{
    if (!parsedObject)
        return std::nullopt;
    try {
        return parsedObject->serialized();
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

std::optional<std::string> firstObjectIn(const std::optional<std::string>& text)
{
    return text ? extractFirstJSONObject(*text) : std::nullopt;
}

} // namespace

ChatResponse LLMChatClient::sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const
{
    ChatResponse response = sendChat(request, std::move(stopToken));
    if (!response.rawText.empty())
        onEvent({ .kind = LLMStreamChunk::Kind::response, .text = response.rawText });
    onEvent({ .kind = LLMStreamChunk::Kind::done, .text = {}, .finishReason = response.finishReason });
    return response;
}

void LLMChatClient::decodeStructuredJSON(const ChatResponse& response, const StructuredDecoder& decode) const
{
    decodeStructuredCandidates(response, decode, {});
}

void decodeStructuredCandidates(const ChatResponse& response, const LLMChatClient::StructuredDecoder& decode,
    const std::function<void(std::string_view reason)>& onFailure)
{
    const std::optional<std::string> candidates[] = {
        writtenParsedObject(response.parsedObject),
        response.jsonText,
        response.rawText,
        firstObjectIn(response.jsonText),
        extractFirstJSONObject(response.rawText),
    };
    std::exception_ptr lastError;
    std::string reason = "missing-json";
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        try {
            decode(*candidate);
            return;
        } catch (const std::exception& error) {
            lastError = std::current_exception();
            reason = error.what();
        }
    }
    if (onFailure)
        onFailure(reason);
    if (lastError)
        std::rethrow_exception(lastError);
    throw LLMClientError::decodingFailed();
}

} // namespace tolvin
