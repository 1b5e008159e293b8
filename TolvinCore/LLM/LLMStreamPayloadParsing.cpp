/*
 * Reads one streamed event into a StreamParseResult and keeps nothing between events. The event's
 * keys choose the parser, with the configured API type as the fallback. The chat parser merges
 * texts by overlap through appendIncrementalStreamText, the Gemini parser concatenates them as
 * they come, and the Responses parser sets either a delta or, with responseIsFull, the whole
 * answer. An absent responseDelta tells the later steps of the Responses parser to try another
 * source.
 */
#include "LLM/LLMStreamPayloadParsing.hpp"

#include "LLM/LLMResponseParsing.hpp"
#include "LLM/LLMTextHelpers.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <vector>

namespace tolvin {

namespace {

using APIType = LLMConfiguration::APIType;
using Characters = std::vector<std::string_view>;

bool startsWith(const Characters& text, const Characters& prefix, size_t count)
{
    // The size checks come first because the three-iterator std::equal reads `text` without
    // knowing where it ends.
    return count <= text.size() && count <= prefix.size() && std::equal(prefix.begin(), prefix.begin() + static_cast<ptrdiff_t>(count), text.begin());
}

std::string joinedFrom(const Characters& characters, size_t start)
{
    std::string text;
    for (size_t i = start; i < characters.size(); ++i)
        text += characters[i];
    return text;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

void mergeNonEmpty(std::optional<std::string>& text, const std::string* fragment)
{
    if (fragment && !fragment->empty())
        appendIncrementalStreamText(text, *fragment);
}

// The "text" members of the objects of a "content" array joined; absent when empty.
std::optional<std::string> joinedContentTexts(const JsonObject& object)
{
    const JsonArray* parts = arrayOfObjects(object.find("content"));
    if (!parts)
        return std::nullopt;
    std::string joined;
    for (const auto& part : *parts) {
        if (const auto* text = stringMember(*part.objectValue(), "text"))
            joined += *text;
    }
    if (joined.empty())
        return std::nullopt;
    return joined;
}

std::optional<std::string> firstTextOf(const JsonObject& object, std::string_view first, std::string_view second)
{
    // A string member ends the search even when it is empty: {"text": "", "summary": "x"} gives an
    // empty text, not "x".
    if (const auto* text = stringMember(object, first))
        return *text;
    if (const auto* text = stringMember(object, second))
        return *text;
    if (const auto* text = stringMember(object, "content"))
        return *text;
    return joinedContentTexts(object);
}

// The thinking a chat delta carries: its detailed reasoning, else its direct reasoning
// members, else the thinking half of its content.
std::optional<std::string> chatDeltaThinking(const JsonObject& delta, const std::string& contentThinking)
{
    std::optional<std::string> direct;
    // The members are merged, not concatenated, so the same "ab" in "reasoning" and
    // "reasoning_content" counts once.
    for (const std::string_view key : { "reasoning", "thought", "reasoning_content", "thinking" })
        mergeNonEmpty(direct, stringMember(delta, key));

    std::optional<std::string> detailed;
    const AnyCodableValue* details = delta.find("reasoning_details");
    if (const JsonArray* elements = arrayOfObjects(details)) {
        std::string joined;
        // Elements are concatenated before the merge, so two equal neighbouring elements both
        // stay.
        for (const auto& element : *elements)
            joined += extractReasoningText(*element.objectValue()).value_or("");
        if (!joined.empty())
            appendIncrementalStreamText(detailed, joined);
    } else if (const JsonObject* single = details ? details->objectValue() : nullptr) {
        if (auto text = extractReasoningText(*single))
            appendIncrementalStreamText(detailed, *text);
    }

    // One source is returned, the detailed one first, so thinking that is sent in several members
    // at once is not reported twice.
    for (const auto* candidate : { &detailed, &direct }) {
        if (*candidate && !(*candidate)->empty())
            return *candidate;
    }
    if (!contentThinking.empty())
        return contentThinking;
    return std::nullopt;
}

void readChatDelta(const JsonObject& delta, StreamParseResult& result)
{
    std::string contentThinking;
    if (const AnyCodableValue* content = delta.find("content")) {
        if (const auto* text = content->stringValue()) {
            appendIncrementalStreamText(result.responseDelta, *text);
        } else {
            auto partitions = extractChatContentPartitions(*content);
            if (!partitions.response.empty())
                appendIncrementalStreamText(result.responseDelta, partitions.response);
            // The content's thinking is handed on rather than merged at once, because
            // chatDeltaThinking uses it only when the reasoning members give none.
            contentThinking = std::move(partitions.thinking);
        }
    }
    if (auto thinking = chatDeltaThinking(delta, contentThinking))
        appendIncrementalStreamText(result.thinkingDelta, *thinking);
}

void readChatMessage(const JsonObject& message, StreamParseResult& result)
{
    const AnyCodableValue* content = message.find("content");
    if (!content)
        return;
    // The text is merged into the same field as the choice's delta: after a delta "Hel", a message
    // "Hello" adds only "lo".
    if (const auto* text = content->stringValue()) {
        appendIncrementalStreamText(result.responseDelta, *text);
        return;
    }
    const auto partitions = extractChatContentPartitions(*content);
    if (!partitions.response.empty())
        appendIncrementalStreamText(result.responseDelta, partitions.response);
    if (!partitions.thinking.empty())
        appendIncrementalStreamText(result.thinkingDelta, partitions.thinking);
}

void appendGeminiAnswer(StreamParseResult& result, const std::string& text)
{
    // Plain concatenation keeps repeated parts: "ha" and "ha" give "haha", where the overlap merge
    // would leave "ha".
    result.responseDelta = result.responseDelta.value_or("") + text;
    if (!result.jsonCandidate)
        result.jsonCandidate = extractFirstJSONObject(text);
}

bool isGeminiThought(const JsonObject& part)
{
    const AnyCodableValue* thought = part.find("thought");
    // Either mark is enough, and "thoughtSignature" counts by its presence, whatever its value.
    return (thought && thought->boolValue() == true) || part.contains("thoughtSignature");
}

void setFullResponse(StreamParseResult& result, const ResponsesContentExtraction& extraction, bool findsObjectInText)
{
    result.responseDelta = extraction.rawText;
    result.jsonCandidate = extraction.jsonText;
    // The extraction searched each text alone. The joined text can still hold an object split over
    // two of them, such as {"a": and 1}, which this second search finds.
    if (!result.jsonCandidate && findsObjectInText)
        result.jsonCandidate = extractFirstJSONObject(extraction.rawText);
    result.responseIsFull = true;
}

void readResponsesFallback(const JsonObject& event, StreamParseResult& result)
{
    const auto extraction = extractResponsesContent(event);
    // Without text the result stays untouched, so responseDelta remains absent.
    if (!extraction.rawText.empty())
        setFullResponse(result, extraction, false);
}

} // namespace

StreamParseResult parseStreamPayload(const JsonObject& event, APIType apiType)
{
    // Keys are tested by presence, and the order decides for mixed events: one with both "choices"
    // and "type" goes to the chat parser.
    if (event.contains("choices"))
        return parseChatCompletionsStream(event);
    if (event.contains("candidates"))
        return parseGeminiGenerateContentStream(event);
    if (event.contains("type") || event.contains("output_text") || event.contains("response"))
        return parseResponsesStream(event);
    switch (apiType) {
    case APIType::responses:
        return parseResponsesStream(event);
    case APIType::chatCompletions:
        return parseChatCompletionsStream(event);
    case APIType::geminiGenerateContent:
        break;
    }
    return parseGeminiGenerateContentStream(event);
}

StreamParseResult parseChatCompletionsStream(const JsonObject& event)
{
    StreamParseResult result;
    const JsonArray* choices = arrayOfObjects(event.find("choices"));
    // Without a usable "choices" array the event's own "text" is the answer. An empty array is
    // usable and yields an empty result.
    if (!choices) {
        if (const auto* text = stringMember(event, "text"))
            result.responseDelta = *text;
        return result;
    }
    // All choices go into one result: their texts are merged, and the last string finish reason
    // stays.
    for (const auto& choiceValue : *choices) {
        const JsonObject& choice = *choiceValue.objectValue();
        if (const auto* reason = stringMember(choice, "finish_reason"))
            result.finishReason = *reason;
        if (const JsonObject* delta = objectMember(choice, "delta"))
            readChatDelta(*delta, result);
        if (const JsonObject* message = objectMember(choice, "message"))
            readChatMessage(*message, result);
    }
    return result;
}

StreamParseResult parseGeminiGenerateContentStream(const JsonObject& event)
{
    StreamParseResult result;
    const JsonArray* candidates = arrayOfObjects(event.find("candidates"));
    // Every candidate is read here, whereas parseGeminiGenerateContent takes only the first.
    // Without candidates the loop runs over an empty temporary.
    for (const auto& candidateValue : candidates ? *candidates : JsonArray {}) {
        const JsonObject& candidate = *candidateValue.objectValue();
        if (const auto* reason = stringMember(candidate, "finishReason"))
            result.finishReason = *reason;
        else if (const auto* reason = stringMember(candidate, "finish_reason"))
            result.finishReason = *reason;
        const JsonObject* content = objectMember(candidate, "content");
        const JsonArray* parts = content ? arrayOfObjects(content->find("parts")) : nullptr;
        // The candidate's own "text" counts only when "parts" is missing or malformed; an empty
        // "parts" array is not null and yields nothing.
        if (!parts) {
            if (const auto* text = stringMember(candidate, "text"); text && !text->empty())
                appendGeminiAnswer(result, *text);
            continue;
        }
        for (const auto& partValue : *parts) {
            const JsonObject& part = *partValue.objectValue();
            const auto* text = stringMember(part, "text");
            // Skipping empty texts keeps the deltas absent instead of present but empty.
            if (!text || text->empty())
                continue;
            if (isGeminiThought(part))
                result.thinkingDelta = result.thinkingDelta.value_or("") + *text;
            else
                appendGeminiAnswer(result, *text);
        }
    }
    return result;
}

StreamParseResult parseResponsesStream(const JsonObject& event)
{
    StreamParseResult result;
    const auto* type = stringMember(event, "type");
    // An event without a type is read as if it were a Responses document itself.
    if (!type) {
        readResponsesFallback(event, result);
        return result;
    }
    const std::string t = unicode::lowercased(*type);
    // Reasoning has to be tested first: "response.reasoning_text.delta" also contains "text" and
    // would otherwise be read as answer text.
    if (contains(t, "reasoning") || contains(t, "thinking")) {
        if (const auto* delta = stringMember(event, "delta"))
            result.thinkingDelta = *delta;
        else if (const auto* text = stringMember(event, "text"))
            result.thinkingDelta = *text;
        else if (const JsonObject* part = objectMember(event, "part"))
            result.thinkingDelta = extractSummaryText(*part);
    } else if (contains(t, "output_text") || contains(t, "output") || contains(t, "text")) {
        const auto* text = stringMember(event, "delta");
        if (!text)
            text = stringMember(event, "text");
        if (text) {
            result.responseDelta = *text;
            result.jsonCandidate = extractFirstJSONObject(*text);
            // The presence of "delta" decides how the text is meant: {"type":
            // "response.output_text.done", "text": "Hi"} has none, so "Hi" is marked as the whole
            // answer.
            result.responseIsFull = !event.contains("delta");
        }
    }
    // This test stands outside the chain above, so one event can give both text and a finish
    // reason. Only the event's own "status" is read; without it, "response.completed" gives
    // "completed".
    if (contains(t, "completed") || contains(t, "done")) {
        const auto* status = stringMember(event, "status");
        result.finishReason = status ? *status : "completed";
    }
    // An event such as "response.completed" matches neither branch of the chain, so its answer
    // comes from the nested response. Text already taken from the event is not replaced.
    if (!result.responseDelta) {
        if (const JsonObject* response = objectMember(event, "response")) {
            const auto extraction = extractResponsesContent(*response);
            if (!extraction.rawText.empty())
                setFullResponse(result, extraction, true);
        }
    }
    if (!result.responseDelta)
        readResponsesFallback(event, result);
    return result;
}

void appendIncrementalStreamText(std::optional<std::string>& text, std::string_view fragment)
{
    if (fragment.empty())
        return;
    if (!text || text->empty()) {
        text = std::string(fragment);
        return;
    }
    // Both lists are views into the texts they split. Those of `current` may dangle once *text
    // grows, so each branch returns right after appending. Characters compare by their bytes, so
    // two encodings of the same accented letter differ.
    const Characters current = unicode::graphemeClusters(*text);
    const Characters incoming = unicode::graphemeClusters(fragment);
    // With "Hello" so far, an incoming "lo" ends here and adds nothing.
    if (incoming.size() <= current.size() && std::equal(incoming.begin(), incoming.end(), current.end() - static_cast<ptrdiff_t>(incoming.size())))
        return;
    // With "Hello" so far, "Hello wo" adds " wo".
    if (startsWith(incoming, current, current.size())) {
        *text += joinedFrom(incoming, current.size());
        return;
    }
    // The longest overlap is tried first. With "abcab" so far and "abd" incoming, three characters
    // do not match, two do, and "d" is added. Without an overlap the loop runs out and the whole
    // fragment is appended.
    for (size_t overlap = std::min(current.size(), incoming.size()); overlap > 0; --overlap) {
        if (std::equal(incoming.begin(), incoming.begin() + static_cast<ptrdiff_t>(overlap), current.end() - static_cast<ptrdiff_t>(overlap))) {
            *text += joinedFrom(incoming, overlap);
            return;
        }
    }
    *text += fragment;
}

std::optional<std::string> extractReasoningText(const JsonObject& object)
{
    return firstTextOf(object, "text", "summary");
}

std::optional<std::string> extractSummaryText(const JsonObject& object)
{
    return firstTextOf(object, "summary", "text");
}

} // namespace tolvin
