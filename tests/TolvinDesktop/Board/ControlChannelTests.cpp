// The application's control service on a private main loop with a fake clock, a
// hand-run file worker, fake board tools and the core's client: heartbeats, the inbox,
// dispatch, failures, tasks that wait, the file work left to the worker, stopping, and the
// agent camera.
#include "BoardTestSupport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"

#include "support/FakeDesktopRuntime.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A board tool that answers as its test says, after waiting `delay` on the fake clock.
class FakeTool final : public LiveAgentTool {
public:
    using Answer = std::function<AnyCodableValue(const AnyCodableValue& input, const AgentToolContext& context)>;
    // The tool keeps a reference to `ran`, so the vector handed in must outlive both the tool and
    // a run that still waits.
    FakeTool(std::string name, Answer answer, Executor::Duration delay, std::vector<std::string>& ran)
        : m_answer(std::move(answer)), m_delay(delay), m_ran(ran)
    {
        m_spec.name = std::move(name);
    }
    const AgentToolSpec& spec() const override { return m_spec; }
    // The input and the context arrive by value and so live in the coroutine's own frame, which
    // lets a tool that waits read them after its caller has moved on.
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override
    {
        // The name is noted before the wait, so `ran` gives the order in which tools started. A
        // tool still waiting is already in it, and a tool that throws is too.
        m_ran.push_back(m_spec.name);
        // With a zero delay the coroutine does not suspend here, so such a tool answers without
        // the fake clock having to move.
        if (m_delay > Executor::Duration::zero())
            co_await after(m_delay);
        // An answer that throws leaves through the coroutine, which is how a failing board tool
        // reaches the service.
        co_return m_answer(input, context);
    }

private:
    AgentToolSpec m_spec;
    Answer m_answer;
    Executor::Duration m_delay;
    std::vector<std::string>& m_ran;
};

// Two clocks matter here. The pump's clock drives timers and tool delays, while `wallNow` is the
// time written into requests and heartbeats. Moving one leaves the other where it was, so a test
// about a heartbeat's age must change `wallNow` itself.
class ControlChannel : public BoardModelTest {
protected:
    // The body runs after the member initialisers, so `support` already has its path although it
    // is declared further down.
    ControlChannel() { FileSystem::createDirectories(support.path()); }

    // The service is built but not started. A test then either calls start(), which ticks at once
    // and goes on by timer, or calls tick() for a single pass with no timer behind it.
    std::unique_ptr<ProjectAgentControlService> makeService(std::optional<fs::path> wideHeartbeat = std::nullopt)
    {
        // The callbacks capture the fixture and the service holds pointers into the pump, so a
        // service must be gone before the fixture is. Because the file worker is the pump's, a
        // pass touches the disk when the test runs that worker and not before.
        return std::make_unique<ProjectAgentControlService>(model,
            ProjectAgentControlService::Options {
                .scheduler = &pump.scheduler(),
                .bundleIdentifier = "com.tolvin.TolvinDesktop",
                .applicationWideHeartbeat = wideHeartbeat.value_or(support.path() / "Tolvin" / "active-runtime.json"),
                .now = [this] { return wallNow; },
                .makeTool = [this](const std::string& command, CanvasViewModel&, const std::optional<Uuid>&) { return tool(command); },
                .fileWorker = &pump.worker(),
            });
    }

    // echo: the arguments and the run id; slow: waits 2 s; fast; the two that throw.
    std::unique_ptr<LiveAgentTool> tool(const std::string& command)
    {
        // Wraps a fixed value as an Answer that ignores what it was asked. The value is copied
        // into the closure, so it outlives this call.
        const auto answer = [](AnyCodableValue value) { return [value](const AnyCodableValue&, const AgentToolContext&) { return value; }; };
        if (command == "create_cards") {
            // The run id is read from the context and not from the input, so the echo shows that
            // both made the whole way from the client to the tool.
            return std::make_unique<FakeTool>(command, [](const AnyCodableValue& input, const AgentToolContext& context) {
                return AnyCodableValue(JsonObject { { "input", input }, { "run_id", context.runID.uppercaseString() } });
            }, Executor::Duration::zero(), ran);
        }
        // The two seconds pass on the pump's clock, so this reply appears after a test has
        // advanced it that far.
        if (command == "edit_cards")
            return std::make_unique<FakeTool>(command, answer("slow"), 2s, ran);
        if (command == "resize_cards")
            return std::make_unique<FakeTool>(command, answer("fast"), Executor::Duration::zero(), ran);
        if (command == "delete_cards" || command == "ask_user") {
            // The return type is spelled out because the body only throws. Deduced, it would be
            // void, and the lambda would not fit Answer.
            return std::make_unique<FakeTool>(command, [](const AnyCodableValue&, const AgentToolContext&) -> AnyCodableValue {
                throw AgentError::invalidPlan("no board today.");
            }, Executor::Duration::zero(), ran);
        }
        // The names are compared exactly, so `Create_Cards` gets no tool here, and neither does
        // `viewport_state`.
        return nullptr;
    }

    fs::path inbox() const { return RuntimeControlPaths::inbox(folder.path()); }
    fs::path outbox() const { return RuntimeControlPaths::outbox(folder.path()); }

    // The file name and the request id are separate on purpose: the name decides the place in the
    // inbox, the id names the reply. A test can therefore pair a harmless file name with an id
    // such as "../escape".
    void send(const std::string& fileName, const std::string& requestId, const std::string& command, AnyCodableValue arguments = JsonObject {})
    {
        const RuntimeToolRequest request { requestId, folder.path().string(), std::nullopt, command, std::move(arguments), wallNow };
        // Several tests send before the service has made its first pass, so the inbox may not
        // exist yet.
        FileSystem::createDirectories(inbox());
        // The atomic write keeps a pass from finding a request that is half written.
        FileSystem::writeFileAtomically(inbox() / fileName, request.toJSON().serialized(JsonWriteOptions::canonical()));
    }

    // Empty means that no reply file exists at this moment, which may be because the request is
    // still running or because it was dropped. The file is read afresh at each call.
    std::optional<RuntimeToolEnvelope> reply(const std::string& requestId) const
    {
        const fs::path file = outbox() / (requestId + ".json");
        if (!fs::exists(file))
            return std::nullopt;
        return RuntimeToolEnvelope::fromJSON(AnyCodableValue::parse(FileSystem::readFile(file)));
    }

    // What the main loop and the file worker do in 250 ms.
    void tickOnce()
    {
        // Time moves first, so that the timer's tick can hand its pass to the worker. Running the
        // worker before that would leave the pass for the next call.
        pump.advance(ProjectAgentControlService::tickInterval);
        pump.runWorkersAndPending();
    }

    tolvin::testing::TestFolder support { "tolvin-support" };
    // A fixed start, 18 December 2026 at 08:00 UTC, so the times written are the same on every
    // run.
    Date wallNow = std::chrono::sys_days { std::chrono::year { 2026 } / 12 / 18 } + 8h;
    std::vector<std::string> ran;
};

// Repaired: a board tool served while the board loaded in the background changed the
// board the model held then, and the hand-over of the loaded board replaced its change.
// The tool now waits for the hand-over and changes the loaded board.
TEST_F(ControlChannel, ABoardToolWaitsForTheBoardLoadingInTheBackground)
{
    const Uuid kept = fixedId(1);
    placeSaved({ makeCard({ .id = kept }) });
    // The load gets an executor of its own. Running the pump does not run it, so the board stays
    // in its loading state for as long as the test wants.
    ManualExecutor loads { pump.clock() };
    CanvasViewModel board { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center, .loadExecutor = &loads } };
    const Uuid added = fixedId(2);
    // This service works on the local `board` and not on the fixture's `model`, and it writes no
    // application-wide heartbeat.
    auto service = std::make_unique<ProjectAgentControlService>(board,
        ProjectAgentControlService::Options {
            .scheduler = &pump.scheduler(),
            .applicationWideHeartbeat = std::nullopt,
            .writesApplicationWideHeartbeat = false,
            .now = [this] { return wallNow; },
            .makeTool = [&](const std::string& command, CanvasViewModel& model, const std::optional<Uuid>&) -> std::unique_ptr<LiveAgentTool> {
                // `model` is the board the service passes in, held by reference. The answer is the
                // result of saving, so a true payload says that the change was written as well as
                // made.
                return std::make_unique<FakeTool>(command, [&model, added](const AnyCodableValue&, const AgentToolContext&) {
                    model.addCardData(CardData::create(CardKind::richText, "Agent's", { .id = added }), Point { 400, 0 }, false, true);
                    return AnyCodableValue(model.saveProject(true));
                }, Executor::Duration::zero(), ran);
            },
            .fileWorker = &pump.worker(),
        });
    bool loaded = false;
    // The load begins before the service starts, so the very first pass already meets a board that
    // is loading.
    board.beginLoadingProject([&](bool isLoaded) { loaded = isLoaded; });
    service->start();
    send("1.json", "r1", "create_cards");
    // Elsewhere in these tests one tick with one worker round is enough for a quick tool to run,
    // so two rounds show that the request is held back and not just late.
    tickOnce();
    tickOnce();
    EXPECT_TRUE(board.isBoardLoading.get());
    EXPECT_TRUE(ran.empty()) << "the tool ran on a board still loading";

    // Two steps: the load itself runs on its own executor, then its result is handed over on the
    // main loop, where the callback sets `loaded`.
    loads.runAll();
    pump.runPending();
    ASSERT_TRUE(loaded);
    tickOnce();
    tickOnce();
    const auto answer = reply("r1");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->payload, AnyCodableValue(true)) << "the change is saved";
    EXPECT_NE(board.card(kept), nullptr);
    EXPECT_NE(board.card(added), nullptr);
    // A second model reads the folder from disk, so the count of two covers what was saved and not
    // just what the first model holds in memory.
    CanvasViewModel reread { std::make_unique<ProjectStore>(folder.path()), { .clock = &pump.clock(), .mainExecutor = &pump.executor() } };
    ASSERT_TRUE(reread.loadProject());
    EXPECT_EQ(reread.cards().size(), 2u);
}

TEST_F(ControlChannel, TheCoreClientOnAThreadGetsItsEchoAndTheHeartbeatsSayWhoServes)
{
    auto service = makeService();
    service->start();
    // The pump's clock is not advanced, so whatever appears now comes from the tick made by
    // start() itself.
    pump.runWorkersAndPending();
    const auto heartbeat = RuntimeHeartbeat::read(folder.path());
    ASSERT_TRUE(heartbeat) << "the first tick comes at once";
    EXPECT_EQ(heartbeat->projectPath, folder.path().string());
    EXPECT_EQ(heartbeat->bundleIdentifier, "com.tolvin.TolvinDesktop");
    EXPECT_EQ(heartbeat->capabilities.size(), 11u);
    EXPECT_TRUE(heartbeat->isFresh(wallNow));
    // Both heartbeat files hold the same bytes, so a reader may use either one.
    EXPECT_EQ(FileSystem::readFile(support.path() / "Tolvin" / "active-runtime.json"), FileSystem::readFile(RuntimeControlPaths::heartbeat(folder.path())));
    for (const auto& made : { RuntimeControlPaths::controlFolder(folder.path()), inbox(), outbox() }) {
        struct stat info { };
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        // The mask leaves the permission bits alone: read, write and enter for the owner, nothing
        // for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }

    const Uuid runId = Uuid::random();
    const AnyCodableValue arguments = JsonObject { { "cards", JsonArray { "one" } } };
    // sendCommand blocks until its reply comes, so it needs a thread of its own while this one
    // keeps the main loop and the worker going.
    auto answered = std::async(std::launch::async, [&] {
        return RuntimeControlBridge().sendCommand(folder.path(), "create_cards", arguments, runId, 120);
    });
    // Each turn waits up to 2 ms of real time and then moves the fake clock by one tick. The loop
    // ends when the client returns, with an answer or with its own timeout.
    while (answered.wait_for(2ms) != std::future_status::ready)
        tickOnce();
    const RuntimeToolResponse response = answered.get();
    ASSERT_TRUE(response.ok) << response.toJSON().serialized();
    EXPECT_EQ(*(*response.payload)["input"], arguments);
    EXPECT_EQ(*(*response.payload)["run_id"], AnyCodableValue(runId.uppercaseString()));
}

TEST_F(ControlChannel, DispatchIsExactAndAThrowIsToolFailedWithTheToolsOwnFailureShape)
{
    auto service = makeService();
    // The tool's exception names no card, yet "A" comes back as the card_id of the first failure
    // result, so the service fills that payload from the request's arguments.
    send("1.json", "deleting", "delete_cards", JsonObject { { "card_ids", JsonArray { "A" } } });
    send("2.json", "asking", "ask_user");
    send("3.json", "capitals", "Create_Cards");
    send("4.json", "camera", "viewport_state");
    service->tick();
    pump.runWorkersAndPending();

    const auto deleting = reply("deleting");
    ASSERT_TRUE(deleting);
    EXPECT_FALSE(deleting->ok);
    EXPECT_EQ(deleting->errorCode, "tool_failed");
    // The tool threw "no board today."; the words before it come from AgentError::invalidPlan.
    EXPECT_EQ(deleting->message, "Invalid plan: no board today.");
    ASSERT_TRUE(deleting->payload);
    EXPECT_EQ(*(*(*(*deleting->payload)["results"])[0])["card_id"], AnyCodableValue("A"));
    const auto asking = reply("asking");
    ASSERT_TRUE(asking);
    EXPECT_EQ(asking->errorCode, "tool_failed");
    EXPECT_FALSE(asking->payload) << "ask_user has no failure payload";
    const auto capitals = reply("capitals");
    ASSERT_TRUE(capitals);
    EXPECT_EQ(capitals->errorCode, "unknown_command");
    EXPECT_EQ(capitals->message, "Unsupported runtime command: Create_Cards");
    const auto camera = reply("camera");
    ASSERT_TRUE(camera);
    // The fixture makes no tool for this command, so the service answers it by itself.
    EXPECT_TRUE(camera->ok);
}

TEST_F(ControlChannel, JsonFilesRunInNameOrderOthersStayAndIdsThatCannotNameAReplyAreDropped)
{
    auto service = makeService();
    // The requests are sent as b, a, c, so the expected order create, resize, edit can come from
    // the file names and not from the order of arrival.
    send("b.json", "b", "resize_cards");
    send("a.json", "a", "create_cards");
    send("c.json", "c", "edit_cards");
    send("c.txt", "t", "create_cards");
    // This needs a file system that tells upper from lower case. On one that does not, C.JSON and
    // c.json would be the same file.
    send("C.JSON", "upper", "create_cards");
    // Joined to the outbox, this id would give escape.json one folder up, and "x/y" below would
    // give a file inside a folder x. Both places are checked to be empty at the end.
    send("d.json", "../escape", "create_cards");
    send("e.json", "x/y", "create_cards");
    service->tick();
    pump.runWorkersAndPending();
    // edit_cards is still waiting out its two seconds at this point; it counts because `ran` notes
    // starts.
    EXPECT_EQ(ran, (std::vector<std::string> { "create_cards", "resize_cards", "edit_cards" }));
    EXPECT_TRUE(fs::exists(inbox() / "c.txt"));
    EXPECT_TRUE(fs::exists(inbox() / "C.JSON"));
    // A dropped request is also removed from the inbox, so later passes do not meet it again.
    EXPECT_FALSE(fs::exists(inbox() / "d.json"));
    EXPECT_FALSE(fs::exists(inbox() / "e.json"));
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::controlFolder(folder.path()) / "escape.json"));
    EXPECT_FALSE(fs::exists(outbox() / "x"));
}

TEST_F(ControlChannel, ASlowRequestNeverHoldsUpALaterOne)
{
    auto service = makeService();
    // The slow request comes first by name, so the fast one has to get past it.
    send("a.json", "slow", "edit_cards");
    send("b.json", "fast", "resize_cards");
    service->tick();
    pump.runWorkersAndPending();
    EXPECT_FALSE(reply("slow"));
    ASSERT_TRUE(reply("fast"));
    EXPECT_EQ(reply("fast")->payload, AnyCodableValue("fast"));
    // Exactly the slow tool's delay. Its answer is ready after the advance, and the worker round
    // then writes the reply.
    pump.advance(2s);
    pump.runWorkersAndPending();
    ASSERT_TRUE(reply("slow"));
    EXPECT_EQ(reply("slow")->payload, AnyCodableValue("slow"));
}

TEST_F(ControlChannel, TheMainLoopLeavesTheFileWorkToTheWorkerOnePassAtATime)
{
    auto service = makeService();
    send("a.json", "a", "resize_cards");
    service->tick();
    // The second tick comes while the first pass is still queued. It must not queue another, or
    // passes would pile up behind a slow disk.
    service->tick();
    // This drains the main loop but leaves the worker alone, so any file changed by now would have
    // been changed by the main loop.
    pump.runPending();
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::heartbeat(folder.path()))) << "the main loop wrote no heartbeat";
    EXPECT_TRUE(fs::exists(inbox() / "a.json"));
    EXPECT_EQ(pump.worker().runAll(), 1u) << "a tick while the last pass is with the worker adds none";
    EXPECT_TRUE(RuntimeHeartbeat::read(folder.path()));
    EXPECT_FALSE(fs::exists(inbox() / "a.json"));
    // The worker has read the request, and the tool itself runs back on the main loop. Its reply
    // then needs a second turn of the worker.
    pump.runPending();
    EXPECT_EQ(ran, std::vector<std::string> { "resize_cards" });
    EXPECT_FALSE(reply("a")) << "the reply is the worker's to write";
    pump.runWorkersAndPending();
    ASSERT_TRUE(reply("a"));
    EXPECT_TRUE(reply("a")->ok);
}

TEST_F(ControlChannel, AfterStopNothingAnswersAndTheHeartbeatGoesStale)
{
    auto service = makeService();
    service->start();
    pump.runWorkersAndPending();
    service->start();
    // The restart's first tick hands a pass to the worker, which writes it after the stop
    // with the time of its tick.
    pump.runPending();
    service->stop();
    EXPECT_FALSE(service->isRunning());
    // The wall clock moves before the queued pass is written. A heartbeat stamped at writing time
    // would look fresh below; one stamped at its tick is 6 s old.
    wallNow += 6s;
    pump.runWorkersAndPending();
    const std::string beat = FileSystem::readFile(RuntimeControlPaths::heartbeat(folder.path()));
    // Six seconds are 24 tick intervals, so a timer left over would write again, with the later
    // wall time, and the bytes would differ.
    pump.advance(6s);
    pump.runWorkersAndPending();
    EXPECT_EQ(FileSystem::readFile(RuntimeControlPaths::heartbeat(folder.path())), beat) << "no timer is left";
    const auto heartbeat = RuntimeHeartbeat::read(folder.path());
    ASSERT_TRUE(heartbeat);
    EXPECT_FALSE(heartbeat->isFresh(wallNow));
    // Seen from 2 s earlier the heartbeat is 4 s old and still fresh, so the limit lies between 4
    // and 6 s.
    EXPECT_TRUE(heartbeat->isFresh(wallNow - 2s));

    const RuntimeToolResponse response
        = RuntimeControlBridge(tolvin::testing::virtualPacing()).sendCommand(folder.path(), "create_cards", JsonObject {}, std::nullopt, 1);
    EXPECT_EQ(response.errorCode, "runtime_timeout");
    EXPECT_TRUE(ran.empty());
}

// Repaired: after the application quit, runtime.json stayed saying it was in front, with
// the id of a process that was gone. The service withdraws both heartbeats as it goes,
// after the passes its worker had, unless another application wrote them since.
TEST_F(ControlChannel, TheHeartbeatsGoWithTheService)
{
    const fs::path wide = support.path() / "Tolvin" / "active-runtime.json";
    // The first round ends with both files removed, so the second starts from a clean folder on
    // the same fixture.
    for (const bool another : { false, true }) {
        SCOPED_TRACE(another ? "another application's" : "its own");
        auto service = makeService();
        service->start();
        pump.runWorkersAndPending();
        ASSERT_TRUE(RuntimeHeartbeat::read(folder.path()));
        ASSERT_TRUE(fs::exists(wide));
        if (!another) {
            // A pass still with the worker when the service goes, which writes them again.
            pump.advance(ProjectAgentControlService::tickInterval);
        } else {
            // The foreign heartbeat is a copy that differs in the process id alone, so that id has
            // to be what tells the service whose file it is.
            RuntimeHeartbeat theirs = *RuntimeHeartbeat::read(folder.path());
            theirs.processID = 1;
            for (const auto& file : { RuntimeControlPaths::heartbeat(folder.path()), wide })
                FileSystem::writeFileAtomically(file, theirs.toJSON().serialized(JsonWriteOptions::canonical()));
        }
        service.reset();
        // The removal is work for the file worker too. It runs after the pass still queued there,
        // which would otherwise bring the files back.
        pump.runWorkersAndPending();
        // `another` serves as the expected result: the service's own files are gone, another
        // application's remain.
        EXPECT_EQ(fs::exists(RuntimeControlPaths::heartbeat(folder.path())), another);
        EXPECT_EQ(fs::exists(wide), another);
    }
}

TEST_F(ControlChannel, TheNextTickServesTheFolderTheBoardSwitchedTo)
{
    auto service = makeService();
    service->tick();
    pump.runWorkersAndPending();
    const tolvin::testing::TestFolder other("tolvin-other-board");
    model.setProjectURL(other.path());
    const std::string before = FileSystem::readFile(RuntimeControlPaths::heartbeat(folder.path()));
    // With the wall clock moved, a fresh write to the old folder would change its bytes, so
    // equality proves that nothing was written there.
    wallNow += 1s;
    service->tick();
    pump.runWorkersAndPending();
    EXPECT_EQ(FileSystem::readFile(RuntimeControlPaths::heartbeat(folder.path())), before) << "the old board's heartbeat grows old";
    const auto heartbeat = RuntimeHeartbeat::read(other.path());
    ASSERT_TRUE(heartbeat);
    // There is one application-wide heartbeat, and it follows the board to its new folder.
    EXPECT_EQ(RuntimeHeartbeat::readFile(support.path() / "Tolvin" / "active-runtime.json", RuntimeHeartbeat::Reading::strict), heartbeat);
}

TEST_F(ControlChannel, AnUnwritableApplicationWideHeartbeatStillServesTheProject)
{
    // A file where the heartbeat's folder should be.
    support.write("blocked", "");
    // The parent of this path is a regular file, so the folder for the heartbeat cannot be made
    // and writing it must fail.
    auto service = makeService(support.path() / "blocked" / "active-runtime.json");
    send("a.json", "a", "resize_cards");
    service->tick();
    pump.runWorkersAndPending();
    EXPECT_TRUE(RuntimeHeartbeat::read(folder.path()));
    ASSERT_TRUE(reply("a"));
    EXPECT_TRUE(reply("a")->ok);
}

TEST_F(ControlChannel, ARequestOwnedByAnotherUserIsNotRun)
{
    auto service = makeService();
    service->tick();
    pump.runWorkersAndPending();
    send("a.json", "foreign", "resize_cards");
    // Changing a file's owner takes privileges an ordinary user lacks, so the test is skipped
    // there instead of failing.
    if (::chown((inbox() / "a.json").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // If the tests ran as this very user, the file would be their own and the case would prove
    // nothing.
    ASSERT_NE(::geteuid(), 65534u);
    service->tick();
    pump.runWorkersAndPending();
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(reply("foreign"));
    // The foreign request is taken out of the inbox and not left for the next pass.
    EXPECT_FALSE(fs::exists(inbox() / "a.json"));
}

TEST_F(ControlChannel, TheAgentCameraStartsAtTheUsersViewAndMovesAlone)
{
    const Uuid group = fixedId(1);
    const Uuid member = fixedId(2);
    const Uuid loose = fixedId(3);
    model.setCards(makeCards({ { .id = group, .position = { 100, 100 }, .group = true }, { .id = member, .position = { 120, 140 }, .parent = group },
        { .id = loose, .position = { 500, 500 } } }));
    auto service = makeService();
    // The handlers are called directly, so neither request files nor the worker take part. The
    // lambda returns a copy of the payload, which stays valid after the temporary response is
    // gone.
    const auto viewport = [&](std::string scope) { return *service->handleViewportState(JsonObject { { "camera_scope", scope } }, model).payload; };
    const auto focus = [&](AnyCodableValue arguments) { return service->handleFocusCard(arguments, model); };

    // Before the canvas is laid out.
    const AnyCodableValue user = viewport("user");
    EXPECT_EQ(*user["size"], AnyCodableValue(JsonObject { { "width", 0.0 }, { "height", 0.0 } }));
    // A view with no size covers no area, so there are no bounds to report. The agent's camera has
    // a size of its own, 1600 × 1000, and therefore has bounds even now.
    EXPECT_TRUE(user["bounds"]->isNull());
    EXPECT_EQ(*(*user["canvas_bounds"])["max_x"], AnyCodableValue(90000.0));
    const AnyCodableValue agent = viewport("agent");
    EXPECT_EQ(*agent["size"], AnyCodableValue(JsonObject { { "width", 1600.0 }, { "height", 1000.0 } }));
    EXPECT_EQ(*agent["center"], *user["center"]);
    EXPECT_FALSE(agent["bounds"]->isNull());
    EXPECT_EQ(*viewport("Agent")["camera_scope"], AnyCodableValue("user")) << "an unknown scope reads as an empty request";

    // The agent's focus moves only the agent's camera; the group's folder is reported.
    const double userZoom = model.zoomLevel.get();
    // The id is given in lower case and still found. The explicit centre wins over the card's own
    // position, and it comes back as the resolved centre.
    const auto focused = focus(JsonObject { { "card_id", member.lowercaseString() }, { "camera_scope", "agent" }, { "zoom", 5.0 },
        { "center", JsonObject { { "x", 7.0 }, { "y", 9.0 } } } });
    ASSERT_TRUE(focused.ok);
    EXPECT_EQ(*(*focused.payload)["resolved_center"], AnyCodableValue(JsonObject { { "x", 7.0 }, { "y", 9.0 } }));
    EXPECT_TRUE((*focused.payload)["folder_id"]->isNull());
    // The agent's camera keeps a zoom of 5, while the same value for the user's view ends at 2
    // further down.
    EXPECT_EQ(*viewport("agent")["zoom"], AnyCodableValue(5.0));
    EXPECT_EQ(model.zoomLevel.get(), userZoom);

    // The user's focus reveals the card with the zoom clamped.
    ASSERT_TRUE(focus(JsonObject { { "card_id", loose.uppercaseString() }, { "zoom", 5.0 } }).ok);
    EXPECT_EQ(model.zoomLevel.get(), 2.0);

    // In turn: an unknown scope, a centre without y, an id that is no UUID, a UUID that no card
    // has, and arguments that are no object. The unknown scope is refused here, although the
    // viewport request reads it as the user's. One message answers all five.
    for (const AnyCodableValue& bad : { AnyCodableValue(JsonObject { { "card_id", loose.uppercaseString() }, { "camera_scope", "Agent" } }),
             AnyCodableValue(JsonObject { { "card_id", loose.uppercaseString() }, { "center", JsonObject { { "x", 1.0 } } } }),
             AnyCodableValue(JsonObject { { "card_id", "not-a-card" } }), AnyCodableValue(JsonObject { { "card_id", Uuid::random().uppercaseString() } }),
             AnyCodableValue("card") }) {
        const auto refused = focus(bad);
        EXPECT_FALSE(refused.ok) << bad.serialized();
        EXPECT_EQ(refused.errorCode, "invalid_focus_request");
        EXPECT_EQ(refused.message, "focus_card requires a valid card_id.");
    }
}

} // namespace
} // namespace tolvin::desktop::testing
