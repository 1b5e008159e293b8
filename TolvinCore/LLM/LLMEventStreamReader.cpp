/*
 * Turns the bytes of a server-sent event stream into chunks for a handler and one final
 * ChatResponse. Bytes are cut into lines, data lines gather until they form a payload, and parsed
 * payloads update the running text, finish reason and JSON candidate. Call feed for each block
 * until it returns true or the input ends, then finish once. The handler runs inside these calls.
 * An error event or a requested stop leaves them as an exception.
 */
#include "LLM/LLMEventStreamReader.hpp"

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMResponseParsing.hpp"
#include "LLM/LLMStreamPayloadParsing.hpp"
#include "LLM/LLMTextHelpers.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

std::optional<AnyCodableValue> parsedDocument(std::string_view payload)
{
    // A payload that does not parse is no error here: it may be the first part of an event whose
    // other data lines are still to come.
    try {
        return parseJSONDocument(payload);
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::string errorDetails(const AnyCodableValue& error)
{
    if (auto serialized = serializeJSON(error))
        return *serialized;
    return plainText(error);
}

} // namespace

LLMEventStreamReader::LLMEventStreamReader(LLMConfiguration::APIType apiType, LLMChatClient::StreamHandler onEvent, std::stop_token stopToken)
    : m_apiType(apiType)
    , m_onEvent(std::move(onEvent))
    , m_stopToken(std::move(stopToken))
{
}

bool LLMEventStreamReader::feed(std::string_view bytes)
{
    for (const auto& line : m_lines.feed(bytes)) {
        if (handleLine(line)) {
            // Later lines of the same block are dropped, and the flag tells finish that nothing is
            // left to flush.
            m_isFinished = true;
            return true;
        }
    }
    return false;
}

ChatResponse LLMEventStreamReader::finish()
{
    if (!m_isFinished) {
        // The input may end without a line break or blank line, so the last partial line is
        // handled and the pending event forced out, unless that line itself ended the stream.
        const auto lastLine = m_lines.finish();
        if (!(lastLine && handleLine(*lastLine)))
            consumePendingEvent(true);
        m_isFinished = true;
    }
    // A candidate reported by an event wins over a search of the whole answer.
    std::optional<std::string> jsonText = m_jsonCandidate ? m_jsonCandidate : extractFirstJSONObject(m_responseText);
    // Without a finish reason no done chunk is sent, so the handler cannot count on one.
    if (m_finishReason)
        m_onEvent({ .kind = LLMStreamChunk::Kind::done, .text = {}, .finishReason = m_finishReason });
    return { m_responseText, std::move(jsonText), std::nullopt, m_finishReason };
}

bool LLMEventStreamReader::handleLine(std::string_view rawLine)
{
    if (m_stopToken.stop_requested())
        throw CancellationError();
    const std::string line = unicode::trimmingWhitespace(rawLine);
    // A blank line ends an event, so whatever has gathered is settled now.
    if (line.empty())
        return consumePendingEvent(true);
    if (line.starts_with(':') || !line.starts_with("data:"))
        return false;
    // Drops the five characters of "data:" and then one space if present: "data: {}" leaves "{}".
    std::string_view value = std::string_view(line).substr(5);
    if (value.starts_with(' '))
        value.remove_prefix(1);
    m_pendingDataLines.emplace_back(value);
    // Tried after each data line, so a complete payload is delivered without waiting for the blank
    // line.
    return consumePendingEvent(false);
}

bool LLMEventStreamReader::consumePendingEvent(bool force)
{
    if (m_pendingDataLines.empty())
        return false;
    std::string payload;
    // Two data lines holding {"a": and 1} do not parse after the first, but do after the second,
    // once joined by a line feed.
    for (size_t i = 0; i < m_pendingDataLines.size(); ++i)
        payload += (i > 0 ? "\n" : "") + m_pendingDataLines[i];
    const Verdict verdict = consumeEventPayload(payload);
    // An incomplete payload is kept for more data lines; when forced, it is dropped and reading
    // goes on.
    if (verdict == Verdict::incomplete && !force)
        return false;
    m_pendingDataLines.clear();
    return verdict == Verdict::finished;
}

LLMEventStreamReader::Verdict LLMEventStreamReader::consumeEventPayload(std::string_view rawPayload)
{
    const std::string payload = unicode::trimmingWhitespace(rawPayload);
    if (payload.empty())
        return Verdict::consumed;
    if (payload == "[DONE]") {
        // A reason reported earlier, such as "stop", is kept; "done" fills in when there was none.
        if (!m_finishReason)
            m_finishReason = "done";
        return Verdict::finished;
    }
    const auto document = parsedDocument(payload);
    if (!document)
        return Verdict::incomplete;
    const JsonObject* event = document->objectValue();
    if (!event)
        return Verdict::consumed;
    if (const AnyCodableValue* error = event->find("error"))
        throw LLMClientError::responseIncomplete("error", errorDetails(*error));
    apply(parseStreamPayload(*event, m_apiType));
    return Verdict::consumed;
}

void LLMEventStreamReader::apply(const StreamParseResult& result)
{
    if (result.thinkingDelta && !result.thinkingDelta->empty()) {
        // Measured before the merge, since the handler gets what the merge added and not the delta
        // itself.
        const size_t before = m_thinkingText ? m_thinkingText->size() : 0;
        appendIncrementalStreamText(m_thinkingText, *result.thinkingDelta);
        // The merge only ever appends, so the new text is the bytes past the old end.
        if (m_thinkingText->size() > before)
            m_onEvent({ .kind = LLMStreamChunk::Kind::thinking, .text = m_thinkingText->substr(before) });
    }
    // A full text counts only when nothing has arrived yet. After the deltas "Hel" and "lo", a
    // closing full "Hello" is skipped, as it would double the answer.
    if (result.responseDelta && !result.responseDelta->empty() && !(result.responseIsFull && !m_responseText.empty())) {
        m_responseText += *result.responseDelta;
        m_onEvent({ .kind = LLMStreamChunk::Kind::response, .text = *result.responseDelta });
    }
    // The latest finish reason replaces earlier ones, while the first JSON candidate is kept.
    if (result.finishReason)
        m_finishReason = result.finishReason;
    if (!m_jsonCandidate && result.jsonCandidate)
        m_jsonCandidate = result.jsonCandidate;
}

} // namespace tolvin
