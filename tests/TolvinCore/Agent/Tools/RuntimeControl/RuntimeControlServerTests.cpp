// The application's side of the control channel: heartbeats, the order in which requests
// are taken, what is refused, and the claim by deletion that keeps a request from running
// twice or after its sender took it back.
#include "Agent/Tools/RuntimeControl/RuntimeControlServer.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "TolvinCore/Agent/Tools/CLIWorkspace/CLIWorkspaceTestSupport.hpp"
#include "support/FakeDesktopRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

// Whole seconds, so that the time written into a heartbeat can be compared as exact text.
const Date fixedNow = DateTime::parseISO8601("2026-03-01T12:00:00Z").value();

// The arguments are pasted in as raw JSON, which lets a test pass "null" or an oversized string.
// Id and command are pasted unescaped and so must need no escaping. The project path names some
// other folder, and the tests still expect such requests to run: the inbox a request lies in
// decides, not this field.
std::string request(std::string_view id, std::string_view command, std::string_view arguments = "{}")
{
    return R"({"arguments":)" + std::string(arguments) + R"(,"command":")" + std::string(command) + R"(","created_at":"2026-03-01T12:00:00Z","project_path":"\/elsewhere","request_id":")"
        + std::string(id) + R"("})";
}

class ControlServer : public ::testing::Test {
protected:
    // The fixed clock is set last and replaces one given in the options. Each call builds a
    // separate server on the same project, so a test can set two against each other.
    RuntimeControlServer server(RuntimeControlServer::Options options = {}) const
    {
        options.now = [] { return fixedNow; };
        return RuntimeControlServer(m_project.path(), std::move(options));
    }

    void drop(const std::string& name, const std::string& bytes) const { m_project.write(fs::path(".tolvin-control/inbox") / name, bytes); }

    // Directory iteration has no defined order, hence the sort. The outbox must exist already, so
    // call this after a tick or after writing into it; otherwise the iterator throws.
    std::vector<std::string> outboxFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(RuntimeControlPaths::outbox(m_project.path())))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    AnyCodableValue replyTo(const std::string& id) const
    {
        return AnyCodableValue::parse(FileSystem::readFile(RuntimeControlPaths::outbox(m_project.path()) / (id + ".json")));
    }

    // Runs one tick and returns the commands the handler saw, in order.
    std::vector<std::string> tick(RuntimeControlServer& server, std::function<RuntimeToolResponse(const RuntimeToolRequest&)> answer = {}) const
    {
        std::vector<std::string> seen;
        server.tick([&](const RuntimeToolRequest& request) {
            seen.push_back(request.command);
            // With no answer given, the arguments come back as the payload, which is why the
            // default reply to a request with {} contains "payload":{}.
            return answer ? answer(request) : RuntimeToolResponse { .ok = true, .payload = request.arguments };
        });
        return seen;
    }

    TestProject m_project;
};

TEST_F(ControlServer, WritesBothHeartbeatsCompactWithSortedKeys)
{
    TemporaryDirectory support;
    auto served = server({ .bundleIdentifier = "com.Tolvin.desktop", .processID = 77, .applicationWideHeartbeat = support.path() / "Tolvin/active-runtime.json" });

    served.writeHeartbeat(true);
    // Inbox and outbox appear with the first tick, so merely announcing the application must not
    // create them.
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::inbox(m_project.path()))) << "the heartbeat alone makes no inbox";
    tick(served);
    served.writeHeartbeat(true);

    // The raw text already ends with the opening quote of the path. substr(1) drops the one that
    // serializing adds and keeps the closing one, while the slashes still come out escaped as \/
    // like those in the file.
    const std::string expected = R"({"bundle_identifier":"com.Tolvin.desktop","capabilities":["ask_user","propose_options","create_cards","edit_cards",)"
                                 R"("delete_cards","resize_cards","compile_html","parse_pdf","focus_card","screenshot","viewport_state"],)"
                                 R"("is_foreground":true,"process_id":77,"project_path":")"
        + AnyCodableValue(m_project.path().string()).serialized(JsonWriteOptions::canonical()).substr(1) + R"(,"timestamp":"2026-03-01T12:00:00Z"})";
    EXPECT_EQ(FileSystem::readFile(RuntimeControlPaths::heartbeat(m_project.path())), expected);
    // The application-wide copy has the same bytes, and its Tolvin folder did not exist before, so
    // writing has to create it.
    EXPECT_EQ(FileSystem::readFile(support.path() / "Tolvin/active-runtime.json"), expected);
    EXPECT_TRUE(fs::is_directory(RuntimeControlPaths::inbox(m_project.path())));
    EXPECT_TRUE(fs::is_directory(RuntimeControlPaths::outbox(m_project.path())));
    EXPECT_EQ(RuntimeHeartbeat::read(m_project.path())->processID, 77);
}

TEST_F(ControlServer, TakesJsonFilesInNameOrderAndLeavesEverythingElse)
{
    auto served = server();
    served.writeHeartbeat();
    // b is dropped before a, so the expected order cannot come from the order of arrival.
    drop("b.json", request("b", "second"));
    drop("a.json", request("a", "first"));
    drop("c.txt", request("c", "never"));
    drop("d.JSON", request("d", "never"));
    drop(".e.json.tmp-1a2b", request("e", "never"));
    // A leading dot does not exclude a file; the ending .json decides, and in lower case, as
    // d.JSON shows. The dot sorts before letters, so this request runs first.
    drop(".f.json", request("f", "hidden"));

    EXPECT_EQ(tick(served), (std::vector<std::string> { "hidden", "first", "second" }));
    EXPECT_EQ(m_project.inboxFiles().size(), 3u);
    EXPECT_EQ(outboxFiles(), (std::vector<std::string> { "a.json", "b.json", "f.json" }));
    EXPECT_EQ(replyTo("a").serialized(JsonWriteOptions::canonical()), R"({"ok":true,"payload":{},"request_id":"a"})");
}

// Everything a request file can be that is not a readable request of its own is dropped
// without a reply and without being run; nothing is written outside the outbox.
TEST_F(ControlServer, DropsWhatIsNoRequestOfItsOwn)
{
    TemporaryDirectory elsewhere;
    // A valid request, so that following the link would run a command. Being a link must be enough
    // for it to be dropped.
    FileSystem::writeFileAtomically(elsewhere.path() / "planted.json", request("planted", "delete_cards"));
    auto served = server();
    served.writeHeartbeat();
    const fs::path inbox = RuntimeControlPaths::inbox(m_project.path());
    drop("broken.json", "{");
    // The key is absent here, which is an error, whereas arguments that are present but null are
    // accepted.
    drop("no-arguments.json", R"({"command":"x","created_at":"2026-03-01T12:00:00Z","project_path":"p","request_id":"n"})");
    drop("number-date.json", R"({"arguments":{},"command":"x","created_at":5,"project_path":"p","request_id":"d"})");
    // A reply is named after the request id, so this one would be written to
    // outbox/../escape.json, which is escape.json in the control folder. That is the path checked
    // for below.
    drop("slash.json", request("../escape", "delete_cards"));
    drop("empty-id.json", request("", "delete_cards"));
    // The string alone reaches the size limit, so the whole request is over it.
    drop("huge.json", request("huge", "create_cards", "\"" + std::string(RuntimeControlPaths::maximumMessageBytes, 'x') + "\""));
    fs::create_symlink(elsewhere.path() / "planted.json", inbox / "link.json");
    ASSERT_EQ(::mkfifo((inbox / "pipe.json").c_str(), 0600), 0);

    EXPECT_TRUE(tick(served).empty());
    // Dropping means deleting: a bad file left in the inbox would be looked at again on each later
    // tick.
    EXPECT_TRUE(m_project.inboxFiles().empty());
    EXPECT_TRUE(outboxFiles().empty());
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::controlFolder(m_project.path()) / "escape.json"));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "planted.json")) << "the link is removed, not what it names";
}

TEST_F(ControlServer, NullArgumentsAndMissingRunIdAreValid)
{
    auto served = server();
    served.writeHeartbeat();
    drop("a.json", request("a", "viewport_state", "null"));
    // The request is copied out of the handler so that it can be examined after the tick has
    // ended.
    std::optional<RuntimeToolRequest> seen;
    tick(served, [&](const RuntimeToolRequest& request) {
        seen = request;
        return RuntimeToolResponse { .ok = true };
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->arguments.isNull());
    EXPECT_FALSE(seen->runId);
    // The handler gave no payload, so the key is left out of the reply and not written as null.
    EXPECT_EQ(replyTo("a").serialized(JsonWriteOptions::canonical()), R"({"ok":true,"request_id":"a"})");
}

// A request is claimed by deleting its file: one that is gone by then (its sender took it
// back, or another server took it) is never run.
TEST_F(ControlServer, ClaimsARequestOnlyByDeletingItsFile)
{
    auto served = server();
    served.writeHeartbeat();
    drop("a.json", request("a", "delete_cards"));
    // Listing takes nothing. The rival steps in between listing and claiming, the moment at which
    // two servers could both believe that a request is theirs; deletion succeeds for just one of
    // them.
    const auto names = served.pendingRequestNames();
    ASSERT_EQ(names, std::vector<std::string> { "a.json" });
    auto rival = server();
    ASSERT_TRUE(rival.claim("a.json"));

    EXPECT_FALSE(served.claim("a.json"));
    EXPECT_FALSE(served.claim("missing.json"));
}

TEST_F(ControlServer, ScreenshotsOutsideTheProjectAreRefusedBeforeTheHandler)
{
    TemporaryDirectory elsewhere;
    // Gives a path that looks inside the project as text but leads out of it, so the check must
    // follow links and cannot just compare prefixes.
    fs::create_directory_symlink(elsewhere.path(), m_project.path() / "escape");
    auto served = server();
    served.writeHeartbeat();
    // Leading blanks, file URLs and the home sign must not hide a path that leads outside. An
    // absolute path is fine as long as it lies in the project, and a blank one passes to the
    // handler.
    const std::vector<std::pair<std::string, bool>> cases {
        { "../shot.png", false },
        { "  ../shot.png", false },
        { elsewhere.path().string() + "/shot.png", false },
        { "file://" + elsewhere.path().string() + "/shot.png", false },
        { "~/shot.png", false },
        { "escape/shot.png", false },
        { "shots/a.png", true },
        { (m_project.path() / "a.png").string(), true },
        { "  ", true },
    };
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto& [path, allowed] = cases[index];
        const std::string id = "r" + std::to_string(index);
        drop(id + ".json", request(id, "screenshot", AnyCodableValue(JsonObject { { "output_path", path } }).serialized(JsonWriteOptions::canonical())));
        // Every earlier request has been taken by its own tick, so whatever the handler sees here
        // belongs to this case.
        const bool ran = !tick(served).empty();
        EXPECT_EQ(ran, allowed) << path;
        if (!allowed) {
            // A refusal is still answered, so the sender learns the reason at once instead of
            // waiting for its time-out.
            EXPECT_EQ(replyTo(id).serialized(JsonWriteOptions::canonical()),
                R"({"error_code":"invalid_output_path","message":"screenshot output_path must stay inside the project folder.","ok":false,"request_id":")" + id + R"("})")
                << path;
        }
    }
}

TEST_F(ControlServer, AHandlerThatThrowsIsAnsweredToolFailed)
{
    auto served = server();
    served.writeHeartbeat();
    drop("a.json", request("a", "ask_user"));
    // The return type must be spelled out, as a lambda that just throws would be deduced to return
    // void. The exception must not leave the tick; its text becomes the message of the reply.
    served.tick([](const RuntimeToolRequest&) -> RuntimeToolResponse { throw std::runtime_error("no chat"); });
    EXPECT_EQ(replyTo("a").serialized(JsonWriteOptions::canonical()), R"({"error_code":"tool_failed","message":"no chat","ok":false,"request_id":"a"})");
}

// While the heartbeat cannot be written no request is served, and a control folder that
// is a link to another board's is never written through.
TEST_F(ControlServer, ServesNothingThroughALinkedControlFolder)
{
    TestProject other;
    FileSystem::createDirectories(RuntimeControlPaths::inbox(other.path()));
    other.write(".tolvin-control/inbox/a.json", request("a", "delete_cards"));
    fs::create_directory_symlink(RuntimeControlPaths::controlFolder(other.path()), RuntimeControlPaths::controlFolder(m_project.path()));
    auto served = server();
    std::vector<std::string> seen;
    // No heartbeat is written beforehand: the tick writes it itself, and that failure has to come
    // before the inbox is touched. The request still waiting in the other project shows that
    // nothing was claimed.
    EXPECT_THROW(seen = tick(served), FileSystemError);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(other.inboxFiles(), std::vector<std::string> { "a.json" });
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::heartbeat(other.path())));
}

TEST_F(ControlServer, StaleTemporaryFilesAreSweptOnATick)
{
    m_project.write(".tolvin-control/.runtime.json.tmp-aa", "{");
    m_project.write(".tolvin-control/outbox/.x.json.tmp-bb", "{");
    m_project.write(".tolvin-control/outbox/.y.json.tmp-cc", "{");
    // Two minutes is past the age limit, while .y was written just now and stays, as its writer
    // may not be finished. The control folder and the outbox are both swept.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    fs::last_write_time(m_project.path() / ".tolvin-control/.runtime.json.tmp-aa", old);
    fs::last_write_time(m_project.path() / ".tolvin-control/outbox/.x.json.tmp-bb", old);

    auto served = server();
    tick(served);

    EXPECT_FALSE(fs::exists(m_project.path() / ".tolvin-control/.runtime.json.tmp-aa"));
    EXPECT_EQ(outboxFiles(), std::vector<std::string> { ".y.json.tmp-cc" });
}

// The client and the server together: a request the client took back after its time-out
// is never carried out by an application that looks later.
TEST_F(ControlServer, ARequestTakenBackByItsSenderIsNeverRun)
{
    auto served = server();
    served.writeHeartbeat();
    // Virtual pacing lets the 0.2 seconds pass without a real wait, and no tick runs meanwhile, so
    // the client times out with its file still unclaimed and can withdraw it.
    const RuntimeControlBridge bridge(virtualPacing());
    EXPECT_EQ(bridge.sendCommand(m_project.path(), "delete_cards", JsonObject {}, std::nullopt, 0.2).errorCode, "runtime_timeout");
    EXPECT_TRUE(tick(served).empty());
}

TEST(RuntimeControlChannel, DiscoveryReadsHeartbeatsWithoutCapabilities)
{
    const auto json = AnyCodableValue::parse(R"({"project_path":"/p","timestamp":"2024-05-01T09:30:00Z"})");
    // Strict reading is the default and insists on capabilities; lenient reading takes their
    // absence as an empty list. The leniency ends there: a process_id given as a string is still
    // an error.
    EXPECT_THROW(RuntimeHeartbeat::fromJSON(json), DecodingError);
    const auto lenient = RuntimeHeartbeat::fromJSON(json, RuntimeHeartbeat::Reading::lenient);
    EXPECT_TRUE(lenient.capabilities.empty());
    EXPECT_THROW(RuntimeHeartbeat::fromJSON(AnyCodableValue::parse(R"({"project_path":"/p","timestamp":"2024-05-01T09:30:00Z","process_id":"1"})"),
                     RuntimeHeartbeat::Reading::lenient),
        DecodingError);
}

} // namespace
