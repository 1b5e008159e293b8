/*
 * Tests whole pipeline runs through three entry points: CompiledPipeline, PipelineRunner and the
 * Pipelines facade, which finds documents by name and caches them. Inputs are bound as named
 * files, nodes read and save such files, and the result carries the output, the files and the log.
 * The facade tests write a document into a temporary resources folder and replace page rendering
 * with a renderer that can be held, so that overlapping runs can be observed. The built-in
 * pipelines are run against a loopback HTTP server that plays the model. Configuration and cache
 * are shared by the process, so the facade and built-in tests configure first and clear the cache
 * afterwards.
 */
#include "Pipeline/Execution/CompiledPipeline.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Pipeline/Execution/PipelineRunner.hpp"
#include "Pipeline/Execution/Pipelines.hpp"
#include "Platform/FileSystem.hpp"
#include "TolvinCore/Pipeline/PipelineRunSupport.hpp"
#include "TolvinCore/Pipeline/PipelineTestSupport.hpp"
#include "support/ErrorText.hpp"
#include "support/Eventually.hpp"
#include "support/LoopbackServer.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <thread>

using namespace tolvin;
using tolvin::testing::errorText;
using tolvin::testing::eventually;
using tolvin::testing::FakeChatClient;
using tolvin::testing::jsonNode;
using tolvin::testing::ScopedEnvironmentVariable;
using tolvin::testing::ScopedWebServices;
using tolvin::testing::testID;

namespace {

// The default address suits tests that make no model request over HTTP; the built-in pipeline
// tests pass their loopback server's address instead. The parsed URL is dereferenced unchecked, so
// baseURL must be valid.
LLMConfiguration testConfiguration(std::string baseURL = "http://127.0.0.1:9/v1")
{
    return LLMConfiguration(LLMProvider::local, "llama", *Url::parse(baseURL), std::nullopt, LLMConfiguration::APIType::chatCompletions);
}

// For facade tests the name matters: writeDocument uses it as the folder name, and Pipelines::run
// looks the document up by it.
Pipeline pipelineOf(std::vector<PipelineNode> nodes, std::string name = "Test")
{
    return { .id = testID(100), .name = std::move(name), .nodes = std::move(nodes) };
}

PipelineNode askNode(unsigned n)
{
    LLMRequestNode node;
    node.id = testID(n);
    node.name = "ask " + std::to_string(n);
    node.userPromptTemplate = "q";
    return node;
}

// A minimal record for the typed binding and decoding paths. Decoding needs an object with a
// string under "title", so plain text or other JSON makes it throw.
struct Titled {
    std::string title;

    static Titled fromJSON(const AnyCodableValue& value) { return { JsonKeyedReader(value).decode<std::string>("title") }; }
    AnyCodableValue toJSON() const { return JsonObject { { "title", title } }; }
};

// The document the facade tests run by name: render the target page, save it, branch on
// its address and check the branch's answer.
Pipeline facadeDocument(std::string branchA = "\"went a\"")
{
    const auto fetch = testID(1);
    BranchNode branch { testID(3), "route", { NodeRef { fetch } }, "return input.url.startsWith('https://a.') ? 0 : 1;", {} };
    branch.branches.push_back({ testID(30), "a", { jsonNode(31, std::move(branchA)) } });
    branch.branches.push_back({ testID(40), "b", { jsonNode(41, "\"went b\"") } });
    // A full run logs five entries: fetch, save page, route, the one child of the chosen branch,
    // and check. The tests below count on that 5.
    return pipelineOf({
                          URLInputNode { fetch, "fetch", {}, { "https://{{files.target}}.test/" } },
                          SaveFileNode { testID(2), "save page", { NodeRef { fetch } }, "seen" },
                          branch,
                          ValidateNode { testID(4), "check", { NodeRef { testID(3) } }, {}, R"({"type":"string"})", true },
                      },
        "FacadeTest");
}

void writeDocument(const std::filesystem::path& folder, const Pipeline& pipeline)
{
    // Must stay alive until toJSON has run, since it sets how dates are written within this scope.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    FileSystem::createDirectories(folder / pipeline.name);
    FileSystem::writeFileAtomically(folder / pipeline.name / "pipeline.json", pipeline.toJSON().serialized(JsonWriteOptions::pretty()));
}

// Renders each address as a page named after it; the first render can be held open.
class HoldingRenderer {
public:
    // The returned callback captures this, so the renderer has to outlive whatever holds the
    // services.
    PipelineWebServices services()
    {
        return { .renderPage = [this](const Url& url, std::chrono::duration<double>) {
            std::unique_lock lock(m_mutex);
            m_urls.push_back(url.string());
            ++m_active;
            // Recorded before the wait, so a render that is being held already counts as active.
            // The wait gives up the mutex, which lets a second render enter and raise the maximum
            // to 2 if runs overlap.
            m_maximumActive = std::max(m_maximumActive, m_active);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_isHolding; });
            --m_active;
            return NormalizedPayload { .url = url.string(), .title = "Page" };
        } };
    }

    // Sets the flag without taking the mutex, so call it before any thread can be rendering.
    void hold() { m_isHolding = true; }
    // Counts renders that have started since construction, not those still active, because the
    // list of addresses is never emptied.
    void waitForRenders(size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_urls.size() >= count; });
    }
    // Clears the flag under the mutex and then wakes the waiters, so a held render cannot miss the
    // change between its check and its sleep.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_isHolding = false;
        m_changed.notify_all();
    }
    std::vector<std::string> urls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_urls;
    }
    int maximumActive() const
    {
        const std::lock_guard lock(m_mutex);
        return m_maximumActive;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_urls;
    int m_active = 0;
    int m_maximumActive = 0;
    bool m_isHolding = false;
};

// Member order matters. The folder must exist before the variable that points to it, and the
// renderer before the services that capture it; destruction runs the other way round. TearDown
// clears the cache because both tests use the name "FacadeTest" and would otherwise share a cached
// document.
class PipelinesFacade : public ::testing::Test {
protected:
    void SetUp() override { Pipelines::configure(testConfiguration()); }
    void TearDown() override { Pipelines::clearCache(); }

    TemporaryDirectory resources { "tolvin-pipelines" };
    ScopedEnvironmentVariable resourcesVariable { "TOLVIN_RESOURCES_DIR", resources.path().string() };
    HoldingRenderer renderer;
    ScopedWebServices webServices { renderer.services() };
};

} // namespace

TEST(CompiledPipelineRun, EmptyAndCancelledRunsGiveAnEmptyOutput)
{
    CompiledPipeline empty(pipelineOf({}), testConfiguration());
    const auto nothing = empty.run();
    EXPECT_EQ(nothing.output, NodeOutput::empty());
    EXPECT_TRUE(nothing.log.empty());
    EXPECT_EQ(nothing.duration(), std::nullopt);
    EXPECT_EQ(nothing.string(), std::nullopt);
    EXPECT_EQ(errorText([&] { nothing.decode<Titled>(); }), "Invalid input: No JSON output");

    CompiledPipeline compiled(pipelineOf({ jsonNode(1, R"({"title":"T"})"), askNode(2), jsonNode(3) }), testConfiguration());
    auto client = std::make_shared<FakeChatClient>();
    // Cancels while node 2 is being answered. That node still finishes, so two outputs and two log
    // entries remain, but the run's output is empty rather than the last node's.
    client->onSend = [&](const ChatRequest&) { compiled.cancel(); };
    compiled.context()->llmClient = client;
    const auto cancelled = compiled.run();
    EXPECT_EQ(cancelled.output, NodeOutput::empty());
    EXPECT_EQ(cancelled.allOutputs.size(), 2u);
    EXPECT_EQ(cancelled.log.size(), 2u);
    ASSERT_TRUE(cancelled.duration());
    EXPECT_GE(*cancelled.duration(), 0);
    EXPECT_FALSE(compiled.isRunning());
}

TEST(CompiledPipelineRun, FailuresNameTheNodeAndTheRegistryOutlivesRuns)
{
    ImportFileNode imports { testID(1), "import", {}, { { testID(10), "notes", ImportedFile::FileType::text, "imported" } } };
    CompiledPipeline compiled(pipelineOf({ imports, SaveFileNode { testID(2), "save", { NodeRef { testID(1) } }, "copy" } }), testConfiguration());
    // Imported contents are in the registry as soon as the pipeline is compiled, before any run.
    EXPECT_EQ(compiled.fileRegistry()->allFiles(), (std::map<std::string, std::string> { { "notes", "imported" } }));

    compiled.bindText("bound", "notes");
    // Keys come out sorted whatever order they were given in. bindValue writes indented JSON,
    // while bindDictionary and bindEncodable write it compactly, and the compact form of "x/y"
    // escapes the slash.
    compiled.bindValue(JsonObject { { "b", 1 }, { "a", "x" } }, "value");
    compiled.bindDictionary(JsonObject { { "b", 1 }, { "a", "x/y" } }, "dictionary");
    compiled.bindEncodable(Titled { "T" }, "record");
    // JSON has no NaN, so the binding throws and leaves no file named "broken" behind, as checked
    // after the run.
    EXPECT_THROW(compiled.bindDictionary(JsonObject { { "bad", std::nan("") } }, "broken"), EncodingError);
    const auto output = compiled.run();
    // The import node's own content is what the run outputs; the registry keeps the bound
    // text until the node saves over it.
    EXPECT_EQ(output.output, NodeOutput::string("imported"));
    EXPECT_EQ(output.file("value"), "{\n  \"a\" : \"x\",\n  \"b\" : 1\n}");
    EXPECT_EQ(output.file("dictionary"), R"({"a":"x\/y","b":1})");
    EXPECT_EQ(output.file("record"), R"({"title":"T"})");
    EXPECT_EQ(output.file("broken"), std::nullopt);
    // A missing file gives nullopt, while a file that exists but does not decode throws, so
    // callers can tell the two apart.
    EXPECT_EQ(output.file<Titled>("record")->title, "T");
    EXPECT_EQ(output.file<Titled>("missing"), std::nullopt);
    EXPECT_THROW(output.file<Titled>("copy"), DecodingError);
    // A text output decodes as a JSON string, which is no record.
    EXPECT_THROW(output.decode<Titled>(), DecodingError);

    // CompiledPipeline wraps the node's own message with the name of the failing node. The log
    // survives the exception and can still be read from the context.
    CompiledPipeline failing(pipelineOf({ jsonNode(1), ValidateNode { testID(2), "check", {}, {}, {}, true } }), testConfiguration());
    try {
        failing.run();
        ADD_FAILURE();
    } catch (const PipelineError& error) {
        EXPECT_EQ(error.kind(), PipelineError::Kind::invalidInput);
        EXPECT_STREQ(error.what(), "Invalid input: Pipeline failed at 'check': ValidateNode: No valid schema configured");
    }
    EXPECT_EQ(failing.context()->executionLog.get().size(), 2u);
}

TEST(PipelineRunnerRun, BindingsReachTheNodesAndFailuresKeepTheNodeError)
{
    auto registry = std::make_shared<InMemoryFileRegistry>();
    ImportFileNode imports { testID(1), "import", {}, { { testID(10), "page", ImportedFile::FileType::text, "stored" } } };
    PipelineRunner runner(pipelineOf({ imports }), nullptr, nullptr, registry);
    // Here the binding does reach the import node, whose output becomes the bound text instead of
    // "stored". In the CompiledPipeline test above, the node's own content wins.
    runner.bindValue(Titled { "bound" }, "page");
    auto result = runner.run();
    EXPECT_EQ(result.decode<Titled>().title, "bound");
    EXPECT_EQ(result.savedFiles, (std::map<std::string, std::string> { { "page", "{\n  \"title\" : \"bound\"\n}" } }));
    EXPECT_EQ(result.asString(), "{\n  \"title\" : \"bound\"\n}");
    EXPECT_EQ(result.outputForNodeID(testID(1)), result.output);
    EXPECT_FALSE(runner.isExecuting());

    // Bindings stay from run to run.
    result = runner.run();
    EXPECT_EQ(result.decode<Titled>().title, "bound");
    EXPECT_THROW(runner.bindJSONString("{nope", "page"), DecodingError);

    // The ask node needs a chat client and none was given. The runner passes on the node's error
    // as it is, without the "Pipeline failed at" prefix that CompiledPipeline adds.
    PipelineRunner failing(pipelineOf({ JSONInputNode { testID(1), "bad", {}, "[1, 2]" }, askNode(2) }), nullptr, nullptr, nullptr);
    try {
        failing.run();
        ADD_FAILURE();
    } catch (const PipelineError& error) {
        EXPECT_STREQ(error.what(), "Invalid input: Missing required service: llmClient");
    }

    PipelineRunner empty(pipelineOf({}), nullptr, nullptr, nullptr);
    result = empty.run();
    EXPECT_EQ(result.asJSON(), std::nullopt);
    EXPECT_EQ(result.totalDuration(), std::nullopt);
    EXPECT_TRUE(result.savedFiles.empty());
    EXPECT_EQ(errorText([&] { result.decode<Titled>(); }), "Invalid input: No JSON output to decode");
}

TEST(PipelineResultValue, DurationSpansTheLog)
{
    const auto at = [](double seconds) { return Date(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000))); };
    PipelineResult result;
    result.executionLog = {
        { .id = testID(1), .nodeID = testID(2), .nodeName = "a", .startedAt = at(10.0), .completedAt = at(11.0) },
        { .id = testID(3), .nodeID = testID(4), .nodeName = "b", .startedAt = at(11.0), .completedAt = at(12.5) },
    };
    // Measured from the first start to the last completion: 12.5 - 10.0 = 2.5 seconds. Once the
    // last entry has no completion time, there is no duration at all.
    EXPECT_EQ(result.totalDuration(), 2.5);
    result.executionLog.back().completedAt.reset();
    EXPECT_EQ(result.totalDuration(), std::nullopt);
}

TEST(PipelineInputValueText, EachCaseHasItsTextForm)
{
    TemporaryDirectory folder;
    FileSystem::writeFileAtomically(folder.path() / "in.txt", "file text");
    EXPECT_EQ(PipelineInputValue("literal").asString(), "literal");
    EXPECT_EQ(PipelineInputValue(JsonObject { { "a", "x/y" } }).asString(), R"({"a":"x\/y"})");
    // Values that JSON cannot hold, NaN here and infinity below, turn into "{}" instead of
    // throwing as bindDictionary does.
    EXPECT_EQ(PipelineInputValue::json(JsonObject { { "bad", std::nan("") } }).asString(), "{}");
    EXPECT_EQ(PipelineInputValue::encode(Titled { "T" }).asString(), R"({"title":"T"})");
    EXPECT_EQ(PipelineInputValue::encode(std::numeric_limits<double>::infinity()).asString(), "{}");
    // Four bytes make one full base64 group of three, "iVBO", and a single leftover byte, "Rw",
    // padded with "==".
    EXPECT_EQ(PipelineInputValue::image({ 0x89, 'P', 'N', 'G' }).asString(), "data:image/jpeg;base64,iVBORw==");
    EXPECT_EQ(PipelineInputValue::file(folder.path() / "in.txt").asString(), "file text");
    // An unreadable path gives empty text and no exception.
    EXPECT_EQ(PipelineInputValue::file(folder.path() / "missing.txt").asString(), "");
}

TEST_F(PipelinesFacade, RunsADocumentByNameWithItsInputsAsFiles)
{
    // Runs before the document is written. The failed lookup must not be remembered, or the run
    // after writeDocument would fail as well.
    EXPECT_EQ(errorText([] { Pipelines::run("FacadeTest", {}); }), "Invalid input: Pipeline 'FacadeTest' not found");
    writeDocument(resources.path(), facadeDocument());

    const auto first = Pipelines::run("FacadeTest", { { "target", "a" }, { "extra", "only here" } });
    EXPECT_EQ(first.decode<std::string>(), "went a");
    EXPECT_EQ(first.savedFiles.at("target"), "a");
    EXPECT_EQ(first.savedFiles.at("extra"), "only here");
    EXPECT_EQ(AnyCodableValue::parse(first.savedFiles.at("seen")), AnyCodableValue(JsonObject { { "url", "https://a.test/" }, { "title", "Page" }, { "images", JsonArray {} } }));
    EXPECT_EQ(first.executionLog.size(), 5u);

    // A later run sees neither the earlier run's inputs nor what it saved.
    const auto second = Pipelines::run("FacadeTest", { { "target", "b" } });
    EXPECT_EQ(second.decode<std::string>(), "went b");
    EXPECT_FALSE(second.savedFiles.contains("extra"));
    EXPECT_EQ(*AnyCodableValue::parse(second.savedFiles.at("seen"))["url"]->stringValue(), "https://b.test/");
    EXPECT_EQ(renderer.urls(), (std::vector<std::string> { "https://a.test/", "https://b.test/" }));

    // The document is read once while cached.
    writeDocument(resources.path(), facadeDocument("\"changed\""));
    // The file on disk now answers "changed" for branch a, yet the cached document still gives
    // "went a" until clearCache forces a new read.
    EXPECT_EQ(Pipelines::runAs<std::string>("FacadeTest", { { "target", "a" } }), "went a");
    Pipelines::clearCache();
    EXPECT_EQ(Pipelines::runAs<std::string>("FacadeTest", { { "target", "a" } }), "changed");
    EXPECT_EQ(Pipelines::runPostProcessed("FacadeTest", { { "target", "b" } }, [](const PipelineResult& result) { return result.executionLog.size(); }), 5u);

    // Without a "target" input the placeholder stays in the address as written, and the fetch node
    // rejects it. The next case does fill it in, but the space makes the host invalid.
    EXPECT_EQ(errorText([] { Pipelines::run("FacadeTest", {}); }),
        "Invalid input: Pipeline failed at 'fetch': Invalid input: Invalid URL: https://{{files.target}}.test/");
    EXPECT_EQ(errorText([] { Pipelines::run("FacadeTest", { { "target", "a b" } }); }),
        "Invalid input: Pipeline failed at 'fetch': Invalid input: Invalid URL: https://a b.test/");
}

TEST_F(PipelinesFacade, OverlappingRunsOfOneNameStayIsolated)
{
    writeDocument(resources.path(), facadeDocument());
    Pipelines::preload("FacadeTest");
    renderer.hold();
    std::optional<PipelineResult> first;
    std::optional<PipelineResult> second;
    std::thread firstRun([&] { first = Pipelines::run("FacadeTest", { { "target", "a" }, { "extra", "first only" } }); });
    // Makes sure the first run is inside its render before the second thread starts, so which run
    // waits is not left to chance.
    renderer.waitForRenders(1);
    std::thread secondRun([&] { second = Pipelines::run("FacadeTest", { { "target", "b" } }); });
    // The second run reaches the pipeline while the first is held; it must wait.
    const bool isSecondWaiting = eventually([] { return Pipelines::waitingRunCount("FacadeTest") == 1; });
    EXPECT_EQ(renderer.urls().size(), 1u);
    renderer.release();
    firstRun.join();
    secondRun.join();

    EXPECT_TRUE(isSecondWaiting);
    ASSERT_TRUE(first && second);
    // Had the second run entered the renderer while the first was held, this would be 2.
    EXPECT_EQ(renderer.maximumActive(), 1);
    EXPECT_EQ(first->decode<std::string>(), "went a");
    EXPECT_EQ(second->decode<std::string>(), "went b");
    EXPECT_EQ(first->savedFiles.at("target"), "a");
    EXPECT_EQ(first->savedFiles.at("extra"), "first only");
    EXPECT_FALSE(second->savedFiles.contains("extra"));
    // Five entries and five outputs in each result show that neither run's nodes leaked into the
    // other. Nodes 31 and 41 below show that each took its own branch.
    for (const auto* result : { &*first, &*second }) {
        EXPECT_EQ(result->executionLog.size(), 5u);
        EXPECT_EQ(result->nodeOutputs.size(), 5u);
    }
    EXPECT_TRUE(first->nodeOutputs.contains(testID(31)));
    EXPECT_TRUE(second->nodeOutputs.contains(testID(41)));
}

TEST(BuiltInPipelines, LinkPreviewGeneratorClassifiesThenWritesThePreview)
{
    // Guards requests, which the server's handler fills on another thread.
    std::mutex mutex;
    JsonArray requests;
    const std::string classification = R"({"page_type":"article","confidence":0.9,"subtags":["essay"],"context_tags":["reading"]})";
    const std::string preview = R"({"title":"T","summary":null,"url":"https://p.test/","image":null,"additional_images":[],"source":{"domain":"p.test","site_name":null,"favicon":null},"category":"article","fields":[{"key":"author","value":"Ann","list":null}],"extras":[]})";
    tolvin::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Post("/v1/chat/completions", [&](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(mutex);
            requests.push_back(AnyCodableValue::parse(request.body));
            // The request was added just above, so a size of 1 means the first call, which gets
            // the classification; later calls get the preview.
            const auto& answer = requests.size() == 1 ? classification : preview;
            // Closing the connection lets the server stop at once at the end of the test.
            response.set_header("Connection", "close");
            response.set_content(AnyCodableValue(JsonObject { { "choices", JsonArray { JsonObject { { "message", JsonObject { { "content", answer } } } } } } }).serialized(),
                "application/json");
        });
    });
    Pipelines::configure(testConfiguration(server.url("/v1")));
    const std::string payload = R"({"url":"https://p.test/","title":"T","html":"An essay by Ann."})";
    const auto result = Pipelines::run("LinkPreviewGenerator", { { "page_payload", payload } });
    // This test has no fixture to clear the cache for it, so it does so itself before the next
    // test configures another address.
    Pipelines::clearCache();

    EXPECT_EQ(result.asJSON(), AnyCodableValue::parse(preview));
    EXPECT_EQ(AnyCodableValue::parse(*result.file("classification")), AnyCodableValue::parse(classification));
    ASSERT_EQ(requests.size(), 2u);
    // The first request carries the payload unchanged as its second message.
    EXPECT_EQ(*(*(*requests[0]["messages"])[1])["content"], AnyCodableValue(payload));
    const auto* secondPrompt = (*(*requests[1]["messages"])[1])["content"]->stringValue();
    // The second prompt has to hold both the payload and the first answer. The spaces around the
    // colon show that the classification was reformatted as indented JSON, since the server sent
    // it without them.
    EXPECT_NE(secondPrompt->find(payload), std::string::npos);
    EXPECT_NE(secondPrompt->find("\"page_type\" : \"article\""), std::string::npos);
}

TEST(BuiltInPipelines, MessagesStructuredAnswersTheMessagesInTheSchemasShape)
{
    std::optional<AnyCodableValue> sent;
    tolvin::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Post("/v1/chat/completions", [&](const httplib::Request& request, httplib::Response& response) {
            sent = AnyCodableValue::parse(request.body);
            response.set_header("Connection", "close");
            // The text before the object is deliberate: the run must pull the JSON out of the
            // answer, as the decision below equals the object alone.
            const std::string answer = "Routing: {\"agent\":\"codex\"}";
            response.set_content(AnyCodableValue(JsonObject { { "choices", JsonArray { JsonObject { { "message", JsonObject { { "content", answer } } } } } } }).serialized(),
                "application/json");
        });
    });
    Pipelines::configure(testConfiguration(server.url("/v1")));
    const std::string messages = R"([{"role":"system","content":"Route the task."},{"role":"user","content":"Fix the build"}])";
    const JsonObject schema { { "type", "object" }, { "properties", JsonObject { { "agent", JsonObject { { "type", "string" } } } } } };
    // The messages go in as a JSON string and the schema as a JSON value, so both kinds of input
    // are covered.
    const auto decision = Pipelines::runAs<AnyCodableValue>("MessagesStructured", { { "messages", messages }, { "schema", PipelineInputValue::json(schema) } });
    Pipelines::clearCache();

    EXPECT_EQ(decision, AnyCodableValue(JsonObject { { "agent", "codex" } }));
    ASSERT_TRUE(sent);
    const auto* sentMessages = (*sent)["messages"]->arrayValue();
    // Two messages arrive as two, so the list was passed on as a conversation and not folded into
    // one prompt. The size is asserted first because the next line indexes element 1.
    ASSERT_EQ(sentMessages->size(), 2u);
    EXPECT_EQ(*(*sentMessages)[1]["content"], AnyCodableValue("Fix the build"));
}
