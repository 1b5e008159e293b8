/*
 * Checks the two steps that turn streamed events into text: splitting one event's JSON into
 * answer, thinking, finish reason and JSON candidate, and merging a fragment into the text
 * gathered so far. Events are mostly recognised by their members, with the configured API type as
 * the fallback. Both tests are tables whose rows are independent, so no state passes from one
 * event to the next. Merging must cope with services that send pure deltas, repeat themselves or
 * resend the whole text.
 */
#include "LLM/LLMStreamPayloadParsing.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

using APIType = LLMConfiguration::APIType;

StreamParseResult parse(std::string_view json, APIType apiType = APIType::chatCompletions)
{
    return parseStreamPayload(*AnyCodableValue::parse(json).objectValue(), apiType);
}

// Arguments follow the member order of StreamParseResult, which the braces fill by position. An
// absent piece is nullopt rather than an empty string, and the tests tell the two apart.
StreamParseResult result(std::optional<std::string> response, std::optional<std::string> thinking = std::nullopt,
    std::optional<std::string> finish = std::nullopt, std::optional<std::string> json = std::nullopt, bool isFull = false)
{
    return { std::move(response), std::move(thinking), std::move(finish), std::move(json), isFull };
}

} // namespace

TEST(LLMStreamPayloadParsingTest, EventsOfEachAPIYieldTheirPieces)
{
    struct Case {
        const char* name;
        const char* json;
        // Often set to another API than the event's own, to show that choices, candidates or a
        // "response." type take precedence over it.
        APIType apiType;
        StreamParseResult expected;
    };
    // Pieces within one event are concatenated: the reasoning details "de" and "tail" give
    // "detail", and reasoning_content is then ignored. An empty choices array still marks a chat
    // event, so its top-level text isn't used. In Gemini parts a thoughtSignature marks a thought
    // even beside "thought":false, and the last candidate's finish reason wins, "STOP" over "MAX".
    // A Responses closing event reports "completed" unless it carries a status of its own, such as
    // "ok".
    const Case cases[] = {
        { "chat delta", R"({"choices":[{"delta":{"content":"Hel"}}],"type":"ignored"})", APIType::responses, result("Hel") },
        { "chat details win over reasoning_content", R"({"choices":[{"delta":{"reasoning_content":"plain","reasoning_details":[{"text":"de"},{"summary":"tail"},{"x":1}]}}]})",
            APIType::chatCompletions, result(std::nullopt, "detail") },
        { "chat content parts", R"({"choices":[{"delta":{"content":[{"type":"thinking","text":"ponder"},{"type":"text","text":"say"}]},"finish_reason":"stop"}]})",
            APIType::chatCompletions, result("say", "ponder", "stop") },
        { "chat message and delta both count", R"({"choices":[{"delta":{"content":"a"},"message":{"content":"b"}}]})", APIType::chatCompletions, result("ab") },
        { "chat with empty choices ignores text", R"({"choices":[],"text":"x"})", APIType::chatCompletions, result(std::nullopt) },
        { "chat text fallback", R"({"text":"x"})", APIType::chatCompletions, result("x") },
        { "gemini thoughts and two candidates",
            R"({"candidates":[{"content":{"parts":[{"text":"t1","thought":false,"thoughtSignature":"s"},{"text":"","thought":true},{"text":"A {\"k\":1}"}]},"finishReason":"MAX"},{"text":"B","finish_reason":"STOP"}]})",
            APIType::responses, result("A {\"k\":1}B", "t1", "STOP", "{\"k\":1}") },
        { "responses text delta", R"({"type":"response.output_text.delta","delta":"Hi"})", APIType::chatCompletions, result("Hi") },
        { "responses closing full text", R"({"type":"response.output_text.done","text":"Hi {\"z\":0}"})", APIType::chatCompletions,
            result("Hi {\"z\":0}", std::nullopt, "completed", "{\"z\":0}", true) },
        { "responses reasoning done", R"({"type":"response.reasoning_summary_text.done","text":"why"})", APIType::responses, result(std::nullopt, "why", "completed") },
        { "responses reasoning part", R"({"type":"response.reasoning_summary_part.added","part":{"text":"t","summary":"s"}})", APIType::responses, result(std::nullopt, "s") },
        { "responses completed with output", R"({"type":"response.completed","response":{"output":[{"content":[{"text":"all"}]}]},"status":"ok"})", APIType::responses,
            result("all", std::nullopt, "ok", std::nullopt, true) },
        { "responses completed without text", R"({"type":"response.completed","response":{"output":[]}})", APIType::responses, result(std::nullopt, std::nullopt, "completed") },
        { "responses created", R"({"type":"response.created","response":{"id":"r"}})", APIType::responses, result(std::nullopt) },
        { "empty object by configured type", "{}", APIType::geminiGenerateContent, result(std::nullopt) },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto parsed = parse(testCase.json, testCase.apiType);
        EXPECT_EQ(parsed.responseDelta, testCase.expected.responseDelta);
        EXPECT_EQ(parsed.thinkingDelta, testCase.expected.thinkingDelta);
        EXPECT_EQ(parsed.finishReason, testCase.expected.finishReason);
        EXPECT_EQ(parsed.jsonCandidate, testCase.expected.jsonCandidate);
        // Set when the event carries the whole answer instead of a piece. A completed event
        // without text and a finished reasoning text both leave it false.
        EXPECT_EQ(parsed.responseIsFull, testCase.expected.responseIsFull);
    }
}

TEST(LLMStreamPayloadParsingTest, IncrementalMergeAcceptsDeltasRepeatsAndCumulativeTexts)
{
    struct Case {
        // Starts absent or empty. An empty fragment must leave an absent text absent, not turn it
        // into "".
        std::optional<std::string> text;
        const char* fragment;
        std::optional<std::string> merged;
    };
    // A fragment that extends the whole text replaces it, as "Hello there" does "Hello". Otherwise
    // the part shared by the text's end and the fragment's start is kept once: "Hello wo" and
    // "world!" share "wo", which gives "Hello world!". With a full repeat nothing is added, and
    // with no overlap the fragment is simply appended. In the last row the plain "e" and the
    // accented one share a first byte but are different characters, so both stay.
    const Case cases[] = {
        { std::nullopt, "", std::nullopt },
        { std::nullopt, "abc", "abc" },
        { "", "abc", "abc" },
        { "Hello wor", "ld", "Hello world" },
        { "Hello world", "world", "Hello world" },
        { "Hello", "Hello there", "Hello there" },
        { "Hello wo", "world!", "Hello world!" },
        { "abc", "xyz", "abcxyz" },
        // Characters, not bytes: the overlap is the whole accented letter.
        { "cafe\u0301", "e\u0301s", "cafe\u0301s" },
        { "cafe", "e\u0301s", "cafee\u0301s" },
    };
    for (const auto& testCase : cases) {
        // The merge edits its argument in place, so it works on a copy and the failure message can
        // still print the starting text.
        std::optional<std::string> text = testCase.text;
        appendIncrementalStreamText(text, testCase.fragment);
        EXPECT_EQ(text, testCase.merged) << testCase.text.value_or("<absent>") << " + " << testCase.fragment;
    }
}
