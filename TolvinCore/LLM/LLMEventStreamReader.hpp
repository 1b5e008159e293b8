// Reads the server-sent event body of a streamed answer line by line, reports the new
// thinking and answer text of each event as it arrives and assembles the answer.
#pragma once

#include "LLM/ChatResponse.hpp"
#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/LineSplitter.hpp"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct StreamParseResult;

// An event is the "data:" lines since the last one that completed; it is handled as soon
// as its lines form a JSON document, so servers that send no blank line between events
// are read too. A blank line ends the event: data that never became JSON is dropped
// there, so a stray non-JSON payload cannot swallow the events after it. "[DONE]" ends
// the answer. An event object with an "error" member throws
// LLMClientError::responseIncomplete with status "error". Other fields and comments are
// ignored.
class LLMEventStreamReader {
public:
    LLMEventStreamReader(LLMConfiguration::APIType apiType, LLMChatClient::StreamHandler onEvent, std::stop_token stopToken = {});

    // Takes the next bytes of the body. True once the end marker has been read: the rest
    // of the body must not be fed. Throws CancellationError when the stop token is
    // triggered before a line is handled.
    bool feed(std::string_view bytes);

    // At the end of the body (or after the end marker): handles what is left, reports the
    // `done` chunk when a finish reason is known and returns the answer.
    ChatResponse finish();

private:
    enum class Verdict { consumed, finished, incomplete };

    bool handleLine(std::string_view line);
    bool consumePendingEvent(bool force);
    Verdict consumeEventPayload(std::string_view payload);
    void apply(const StreamParseResult& result);

    LLMConfiguration::APIType m_apiType;
    LLMChatClient::StreamHandler m_onEvent;
    std::stop_token m_stopToken;
    LineSplitter m_lines;
    bool m_isFinished = false;
    std::string m_responseText;
    std::optional<std::string> m_thinkingText;
    std::optional<std::string> m_finishReason;
    std::optional<std::string> m_jsonCandidate;
    std::vector<std::string> m_pendingDataLines;
};

} // namespace tolvin
