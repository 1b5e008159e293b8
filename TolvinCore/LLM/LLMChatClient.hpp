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
#include <type_traits>
#include <utility>

namespace tolvin {

// Reads one candidate JSON text as the caller's type; throws when the text does not hold one.
template<typename T>
using JsonTextDecoder = std::function<T(std::string_view json)>;

// Reads a structured answer as the caller's type. The default reads text with decodeJSON
// and the provider's already parsed value with decodeJSONValue, so that value is never
// printed to be parsed again; a decoder of text alone gets that value as its JSON text.
// A `fromValue` of one's own must refuse what the value's text would (as
// decodeJSONValue does).
template<typename T>
struct JsonDecoder {
    JsonTextDecoder<T> fromText = decodeJSON<T>;
    std::function<T(const AnyCodableValue&)> fromValue = decodeJSONValue<T>;

    JsonDecoder() = default;
    template<typename TextDecoder>
        requires std::is_invocable_r_v<T, const TextDecoder&, std::string_view>
    JsonDecoder(TextDecoder text) : fromText(std::move(text)), fromValue()
    {
    }
};

class LLMChatClient {
public:
    // Runs on the thread that sends, between two reads of the reply; never after the
    // send has returned or thrown.
    using StreamHandler = std::function<void(const LLMStreamChunk&)>;
    // Tries one candidate and throws when it does not decode: a JSON text, or the value
    // the provider parsed when `value` is given.
    struct StructuredDecoder {
        std::function<void(std::string_view json)> text;
        std::function<void(const AnyCodableValue& value)> value {};
    };

    virtual ~LLMChatClient() = default;

    // Blocks until the whole answer is in. A triggered `stopToken` throws CancellationError.
    virtual ChatResponse sendChat(const ChatRequest& request, std::stop_token stopToken = {}) const = 0;

    // Reports the answer through `onEvent` as it arrives and returns it assembled. This
    // default, for clients that cannot stream, sends the request whole, then reports one
    // `response` chunk with the whole text (when there is any) and always one `done` chunk.
    virtual ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token stopToken = {}) const;

    // Hands `decode` the answer's candidates in turn (the parsed object, the JSON text,
    // the raw text, then the first object found in each of those two texts) until one
    // decodes. The parsed object goes to `decode.value` when given, else as the text a
    // JSON writer without options prints; one that JSON cannot hold (a NaN inside) is
    // skipped either way. Throws the last decoding error, or
    // LLMClientError::decodingFailed when there was no candidate.
    virtual void decodeStructuredJSON(const ChatResponse& response, const StructuredDecoder& decode) const;

    template<typename T>
    T decodeStructured(const ChatResponse& response, const JsonDecoder<T>& decoder = {}) const
    {
        std::optional<T> value;
        StructuredDecoder structured { .text = [&](std::string_view json) { value.emplace(decoder.fromText(json)); } };
        if (decoder.fromValue)
            structured.value = [&](const AnyCodableValue& parsed) { value.emplace(decoder.fromValue(parsed)); };
        decodeStructuredJSON(response, structured);
        return std::move(*value);
    }
};

// The candidate loop of decodeStructuredJSON. Before it throws, `onFailure` (when given)
// receives the reason: the last error's description, or "missing-json".
void decodeStructuredCandidates(const ChatResponse& response, const LLMChatClient::StructuredDecoder& decode,
    const std::function<void(std::string_view reason)>& onFailure);

} // namespace tolvin
