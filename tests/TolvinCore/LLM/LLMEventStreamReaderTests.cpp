#include "LLM/LLMClientError.hpp"
#include "LLM/LLMEventStreamReader.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::ChunkRecorder;

namespace {

using APIType = LLMConfiguration::APIType;

struct Outcome {
    std::vector<std::string> chunks;
    ChatResponse response;
};

// Feeds `body` in pieces cut at `cuts` (byte offsets, ascending) and finishes the stream.
Outcome read(std::string_view body, APIType apiType = APIType::chatCompletions, std::vector<size_t> cuts = {})
{
    ChunkRecorder recorder;
    LLMEventStreamReader reader(apiType, recorder.handler());
    size_t start = 0;
    cuts.push_back(body.size());
    for (const size_t cut : cuts) {
        if (reader.feed(body.substr(start, cut - start)))
            break;
        start = cut;
    }
    ChatResponse response = reader.finish();
    return { recorder.summary(), std::move(response) };
}

const std::string chatStream = ": keep-alive\r\n"
                               "event: message\r\n"
                               "data: {\"choices\":[{\"delta\":{\"reasoning\":\"Let me\"}}]}\r\n\r\n"
                               "data:{\"choices\":[{\"delta\":{\"reasoning\":\"Let me think\",\"content\":\"{\\\"a\\\":\"}}]}\n\n"
                               "data: {\"choices\":[{\"delta\":\n"
                               "data: {\"content\":\" 1}\"}}]}\n\n"
                               "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
                               "data:  [DONE]  \n\n"
                               "data: {\"choices\":[{\"delta\":{\"content\":\"after the end\"}}]}\n\n";

} // namespace

TEST(LLMEventStreamReaderTest, ChunksDoNotDependOnHowTheBodyIsCut)
{
    const std::vector<std::string> expected { "thinking:Let me", "thinking: think", "response:{\"a\":", "response: 1}", "done:stop" };
    const auto whole = read(chatStream);
    EXPECT_EQ(whole.chunks, expected);
    EXPECT_EQ(whole.response.rawText, "{\"a\": 1}");
    EXPECT_EQ(whole.response.jsonText, "{\"a\": 1}");
    EXPECT_EQ(whole.response.finishReason, "stop");
    EXPECT_FALSE(whole.response.parsedObject);
    for (size_t cut = 1; cut < chatStream.size(); ++cut) {
        const auto split = read(chatStream, APIType::chatCompletions, { cut });
        ASSERT_EQ(split.chunks, expected) << "cut at " << cut;
    }
    std::vector<size_t> everyByte;
    for (size_t cut = 1; cut < chatStream.size(); ++cut)
        everyByte.push_back(cut);
    EXPECT_EQ(read(chatStream, APIType::chatCompletions, everyByte).chunks, expected);
}

TEST(LLMEventStreamReaderTest, EndMarkerAndFinishReasons)
{
    // The end marker alone gives the reason "done".
    EXPECT_EQ(read("data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}]}\n\ndata: [DONE]\n").chunks, (std::vector<std::string> { "response:x", "done:done" }));
    // No marker and no reason: no done chunk. A last line without a line end still counts.
    const auto unterminated = read("data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}]}");
    EXPECT_EQ(unterminated.chunks, (std::vector<std::string> { "response:x" }));
    EXPECT_EQ(unterminated.response.finishReason, std::nullopt);
    // A plain JSON array event, an object without text and other fields add nothing.
    EXPECT_EQ(read("data: [1,2]\n\ndata: {\"id\":\"x\"}\n\nid: 3\nretry: 10\n").chunks, std::vector<std::string> {});
}

TEST(LLMEventStreamReaderTest, ABlankLineDropsAPayloadThatNeverBecameJSON)
{
    // "[done]" is not the end marker: it never parses, and the blank line after it ends
    // the event, so the events that follow are still read.
    const auto outcome = read("data: not json\n\n"
                              "data: [done]\n\n"
                              "data: {\"choices\":[{\"delta\":{\"content\":\"kept\"}}]}\n\n"
                              "data: {\"choices\":[{\"delta\":{\"content\":\"!\"},\"finish_reason\":\"stop\"}]}\n\n"
                              "data: {\"truncated\": \n");
    EXPECT_EQ(outcome.chunks, (std::vector<std::string> { "response:kept", "response:!", "done:stop" }));
    EXPECT_EQ(outcome.response.rawText, "kept!");
}

TEST(LLMEventStreamReaderTest, AnErrorEventFailsAfterTheChunksAlreadyReported)
{
    ChunkRecorder recorder;
    LLMEventStreamReader reader(APIType::responses, recorder.handler());
    reader.feed("data: {\"type\":\"response.output_text.delta\",\"delta\":\"par\"}\n\n");
    try {
        reader.feed("data: {\"error\":{\"type\":\"overloaded\",\"message\":\"busy\"}}\n\n");
        FAIL() << "expected the error event to throw";
    } catch (const LLMClientError& error) {
        EXPECT_EQ(error.kind(), LLMClientError::Kind::responseIncomplete);
        EXPECT_EQ(error.status(), "error");
        EXPECT_EQ(error.details(), "{\"message\":\"busy\",\"type\":\"overloaded\"}");
    }
    EXPECT_EQ(recorder.summary(), (std::vector<std::string> { "response:par" }));

    ChunkRecorder scalar;
    LLMEventStreamReader scalarReader(APIType::responses, scalar.handler());
    EXPECT_THROW(scalarReader.feed("data: {\"error\":\"plain words\"}\n"), LLMClientError);
}

TEST(LLMEventStreamReaderTest, FullTextsAndCumulativeThinkingAreNotRepeated)
{
    const auto afterDeltas = read("data: {\"type\":\"response.reasoning.delta\",\"delta\":\"I will\"}\n\n"
                                  "data: {\"type\":\"response.reasoning.delta\",\"delta\":\"I will answer\"}\n\n"
                                  "data: {\"type\":\"response.reasoning_text.done\",\"text\":\"answer\"}\n\n"
                                  "data: {\"type\":\"response.output_text.delta\",\"delta\":\"Hi\"}\n\n"
                                  "data: {\"type\":\"response.output_text.done\",\"text\":\"Hi\"}\n\n",
        APIType::responses);
    EXPECT_EQ(afterDeltas.chunks, (std::vector<std::string> { "thinking:I will", "thinking: answer", "response:Hi", "done:completed" }));
    EXPECT_EQ(afterDeltas.response.rawText, "Hi");

    const auto fullOnly = read("data: {\"type\":\"response.completed\",\"response\":{\"output_text\":\"Whole\"}}\n\n", APIType::responses);
    EXPECT_EQ(fullOnly.chunks, (std::vector<std::string> { "response:Whole", "done:completed" }));
}

TEST(LLMEventStreamReaderTest, AStopRequestEndsReadingAtTheNextLine)
{
    std::stop_source stop;
    ChunkRecorder recorder;
    LLMEventStreamReader reader(APIType::chatCompletions, recorder.handler(), stop.get_token());
    reader.feed("data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n");
    stop.request_stop();
    EXPECT_THROW(reader.feed("data: {\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\n"), CancellationError);
    EXPECT_EQ(recorder.summary(), (std::vector<std::string> { "response:a" }));
}
