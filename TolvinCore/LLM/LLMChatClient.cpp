/*
 * Gives chat clients their default streaming, built on a whole send, and the search for a
 * structured answer in a response. The search turns the response into a list of closures, one per
 * candidate, and runs them in order: one that returns ends the search, one that throws passes the
 * turn to the next.
 */
#include "LLM/LLMChatClient.hpp"

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMTextHelpers.hpp"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace tolvin {

namespace {

// The provider's parsed object as a candidate: handed over as it is when the decoder
// reads values, else as the text a JSON writer without options prints. Absent when it
// holds a value JSON cannot.
std::optional<std::function<void()>> parsedObjectCandidate(const std::optional<AnyCodableValue>& parsedObject, const LLMChatClient::StructuredDecoder& decode)
{
    if (!parsedObject)
        return std::nullopt;
    try {
        // The text is printed now, inside the try, so an encoding error drops the candidate before
        // it is ever run.
        if (!decode.value)
            return [&, text = parsedObject->serialized()] { decode.text(text); };
        parsedObject->checkJSONRoundTrip();
    } catch (const EncodingError&) {
        return std::nullopt;
    } catch (const Error&) {
        // Refused as its text would be: the decoder reports that as a failed candidate.
    }
    // Refers to the response's own value and to the decoder, so it must run while both exist.
    return [&] { decode.value(*parsedObject); };
}

std::optional<std::string> firstObjectIn(const std::optional<std::string>& text)
{
    return text ? extractFirstJSONObject(*text) : std::nullopt;
}

} // namespace

ChatResponse LLMChatClient::sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken) const
{
    // If this throws, no event is reported, not even `done`.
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
    // The closures below refer to these elements, so the array must outlive the candidate loop.
    // rawText fills its slot even when empty.
    const std::optional<std::string> texts[] = {
        response.jsonText,
        response.rawText,
        firstObjectIn(response.jsonText),
        extractFirstJSONObject(response.rawText),
    };
    std::vector<std::function<void()>> candidates;
    if (auto parsed = parsedObjectCandidate(response.parsedObject, decode))
        candidates.push_back(std::move(*parsed));
    for (const auto& text : texts) {
        if (text)
            candidates.push_back([&] { decode.text(*text); });
    }
    std::exception_ptr lastError;
    std::string reason = "missing-json";
    for (const auto& candidate : candidates) {
        // Something thrown that is not a std::exception leaves at once, without trying further
        // candidates or calling onFailure.
        try {
            candidate();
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
