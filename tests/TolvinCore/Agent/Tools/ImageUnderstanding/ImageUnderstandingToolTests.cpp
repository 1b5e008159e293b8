// `analyze_image` over a fake chat client: checks, the vision request, streaming with
// thinking text, and the one retry after a streamed answer that does not decode.
#include "Agent/Tools/ImageUnderstanding/ImageUnderstandingTool.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace tolvin {
namespace {

namespace fs = std::filesystem;

// Answers sends with queued texts and records what was sent and how.
class FakeChatClient final : public LLMChatClient {
public:
    // Keeps how the request was sent next to the request itself, so that tests can tell a streamed
    // first try from its plain retry.
    struct Sent {
        ChatRequest request;
        bool streamed = false;
    };

    explicit FakeChatClient(std::vector<std::string> answers) : m_answers(std::move(answers)) { }

    ChatResponse sendChat(const ChatRequest& request, std::stop_token) const override { return next(request, false); }
    // The events are the same for every answer, and the answer itself is only in the returned
    // response. The response chunk is a broken piece of JSON, so a tool that decoded the chunks
    // instead of the returned text would fail.
    ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token) const override
    {
        onEvent({ .kind = LLMStreamChunk::Kind::thinking, .text = "Looking at the image" });
        // An empty thinking chunk must not reach the thinking handler; the retry test expects a
        // single thought.
        onEvent({ .kind = LLMStreamChunk::Kind::thinking, .text = "" });
        onEvent({ .kind = LLMStreamChunk::Kind::response, .text = "{\"te" });
        onEvent({ .kind = LLMStreamChunk::Kind::done, .text = "" });
        return next(request, true);
    }

    // Returns a copy made under the lock, so the caller can inspect it while no lock is held.
    std::vector<Sent> sent() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    // Records the request before choosing the answer, so the first send has index 0. Once the
    // answers run out the last one is repeated: with two answers, a third send gets index 1 again.
    // With an empty list, at() throws.
    ChatResponse next(const ChatRequest& request, bool streamed) const
    {
        const std::lock_guard lock(m_mutex);
        m_sent.push_back({ request, streamed });
        const std::string text = m_answers.at(std::min(m_sent.size() - 1, m_answers.size() - 1));
        return { .rawText = text };
    }

    // The send methods are const in the interface, so the lock and the record they change have to
    // be mutable.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_answers;
    mutable std::vector<Sent> m_sent;
};

class ImageUnderstandingToolTest : public ::testing::Test {
protected:
    // The file exists only so that its relative path can be resolved; its content is not a real
    // image.
    ImageUnderstandingToolTest()
    {
        FileSystem::createDirectories(project / "resources");
        FileSystem::writeFileAtomically(project / "resources/cat.png", "png");
    }

    // Each call gets a new client, so client->sent() covers the latest run alone and counts start
    // from zero. The collected thoughts are not reset and add up over the runs of one test.
    // Setting a thinking handler is what makes the tool stream.
    AnyCodableValue run(std::vector<std::string> answers, AnyCodableValue input, bool withThinking = false)
    {
        client = std::make_shared<FakeChatClient>(std::move(answers));
        ImageUnderstandingTool tool(client, project);
        AgentToolContext context = AgentToolContext::forIsolatedCall();
        if (withThinking)
            context.thinkingHandler = [this](const std::string& text) { thoughts.push_back(text); };
        return tool.run(input, context, {});
    }

    // The queued answer is valid, so a refusal can only come from the tool's own checks and not
    // from decoding the reply.
    std::string refusal(AnyCodableValue input)
    {
        try {
            run({ R"({"text":"x"})" }, std::move(input));
        } catch (const AgentError& error) {
            return error.message();
        }
        return "accepted";
    }

    TemporaryDirectory folder;
    // Has to be declared after folder, because members are initialized in that order and this one
    // reads folder's path.
    fs::path project = FileSystem::standardized(folder.path());
    std::shared_ptr<FakeChatClient> client;
    std::vector<std::string> thoughts;
};

TEST_F(ImageUnderstandingToolTest, SendsTheImagesThenThePrompt)
{
    // The four entries cover the four outcomes: an existing relative file becomes an absolute
    // path, a blank is dropped, a web address is passed on unchanged, and a relative path with no
    // file behind it is sent as given instead of being refused.
    const auto result = run({ R"({"text":"A cat on a mat."})" },
        JsonObject { { "prompt", "  What is it? " }, { "image_urls", JsonArray { " resources/cat.png ", "", "https://x.test/a.jpg", "resources/none.png" } } });
    EXPECT_EQ(result, (JsonObject { { "text", "A cat on a mat." } }));
    const auto sent = client->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].streamed);
    const ChatRequest& request = sent[0].request;
    ASSERT_EQ(request.messages.size(), 2u);
    EXPECT_EQ(request.messages[0].role, ChatMessage::Role::system);
    EXPECT_EQ(request.messages[0].content, "You are an image understanding assistant. Return ONLY JSON matching the schema.");
    EXPECT_EQ(*request.messages[1].parts, (std::vector<ChatMessage::Part> {
                                              ChatMessage::ImageURLPart { (project / "resources/cat.png").string() },
                                              ChatMessage::ImageURLPart { "https://x.test/a.jpg" },
                                              ChatMessage::ImageURLPart { "resources/none.png" },
                                              ChatMessage::TextPart { "What is it?" },
                                          }));
    EXPECT_EQ(request.maxTokens, 2048);
    EXPECT_EQ(request.temperature, 0.2);
    EXPECT_EQ(request.promptCacheKey, "agent-image-understanding-v1");
    EXPECT_EQ(request.reasoningEffort, "low");
    EXPECT_EQ(request.reasoningSummary, "auto");
    // Stops the test here if the schema is missing, since the lines below dereference it.
    ASSERT_TRUE(request.responseFormat && request.responseFormat->schema());
    EXPECT_EQ(request.responseFormat->schema()->name, "image_understanding_result");
    EXPECT_TRUE(request.responseFormat->schema()->strict);
    EXPECT_EQ(request.responseFormat->schema()->schema, ImageUnderstandingTool::responseSchema());

    // Without max_tokens the request above used 2048; a given value replaces it. Index 0 is this
    // run's request because the client is new.
    run({ R"({"text":"x"})" }, JsonObject { { "prompt", "p" }, { "image_urls", JsonArray { "https://x.test/a.jpg" } }, { "max_tokens", 300 } });
    EXPECT_EQ(client->sent()[0].request.maxTokens, 300);
}

TEST_F(ImageUnderstandingToolTest, ChecksThePromptBeforeTheImages)
{
    EXPECT_EQ(refusal(JsonObject { { "prompt", " \n" }, { "image_urls", JsonArray { "https://x.test/a.jpg" } } }), "analyze_image requires a non-empty prompt.");
    // Both fields are wrong here and the prompt is the one reported. The next case shows that a
    // list holding only blanks counts as empty.
    EXPECT_EQ(refusal(JsonObject { { "prompt", " \n" }, { "image_urls", JsonArray {} } }), "analyze_image requires a non-empty prompt.");
    EXPECT_EQ(refusal(JsonObject { { "prompt", "p" }, { "image_urls", JsonArray { " ", "" } } }), "analyze_image requires at least one image URL.");
    // The blank prompt is not reported, because a missing image_urls already fails in decoding,
    // before any check runs.
    EXPECT_THROW(run({ "{}" }, JsonObject { { "prompt", " " } }), DecodingError);
}

TEST_F(ImageUnderstandingToolTest, RetriesOnceWithoutStreamingWhenAStreamedAnswerDoesNotDecode)
{
    const AnyCodableValue input = JsonObject { { "prompt", "p" }, { "image_urls", JsonArray { "https://x.test/a.jpg" } } };
    // The streamed first send gets "not json", which does not decode, so a second send without
    // streaming takes the next answer.
    EXPECT_EQ(run({ "not json", R"({"text":"Second try."})" }, input, true), (JsonObject { { "text", "Second try." } }));
    auto sent = client->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].streamed);
    EXPECT_FALSE(sent[1].streamed);
    EXPECT_EQ(sent[0].request.messages, sent[1].request.messages);
    // One thought from two sends: the empty chunk and the response chunk are not passed on, and
    // the plain retry emits no events.
    EXPECT_EQ(thoughts, std::vector<std::string> { "Looking at the image" });

    // A good streamed answer is used as it is.
    EXPECT_EQ(run({ R"({"text":"Streamed."})" }, input, true), (JsonObject { { "text", "Streamed." } }));
    EXPECT_EQ(client->sent().size(), 1u);

    // The retry's own failure ends the call; without streaming there is no retry at all.
    EXPECT_ANY_THROW(run({ "not json", "still not json" }, input, true));
    EXPECT_EQ(client->sent().size(), 2u);
    // The second answer would decode, so a retry would make this call succeed. That it throws
    // after a single send shows that the retry belongs to streaming.
    EXPECT_ANY_THROW(run({ "not json", R"({"text":"unused"})" }, input));
    EXPECT_EQ(client->sent().size(), 1u);
}

TEST(ImageUnderstandingToolSpec, DescribesItselfAsItsContractSays)
{
    // Neither the client nor a project folder is used to build the spec, so a placeholder answer
    // and no folder are enough.
    const ImageUnderstandingTool tool(std::make_shared<FakeChatClient>(std::vector<std::string> { "{}" }), std::nullopt);
    const auto spec = tool.spec();
    EXPECT_EQ(spec.name, "analyze_image");
    EXPECT_FALSE(spec.mediaOutputPaths);
    EXPECT_EQ(spec.execution, AgentToolExecutionMode::parallel);
    EXPECT_EQ(*(*spec.inputSchema)["required"], (JsonArray { "prompt", "image_urls" }));
    EXPECT_EQ(*spec.outputSchema, (JsonObject { { "type", "object" }, { "properties", JsonObject { { "text", JsonObject { { "type", "string" } } } } }, { "required", JsonArray { "text" } } }));
    EXPECT_EQ(spec.examples->size(), 2u);
}

} // namespace
} // namespace tolvin
