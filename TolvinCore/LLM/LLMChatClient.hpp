// What every caller of a language model holds: send a request for a whole or a streamed
// answer, and decode a structured answer into the caller's own type.
#pragma once

#include "LLM/ChatRequest.hpp"
#include "LLM/ChatResponse.hpp"
#include "LLM/LLMStreamChunk.hpp"
#include "Platform/JsonCoding.hpp"

#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>
#include <utility>

namespace tolvin {

// Reads one candidate JSON text as the caller's type; throws when the text does not hold one.
template<typename T>
using JsonTextDecoder = std::function<T(std::string_view json)>;

class LLMChatClient {
public:
    // Runs on the thread that sends, between two reads of the reply; never after the
    // send has returned or thrown.
    using StreamHandler = std::function<void(const LLMStreamChunk&)>;
    // Tries one candidate JSON text and throws when it does not decode.
    using StructuredDecoder = std::function<void(std::string_view json)>;

    virtual ~LLMChatClient() = default;

    // Blocks until the whole answer is in. A triggered `stopToken` throws CancellationError.
    virtual ChatResponse sendChat(const ChatRequest& request, std::stop_token stopToken = {}) const = 0;

    // Reports the answer through `onEvent` as it arrives and returns it assembled. This
    // default, for clients that cannot stream, sends the request whole, then reports one
    // `response` chunk with the whole text (when there is any) and always one `done` chunk.
    virtual ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken = {}) const;

    // Hands `decode` the answer's candidate JSON texts in turn (the parsed object written
    // back, the JSON text, the raw text, then the first object found in each of those two
    // texts) until one decodes. Throws the last decoding error, or
    // LLMClientError::decodingFailed when there was no candidate.
    virtual void decodeStructuredJSON(const ChatResponse& response, const StructuredDecoder& decode) const;

    template<typename T>
    T decodeStructured(const ChatResponse& response, const JsonTextDecoder<T>& decoder = decodeJSON<T>) const
    {
        std::optional<T> value;
        decodeStructuredJSON(response, [&](std::string_view json) { value.emplace(decoder(json)); });
        return std::move(*value);
    }
};

// The candidate loop of decodeStructuredJSON. Before it throws, `onFailure` (when given)
// receives the reason: the last error's description, or "missing-json".
void decodeStructuredCandidates(const ChatResponse& response, const LLMChatClient::StructuredDecoder& decode,
    const std::function<void(std::string_view reason)>& onFailure);

} // namespace tolvin
