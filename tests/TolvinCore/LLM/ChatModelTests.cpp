/*
 * Pins down the parts of the chat model that need no network: how message parts become content,
 * how roles are read, the wording of client errors, and the behaviour LLMChatClient gives to a
 * client that implements only sendChat. For the last, a client with a canned answer is streamed
 * from or asked to decode a structured value, and the tests compare the reported chunks, the
 * decoded value or the error that comes out.
 */
#include "LLM/ChatMessage.hpp"
#include "LLM/ChatRequest.hpp"
#include "LLM/LLMChatClient.hpp"
#include "LLM/LLMClientError.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;
using tolvin::testing::ChunkRecorder;

namespace {

using Role = ChatMessage::Role;

// Answers every request with a fixed response, for the protocol's defaults.
class FixedAnswerClient final : public LLMChatClient {
public:
    explicit FixedAnswerClient(ChatResponse answer) : m_answer(std::move(answer)) { }
    // The request and the stop token are ignored. Since nothing else is overridden, sendChatStream
    // and decodeStructured run the base class's own code.
    ChatResponse sendChat(const ChatRequest&, std::stop_token) const override { return m_answer; }

private:
    ChatResponse m_answer;
};

// A structured answer with one required string, read through fromJSON so that the tests can tell
// by the verdict which candidate was decoded.
struct Decision {
    std::string verdict;
    bool operator==(const Decision&) const = default;
    static Decision fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return { reader.decode<std::string>("verdict") };
    }
    AnyCodableValue toJSON() const { return JsonObject { { "verdict", verdict } }; }
};

} // namespace

TEST(ChatMessageTest, PartsGiveTheContentTheirTextsJoinedWithLineFeeds)
{
    // The image between the texts adds no empty line: "a" and "b" give "a\nb", not "a\n\nb". The
    // part itself is still kept, hence three parts.
    const ChatMessage mixed(Role::user, std::vector<ChatMessage::Part> { ChatMessage::TextPart { "a" }, ChatMessage::ImageURLPart { "https://x/i.png" }, ChatMessage::TextPart { "b" } });
    EXPECT_EQ(mixed.content, "a\nb");
    EXPECT_EQ(mixed.parts->size(), 3u);

    const ChatMessage imagesOnly(Role::user, std::vector<ChatMessage::Part> { ChatMessage::ImageURLPart { "/a.png" } });
    EXPECT_EQ(imagesOnly.content, "");

    const ChatMessage empty(Role::user, std::vector<ChatMessage::Part> {});
    EXPECT_EQ(empty.content, "");
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(empty.parts);
    EXPECT_TRUE(empty.parts->empty());
    // Absent and empty parts stay apart.
    EXPECT_NE(empty, ChatMessage(Role::user, std::string()));
    EXPECT_EQ(ChatMessage(Role::user, "hi"), ChatMessage(Role::user, "hi"));
}

TEST(ChatMessageTest, RolesReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(fromRawValue<Role>("assistant"), Role::assistant);
    // Matching is case-sensitive, and an unknown or empty string gives an empty optional instead
    // of a default role.
    EXPECT_FALSE(fromRawValue<Role>("System"));
    EXPECT_FALSE(fromRawValue<Role>(""));
    EXPECT_EQ(rawValue(Role::system), "system");
}

TEST(LLMClientErrorTest, DescriptionsAreTheUserFacingTexts)
{
    EXPECT_STREQ(LLMClientError::responseIncomplete("500", std::nullopt).what(), "LLM response incomplete (500)");
    // Empty details read like absent ones, so no dangling colon is printed.
    EXPECT_STREQ(LLMClientError::responseIncomplete("500", "").what(), "LLM response incomplete (500)");
    // Details are not trimmed: the separator's space plus the two leading ones make three after
    // the colon.
    EXPECT_STREQ(LLMClientError::responseIncomplete("500", "  boom ").what(), "LLM response incomplete (500):   boom ");
    EXPECT_STREQ(LLMClientError::missingAPIKey().what(), "Missing API key");
    EXPECT_STREQ(LLMClientError::requestEncodingFailed().what(), "Failed to encode LLM request payload");
    EXPECT_STREQ(LLMClientError::transportFailed().what(), "Network transport failed");
    EXPECT_STREQ(LLMClientError::invalidResponse().what(), "LLM returned an invalid response");
    EXPECT_STREQ(LLMClientError::decodingFailed().what(), "Failed to decode LLM response");
}

TEST(LLMChatClientTest, DefaultStreamReportsTheWholeAnswerThenDone)
{
    struct Case {
        ChatResponse answer;
        std::vector<std::string> chunks;
    };
    // An empty text produces no response chunk, only the final done. The last answer has no finish
    // reason, which the recorder prints as "-".
    const Case cases[] = {
        { ChatResponse { "hello", std::nullopt, std::nullopt, "stop" }, { "response:hello", "done:stop" } },
        { ChatResponse { "", std::nullopt, std::nullopt, "stop" }, { "done:stop" } },
        { ChatResponse { "hi" }, { "response:hi", "done:-" } },
    };
    for (const auto& testCase : cases) {
        ChunkRecorder recorder;
        const auto answer = FixedAnswerClient(testCase.answer).sendChatStream(tolvin::testing::userRequest("q"), recorder.handler());
        EXPECT_EQ(recorder.summary(), testCase.chunks);
        EXPECT_EQ(answer.rawText, testCase.answer.rawText);
    }
}

TEST(LLMChatClientTest, StructuredAnswersComeFromTheFirstCandidateThatDecodes)
{
    // The client's own answer can stay empty, because decodeStructured works on the response
    // passed to it and sends nothing.
    const FixedAnswerClient client(ChatResponse {});
    // The parsed object wins without the texts being looked at.
    EXPECT_EQ(client.decodeStructured<Decision>(ChatResponse { "garbage", "also garbage", AnyCodableValue(JsonObject { { "verdict", "parsed" } }) }).verdict, "parsed");
    // Prose around a fenced object, no JSON text: the object scanned out of the raw text.
    EXPECT_EQ(client.decodeStructured<Decision>(ChatResponse { "Sure!\n```json\n{\"verdict\": \"fenced\"}\n```\nDone." }).verdict, "fenced");
    // Without a parsed object the JSON text supplies the value; the raw text "x" could not.
    EXPECT_EQ(client.decodeStructured<Decision>(ChatResponse { "x", "{\"verdict\":\"json text\"}" }).verdict, "json text");
    // The parsed object is read as its JSON text reads (2.0 is the integer 2), and skipped
    // when JSON cannot hold it.
    EXPECT_EQ(client.decodeStructured<std::vector<int>>(ChatResponse { "garbage", std::nullopt, AnyCodableValue(JsonArray { 1.0, 2 }) }), (std::vector<int> { 1, 2 }));
    // NaN cannot be written as JSON, so the parsed array is passed over and "[3]" is decoded
    // instead.
    EXPECT_EQ(client.decodeStructured<std::vector<int>>(ChatResponse { "garbage", "[3]", AnyCodableValue(JsonArray { std::nan("") }) }), (std::vector<int> { 3 }));
    // This decoder returns the text it is handed, which exposes the exact JSON made from the
    // parsed object: 1.0 becomes 1, and b stays ahead of a.
    const auto textOnly = [](std::string_view json) { return std::string(json); };
    EXPECT_EQ(client.decodeStructured<std::string>(ChatResponse { "garbage", std::nullopt, AnyCodableValue(JsonObject { { "b", 1.0 }, { "a", 2.5 } }) }, textOnly),
        R"({"b":1,"a":2.5})");

    // Every candidate fails: the last attempt's own error comes out.
    try {
        // There is neither a parsed object nor a JSON text, and the raw text holds no object to
        // scan out.
        client.decodeStructured<Decision>(ChatResponse { "no json here" });
        FAIL() << "expected a decoding error";
    } catch (const DecodingError&) {
    }
    // Accepts one exact text and otherwise names what it was given, so the error message shows
    // which candidate was tried last.
    const auto custom = [](std::string_view json) -> int {
        if (json != "{\"n\":1}")
            throw std::runtime_error(std::string("rejected ") + std::string(json));
        return 1;
    };
    try {
        client.decodeStructured<int>(ChatResponse { "{\"n\":2} tail" }, custom);
        FAIL() << "expected the decoder's error";
    } catch (const std::runtime_error& error) {
        // The message ends at the closing brace without " tail", so the last attempt was the
        // object scanned out of the raw text, and the decoder's own exception type passed through
        // unchanged.
        EXPECT_STREQ(error.what(), "rejected {\"n\":2}");
    }
}
