/*
 * These tests run LLM request nodes against a fake client and inspect the request it receives. A
 * node resolves its texts from bindings and templates, builds messages from its prompts or from a
 * JSON list, adds image attachments, picks a client by model or needed feature, and turns the
 * answer into an output. NodeRun ties the parts together: one context carrying the client, a file
 * registry and, when asked for, a model registry. The order of these steps shows in the errors,
 * for example when the vision check fires although no image could be placed.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"
#include "Pipeline/InMemoryFileRegistry.hpp"
#include "Pipeline/PipelineError.hpp"
#include "TolvinCore/Pipeline/PipelineRunSupport.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"
#include "support/ErrorText.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::errorText;
using tolvin::testing::FakeChatClient;
using tolvin::testing::testID;

namespace {

using Role = ChatMessage::Role;
using Text = ChatMessage::TextPart;
using Image = ChatMessage::ImageURLPart;
using ImageSource = LLMRequestNode::ImageAttachment::ImageSource;

// The base node for these tests, with no system prompt, binding or model, so a test sets just what
// it examines. Its template reads input.topic, which the default input of NodeRun::run supplies.
LLMRequestNode askNode()
{
    LLMRequestNode node;
    node.id = testID(7);
    node.name = "Ask";
    node.userPromptTemplate = "Tell me about {{input.topic}}";
    node.temperature = 0.3;
    node.maxTokens = 500;
    return node;
}

struct NodeRun {
    std::shared_ptr<FakeChatClient> client;
    std::shared_ptr<InMemoryFileRegistry> registry = std::make_shared<InMemoryFileRegistry>();
    PipelineContext context;
    // The context refers to the model registry by plain pointer, so the run has to own the
    // registry for as long as the context is used.
    std::unique_ptr<LLMModelRegistry> models;

    explicit NodeRun(ChatResponse response = { "answer" }, std::vector<LLMStreamChunk> chunks = {})
        : client(std::make_shared<FakeChatClient>(std::move(response), std::move(chunks)))
    {
        context.llmClient = client;
        context.fileRegistry = registry;
    }

    // A registry whose one model sees images, served by this run's client.
    void addVisionModel()
    {
        models = tolvin::testing::modelRegistry({ tolvin::testing::providerConfig("eyes", { LLMFeature::vision }) });
        context.modelRegistry = models.get();
        // The factory captures this, so a NodeRun must stay where it is once a vision model has
        // been added.
        context.clientFactory = [this](const LLMConfiguration&) -> std::shared_ptr<const LLMChatClient> { return client; };
    }

    NodeOutput run(const LLMRequestNode& node, const NodeOutput& input = NodeOutput::json(JsonObject { { "topic", "cats" } }))
    {
        return execute(node, input, context);
    }
};

LLMRequestNode::ImageAttachment attachment(unsigned n, ImageSource source, std::optional<std::string> description = {})
{
    return { testID(n), std::move(source), std::move(description) };
}

} // namespace

TEST(LLMRequestNodeRun, PromptModeSendsASystemAndAUserMessage)
{
    NodeRun run;
    auto node = askNode();
    node.promptCacheKey = "cache-1";
    EXPECT_EQ(run.run(node), NodeOutput::string("answer"));
    const auto request = run.client->lastRequest();
    // The system message is sent even when it is empty. The template writes the value as JSON,
    // hence the quotes around cats; the script further down joins a JavaScript string and gets
    // none.
    EXPECT_EQ(request.messages, (std::vector<ChatMessage> { { Role::system, "" }, { Role::user, "Tell me about \"cats\"" } }));
    EXPECT_EQ(request.temperature, 0.3);
    EXPECT_EQ(request.maxTokens, 500);
    EXPECT_FALSE(request.stream);
    EXPECT_FALSE(request.responseFormat);
    EXPECT_TRUE(request.responseTools.empty());
    EXPECT_EQ(request.promptCacheKey, "cache-1");
    EXPECT_EQ(request.apiType, std::nullopt);
    EXPECT_EQ(request.reasoningEffort, std::nullopt);
    EXPECT_EQ(request.reasoningSummary, std::nullopt);
    EXPECT_EQ(request.timeoutInterval, std::nullopt);
    EXPECT_EQ(run.client->streamedFlags(), std::vector<bool> { false });

    // Bindings replace the field's text when they yield one; white-space messages mean prompt mode.
    run.registry->set("system", "From {{files.system_name}}");
    run.registry->set("system_name", "the registry");
    node.systemPromptBinding = FieldBinding::registry("system");
    node.userPromptBinding = FieldBinding::script("return 'Scripted ' + input.topic;");
    node.messagesJSON = "  \n ";
    node.enableReasoning = true;
    run.run(node);
    EXPECT_EQ(run.client->lastRequest().messages, (std::vector<ChatMessage> { { Role::system, "From the registry" }, { Role::user, "Scripted cats" } }));
    // Reasoning was switched on without naming an effort, which gives "low".
    EXPECT_EQ(run.client->lastRequest().reasoningEffort, "low");

    // A binding to a missing file and a script that throws are both treated as yielding nothing,
    // so the node's own texts return and the run goes on.
    node.systemPromptBinding = FieldBinding::registry("missing");
    node.systemPrompt = "Own system";
    node.userPromptBinding = FieldBinding::script("throw new Error('no');");
    run.run(node);
    EXPECT_EQ(run.client->lastRequest().messages, (std::vector<ChatMessage> { { Role::system, "Own system" }, { Role::user, "Tell me about \"cats\"" } }));
}

TEST(LLMRequestNodeRun, MessagesModeDecodesTheMessageList)
{
    NodeRun run;
    run.addVisionModel();
    // Placeholders are filled before the text is read as JSON.
    run.registry->set("topic", "cats");
    auto node = askNode();
    // Where a message has parts, they replace its content, so "ignored" and "unused" are not sent.
    // Both image_url and imageURL are accepted as part types, and parts with an empty value are
    // dropped.
    node.messagesJSON = R"([
        {"role":"system","content":"Listed system"},
        {"role":"assistant","content":"Earlier"},
        {"role":"user","content":"ignored","parts":[{"type":"text","value":"About {{files.topic}}"},{"type":"image_url","value":"https://i.test/a.png"},{"type":"imageURL","value":""}]},
        {"role":"user","content":"unused","parts":[{"type":"text","value":""}]}
    ])";
    run.run(node);
    auto request = run.client->lastRequest();
    ASSERT_EQ(request.messages.size(), 4u);
    EXPECT_EQ(request.messages[0], ChatMessage(Role::system, "Listed system"));
    EXPECT_EQ(request.messages[2], ChatMessage(Role::user, std::vector<ChatMessage::Part> { Text { "About cats" }, Image { "https://i.test/a.png" } }));
    // The last message loses its one part, yet it stays in the list with no parts and empty
    // content; it does not fall back to "unused".
    EXPECT_EQ(request.messages[3], ChatMessage(Role::user, std::vector<ChatMessage::Part> {}));
    EXPECT_EQ(request.messages[3].content, "");

    node.systemPrompt = "Node system";
    node.messagesJSON = R"([{"role":"system","content":"Listed"},{"role":"user","content":"Hi"}])";
    // The attachment needs parts to join, so the plain content "Hi" becomes the first text part,
    // followed by the trimmed description and the image.
    node.imageAttachments = { attachment(30, ImageSource::url("https://i.test/b.png"), " Chart ") };
    run.run(node);
    request = run.client->lastRequest();
    // The node's own system prompt goes in front of the list and leaves the listed system message
    // in place.
    EXPECT_EQ(request.messages, (std::vector<ChatMessage> {
                                    { Role::system, "Node system" },
                                    { Role::system, "Listed" },
                                    { Role::user, std::vector<ChatMessage::Part> { Text { "Hi" }, Text { "Chart" }, Image { "https://i.test/b.png" } } },
                                }));

    // In order: an unknown role, a message without content, an unknown part type, and an object
    // where a list is expected. None of them is skipped quietly; the whole list is refused.
    const auto failures = {
        std::string(R"([{"role":"robot","content":"x"}])"),
        std::string(R"([{"role":"user"}])"),
        std::string(R"([{"role":"user","content":"x","parts":[{"type":"video","value":"v"}]}])"),
        std::string(R"({"role":"user","content":"x"})"),
    };
    for (const auto& text : failures) {
        node.messagesJSON = text;
        EXPECT_THROW(run.run(node), DecodingError) << text;
    }
    // Bytes that are not UTF-8 are reported as invalid input, before any JSON error could arise.
    node.messagesJSON = "[\"\xff\"]";
    EXPECT_EQ(errorText([&] { run.run(node); }), "Invalid input: Invalid UTF-8 for messages JSON");
}

TEST(LLMRequestNodeRun, ImagesAreSentOnceEachAfterTheirDescriptions)
{
    NodeRun run;
    run.registry->set("b64", R"({"base64":"QUJD"})");
    run.registry->set("urlFile", R"({"dataURI":"","url":"https://i.test/u.png"})");
    run.registry->set("plain", " https://i.test/plain.png ");
    auto node = askNode();
    node.userPromptTemplate = "See {{input.images[0].url}} and {{input.images[0].url}}, {{input.images[1].url}}, {{input.images[5].url}}";
    // Seven attachments give four images. 30 is wrapped as a JPEG data URI; 31 has an empty
    // dataURI, so its url is used. 32 resolves to the same address as 31 and is dropped along with
    // its description. 33 is trimmed, 34 and 35 yield nothing, and 36 takes its address from the
    // input.
    node.imageAttachments = {
        attachment(30, ImageSource::importedFile("b64"), "Encoded"),
        attachment(31, ImageSource::fieldBinding(FieldBinding::registry("urlFile"))),
        attachment(32, ImageSource::url("https://i.test/u.png"), "Duplicate, not sent"),
        attachment(33, ImageSource::fieldBinding(FieldBinding::script("return files.plain;"))),
        attachment(34, ImageSource::importedFile("missing")),
        attachment(35, ImageSource::url("   ")),
        attachment(36, ImageSource::fieldBinding(FieldBinding::script("return input.images[0].url;"))),
    };
    const auto input = NodeOutput::json(JsonObject {
        { "images", JsonArray { JsonObject { { "url", "https://i.test/ref.png" } }, JsonObject { { "url", 5 } } } },
    });
    std::vector<std::string> models;
    const auto registry = tolvin::testing::modelRegistry({ tolvin::testing::providerConfig("text", {}), tolvin::testing::providerConfig("eyes", { LLMFeature::vision }) });
    run.context.modelRegistry = registry.get();
    run.context.clientFactory = [&](const LLMConfiguration& configuration) -> std::shared_ptr<const LLMChatClient> {
        // Noting the model ID shows which model the node picked, since the same client is returned
        // for any of them.
        models.push_back(configuration.modelID);
        return run.client;
    };
    run.run(node, input);

    const auto request = run.client->lastRequest();
    ASSERT_EQ(request.messages.size(), 2u);
    // The indexed references stay in the sent text exactly as written, including those to a number
    // and to a missing element.
    const std::string prompt = "See {{input.images[0].url}} and {{input.images[0].url}}, {{input.images[1].url}}, {{input.images[5].url}}";
    EXPECT_EQ(request.messages[1], ChatMessage(Role::user, std::vector<ChatMessage::Part> {
                                                               Text { prompt },
                                                               Text { "Encoded" },
                                                               Image { "data:image/jpeg;base64,QUJD" },
                                                               Image { "https://i.test/u.png" },
                                                               Image { "https://i.test/plain.png" },
                                                               Image { "https://i.test/ref.png" },
                                                           }));
    // Images need a vision model: the first registry model that has the feature.
    EXPECT_EQ(models, std::vector<std::string> { "eyes-model" });
}

TEST(LLMRequestNodeRun, ClientsAreChosenByModelAndFeatures)
{
    // The blocks below share this node, so their order matters. What one block sets is undone
    // where it would disturb the next, but search stays on from the third block into the fourth.
    auto node = askNode();
    {
        NodeRun run;
        // With neither a client nor a model registry the node has nothing to send through.
        run.context.llmClient = nullptr;
        EXPECT_EQ(errorText([&] { run.run(node); }), "Missing required service: llmClient");
    }
    {
        // Search without a web-search model fails even with a default client.
        NodeRun run;
        node.enableSearch = true;
        EXPECT_EQ(errorText([&] { run.run(node); }), "Invalid input: LLMRequest 'Ask' requires web search, but no web-search model is configured");
        node.enableSearch = false;
        node.imageAttachments = { attachment(30, ImageSource::url("https://i.test/x.png")) };
        // Images follow the same rule as search: the default client is not assumed to see them,
        // and the error names the missing feature.
        EXPECT_EQ(errorText([&] { run.run(node); }), "Invalid input: LLMRequest 'Ask' requires vision (image input), but no vision model is configured");
        node.imageAttachments.clear();
    }
    {
        // A named model's client is used without looking at its features; an unknown
        // model falls back to the default client. The request still asks for search.
        NodeRun run;
        node.enableSearch = true;
        node.modelID = "nobody";
        run.run(node);
        const auto request = run.client->lastRequest();
        // Search adds the preview tool and also fixes the API type to responses, which a plain
        // request leaves unset.
        EXPECT_EQ(request.responseTools, std::vector<ChatRequest::Tool> { ChatRequest::Tool::webSearchPreview });
        EXPECT_EQ(request.apiType, LLMConfiguration::APIType::responses);
        node.modelID.reset();
    }
    {
        NodeRun run;
        // A second client with its own answer makes the choice visible: "found" can come only from
        // the factory, and the default client must have received nothing.
        const auto searcher = std::make_shared<FakeChatClient>(ChatResponse { "found" });
        const auto registry = tolvin::testing::modelRegistry({ tolvin::testing::providerConfig("plain", {}),
            tolvin::testing::providerConfig("web", { LLMFeature::webSearch }) });
        run.context.modelRegistry = registry.get();
        run.context.clientFactory = [&](const LLMConfiguration&) -> std::shared_ptr<const LLMChatClient> { return searcher; };
        EXPECT_EQ(run.run(node), NodeOutput::string("found"));
        EXPECT_TRUE(run.client->requests().empty());
    }
}

TEST(LLMRequestNodeRun, StructuredAnswersBecomeJSON)
{
    auto node = askNode();
    node.outputType = LLMRequestNode::OutputType::structured;
    node.schemaJSON = R"({"type":"object","properties":{"a":{"type":"string"}}})";
    {
        // The output is parsed from jsonText; the raw text with its leading prose would not
        // decode.
        NodeRun run({ .rawText = "Here: {\"a\":\"x\"}", .jsonText = R"({"a":"x"})" });
        EXPECT_EQ(run.run(node), NodeOutput::json(JsonObject { { "a", "x" } }));
        const auto format = run.client->lastRequest().responseFormat;
        ASSERT_TRUE(format && format->schema());
        EXPECT_EQ(format->schema()->name, "output");
        // The schema is sent as strict, under the name "output" as long as the node sets no name.
        EXPECT_TRUE(format->schema()->strict);
        EXPECT_EQ(AnyCodableValue(format->schema()->schema), AnyCodableValue::parse(*node.schemaJSON));
    }
    {
        // A schema text that is no object gives way to the binding.
        NodeRun run({ .rawText = "no json here" });
        run.registry->set("schema", R"({"type":"object"})");
        node.schemaJSON = "[1]";
        node.schemaName = "result";
        node.schemaBinding = FieldBinding::registry("schema");
        // When the reply has no jsonText, the structured node returns the raw text as a string and
        // does not fail.
        EXPECT_EQ(run.run(node), NodeOutput::string("no json here"));
        const auto format = run.client->lastRequest().responseFormat;
        ASSERT_TRUE(format && format->schema());
        EXPECT_EQ(format->schema()->name, "result");
        EXPECT_EQ(AnyCodableValue(format->schema()->schema), AnyCodableValue(JsonObject { { "type", "object" } }));

        // Now neither the node's text nor the binding gives a schema object. The request is still
        // sent, just without a response format.
        node.schemaBinding = FieldBinding::script("return 'not json';");
        run.run(node);
        EXPECT_FALSE(run.client->lastRequest().responseFormat);
    }
    {
        // A jsonText that is present but broken is an error; the fallback to raw text applies just
        // when it is absent.
        NodeRun run({ .rawText = "{oops", .jsonText = "{oops" });
        EXPECT_THROW(run.run(node), DecodingError);
    }
}

TEST(LLMRequestNodeRun, StreamedChunksReachTheHandlerAsEvents)
{
    NodeRun run({ "Hello" }, { { LLMStreamChunk::Kind::thinking, "hmm" }, { LLMStreamChunk::Kind::response, "Hello" }, { LLMStreamChunk::Kind::done, "", "stop" } });
    std::vector<LLMStreamEvent> events;
    // Setting a handler is what switches the node to streaming; the node has no flag for it in
    // this test.
    run.context.llmStreamHandler = [&](const LLMStreamEvent& event) { events.push_back(event); };
    EXPECT_EQ(run.run(askNode()), NodeOutput::string("Hello"));

    const auto request = run.client->lastRequest();
    EXPECT_TRUE(request.stream);
    // A streamed request asks for reasoning summaries, which can then arrive as thinking chunks;
    // the plain request above leaves this unset.
    EXPECT_EQ(request.reasoningSummary, "auto");
    EXPECT_EQ(run.client->streamedFlags(), std::vector<bool> { true });
    // Events keep the order of the chunks and add the node's id and name, so one handler can tell
    // several nodes apart. The done event carries the finish reason.
    EXPECT_EQ(events, (std::vector<LLMStreamEvent> {
                          { testID(7), "Ask", LLMStreamEvent::Kind::thinking, "hmm" },
                          { testID(7), "Ask", LLMStreamEvent::Kind::response, "Hello" },
                          { testID(7), "Ask", LLMStreamEvent::Kind::done, "", "stop" },
                      }));
}

TEST(LLMRequestNodeRun, ImagesWithoutAUserMessageStillNeedVision)
{
    NodeRun run;
    auto node = askNode();
    node.messagesJSON = R"([{"role":"assistant","content":"Only me"}])";
    node.imageAttachments = { attachment(30, ImageSource::url("https://i.test/x.png")) };
    // The attachment alone calls for vision, even though the list has no user message that could
    // take the image.
    EXPECT_EQ(errorText([&] { run.run(node); }), "Invalid input: LLMRequest 'Ask' requires vision (image input), but no vision model is configured");

    run.addVisionModel();
    run.run(node);
    // With a vision model the run succeeds, and the attachment is left out; no user message is
    // made up to hold it.
    EXPECT_EQ(run.client->lastRequest().messages, (std::vector<ChatMessage> { { Role::assistant, "Only me" } }));
}
