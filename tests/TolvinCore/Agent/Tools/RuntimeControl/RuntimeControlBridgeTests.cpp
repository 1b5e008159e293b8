// The control channel's client against a fake application: request files, replies,
// heartbeat freshness, time-outs and the withdrawal of requests that timed out.
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"

#include "TolvinCore/Agent/Tools/CLIWorkspace/CLIWorkspaceTestSupport.hpp"
#include "support/FakeDesktopRuntime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// An empty object rather than null: a request with null arguments is a different message.
const AnyCodableValue noArguments = JsonObject {};

// The single request file waiting in the inbox.
fs::path pendingRequest(const TestProject& project)
{
    // EXPECT is used because ASSERT cannot return from a function with a result. The check
    // therefore does not stop the helper, and the empty path keeps front() from being called on an
    // empty list.
    const auto names = project.inboxFiles();
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? fs::path() : RuntimeControlPaths::inbox(project.path()) / names.front();
}

TEST(RuntimeControlBridge, WritesCompactSortedRequestFilesNamedByLowerCaseID)
{
    TestProject project;
    std::string withoutRun, withRun;
    // The bridge takes its request back on time-out, so the bytes must be read while it is still
    // waiting, from inside the pacing callback. The pointer selects which string the current call
    // fills, and the empty() test there lets the first poll of each call do the reading.
    std::string* capture = &withoutRun;
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) {
        if (capture->empty())
            *capture = FileSystem::readFile(pendingRequest(project));
    }));

    bridge.sendCommand(project.path(), "focus_card", JsonObject { { "b", 1 }, { "a", "x/y" } }, std::nullopt, 0.1);
    capture = &withRun;
    // Given in upper case and expected back in upper case below: the lower-case rule covers the
    // request's own id, not the run id.
    const Uuid run = *Uuid::fromString("6BA7B810-9DAD-41D1-80B4-00C04FD430C8");
    bridge.sendCommand(project.path(), "focus_card", noArguments, run, 0.1);

    const auto request = AnyCodableValue::parse(withoutRun);
    // Parsing and writing again in canonical form gives back the same bytes if the file was
    // already compact and sorted, so this one comparison checks the layout of the whole request.
    EXPECT_EQ(request.serialized(JsonWriteOptions::canonical()), withoutRun) << "compact, keys sorted";
    // The complete key list also shows that a call without a run leaves run_id out instead of
    // writing it as null.
    EXPECT_EQ(request.objectValue()->keys(), (std::vector<std::string> { "arguments", "command", "created_at", "project_path", "request_id" }));
    EXPECT_EQ(*request["command"], "focus_card");
    EXPECT_EQ(*request["project_path"], project.path().string());
    EXPECT_TRUE(DateTime::parseISO8601(*(*request["created_at"]).stringValue()));
    const std::string id = *(*request["request_id"]).stringValue();
    EXPECT_EQ(Uuid::fromString(id)->lowercaseString(), id);
    // The arguments were passed with b before a, so this text pins sorting inside nested objects
    // too, along with the slash being written as \/.
    EXPECT_NE(withoutRun.find(R"("arguments":{"a":"x\/y","b":1})"), std::string::npos) << withoutRun;

    EXPECT_EQ(*AnyCodableValue::parse(withRun)["run_id"], "6BA7B810-9DAD-41D1-80B4-00C04FD430C8");
}

TEST(RuntimeControlBridge, WithoutApplicationTimesOutWithExactTextAndTakesTheRequestBack)
{
    TestProject project;
    Clock::Duration waited {};
    // The callback gets the total time waited so far, not the length of one sleep, so after the
    // call the variable holds the whole wait: 1500ms for a time-out of 1.5 seconds, with no
    // overshoot on the last poll.
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration elapsed) { waited = elapsed; }));

    const auto response = bridge.sendCommand(project.path(), "viewport_state", noArguments, std::nullopt, 1.5);

    EXPECT_EQ(response, (RuntimeToolResponse { false, std::nullopt, "runtime_timeout", "Runtime did not respond within 1500ms." }));
    EXPECT_EQ(waited, 1500ms);
    EXPECT_TRUE(project.inboxFiles().empty()) << "a request that timed out must not be carried out later";
}

TEST(RuntimeControlBridge, TimeOutMessagesCountWholeMilliseconds)
{
    EXPECT_EQ(RuntimeControlBridge::timeoutMessage(8.0), "Runtime did not respond within 8000ms.");
    EXPECT_EQ(RuntimeControlBridge::timeoutMessage(30.0), "Runtime did not respond within 30000ms.");
    // Fractions are cut off, not rounded: 0.0019 seconds is 1.9 milliseconds and is reported as 1.
    // NaN needs its own handling, since converting it to an integer is undefined in C++; it counts
    // as 0.
    EXPECT_EQ(RuntimeControlBridge::timeoutMessage(0.0019), "Runtime did not respond within 1ms.");
    EXPECT_EQ(RuntimeControlBridge::timeoutMessage(std::nan("")), "Runtime did not respond within 0ms.");
}

TEST(RuntimeControlBridge, ZeroTimeOutAnswersAtOnceWithoutWaiting)
{
    TestProject project;
    int sleeps = 0;
    // The counter proves that the pacing is not entered at all: with no time to wait, the call
    // must go straight to the time-out answer and still leave the inbox empty.
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) { ++sleeps; }));

    const auto response = bridge.sendCommand(project.path(), "screenshot", noArguments, std::nullopt, 0);

    EXPECT_EQ(response.errorCode, "runtime_timeout");
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(project.inboxFiles().empty());
}

TEST(RuntimeControlBridge, RequestTakenByTheApplicationButUnansweredHasAnUnknownOutcome)
{
    TestProject project;
    // The application takes the request on the first poll and never answers.
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration elapsed) {
        // True on the first poll alone, since elapsed time adds up. Removing the file is how an
        // application claims a request, so from here on the client has nothing left to take back.
        if (elapsed == RuntimeControlBridge::pollInterval)
            fs::remove(pendingRequest(project));
    }));

    const auto response = bridge.sendCommand(project.path(), "create_cards", noArguments, std::nullopt, 1);

    EXPECT_EQ(response.errorCode, "runtime_timeout");
    // With the file gone at the deadline, the client cannot tell whether the cards were created.
    // The note is added to the usual text so that a caller does not take the time-out as proof
    // that nothing happened.
    EXPECT_EQ(response.message, "Runtime did not respond within 1000ms." + std::string(RuntimeControlBridge::outcomeUnknownNote));
}

TEST(RuntimeControlBridge, ReplyWrittenJustAfterTheDeadlineIsStillCollected)
{
    TestProject project;
    // On the last poll the application takes the request and answers it.
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration elapsed) {
        // 200ms is the full time-out of 0.2 seconds, so the application acts during the final
        // sleep. The client must look into the outbox once more after that sleep, or a finished
        // command would be reported as timed out.
        if (elapsed != 200ms)
            return;
        const fs::path request = pendingRequest(project);
        // The request is removed before the reply is written, the order of a real claim. The reply
        // takes the request's file name, and that name is what pairs them: the request_id "x" in
        // it matches no real id and is accepted all the same.
        fs::remove(request);
        FileSystem::writeFileAtomically(RuntimeControlPaths::outbox(project.path()) / request.filename(), R"({"ok":true,"request_id":"x"})");
    }));

    const auto response = bridge.sendCommand(project.path(), "edit_cards", noArguments, std::nullopt, 0.2);

    EXPECT_EQ(response, (RuntimeToolResponse { true, std::nullopt, std::nullopt, std::nullopt }));
}

TEST(RuntimeControlBridge, UndecodableRepliesFailAndStayInTheOutbox)
{
    struct Case {
        std::string reply;
        std::string message;
    };
    // The cases separate three failures: text that does not parse, a required key that is absent
    // (request_id), and a key of the wrong type (a string for ok, a number for message). An absent
    // key has its own message; the others share one.
    const std::vector<Case> cases {
        { "{not json", "The data couldn't be read because it isn't in the correct format." },
        { R"({"ok":true})", "The data couldn't be read because it is missing." },
        { R"({"request_id":"x","ok":"yes"})", "The data couldn't be read because it isn't in the correct format." },
        { R"({"request_id":"x","ok":false,"message":7})", "The data couldn't be read because it isn't in the correct format." },
    };
    for (const auto& testCase : cases) {
        TestProject project;
        fs::path replyFile;
        const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) {
            // The reply is planted on the first poll; should the callback run again, the path is
            // already set and it does nothing.
            if (!replyFile.empty())
                return;
            replyFile = RuntimeControlPaths::outbox(project.path()) / pendingRequest(project).filename();
            FileSystem::writeFileAtomically(replyFile, testCase.reply);
        }));

        const auto response = bridge.sendCommand(project.path(), "focus_card", noArguments, std::nullopt, 1);

        EXPECT_EQ(response, (RuntimeToolResponse { false, std::nullopt, "runtime_decode_failed", testCase.message })) << testCase.reply;
        // A reply that decodes is deleted after reading, but one that does not is left in place,
        // where it can still be looked at.
        EXPECT_TRUE(fs::exists(replyFile)) << testCase.reply;
    }
}

TEST(RuntimeControlBridge, PassesTheApplicationsRepliesThroughAndDeletesThem)
{
    TestProject project;
    FakeDesktopRuntime application(project.path());
    // Handlers are registered before the first command is sent. "warp" is left without one on
    // purpose, so that the application's own refusal travels back through the same path as a
    // success.
    application.on("viewport_state", [](const RuntimeToolRequest&) { return FakeDesktopRuntime::Reply { .ok = true }; });
    application.on("focus_card", [](const RuntimeToolRequest& request) { return FakeDesktopRuntime::Reply::success(request.arguments); });
    const RuntimeControlBridge bridge;

    const AnyCodableValue arguments = JsonObject { { "card_id", "A" }, { "zoom", 1.5 } };
    // focus_card hands its arguments back as the payload, so equality here covers the trip through
    // both files, including the fraction 1.5. viewport_state replies with ok alone, which must
    // arrive as an absent payload and not as an empty object.
    EXPECT_EQ(bridge.sendCommand(project.path(), "focus_card", arguments, std::nullopt, 8), (RuntimeToolResponse { true, arguments, std::nullopt, std::nullopt }));
    EXPECT_EQ(bridge.sendCommand(project.path(), "viewport_state", noArguments, std::nullopt, 8), (RuntimeToolResponse { true, std::nullopt, std::nullopt, std::nullopt }));
    EXPECT_EQ(bridge.sendCommand(project.path(), "warp", noArguments, std::nullopt, 8),
        (RuntimeToolResponse { false, std::nullopt, "unknown_command", "Unsupported runtime command: warp" }));

    EXPECT_TRUE(fs::is_empty(RuntimeControlPaths::outbox(project.path())));
    EXPECT_TRUE(project.inboxFiles().empty());
}

// Eight threads share one bridge, one inbox and one outbox. Since each call echoes its own index,
// a reply handed to the wrong caller shows up as a different number.
TEST(RuntimeControlBridge, ConcurrentCallsEachGetTheirOwnReply)
{
    TestProject project;
    FakeDesktopRuntime application(project.path());
    application.on("echo", [](const RuntimeToolRequest& request) { return FakeDesktopRuntime::Reply::success(request.arguments); });
    const RuntimeControlBridge bridge;

    // Declared after the project, the application and the bridge, so it is destroyed first. A
    // future from std::async waits for its thread in its destructor, which keeps the objects
    // captured by reference alive until the calls are done.
    std::vector<std::future<RuntimeToolResponse>> calls;
    for (int index = 0; index < 8; ++index) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs; the rest can be shared by reference.
        calls.push_back(std::async(std::launch::async, [&, index] {
            return bridge.sendCommand(project.path(), "echo", JsonObject { { "index", index } }, std::nullopt, 8);
        }));
    }
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(calls[index].get().payload, AnyCodableValue(JsonObject { { "index", index } }));
}

TEST(RuntimeControlBridge, ChannelFailuresComeBackWithoutWaiting)
{
    TestProject project;
    // A file where the control folder belongs: the inbox cannot be created.
    project.write(".tolvin-control", "not a folder");
    int sleeps = 0;
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) { ++sleeps; }));

    const auto io = bridge.sendCommand(project.path(), "focus_card", noArguments, std::nullopt, 8);
    EXPECT_EQ(io.errorCode, "runtime_io_failed");
    // The text is not pinned, just required: value_or turns an absent message into an empty one,
    // so both fail the check.
    EXPECT_FALSE(io.message.value_or("").empty());

    TestProject other;
    // JSON has no way to write NaN, so the request cannot be put into bytes. This fails later than
    // the folder problem above and has its own error code, and no partial file may remain in the
    // inbox.
    const AnyCodableValue notJSON = JsonObject { { "zoom", std::numeric_limits<double>::quiet_NaN() } };
    const auto write = bridge.sendCommand(other.path(), "focus_card", notJSON, std::nullopt, 8);
    EXPECT_EQ(write.errorCode, "runtime_write_failed");
    EXPECT_TRUE(other.inboxFiles().empty());
    // Covers both calls: despite the 8 seconds allowed, a request that was never sent has no reply
    // to wait for.
    EXPECT_EQ(sleeps, 0);
}

TEST(RuntimeControlBridge, CancellationTakesTheRequestBack)
{
    TestProject project;
    std::stop_source stop;
    // The stop is requested from inside the first sleep, when the request already lies in the
    // inbox. Cancellation leaves by exception, not as a response, so taking the file back must
    // happen on that way out too.
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) { stop.request_stop(); }));

    EXPECT_THROW(bridge.sendCommand(project.path(), "create_cards", noArguments, std::nullopt, 30, stop.get_token()), CancellationError);
    EXPECT_TRUE(project.inboxFiles().empty());
}

TEST(RuntimeControlBridge, ApplicationCountsAsRunningWhileItsHeartbeatIsFresh)
{
    const auto now = std::chrono::system_clock::now();
    struct Case {
        std::string name;
        std::optional<std::string> heartbeat;
        bool available;
    };
    const auto stamp = [&](std::chrono::seconds offset) { return DateTime::formatISO8601(now + offset); };
    // The window is five seconds either way, and the offsets keep clear of its edges because real
    // time passes between building a case and checking it. A signed 64-bit nanosecond count spans
    // about 292 years, so the distance from today back to 1700 does not fit. The cases stamped
    // with 0s are current on purpose: just the missing key, or the nesting of 20,000 arrays, can
    // make them fail.
    const std::vector<Case> cases {
        { "no heartbeat", std::nullopt, false },
        { "fresh", R"({"project_path":"/elsewhere","capabilities":[],"timestamp":")" + stamp(-3s) + R"("})", true },
        { "slightly ahead", R"({"project_path":"p","capabilities":[],"timestamp":")" + stamp(4s) + R"("})", true },
        { "stale", R"({"project_path":"p","capabilities":[],"timestamp":")" + stamp(-7s) + R"("})", false },
        { "far ahead", R"({"project_path":"p","capabilities":[],"timestamp":")" + stamp(7s) + R"("})", false },
        { "no capabilities", R"({"project_path":"p","timestamp":")" + stamp(0s) + R"("})", false },
        { "timestamp not a date", R"({"project_path":"p","capabilities":[],"timestamp":"yesterday"})", false },
        { "not JSON", "{", false },
        // Now minus these overflows a nanosecond count; it must not wrap round to "fresh".
        { "far past", R"({"project_path":"p","capabilities":[],"timestamp":"1700-01-01T00:00:00Z"})", false },
        { "earliest date", R"({"project_path":"p","capabilities":[],"timestamp":"1678-01-01T00:00:00Z"})", false },
        { "far future", R"({"project_path":"p","capabilities":[],"timestamp":"2261-01-01T00:00:00Z"})", false },
        { "nested too deep beside a big integer",
            R"({"project_path":"p","capabilities":[],"timestamp":")" + stamp(0s) + R"(","n":18446744073709551616,"a":)" + std::string(20'000, '[')
                + std::string(20'000, ']') + "}",
            false },
    };
    const RuntimeControlBridge bridge;
    for (const auto& testCase : cases) {
        TestProject project;
        // Each case has a project of its own, so "no heartbeat" really means no file and nothing
        // carries over from the case before.
        if (testCase.heartbeat)
            project.write(".tolvin-control/runtime.json", *testCase.heartbeat);
        EXPECT_EQ(bridge.isRuntimeAvailable(project.path()), testCase.available) << testCase.name;
    }

    // The exact edges are tested here with times passed in, free of the real clock: a distance of
    // 5 seconds still counts in both directions, and 5.001 seconds does not.
    const RuntimeHeartbeat heartbeat { .timestamp = now };
    EXPECT_TRUE(heartbeat.isFresh(now + 5s));
    EXPECT_TRUE(heartbeat.isFresh(now - 5s));
    EXPECT_FALSE(heartbeat.isFresh(now + 5s + 1ms));
}

// A process id no process has: the kernel hands out ids below pid_max only.
int64_t unusedProcessID()
{
    // The limit itself is already out of range: with a pid_max of 32768 the highest id is 32767.
    // stoll stops at the line break that ends the file.
    return std::stoll(FileSystem::readFile("/proc/sys/kernel/pid_max"));
}

// An application that died leaves a heartbeat that stays fresh for a few seconds: the
// process it names decides, before a request is sent and while its reply is awaited.
TEST(RuntimeControlBridge, AFreshHeartbeatOfAProcessThatEndedDoesNotCount)
{
    // The timestamp is taken anew on each call, so the two heartbeats below are equally fresh and
    // the process id alone decides between them.
    const auto heartbeat = [](int64_t processID) {
        return R"({"project_path":"p","capabilities":[],"timestamp":")" + DateTime::formatISO8601(std::chrono::system_clock::now())
            + R"(","process_id":)" + std::to_string(processID) + "}";
    };
    TestProject project;
    // The test's own process is certain to be running, which makes it the counterpart to the
    // unused id.
    project.write(".tolvin-control/runtime.json", heartbeat(ProcessEnvironment::processID()));
    EXPECT_TRUE(RuntimeControlBridge().isRuntimeAvailable(project.path()));
    project.write(".tolvin-control/runtime.json", heartbeat(unusedProcessID()));
    EXPECT_FALSE(RuntimeControlBridge().isRuntimeAvailable(project.path()));

    Clock::Duration waited {};
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration elapsed) { waited = elapsed; }));
    const auto response = bridge.sendCommand(project.path(), "create_cards", noArguments, std::nullopt, 30);
    EXPECT_EQ(response.errorCode, "runtime_unavailable");
    EXPECT_EQ(response.message, std::string(RuntimeControlBridge::processGoneMessage));
    // The process is checked once in a number of polls, not on each one, so the call may wait up
    // to that many intervals. The bound shows that it gives up then instead of using its 30
    // seconds.
    EXPECT_LE(waited, RuntimeControlBridge::pollInterval * RuntimeControlBridge::processCheckPolls);
    EXPECT_TRUE(project.inboxFiles().empty()) << "the request is taken back";
}

// A heartbeat that is no regular file of its own project must not block the reader, grow
// its memory without end, or stand in for another project's application.
TEST(RuntimeControlBridge, HeartbeatsThatAreNoFileOfTheProjectNeverCount)
{
    // A real heartbeat to link to: its content is valid and fresh, so the linked cases can fail
    // for being links and for no other reason.
    TestProject live;
    FakeDesktopRuntime::writeHeartbeat(live.path(), std::chrono::system_clock::now());
    const auto control = [](const TestProject& project) { return RuntimeControlPaths::controlFolder(project.path()); };
    const std::vector<std::pair<std::string, std::function<void(const TestProject&)>>> cases {
        { "pipe", [&](const TestProject& project) {
             fs::create_directories(control(project));
             // Opening a pipe for reading normally blocks until a writer comes, and this one has
             // none; a reader that did not check the file type first would hang the test.
             ASSERT_EQ(::mkfifo(RuntimeControlPaths::heartbeat(project.path()).c_str(), 0600), 0);
         } },
        { "link to a device without end", [&](const TestProject& project) {
             fs::create_directories(control(project));
             fs::create_symlink("/dev/zero", RuntimeControlPaths::heartbeat(project.path()));
         } },
        { "link to a live heartbeat", [&](const TestProject& project) {
             fs::create_directories(control(project));
             fs::create_symlink(RuntimeControlPaths::heartbeat(live.path()), RuntimeControlPaths::heartbeat(project.path()));
         } },
        { "control folder linked to a live project's", [&](const TestProject& project) { fs::create_directory_symlink(control(live), control(project)); } },
        { "oversized", [&](const TestProject& project) {
             // The padding alone is as long as the limit, so the file with its other keys is over
             // it. Those keys are valid and current, which leaves the size as the ground for
             // refusal.
             project.write(".tolvin-control/runtime.json", R"({"project_path":"p","capabilities":[],"timestamp":")"
                     + DateTime::formatISO8601(std::chrono::system_clock::now()) + R"(","padding":")" + std::string(RuntimeControlPaths::maximumHeartbeatBytes, 'x') + R"("})");
         } },
    };
    const RuntimeControlBridge bridge;
    // Without this check the two cases linked to the live project would prove nothing if its
    // heartbeat were itself unusable.
    EXPECT_TRUE(bridge.isRuntimeAvailable(live.path()));
    for (const auto& [name, prepare] : cases) {
        TestProject project;
        prepare(project);
        EXPECT_FALSE(bridge.isRuntimeAvailable(project.path())) << name;
    }
}

// Requests must land in the project's own inbox: a control folder, inbox or outbox that is
// a link (to another board's) or a file makes the call fail at once, writing nothing.
TEST(RuntimeControlBridge, ControlFoldersMustBeRealFoldersOfTheProject)
{
    // The link targets are real, working folders, so a bridge that followed a link would succeed
    // in writing and leave a request here for the check below to find.
    TestProject other;
    FileSystem::createDirectories(RuntimeControlPaths::inbox(other.path()));
    FileSystem::createDirectories(RuntimeControlPaths::outbox(other.path()));
    const auto control = [](const TestProject& project) { return RuntimeControlPaths::controlFolder(project.path()); };
    const std::vector<std::pair<std::string, std::function<void(const TestProject&)>>> cases {
        { "control folder linked", [&](const TestProject& project) { fs::create_directory_symlink(control(other), control(project)); } },
        { "inbox linked", [&](const TestProject& project) {
             fs::create_directories(control(project));
             fs::create_directory_symlink(RuntimeControlPaths::inbox(other.path()), RuntimeControlPaths::inbox(project.path()));
         } },
        { "outbox linked", [&](const TestProject& project) {
             // The inbox is made properly so that the outbox is the one thing wrong. The call has
             // to check both before it writes, or the request would be sent with no usable place
             // for the reply.
             fs::create_directories(RuntimeControlPaths::inbox(project.path()));
             fs::create_directory_symlink(RuntimeControlPaths::outbox(other.path()), RuntimeControlPaths::outbox(project.path()));
         } },
        { "inbox dangling link", [&](const TestProject& project) {
             // Creating folders through a dangling link could bring its target into being; the
             // last check in the loop makes sure "nowhere" still does not exist.
             fs::create_directories(control(project));
             fs::create_directory_symlink(other.path() / "nowhere", RuntimeControlPaths::inbox(project.path()));
         } },
        { "inbox a file", [&](const TestProject& project) { project.write(".tolvin-control/inbox", "x"); } },
    };
    int sleeps = 0;
    const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) { ++sleeps; }));
    for (const auto& [name, prepare] : cases) {
        TestProject project;
        prepare(project);
        const auto response = bridge.sendCommand(project.path(), "delete_cards", noArguments, std::nullopt, 8);
        EXPECT_EQ(response.errorCode, "runtime_io_failed") << name;
        // The message must name the folder by its path in the calling project, not by where the
        // link leads. The project path is the part common to the control folder, inbox and outbox
        // cases.
        EXPECT_NE(response.message.value_or("").find("Could not open the folder at " + project.path().string()), std::string::npos)
            << name << ": " << response.message.value_or("");
        EXPECT_TRUE(other.inboxFiles().empty()) << name;
        EXPECT_FALSE(fs::exists(other.path() / "nowhere")) << name;
    }
    EXPECT_EQ(sleeps, 0);
}

TEST(RuntimeControlBridge, RepliesThatAreNoRegularFileFailWithoutBlocking)
{
    TemporaryDirectory elsewhere;
    // This reply would decode without error, so the third case fails because of the link and not
    // because of its content.
    FileSystem::writeFileAtomically(elsewhere.path() / "reply.json", R"({"ok":true,"request_id":"x"})");
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases {
        { "pipe", [](const fs::path& reply) { ASSERT_EQ(::mkfifo(reply.c_str(), 0600), 0); } },
        { "link to a device without end", [](const fs::path& reply) { fs::create_symlink("/dev/zero", reply); } },
        { "link to a reply elsewhere", [&](const fs::path& reply) { fs::create_symlink(elsewhere.path() / "reply.json", reply); } },
    };
    for (const auto& [name, plant] : cases) {
        TestProject project;
        bool planted = false;
        const RuntimeControlBridge bridge(virtualPacing([&](Clock::Duration) {
            // exchange returns the old value, so planting happens on the first poll alone. The
            // name must come from the waiting request, because the client looks for its reply
            // under that name.
            if (!std::exchange(planted, true))
                plant(RuntimeControlPaths::outbox(project.path()) / pendingRequest(project).filename());
        }));
        const auto response = bridge.sendCommand(project.path(), "focus_card", noArguments, std::nullopt, 1);
        EXPECT_EQ(response.errorCode, "runtime_decode_failed") << name;
    }
}

TEST(RuntimeControlBridge, StaleTemporaryFilesOfInterruptedWritersAreSweptFromTheInbox)
{
    TestProject project;
    project.write(".tolvin-control/inbox/.dead.json.tmp-1a2b", "{");
    project.write(".tolvin-control/inbox/.live.json.tmp-3c4d", "{");
    // Age is what tells the two files apart: one looks abandoned for five minutes, the other was
    // written just now and may belong to a writer still at work.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(RuntimeControlPaths::inbox(project.path()) / ".dead.json.tmp-1a2b", old);
    const RuntimeControlBridge bridge(virtualPacing());

    // A time-out of zero is enough, since the sweep is part of sending and does not depend on the
    // wait. The call's own request is withdrawn as well, so the fresh temporary file is all that
    // remains.
    bridge.sendCommand(project.path(), "focus_card", noArguments, std::nullopt, 0);

    EXPECT_EQ(project.inboxFiles(), std::vector<std::string> { ".live.json.tmp-3c4d" });
}

TEST(RuntimeControlChannel, HeartbeatReadsOptionalKeysAndWritesThemBack)
{
    const auto heartbeat = RuntimeHeartbeat::fromJSON(AnyCodableValue::parse(
        R"({"project_path":"/p","capabilities":["screenshot"],"timestamp":"2024-05-01T09:30:00Z","process_id":42,"bundle_identifier":"com.Tolvin.desktop"})"));
    // A missing is_foreground reads as false and is then written out explicitly, so the text below
    // has one key more than the input.
    EXPECT_FALSE(heartbeat.isForeground);
    EXPECT_EQ(heartbeat.processID, 42);
    EXPECT_EQ(heartbeat.toJSON().serialized(JsonWriteOptions::canonical()),
        R"({"bundle_identifier":"com.Tolvin.desktop","capabilities":["screenshot"],"is_foreground":false,"process_id":42,"project_path":"\/p","timestamp":"2024-05-01T09:30:00Z"})");
}

} // namespace
