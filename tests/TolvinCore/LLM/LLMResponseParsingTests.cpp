/*
 * Feeds complete, non-streamed response documents to the parsers and checks the text, JSON, finish
 * reason and errors that come out. Auto-detection looks at a document's members first and turns to
 * the preferred API type when none is recognised. The parsers for single formats are also called
 * directly, to pin how ready-parsed values and unfinished statuses are handled. Failures are
 * checked through the thrown error's kind, status and details, and partly through captured log
 * lines.
 */
#include "LLM/LLMClientError.hpp"
#include "LLM/LLMResponseParsing.hpp"
#include "support/LogCapture.hpp"

#include "LLMTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::clientError;
using tolvin::testing::LogCapture;

namespace {

using APIType = LLMConfiguration::APIType;

// The text must hold a JSON object, as the result is dereferenced unchecked. Returning by value
// copies the object before the temporary it belongs to is gone.
JsonObject document(std::string_view json)
{
    return *AnyCodableValue::parse(json).objectValue();
}

} // namespace

TEST(LLMResponseParsingTest, DocumentsAreReadByTheirShape)
{
    struct Case {
        const char* name;
        const char* json;
        // Several rows name a different API from the one their document belongs to, which proves
        // that the shape wins. The empty object has no shape, so there this value decides.
        APIType preferred;
        std::string rawText;
        // JSON found inside the prose: "Answer {"a":1}" yields {"a":1}. Text without any leaves it
        // empty.
        std::optional<std::string> jsonText;
        // Only strings count. A numeric 7 gives no reason, and Gemini's numeric finishReason gives
        // way to the "STOP" in finish_reason. Responses documents report their status here, with
        // its case kept.
        std::optional<std::string> finishReason;
    };
    // Chat reasoning parts are left out of the text, whereas Gemini thought parts stay in it.
    // Responses texts are joined by line breaks, output before output_text, so "one", "two" and
    // "three" end up on separate lines; a lone output_text is trimmed, and a blank one adds
    // nothing.
    const Case cases[] = {
        { "chat content with an object", R"({"choices":[{"message":{"content":"Answer {\"a\":1}"},"finish_reason":"stop"}]})", APIType::responses,
            "Answer {\"a\":1}", "{\"a\":1}", "stop" },
        { "choices win over output", R"({"choices":[{"message":{"content":"chat"}}],"output":[]})", APIType::responses, "chat", std::nullopt, std::nullopt },
        { "chat parts: reasoning dropped", R"({"choices":[{"message":{"content":[{"type":"reasoning","text":"hmm"},{"type":"output_text","text":"yes"}]}}]})",
            APIType::chatCompletions, "yes", std::nullopt, std::nullopt },
        { "older text shape", R"({"choices":[{"message":{"content":""},"text":"legacy","finish_reason":7}]})", APIType::chatCompletions, "legacy", std::nullopt,
            std::nullopt },
        { "gemini with thought parts", R"({"candidates":[{"content":{"parts":[{"text":"think ","thought":true},{"text":"said"},{"inline":1}]},"finishReason":1,"finish_reason":"STOP"}]})",
            APIType::responses, "think said", std::nullopt, "STOP" },
        { "status alone means Responses", R"({"status":"COMPLETED","output_text":"  done  "})", APIType::geminiGenerateContent, "done", std::nullopt, "COMPLETED" },
        { "responses output then output_text", R"({"output":[{"type":"message","content":[{"type":"output_text","text":"one {\"x\":2}"}]},{"type":"reasoning"}],"output_text":["two","three"]})",
            APIType::chatCompletions, "one {\"x\":2}\ntwo\nthree", "{\"x\":2}", std::nullopt },
        { "blank output_text adds nothing", R"({"output_text":" \n "})", APIType::responses, "", std::nullopt, std::nullopt },
        { "empty object, Responses preferred", "{}", APIType::responses, "", std::nullopt, std::nullopt },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ChatResponse response = parsePayloadAutoDetected(document(testCase.json), testCase.preferred);
        EXPECT_EQ(response.rawText, testCase.rawText);
        EXPECT_EQ(response.jsonText, testCase.jsonText);
        EXPECT_EQ(response.finishReason, testCase.finishReason);
    }
}

TEST(LLMResponseParsingTest, ParsedValuesBecomeTheStructuredAnswer)
{
    // Two parts carry a parsed value, and the first wins. The text part still supplies the raw
    // text, but its {"t":1} doesn't become the JSON answer.
    const auto chat = parseChatCompletions(document(
        R"({"choices":[{"message":{"content":[{"type":"text","text":"{\"t\":1}"},{"type":"x","parsed":{"b":2,"a":"/"}},{"parsed":{"later":1}}]}}]})"));
    EXPECT_EQ(chat.parsedObject, AnyCodableValue(JsonObject { { "b", 2 }, { "a", "/" } }));
    // The JSON text is written anew from the parsed value, with keys sorted and slashes escaped,
    // so "a" comes before "b" although the document had them the other way round.
    EXPECT_EQ(chat.jsonText, "{\"a\":\"\\/\",\"b\":2}");
    EXPECT_EQ(chat.rawText, "{\"t\":1}");

    // A parsed value may be an array as well as an object.
    const auto responses = parseResponses(document(R"({"output":[{"content":[{"text":"prose"},{"parsed":[1,2]}]}]})"));
    EXPECT_EQ(responses.parsedObject, AnyCodableValue(JsonArray { 1, 2 }));
    EXPECT_EQ(responses.jsonText, "[1,2]");
}

TEST(LLMResponseParsingTest, UnreadableAndUnfinishedDocumentsFail)
{
    for (const auto* json : { "{}", R"({"choices":[]})", R"({"choices":[1]})", R"({"choices":"x"})" })
        EXPECT_EQ(clientError([&] { parseChatCompletions(document(json)); }).kind(), LLMClientError::Kind::invalidResponse) << json;
    // The same empty object that parses to an empty answer when Responses is preferred is an error
    // for Gemini.
    EXPECT_EQ(clientError([] { parsePayloadAutoDetected({}, APIType::geminiGenerateContent); }).kind(), LLMClientError::Kind::invalidResponse);
    // A valid array is an invalid response, while malformed text and a bare number fail earlier,
    // as decoding errors.
    EXPECT_EQ(clientError([] { parsePayloadAutoDetectedData("[1]", APIType::responses); }).kind(), LLMClientError::Kind::invalidResponse);
    EXPECT_THROW(parsePayloadAutoDetectedData("not json", APIType::responses), DecodingError);
    EXPECT_THROW(parsePayloadAutoDetectedData("42", APIType::responses), DecodingError);

    // Must exist before the failing calls so that their log lines are captured.
    LogCapture log;
    // The status is lowercased and the details are serialised with sorted keys, which is why "a"
    // precedes "reason".
    const auto incomplete = clientError([] { parseResponses(document(R"({"status":"Incomplete","incomplete_details":{"reason":"max_output_tokens","a":1}})")); });
    EXPECT_EQ(incomplete.status(), "incomplete");
    EXPECT_EQ(incomplete.details(), R"({"a":1,"reason":"max_output_tokens"})");
    EXPECT_TRUE(log.contains("[LLMClient] Responses status=incomplete details={"));
    // A failed response takes its details from the error member instead of incomplete_details.
    const auto failed = clientError([] { parseResponses(document(R"({"status":"failed","error":{"message":"boom"}})")); });
    EXPECT_STREQ(failed.what(), R"(LLM response incomplete (failed): {"message":"boom"})");
    // Without either member the details stay empty, and the log shows a dash in their place.
    const auto bare = clientError([] { parseResponses(document(R"({"status":"cancelled"})")); });
    EXPECT_EQ(bare.details(), std::nullopt);
    EXPECT_TRUE(log.contains("details=-"));
}
