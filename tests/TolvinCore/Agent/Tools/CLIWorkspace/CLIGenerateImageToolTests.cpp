// `generate_image` over a fake image generator and a fake application.
#include "Agent/AnyAgentTool.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceGenerateImageTool.hpp"
#include "support/Eventually.hpp"

#include "TolvinCore/Agent/AgentTestSupport.hpp"
#include "CLIWorkspaceTestSupport.hpp"
#include "support/FakeDesktopRuntime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Stands in for the core image generator: records every input and answers with `respond`.
class FakeImageGenerator {
public:
    using Respond = std::function<AnyCodableValue(const AnyCodableValue& input)>;

    // The state sits behind a shared pointer because the tool made by `tool()` captures it too: a
    // tool keeps working after this object is gone, and what it records stays visible through
    // `inputs()`.
    explicit FakeImageGenerator(Respond respond) : m_state(std::make_shared<State>())
    {
        m_state->respond = std::move(respond);
    }

    std::shared_ptr<AgentTool> tool() const
    {
        // The `3` among the required output fields is deliberately not a string.
        // `SpecExtendsTheGeneratorsSchemas` expects the merged list to hold `status` and `images`
        // but no trace of it.
        AgentToolSpec spec {
            .name = "generate_image",
            .summary = "Generates images.",
            .inputSchema = AnyCodableValue::parse(R"({"type":"object","properties":{"prompt":{"type":"string"}},"required":["prompt"]})"),
            .outputSchema = AnyCodableValue::parse(R"({"type":"object","properties":{"status":{"type":"string"}},"required":["status","images",3]})"),
        };
        return std::make_shared<AnyAgentTool>(std::move(spec), [state = m_state](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) {
            {
                // The lock covers just the recording and is released before `respond` runs. The
                // concurrency tests block inside `respond`, and holding the mutex there would
                // stall `inputs()` and a second run. Recording first also means that an input
                // whose `respond` throws is still counted.
                std::lock_guard lock(state->mutex);
                state->inputs.push_back(input);
            }
            return state->respond(input);
        });
    }

    // Returns a copy taken under the lock, so a test can inspect it while a call is still running
    // on another thread.
    JsonArray inputs() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->inputs;
    }

private:
    struct State {
        std::mutex mutex;
        JsonArray inputs;
        Respond respond;
    };
    std::shared_ptr<State> m_state;
};

// Builds a successful generator answer with one image per path. Paths are kept exactly as given,
// including surrounding blanks, so tests can tell the raw `images` of the result from the trimmed
// `url` sent to the application.
AnyCodableValue generated(std::vector<std::string> paths)
{
    JsonArray images;
    for (auto& path : paths)
        images.push_back(JsonObject { { "path", std::move(path) }, { "mime_type", "image/png" } });
    return JsonObject { { "status", "ok" }, { "model", "imagen" }, { "prompt", "a cat" }, { "text", "" }, { "images", std::move(images) },
        { "sources", JsonArray {} } };
}

// create_cards that creates every requested card, named C1, C2, … over the whole test.
FakeDesktopRuntime::Handler creatingCards()
{
    // The counter is shared so that copies of the handler continue one numbering. Each call of
    // `creatingCards()` starts a new one, so a handler installed later in the same test begins at
    // C1 again.
    auto counter = std::make_shared<std::atomic<int>>(0);
    return [counter](const RuntimeToolRequest& request) {
        JsonArray results;
        // Answers with one result per requested card, in request order. The request must carry a
        // `cards` array, as it is dereferenced unchecked.
        for (size_t index = 0; index < request.arguments["cards"]->arrayValue()->size(); ++index)
            results.push_back(JsonObject { { "status", "ok" }, { "card_id", "C" + std::to_string(++*counter) } });
        return FakeDesktopRuntime::Reply::success(JsonObject { { "results", std::move(results) } });
    };
}

// The requests of `command` among the `handled` ones the application has taken. It notes
// a request only after replying to it, so this first waits until it has noted them all.
std::vector<RuntimeToolRequest> requestsFor(const FakeDesktopRuntime& application, std::string_view command, size_t handled)
{
    // `handled` counts requests of every command, not just of `command`: a call that asks for the
    // folder and then creates cards accounts for 2. Too low a number could read the list before
    // the last request is noted. This is an EXPECT because the ASSERT macros need a function that
    // returns void.
    EXPECT_TRUE(application.waitForRequests(handled, generousLimit)) << "the application took fewer than " << handled << " requests";
    std::vector<RuntimeToolRequest> found;
    for (auto& request : application.requests()) {
        if (request.command == command)
            found.push_back(request);
    }
    return found;
}

// GoogleTest builds a new fixture for each test, so the project directory and the recorded inputs
// of `m_generator` start afresh every time.
class GenerateImage : public ::testing::Test {
protected:
    // Each call builds a separate tool with its own bridge, but tools made from the same generator
    // record into the same `inputs()`. Tests that would otherwise sit through a real timeout pass
    // `virtualPacing()` instead of the real-time default.
    CLIWorkspaceGenerateImageTool makeTool(const FakeImageGenerator& generator, RuntimeControlBridge::Pacing pacing = RuntimeControlBridge::Pacing::realTime())
    {
        return { generator.tool(), std::make_shared<const RuntimeControlBridge>(std::move(pacing)), m_project.path() };
    }

    TestProject m_project;
    // The blanks around the path are intended: `AsksForTheCurrentFolderOnlyWhenItCanMatter`
    // expects the card's `url` to be `/p/a.png`.
    FakeImageGenerator m_generator { [](const AnyCodableValue&) { return generated({ " /p/a.png\n" }); } };
};

TEST_F(GenerateImage, RefusesBadWrapperInputBeforeGenerating)
{
    auto tool = makeTool(m_generator);
    // These inputs break rules of the wrapper itself, so they surface as invalid-plan errors and
    // not as error results. A blank `idempotency_key` is refused, not treated as if it were left
    // out.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "[]", "generate_image expects an object input." },
        { R"("a cat")", "generate_image expects an object input." },
        { R"({"prompt":"a cat","title":42})", "generate_image title must be a string when provided." },
        { R"({"prompt":"a cat","idempotency_key":{}})", "generate_image idempotency_key must be a string when provided." },
        { R"({"prompt":"a cat","idempotency_key":" \n"})", "generate_image idempotency_key cannot be empty." },
        { R"({"prompt":"a cat","placement":"top"})", "generate_image placement must be an object when provided." },
    };
    for (const auto& [input, message] : cases)
        EXPECT_EQ(invalidPlanMessage(tool, input), message) << input;
    // Refusal has to come before the generator runs; no application is started here either, so
    // nothing else could answer.
    EXPECT_TRUE(m_generator.inputs().empty());
}

TEST_F(GenerateImage, PlacesTheImagesAsCardsInTheFolderTheApplicationShows)
{
    // The folder's path is stored untidily on purpose. The tool has to find the entry by the id
    // that `viewport_state` returns and normalise its path, here to `Research/Week 1`. The second
    // entry has no `relativePath` and must not upset the lookup.
    m_project.write(".tolvin/workspace.json", R"({"entries":[
        {"id":")" + cardID(5) + R"(","kindRawValue":"folder","relativePath":" Research//Week 1/ "},
        {"id":")" + cardID(6) + R"(","kindRawValue":"richText"}]})");
    FakeDesktopRuntime application(m_project.path());
    // The application reports only an id for the folder on show; the path has to come from
    // `workspace.json`.
    application.on("viewport_state", [](const RuntimeToolRequest&) { return FakeDesktopRuntime::Reply::success(JsonObject { { "folder_id", cardID(5) } }); });
    application.on("create_cards", creatingCards());
    FakeImageGenerator generator([](const AnyCodableValue&) { return generated({ "/p/one.png", " /p/two.png " }); });
    auto tool = makeTool(generator);

    const auto result = call(tool, R"({"prompt":"a cat","aspect_ratio":"3:4","title":" Lunch Scene ","placement":{"near_card_id":"X"},
        "idempotency_key":" scene-1 "})");

    // `title`, `placement` and `idempotency_key` belong to the wrapper and are removed before the
    // generator sees the input. `aspect_ratio` passes through untouched, and the folder on show is
    // added as `output_dir`.
    EXPECT_EQ(generator.inputs(), (JsonArray { AnyCodableValue::parse(R"({"prompt":"a cat","aspect_ratio":"3:4","output_dir":"Research/Week 1"})") }));
    // Two requests are awaited: the `viewport_state` query and a single `create_cards` that
    // carries both images.
    const auto creates = requestsFor(application, "create_cards", 2);
    ASSERT_EQ(creates.size(), 1u);
    // The title is trimmed and, as there are two images, numbered from 1; a lone image keeps the
    // plain title, as the next test shows. Every card gets the same placement, and ` /p/two.png `
    // is trimmed for its `url`.
    EXPECT_EQ(creates[0].arguments, AnyCodableValue::parse(R"({"cards":[
        {"type":"image","url":"/p/one.png","title":"Lunch Scene 1","placement":{"near_card_id":"X"}},
        {"type":"image","url":"/p/two.png","title":"Lunch Scene 2","placement":{"near_card_id":"X"}}]})"));

    // These fifteen keys are the full result shape. Failed calls must return as many, which
    // `FailuresAfterTheInputAreErrorResults` checks by count.
    EXPECT_EQ(sortedKeys(result), (std::vector<std::string> { "created_card_ids", "created_cards", "error_code", "idempotency_key", "images", "message",
                                      "model", "mutation", "mutation_outcome", "project_checkpoint_ref", "prompt", "replayed", "sources", "status", "text" }));
    EXPECT_EQ(*result["status"], "ok");
    EXPECT_TRUE((*result["error_code"]).isNull());
    EXPECT_EQ(*result["created_card_ids"], AnyCodableValue(JsonArray { "C1", "C2" }));
    EXPECT_EQ(*result["idempotency_key"], "scene-1");
    EXPECT_EQ(*result["replayed"], false);
    // The images are handed back as the generator gave them, with the blanks around the second
    // path intact; trimming applies to the cards alone.
    EXPECT_EQ(*result["images"], *generated({ "/p/one.png", " /p/two.png " })["images"]);
    EXPECT_EQ(*result["mutation"], AnyCodableValue::parse(R"({"attempted":2,"succeeded":2,"failed":0,"changed_count":2,"changed_any":true})"));
    // The fake's reply holds nothing but `results`, so the tool fills in an `unavailable`
    // checkpoint itself. That is also why the outcome below carries the reason
    // `checkpoint_unavailable` although both cards were created.
    EXPECT_EQ(*result["project_checkpoint_ref"],
        AnyCodableValue::parse(R"({"status":"unavailable","checkpoint":null,"message":"create_cards did not return project_checkpoint_ref."})"));
    EXPECT_EQ(*result["mutation_outcome"], AnyCodableValue::parse(R"({"status":"applied","reason_codes":["checkpoint_unavailable"],
        "target_card_ids":["C1","C2"],"changed_card_ids":["C1","C2"],"card_effects":[{"card_id":"C1","changed":true},{"card_id":"C2","changed":true}]})"));
}

TEST_F(GenerateImage, AsksForTheCurrentFolderOnlyWhenItCanMatter)
{
    FakeDesktopRuntime application(m_project.path());
    application.on("viewport_state", [](const RuntimeToolRequest&) { return FakeDesktopRuntime::Reply::success(JsonObject { { "folder_id", nullptr } }); });
    application.on("create_cards", creatingCards());
    auto tool = makeTool(m_generator);

    // An `output_dir` that is present counts as the caller's choice even when it is null: the
    // folder is not asked for, and the null reaches the generator unchanged.
    call(tool, R"({"prompt":"a","output_dir":null,"title":"One"})");
    // One request is the whole traffic of this call, namely its `create_cards`, so waiting for 1
    // is enough to prove that no folder query came before it.
    EXPECT_TRUE(requestsFor(application, "viewport_state", 1).empty());
    EXPECT_EQ(*m_generator.inputs().back()["output_dir"], nullptr);
    ASSERT_EQ(requestsFor(application, "create_cards", 1).size(), 1u);
    EXPECT_EQ(requestsFor(application, "create_cards", 1).back().arguments, AnyCodableValue::parse(R"({"cards":[{"type":"image","url":"/p/a.png","title":"One"}]})"));

    call(tool, R"({"prompt":"b"})");
    // Three requests so far: `create_cards` from the first call, then `viewport_state` and
    // `create_cards` from the second.
    EXPECT_EQ(requestsFor(application, "viewport_state", 3).size(), 1u);
    EXPECT_EQ(m_generator.inputs().back(), AnyCodableValue::parse(R"({"prompt":"b"})")) << "the board's root: no output_dir";

    // With the application stopped and its last heartbeat six seconds old, the folder cannot be
    // learnt. The call must still generate, just without an `output_dir`. The result itself is not
    // checked, as there is nobody to create the cards.
    application.stop();
    FakeDesktopRuntime::writeHeartbeat(m_project.path(), std::chrono::system_clock::now() - 6s);
    auto unanswered = makeTool(m_generator, virtualPacing());
    call(unanswered, R"({"prompt":"c"})");
    EXPECT_EQ(m_generator.inputs().back(), AnyCodableValue::parse(R"({"prompt":"c"})"));
    // The total is still 3, because the stopped application took nothing from the last call.
    EXPECT_EQ(requestsFor(application, "viewport_state", 3).size(), 1u);
}

TEST_F(GenerateImage, FolderPathsAreNormalisedOrRefused)
{
    // Outer blanks, doubled slashes and a trailing slash are tidied away. Absolute paths are
    // refused, which covers `//`, and so are `.` and `..` segments, which are not resolved:
    // `a/../b` does not become `b`. `.tolvin` is refused as the first segment but accepted deeper
    // down, as in `docs/.tolvin`.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases {
        { " Research//Week 1/ ", "Research/Week 1" },
        { "a/b", "a/b" },
        { std::nullopt, std::nullopt },
        { "  ", std::nullopt },
        { "/abs/path", std::nullopt },
        { "//", std::nullopt },
        { ".tolvin/cache", std::nullopt },
        { "a/../b", std::nullopt },
        { "a/./b", std::nullopt },
        { "docs/.tolvin", "docs/.tolvin" },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CLIWorkspaceGenerateImageTool::normalizedFolderRelativePath(path), expected) << path.value_or("<none>");
}

TEST_F(GenerateImage, ReplaysOnlyStoredSuccessesOfTheSameKey)
{
    FakeDesktopRuntime application(m_project.path());
    application.on("create_cards", creatingCards());
    auto tool = makeTool(m_generator);

    const auto first = call(tool, R"({"prompt":"a","idempotency_key":"k"})");
    // The key is compared after trimming, so ` k ` matches `k`, and an explicit key outweighs the
    // rest of the input: the different prompt does not cause a new run.
    const auto replay = call(tool, R"({"prompt":"different","idempotency_key":" k "})");
    EXPECT_EQ(m_generator.inputs().size(), 1u);
    // The first call accounts for two requests, the folder query and `create_cards`. The third
    // comes from the replay, which therefore still contacts the application but must not create
    // cards again.
    EXPECT_EQ(requestsFor(application, "create_cards", 3).size(), 1u);
    EXPECT_EQ(*replay["replayed"], true);
    EXPECT_EQ(*replay["created_card_ids"], *first["created_card_ids"]);
    EXPECT_EQ(*replay["images"], *first["images"]);
    // A replay repeats the stored card ids and images, yet reports zero counts and `no_effect`,
    // since this call changed nothing. A caller adding up mutations would otherwise count the same
    // cards twice.
    EXPECT_EQ(*replay["mutation"], AnyCodableValue::parse(R"({"attempted":0,"succeeded":0,"failed":0,"changed_count":0,"changed_any":false})"));
    EXPECT_EQ(*(*replay["project_checkpoint_ref"])["message"], "Replayed idempotent result; no new project mutation was applied.");
    EXPECT_EQ(*replay["mutation_outcome"], AnyCodableValue::parse(R"({"status":"no_effect","reason_codes":["checkpoint_unavailable","same_value"],
        "target_card_ids":[],"changed_card_ids":[],"card_effects":[]})"));

    // Without a key, the whole input is the key.
    call(tool, R"({"prompt":"p","title":"A"})");
    // The same fields in another order are the same input, while a changed title makes a different
    // one.
    EXPECT_EQ(*call(tool, R"({"title":"A","prompt":"p"})")["replayed"], true);
    EXPECT_EQ(*call(tool, R"({"prompt":"p","title":"B"})")["replayed"], false);
    // Three runs: the one for `k`, the one for title A and the one for title B. Both replays added
    // none.
    EXPECT_EQ(m_generator.inputs().size(), 3u);

    // A failed run is not stored: the same key runs again.
    application.on("create_cards", [](const RuntimeToolRequest&) { return FakeDesktopRuntime::Reply::failure("tool_failed", "Canvas busy."); });
    const auto failed = call(tool, R"({"prompt":"q","idempotency_key":"retry"})");
    EXPECT_EQ(*failed["error_code"], "tool_failed");
    application.on("create_cards", creatingCards());
    EXPECT_EQ(*call(tool, R"({"prompt":"q","idempotency_key":"retry"})")["status"], "ok");
    // Two more runs than before: the one whose cards were refused and its retry under the same
    // key.
    EXPECT_EQ(m_generator.inputs().size(), 5u);
}

TEST_F(GenerateImage, FailuresAfterTheInputAreErrorResults)
{
    struct Case {
        std::string name;
        AnyCodableValue generated;
        FakeDesktopRuntime::Handler createCards;
        std::string code;
        std::string message;
    };
    // Turns a fixed reply into a handler. The reply is captured by value because the handlers are
    // kept in `cases` and run long after this call returns.
    const auto reply = [](FakeDesktopRuntime::Reply value) { return [value](const RuntimeToolRequest&) { return value; }; };
    const auto results = [&](std::string json) { return reply(FakeDesktopRuntime::Reply::success(AnyCodableValue::parse(R"({"results":)" + json + "}"))); };
    // The cases follow the order of the work: the generator's output, its image paths, then the
    // reply to `create_cards`. An error status is recognised in any letter case and wins even if
    // images are present. The message is the first usable one, so two failed cards report `bad
    // url`, and an empty message falls back to a standard sentence.
    const std::vector<Case> cases {
        { "non-object output", JsonArray {}, creatingCards(), "invalid_generate_output", "generate_image returned a non-object response." },
        { "generator error", AnyCodableValue::parse(R"({"status":"ERROR","error_code":"quota","text":"no quota","images":[{"path":"x"}]})"), creatingCards(), "quota", "no quota" },
        { "generator error without words", AnyCodableValue::parse(R"({"status":"error"})"), creatingCards(), "generate_image_failed", "Image generation failed." },
        { "no images", AnyCodableValue::parse(R"({"status":"ok","images":[]})"), creatingCards(), "no_image_output", "generate_image returned no images." },
        { "image without path", AnyCodableValue::parse(R"({"images":[{"path":"a"},{"url":"b"}]})"), creatingCards(), "invalid_generate_output",
            "Invalid plan: generate_image output images[1] is missing path." },
        { "blank path", AnyCodableValue::parse(R"({"images":[{"path":" "}]})"), creatingCards(), "invalid_generate_output",
            "Invalid plan: generate_image output images[0] has empty path." },
        { "refused", generated({ "a" }), reply(FakeDesktopRuntime::Reply::failure("runtime_unavailable", "Canvas view model unavailable.")),
            "runtime_unavailable", "Canvas view model unavailable." },
        { "refused without words", generated({ "a" }), reply(FakeDesktopRuntime::Reply { .ok = false }), "create_cards_failed", "create_cards failed." },
        { "no payload", generated({ "a" }), reply(FakeDesktopRuntime::Reply { .ok = true }), "invalid_create_output", "create_cards returned a non-object response." },
        { "every card failed", generated({ "a", "b" }), results(R"([{"status":"error","message":"bad url"},{"status":"error"}])"), "create_cards_failed", "bad url" },
        { "failed silently", generated({ "a" }), results(R"([{"status":"Error","message":""}])"), "create_cards_failed", "create_cards reported an error." },
        { "no results", generated({ "a" }), results("[]"), "create_cards_failed", "No cards were created." },
    };
    FakeDesktopRuntime application(m_project.path());
    for (const auto& testCase : cases) {
        application.on("create_cards", testCase.createCards);
        // Capturing `testCase` by reference is sound because the generator and its tool do not
        // outlive this turn of the loop.
        FakeImageGenerator generator([&](const AnyCodableValue&) { return testCase.generated; });
        auto tool = makeTool(generator);
        const auto result = call(tool, R"({"prompt":"x"})");
        EXPECT_EQ(*result["status"], "error") << testCase.name;
        EXPECT_EQ(*result["error_code"], testCase.code) << testCase.name;
        EXPECT_EQ(*result["message"], testCase.message) << testCase.name;
        EXPECT_EQ(*result["created_card_ids"], AnyCodableValue(JsonArray {})) << testCase.name;
        // The checkpoint entry repeats the error's message, so a reader of that field alone still
        // learns why there is no checkpoint.
        EXPECT_EQ(*(*result["project_checkpoint_ref"])["message"], testCase.message) << testCase.name;
        EXPECT_EQ(*(*result["mutation_outcome"])["status"], "no_effect") << testCase.name;
        EXPECT_EQ(result.objectValue()->size(), 15u) << testCase.name;
    }

    // One created card among failures is enough to avoid the `create_cards_failed` path: the id
    // that succeeded must be reported, or the caller would lose track of a card that exists.
    application.on("create_cards", results(R"([{"status":"ok","card_id":"C9"},{"status":"error","message":"bad url"}])"));
    FakeImageGenerator two([](const AnyCodableValue&) { return generated({ "a", "b" }); });
    auto tool = makeTool(two);
    EXPECT_EQ(*call(tool, R"({"prompt":"x"})")["created_card_ids"], AnyCodableValue(JsonArray { "C9" }));
}

TEST_F(GenerateImage, WaitsForCreateCardsAsLongAsTheCardTools)
{
    // A fresh heartbeat with no application behind it makes the runtime look alive but never
    // answer, so the call runs into the time limit instead of being turned away at once.
    FakeDesktopRuntime::writeHeartbeat(m_project.path(), std::chrono::system_clock::now());
    auto tool = makeTool(m_generator, virtualPacing());

    const auto result = call(tool, R"({"prompt":"x"})");

    EXPECT_EQ(*result["error_code"], "runtime_timeout");
    // The folder query goes unanswered as well, but that does not end the call; the error reported
    // is the one from `create_cards`.
    EXPECT_EQ(*result["message"], "Runtime did not respond within 30000ms.");
    EXPECT_TRUE(m_project.inboxFiles().empty()) << "the unanswered create_cards must not be carried out later";
}

TEST_F(GenerateImage, GeneratorErrorsPassThroughAndAreNotStored)
{
    // A plain int will do, as the two calls run one after the other.
    int calls = 0;
    FakeImageGenerator generator([&](const AnyCodableValue&) -> AnyCodableValue {
        if (++calls == 1)
            throw AgentError::invalidPlan("generate_image needs a prompt.");
        return JsonObject { { "status", "error" } };
    });
    auto tool = makeTool(generator);
    // The input has no prompt, and the wrapper does not check for one; the complaint is the
    // generator's own exception, passed on as it is and not turned into an error result.
    EXPECT_EQ(invalidPlanMessage(tool, R"({"idempotency_key":"k"})"), "generate_image needs a prompt.");
    // The generator answers differently the second time, so this code proves that it ran again:
    // the exception neither stored a result nor left the key occupied.
    EXPECT_EQ(*call(tool, R"({"idempotency_key":"k"})")["error_code"], "generate_image_failed");
}

TEST_F(GenerateImage, CallsOfOneKeyAtOnceGenerateOnce)
{
    FakeDesktopRuntime application(m_project.path());
    application.on("create_cards", creatingCards());
    // `release` holds the generator inside its run until the test lets go, and `started` tells the
    // test that the run has begun. Together they fix the order of the two calls without any
    // sleeping.
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> started;
    FakeImageGenerator generator([&](const AnyCodableValue&) {
        // A promise can be set just once, so a second run of the generator would throw here as
        // well as fail the count at the end.
        started.set_value();
        released.wait();
        return generated({ "a" });
    });
    auto tool = makeTool(generator);

    auto first = std::async(std::launch::async, [&] { return call(tool, R"({"prompt":"x","idempotency_key":"k"})"); });
    // The second call may start only now, when the first is known to own the key; otherwise either
    // could be the one that generates.
    started.get_future().wait();
    auto second = std::async(std::launch::async, [&] { return call(tool, R"({"prompt":"x","idempotency_key":"k"})"); });
    // The answer is kept and checked after the release. Leaving the test here by an ASSERT would
    // hang it, because the futures from `std::async` wait in their destructors for calls that are
    // still blocked in the generator.
    const bool isSecondWaiting = eventually([&] { return tool.waitingCallCount() == 1; });
    release.set_value();

    EXPECT_TRUE(isSecondWaiting);
    EXPECT_EQ(*first.get()["replayed"], false);
    // The waiter receives the finished run's result marked as a replay, just like a later call
    // with the same key.
    EXPECT_EQ(*second.get()["replayed"], true);
    EXPECT_EQ(generator.inputs().size(), 1u);
}

TEST_F(GenerateImage, AWaiterWhoseRunFailedRunsTheKeyItself)
{
    FakeDesktopRuntime application(m_project.path());
    application.on("create_cards", creatingCards());
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> started;
    // Atomic because the two runs happen on the threads of different calls.
    std::atomic<int> calls = 0;
    FakeImageGenerator generator([&](const AnyCodableValue&) {
        // Later runs return before touching `started`, which would throw if it were set twice, and
        // they give a good image so that the waiter can succeed.
        if (++calls > 1)
            return generated({ "b" });
        started.set_value();
        released.wait();
        // The conversion is spelled out because a lambda without a declared return type needs the
        // same type in all its returns, here that of `generated`.
        return AnyCodableValue(JsonObject { { "status", "error" }, { "message", "busy" } });
    });
    auto tool = makeTool(generator);

    auto first = std::async(std::launch::async, [&] { return call(tool, R"({"prompt":"x","idempotency_key":"k"})"); });
    started.get_future().wait();
    auto second = std::async(std::launch::async, [&] { return call(tool, R"({"prompt":"x","idempotency_key":"k"})"); });
    const bool isSecondWaiting = eventually([&] { return tool.waitingCallCount() == 1; });
    release.set_value();

    EXPECT_TRUE(isSecondWaiting);
    EXPECT_EQ(*first.get()["message"], "busy");
    // Once the first run ends in an error, the waiter takes over the key and generates for itself.
    // It must neither receive `busy` nor wait for a result that will not come.
    const auto own = second.get();
    EXPECT_EQ(*own["status"], "ok");
    EXPECT_EQ(*own["replayed"], false) << "an error is never replayed";
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(GenerateImage, DefaultMutationOutcomeFollowsTheSummary)
{
    struct Case {
        std::string mutation;
        std::string status;
        std::vector<std::string> reasons;
    };
    // No success out of something attempted is `failed`, even with `failed` at 0; successes beside
    // failures are `partial`; nothing attempted or nothing changed is `no_effect`. With just
    // `attempted` given the outcome is `no_effect`, not `failed`, so a missing count is not the
    // same as a zero. The reasons are expected in alphabetical order.
    const std::vector<Case> cases {
        { R"({"attempted":3,"succeeded":0,"failed":3,"changed_count":0,"changed_any":false})", "failed", { "all_failed", "checkpoint_unavailable" } },
        { R"({"attempted":3,"succeeded":1,"failed":2,"changed_count":1,"changed_any":true})", "partial", { "checkpoint_unavailable", "partial_failure" } },
        { R"({"attempted":0,"succeeded":0,"failed":0,"changed_count":0,"changed_any":false})", "no_effect", { "checkpoint_unavailable", "same_value" } },
        { R"({"attempted":2,"succeeded":2,"failed":0,"changed_count":0,"changed_any":false})", "no_effect", { "checkpoint_unavailable", "same_value" } },
        { R"({"attempted":2,"succeeded":0,"failed":0,"changed_count":0,"changed_any":false})", "failed", { "all_failed", "checkpoint_unavailable" } },
        { R"({"attempted":2})", "no_effect", { "checkpoint_unavailable", "same_value" } },
    };
    for (const auto& testCase : cases) {
        const auto outcome = GenerateImageCardsFlow::defaultMutationOutcome(AnyCodableValue::parse(testCase.mutation), std::nullopt, { "A" });
        EXPECT_EQ(*outcome["status"], testCase.status) << testCase.mutation;
        EXPECT_EQ(*outcome["reason_codes"], AnyCodableValue(JsonArray(testCase.reasons.begin(), testCase.reasons.end()))) << testCase.mutation;
    }

    // With a checkpoint at hand `checkpoint_unavailable` disappears and its hashes are copied into
    // the outcome. Equal hashes add `state_unchanged`, but the status stays `applied` because it
    // follows the counts of the summary.
    const auto withCheckpoint = GenerateImageCardsFlow::defaultMutationOutcome(
        AnyCodableValue::parse(R"({"attempted":1,"succeeded":1,"failed":0,"changed_count":1,"changed_any":true})"),
        AnyCodableValue::parse(R"({"status":"ok","checkpoint":{"checkpoint_id":"c","command":"create_cards","before_state_hash":"h",
            "after_state_hash":"h","changed_any":true},"message":null})"),
        { "A" });
    EXPECT_EQ(withCheckpoint, AnyCodableValue::parse(R"({"status":"applied","reason_codes":["state_unchanged"],"target_card_ids":["A"],
        "changed_card_ids":["A"],"before_state_hash":"h","after_state_hash":"h","card_effects":[{"card_id":"A","changed":true}]})"));
}

TEST_F(GenerateImage, SpecExtendsTheGeneratorsSchemas)
{
    const auto spec = makeTool(m_generator).spec();
    EXPECT_EQ(spec.name, "generate_image");
    EXPECT_EQ(spec.execution, AgentToolExecutionMode::parallel);
    EXPECT_EQ(spec.mediaOutputPaths, (std::vector<std::string> { "images[*].path" }));
    const auto& input = *spec.inputSchema;
    EXPECT_EQ(*input["required"], AnyCodableValue(JsonArray { "prompt" }));
    // `prompt` comes from the generator's schema; the other three are the wrapper's additions, and
    // all of them are optional, as the required list above shows.
    EXPECT_EQ(sortedKeys(*input["properties"]), (std::vector<std::string> { "idempotency_key", "placement", "prompt", "title" }));
    EXPECT_EQ(*(*(*input["properties"])["title"])["type"], AnyCodableValue(JsonArray { "string", "null" }));
    // The generator's `status` and `images` are joined with the wrapper's own fields into one
    // sorted list, and the non-string entry `3` is dropped.
    EXPECT_EQ(*(*spec.outputSchema)["required"], AnyCodableValue(JsonArray { "created_card_ids", "created_cards", "idempotency_key", "images", "mutation",
                                                     "mutation_outcome", "project_checkpoint_ref", "replayed", "status" }));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(spec.examples);
    EXPECT_EQ(*(*spec.examples)[0]["idempotency_key"], "scene-lunch-v1");
}

} // namespace
