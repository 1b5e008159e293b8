/*
 * Runs CoreClaudeAgentRunner against the fake `claude` program and checks both the returned result
 * and what the program was handed. The fixture's environment steers the fake through FAKE_CLAUDE_
 * variables; the fake records its calls in a folder, from which turns() reads arguments, prompt
 * and environment back. Many tests depend on the order of runs, since a runner chooses between
 * --session-id and --resume by what earlier runs recorded or left in the home folder. The plain
 * tests at the end call the runner's static functions and the session registry without starting a
 * program.
 */
#include "ClaudeTestSupport.hpp"
#include "Claude/CoreClaudeAgentRunner.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "AgentCLI/CoreAgentInstructionText.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Platform/Process.hpp"
#include "support/Eventually.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so the chat id, folders, variables and collected
// events start afresh. Runners made within one test share the installer, key store, process runner
// and home folder.
class ClaudeRunnerTest : public ::testing::Test {
protected:
    ClaudeRunnerTest()
    {
        // The folder `sub` has to exist because request() names the project as project/sub/..,
        // which would otherwise lead through a missing folder.
        FileSystem::createDirectories(records);
        FileSystem::createDirectories(project / "sub");
        FileSystem::createDirectories(home);
    }

    // The providers read the fixture's members when they are called, so setVariable() also affects
    // the next run of a runner that already exists. They capture `this`, so a runner must not
    // outlive the fixture.
    std::unique_ptr<CoreClaudeAgentRunner> makeRunner(double timeoutSeconds = 30)
    {
        // The empty shell lookup and candidate list keep a `claude` installed on the test machine
        // from being picked up. The zero delay lets a retry follow at once.
        return std::make_unique<CoreClaudeAgentRunner>(CoreClaudeAgentRunner::Configuration {
            .resolver = std::make_shared<CoreClaudeCLIExecutableResolver>(CoreClaudeCLIExecutableResolver::Configuration {
                .environmentProvider = [this] { return environment(); },
                .shellLookup = {},
                .absoluteClaudeExecutableCandidates = {},
                .tolvinResolver = std::make_shared<FakeToolResolver>(),
            }),
            .installer = installer,
            .processRunner = processRunner,
            .fallbackKeyProvider = keyStore,
            .environmentProvider = [this] { return environment(); },
            .configEnvironmentProvider = [this] { return configuration; },
            .shellPathResolver = [](const EnvironmentMap&) { return std::optional<std::string> {}; },
            .timeoutSeconds = timeoutSeconds,
            .resumeRetryDelay = std::chrono::nanoseconds(0),
            .debugAssertionHandler = [this](const std::string& message) {
                // Some tests run turns on other threads, so messages are added under the lock.
                std::lock_guard lock(m_lock);
                assertions.push_back(message);
            },
            .homeDirectory = home,
        });
    }

    // Returns a copy made under the lock, so a run on another thread never reads the map while a
    // test changes it.
    EnvironmentMap environment() const
    {
        std::lock_guard lock(m_lock);
        return baseEnvironment;
    }
    // Replaces a default such as FAKE_CLAUDE_STREAM if there is one. An empty value leaves the
    // variable in the map; the tests use that to switch a behaviour of the fake off again.
    void setVariable(const std::string& name, const std::string& value)
    {
        std::lock_guard lock(m_lock);
        baseEnvironment.insert_or_assign(name, value);
    }

    CoreClaudeAgentRunRequest request(std::string query, Uuid chat)
    {
        CoreClaudeAgentRunRequest request;
        request.query = std::move(query);
        request.scopeLabel = "board";
        request.chatId = chat;
        request.runID = Uuid::random();
        // Spelled with a detour on purpose: a test can then tell where the path is passed on as
        // given and where it is normalised first.
        request.projectURL = project / "sub" / "..";
        // Events of all requests in a test go into one list, so checks on it cover earlier turns
        // too.
        request.streamEventHandler = [this](const CoreClaudeAgentStreamEvent& event) {
            std::lock_guard lock(m_lock);
            events.push_back(event);
        };
        return request;
    }
    // Uses the fixture's chat id, so successive calls are turns of the same chat and share its
    // session.
    CoreClaudeAgentRunRequest request(std::string query) { return this->request(std::move(query), chatID); }

    // The runner sends a status text when it retries or falls back, so the tests read an empty
    // list as proof that neither happened.
    std::vector<std::string> statusEvents() const
    {
        std::lock_guard lock(m_lock);
        std::vector<std::string> texts;
        for (const auto& event : events) {
            if (const auto* status = event.as<CoreClaudeAgentStreamEvent::Status>())
                texts.push_back(status->text);
        }
        return texts;
    }

    // Calls whose first argument is not -p are left out, so sizes and indexes count turns and not
    // other uses of the program.
    std::vector<ClaudeCall> turns() const { return readClaudeTurns(records); }
    stdfs::path sessionFile(const Uuid& session) const
    {
        return home / ".claude/projects" / CoreClaudeAgentRunner::sessionFolderName(project.native()) / (session.uppercaseString() + ".jsonl");
    }

    // Members are initialised in the order they are declared: the folders need `temporary`, and
    // the environment and process runner below need the folders.
    TemporaryDirectory temporary { "claude-agent-runner-test" };
    stdfs::path records = temporary.path() / "records";
    stdfs::path project = temporary.path() / "project";
    stdfs::path home = temporary.path() / "home";
    Uuid chatID = Uuid::random();
    // Guards baseEnvironment, events and assertions; mutable because const readers lock it too.
    mutable std::mutex m_lock;
    EnvironmentMap baseEnvironment {
        { "PATH", "/usr/bin:/bin" },
        { "HOME", home.native() },
        { "FAKE_CLAUDE_DIR", records.native() },
        { "FAKE_CLAUDE_STREAM", claudeFixture("streams/answer.jsonl").native() },
        { "TOLVIN_CLAUDE_CLI_PATH", claudeFixture("claude").native() },
        { "TOLVIN_TOLVIN_CLI_PATH", fakeTolvinFixture().native() },
    };
    // Read without the lock, so change it only while no run is in progress.
    EnvironmentMap configuration {};
    std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
    std::shared_ptr<CoreClaudeFallbackKeyStore> keyStore = std::make_shared<CoreClaudeFallbackKeyStore>();
    std::shared_ptr<CoreCodexCLIProcessRunner> processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path());
    std::vector<CoreClaudeAgentStreamEvent> events;
    std::vector<std::string> assertions;
};

TEST_F(ClaudeRunnerTest, FirstTurnSeedsTheChatSessionAndTheNextResumesIt)
{
    const auto runner = makeRunner();
    const auto first = runner->run(request("Make three cards"));
    EXPECT_EQ(first.outcome, AgentOutcome::answer);
    EXPECT_EQ(first.message, "Created 3 cards on the board.");
    EXPECT_TRUE(first.steps.empty());
    EXPECT_TRUE(first.observations.empty());
    EXPECT_FALSE(first.confidence);

    auto calls = turns();
    ASSERT_EQ(calls.size(), 1u);
    const auto& seed = calls[0];
    const auto projectAsGiven = (project / "sub" / "..").native();
    const std::vector<std::string> expectedTail { "--output-format", "stream-json", "--model", "claude-sonnet-4-6", "--effort", "low",
        "--session-id", chatID.uppercaseString(), "--verbose", "--include-partial-messages", "--dangerously-skip-permissions", "--add-dir",
        projectAsGiven, "--allowedTools", "WebSearch,mcp__chrome-devtools__*" };
    // The first two arguments, -p and the prompt, are skipped here and the prompt is checked on
    // its own below. The comparison covers the order of the rest.
    EXPECT_EQ(std::vector<std::string>(seed.arguments.begin() + 2, seed.arguments.end()), expectedTail);
    EXPECT_TRUE(seed.prompt().starts_with(CoreAgentInstructionText::text(projectAsGiven)));
    EXPECT_TRUE(seed.prompt().ends_with("User request:\nMake three cards\n\nReturn only your final assistant response text for the user."));
    // The working directory is the normalised folder, while --add-dir and the instruction text
    // keep the path as given.
    EXPECT_EQ(seed.workingDirectory, project.native());
    EXPECT_TRUE(stdfs::exists(sessionFile(chatID)));

    // The agent's folder first, the tool's second, then the inherited path.
    const auto claudeFolder = claudeFixture("claude").parent_path().native();
    const auto toolFolder = fakeTolvinFixture().parent_path().native();
    EXPECT_EQ(seed.environment.at("PATH"), claudeFolder + ":" + toolFolder + ":/usr/bin:/bin");
    EXPECT_EQ(seed.environment.at("TOLVIN_PROJECT_PATH"), project.native());
    EXPECT_EQ(seed.environment.at("TOLVIN_ACTIVE_PROJECT_PATH"), project.native());
    EXPECT_EQ(seed.environment.at("TOLVIN_TOLVIN_CLI_PATH"), fakeTolvinFixture().native());
    EXPECT_EQ(seed.environment.at("__CFBundleIdentifier"), "com.merisandu.TolvinDesktopCLI");

    // Every output line reached the chat, in order, with the runner's own error line.
    {
        std::lock_guard lock(m_lock);
        std::vector<std::string> stdoutLines;
        for (const auto& event : events) {
            if (const auto* line = event.as<CoreClaudeAgentStreamEvent::StdoutLine>())
                stdoutLines.push_back(line->text);
        }
        // Lines that are not JSON are passed on as well; the fourth of the five is one.
        ASSERT_EQ(stdoutLines.size(), 5u);
        EXPECT_EQ(stdoutLines[3], "not json at all");
        // Searched for anywhere in the list, because standard error is a separate stream with no
        // fixed place among the output lines.
        EXPECT_NE(std::find(events.begin(), events.end(), CoreClaudeAgentStreamEvent::stderrLine("starting")), events.end());
    }

    const auto second = runner->run(request("And one more"));
    EXPECT_EQ(second.outcome, AgentOutcome::answer);
    calls = turns();
    ASSERT_EQ(calls.size(), 2u);
    // A resumed turn sends the bare query. The instructions went out with the seeding turn and are
    // part of the session.
    EXPECT_EQ(calls[1].prompt(), "And one more");
    EXPECT_EQ(calls[1].valueOf("--resume"), chatID.uppercaseString());
    EXPECT_FALSE(calls[1].has("--session-id"));
    EXPECT_TRUE(assertions.empty());
}

TEST_F(ClaudeRunnerTest, AFreshRunnerResumesASessionTheAgentKeptOnDisk)
{
    LogCapture log;
    ASSERT_EQ(makeRunner()->run(request("first")).outcome, AgentOutcome::answer);
    // As after a restart of the application: the registry is empty, the file is not.
    ASSERT_EQ(makeRunner()->run(request("second")).outcome, AgentOutcome::answer);
    const auto calls = turns();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].valueOf("--resume"), chatID.uppercaseString());
    EXPECT_EQ(calls[1].prompt(), "second");
    // Shows that the session file, and not the memory of a runner, led to --resume.
    EXPECT_TRUE(log.contains("claude_runner_session_exists_on_disk"));
}

TEST_F(ClaudeRunnerTest, InheritedKeysNeverReachASignedInAgentAndClaudeSettingsDo)
{
    setVariable("ANTHROPIC_API_KEY", "sk-inherited");
    setVariable("Tolvin_ANTHROPIC_API_KEY", "sk-inherited-too");
    setVariable("API_TIMEOUT_MS", "   ");
    // The configuration is filtered and trimmed: "  1 " arrives as "1", CLAUDE_SOMETHING_ELSE is
    // not passed on, and neither is the key, since the agent is signed in.
    configuration = {
        { "ANTHROPIC_API_KEY", "sk-config" },
        { "CLAUDE_CODE_USE_BEDROCK", "  1 " },
        { "CLAUDE_SOMETHING_ELSE", "no" },
        { "API_TIMEOUT_MS", " 60000 " },
        { "ANTHROPIC_MODEL", " claude-from-config " },
    };
    ASSERT_EQ(makeRunner()->run(request("hi")).outcome, AgentOutcome::answer);
    const auto turn = turns().at(0);
    // The record holds the text "<unset>" for a variable the agent did not get, so at() finds an
    // entry in that case too.
    EXPECT_EQ(turn.environment.at("ANTHROPIC_API_KEY"), "<unset>");
    EXPECT_EQ(turn.environment.at("Tolvin_ANTHROPIC_API_KEY"), "<unset>");
    EXPECT_EQ(turn.environment.at("CLAUDE_CODE_USE_BEDROCK"), "1");
    EXPECT_EQ(turn.environment.at("CLAUDE_SOMETHING_ELSE"), "<unset>");
    // A blank inherited value does not win over the configuration.
    EXPECT_EQ(turn.environment.at("API_TIMEOUT_MS"), "60000");
    EXPECT_EQ(turn.valueOf("--model"), "claude-from-config");
}

TEST_F(ClaudeRunnerTest, AnAgentThatIsNotSignedInRunsWithTheCompanyKeyOrNotAtAll)
{
    // Makes the fake's login check fail, which is what brings the company key into play.
    setVariable("FAKE_CLAUDE_AUTH_EXIT", "1");
    setVariable("FAKE_CLAUDE_AUTH_TEXT", "Not logged in. Run claude login to authenticate.");
    const auto refused = makeRunner()->run(request("hi"));
    EXPECT_EQ(refused.outcome, AgentOutcome::failed);
    EXPECT_EQ(refused.message, "Claude is not logged in and no company API key is set for this session.");
    // The refusal comes before any turn is started.
    EXPECT_TRUE(turns().empty());

    configuration = { { "Tolvin_ANTHROPIC_API_KEY", "  sk-company \n" } };
    ASSERT_EQ(makeRunner()->run(request("hi")).outcome, AgentOutcome::answer);
    // The key is trimmed and reaches the agent under the name ANTHROPIC_API_KEY, not under the one
    // it was configured with.
    EXPECT_EQ(turns().at(0).environment.at("ANTHROPIC_API_KEY"), "sk-company");
    EXPECT_EQ(keyStore->companyAPIKey(), "sk-company");

    // An auth token needs no key at all.
    keyStore->clearCompanyAPIKey();
    // The key store has just been emptied, so the token alone must be enough for this run.
    configuration = { { "ANTHROPIC_AUTH_TOKEN", "token" } };
    // The new chat id makes this a new session. Its turn has index 1 because the refused run
    // recorded none.
    ASSERT_EQ(makeRunner()->run(request("hi", Uuid::random())).outcome, AgentOutcome::answer);
    EXPECT_EQ(turns().at(1).environment.at("ANTHROPIC_API_KEY"), "<unset>");
}

TEST_F(ClaudeRunnerTest, AnErrorResultFailsTheTurnWithTheAgentsMessage)
{
    // FAKE_CLAUDE_EXIT is left alone, so it is the error result in the stream that fails the turn.
    setVariable("FAKE_CLAUDE_STREAM", claudeFixture("streams/error.jsonl").native());
    const auto result = makeRunner()->run(request("hi"));
    EXPECT_EQ(result.outcome, AgentOutcome::failed);
    EXPECT_EQ(result.message, "API Error: 401 invalid x-api-key");
}

TEST_F(ClaudeRunnerTest, ASessionIdInUseIsRetriedOnceAfterStoppingOurOwnStaleRuns)
{
    LogCapture log;
    // The number says how often the fake refuses the session id as in use. With 1 the first try is
    // refused and the retry answers, which makes two turns.
    FileSystem::writeFileAtomically(records / "collisions", "1\n");
    const auto result = makeRunner()->run(request("hi"));
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(statusEvents(), std::vector<std::string> { "Terminating previous session process…" });
    const auto calls = turns();
    ASSERT_EQ(calls.size(), 2u);
    // The retry repeats the same command line, session id included; it does not move to a new
    // session.
    EXPECT_EQ(calls[0].arguments, calls[1].arguments);
    EXPECT_TRUE(log.contains("claude_runner_collision_killing_stale"));
    // No run of this process held the session, so there was nothing to stop, and the retry still
    // takes place.
    EXPECT_TRUE(log.contains("claude_runner_no_killable_processes"));
    EXPECT_TRUE(assertions.empty());
}

TEST_F(ClaudeRunnerTest, ASessionStillInUseAfterTheRetryFailsWithoutRecordingIt)
{
    // Two refusals use up the first try and its only retry. The later run then meets none.
    FileSystem::writeFileAtomically(records / "collisions", "2\n");
    const auto runner = makeRunner();
    const auto id = chatID.uppercaseString();
    const auto result = runner->run(request("hi"));
    EXPECT_EQ(result.outcome, AgentOutcome::failed);
    EXPECT_EQ(result.message, "Claude session " + id + " is still locked after terminating the previous process. Please report this bug.");
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0], "Session collision persists after killing previous Claude process for session " + id
            + ". This is a bug — the process was not properly terminated.");
    // Nothing was recorded and the agent made no session file: the next turn seeds again.
    ASSERT_EQ(runner->run(request("again")).outcome, AgentOutcome::answer);
    // The same runner must offer the id with --session-id again; --resume would name a session
    // that was never made.
    EXPECT_EQ(turns().back().valueOf("--session-id"), id);
}

TEST_F(ClaudeRunnerTest, AResumeTheAgentRefusesFallsBackToOneFreshSession)
{
    const auto runner = makeRunner();
    ASSERT_EQ(runner->run(request("first")).outcome, AgentOutcome::answer);
    setVariable("FAKE_CLAUDE_REJECT_RESUME", "1");
    const auto result = runner->run(request("second"));
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(statusEvents(), std::vector<std::string> { "Could not resume previous session. Starting fresh…" });

    auto calls = turns();
    // The three turns are the seeding one, the refused resume and the fresh session.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].valueOf("--resume"), chatID.uppercaseString());
    const auto fresh = calls[2].valueOf("--session-id");
    ASSERT_TRUE(Uuid::fromString(fresh));
    EXPECT_NE(fresh, chatID.uppercaseString());
    // A fresh session knows nothing of the chat, so it gets the full instructions again, while the
    // resumed try had only the query.
    EXPECT_TRUE(calls[2].prompt().starts_with("You are running inside Tolvin"));
    EXPECT_TRUE(calls[2].prompt().ends_with("User request:\nsecond\n\nReturn only your final assistant response text for the user."));
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0], "Claude --resume failed unexpectedly for session " + chatID.uppercaseString()
            + " with exit code 1. Falling back to fresh session.");

    // The fresh session is the chat's session from now on.
    setVariable("FAKE_CLAUDE_REJECT_RESUME", "");
    ASSERT_EQ(runner->run(request("third")).outcome, AgentOutcome::answer);
    // Resuming the chat's own id here would run into the refused session again, so the replacement
    // must have been recorded.
    EXPECT_EQ(turns().back().valueOf("--resume"), fresh);
}

TEST_F(ClaudeRunnerTest, AResumedTurnThatFailsIsReportedAndKeepsItsSession)
{
    const auto runner = makeRunner();
    ASSERT_EQ(runner->run(request("first")).outcome, AgentOutcome::answer);
    // The agent resumed the session, then its API answered with an error.
    setVariable("FAKE_CLAUDE_STREAM", claudeFixture("streams/error.jsonl").native());
    // The exit status is 1, as with a refused resume. The status alone therefore cannot decide on
    // a fresh session; the stream shows that this one was resumed.
    setVariable("FAKE_CLAUDE_EXIT", "1");
    const auto result = runner->run(request("second"));
    EXPECT_EQ(result.outcome, AgentOutcome::failed);
    EXPECT_EQ(result.message, "API Error: 401 invalid x-api-key");
    // One run only: the turn's tool calls are not repeated in a fresh session.
    EXPECT_EQ(turns().size(), 2u);
    EXPECT_TRUE(statusEvents().empty());
    EXPECT_TRUE(assertions.empty());

    setVariable("FAKE_CLAUDE_STREAM", claudeFixture("streams/answer.jsonl").native());
    setVariable("FAKE_CLAUDE_EXIT", "0");
    ASSERT_EQ(runner->run(request("third")).outcome, AgentOutcome::answer);
    // The failed turn did not cost the chat its session: the next one resumes the same id.
    EXPECT_EQ(turns().back().valueOf("--resume"), chatID.uppercaseString());
}

TEST_F(ClaudeRunnerTest, ASilentAgentTimesOutAndAResumedOneIsNotStartedAgain)
{
    // The limit of one second applies to the first, answering turn as well as to the silent one.
    const auto runner = makeRunner(1);
    ASSERT_EQ(runner->run(request("first")).outcome, AgentOutcome::answer);
    setVariable("FAKE_CLAUDE_SILENT", "1");
    const auto result = runner->run(request("second"));
    EXPECT_EQ(result.outcome, AgentOutcome::failed);
    EXPECT_EQ(result.message, "Claude run timed out.");
    // The resumed session answered before it went quiet: a fresh session would repeat
    // the turn's work.
    EXPECT_EQ(turns().size(), 2u);
    EXPECT_TRUE(statusEvents().empty());
    EXPECT_TRUE(assertions.empty());
}

TEST_F(ClaudeRunnerTest, ACancelledSeedingRunStillMarksTheSessionSeeded)
{
    setVariable("FAKE_CLAUDE_SILENT", "1");
    const auto runner = makeRunner();
    std::stop_source stopper;
    auto running = std::async(std::launch::async, [&] { return runner->run(request("first"), stopper.get_token()); });
    // The stop must come after the agent has started. Stopped earlier, the run would have no
    // session to mark as seeded.
    ASSERT_TRUE(eventually([&] { return turns().size() == 1; }));
    stopper.request_stop();
    const auto result = running.get();
    EXPECT_EQ(result.outcome, AgentOutcome::failed);
    EXPECT_EQ(result.message, "Claude run cancelled.");

    setVariable("FAKE_CLAUDE_SILENT", "");
    ASSERT_EQ(runner->run(request("second")).outcome, AgentOutcome::answer);
    // The cancelled run had already handed the id to the agent, so the next turn resumes it
    // instead of offering it as new.
    EXPECT_EQ(turns().back().valueOf("--resume"), chatID.uppercaseString());
}

TEST_F(ClaudeRunnerTest, TurnsOfOneChatRunOneAfterAnother)
{
    // While a run holds its session the agent refuses a second run of it.
    setVariable("FAKE_CLAUDE_LOCKS", "1");
    // The delay keeps the first run busy long enough for the second to collide with it if the
    // runner did not make it wait.
    setVariable("FAKE_CLAUDE_DELAY", "0.3");
    const auto runner = makeRunner();
    auto first = std::async(std::launch::async, [&] { return runner->run(request("first")); });
    auto second = std::async(std::launch::async, [&] { return runner->run(request("second")); });
    EXPECT_EQ(first.get().outcome, AgentOutcome::answer);
    EXPECT_EQ(second.get().outcome, AgentOutcome::answer);
    const auto calls = turns();
    ASSERT_EQ(calls.size(), 2u);
    // Either query may go first, so the test checks only that one turn seeds and the next resumes,
    // not which prompt came when.
    EXPECT_TRUE(calls[0].has("--session-id"));
    EXPECT_TRUE(calls[1].has("--resume"));
    // Overlapping runs would have been refused by the lock and shown up here as a retry.
    EXPECT_TRUE(statusEvents().empty());
}

TEST_F(ClaudeRunnerTest, AStaleRunOfThisProcessIsStoppedButNoOtherProcessIsSignalled)
{
    // A process that is no child of this runner, with the session id on its command line.
    auto outsider = Process::spawn({ .executable = "/bin/sh",
        .arguments = { "-c", "sleep 30", "claude", "--resume", chatID.uppercaseString() },
        .standardOutput = ProcessOutput::discard,
        .standardError = ProcessOutput::discard });

    // With locks on, the silent run keeps its session until it is stopped, so the fresh run below
    // is bound to collide.
    setVariable("FAKE_CLAUDE_LOCKS", "1");
    setVariable("FAKE_CLAUDE_SILENT", "1");
    // Another runner of this process (an onboarding chat, say) holds the session.
    const auto stale = makeRunner();
    auto staleTurn = std::async(std::launch::async, [&] { return stale->run(request("stale")); });
    // Waits for the lock file rather than for the start of the run, since there is no collision
    // before the lock is held.
    ASSERT_TRUE(eventually([&] { return stdfs::exists(records / ("lock-" + chatID.uppercaseString())); }));

    // The stale agent already runs with the old environment, so this changes only the fresh run.
    setVariable("FAKE_CLAUDE_SILENT", "");
    const auto result = makeRunner()->run(request("fresh"));
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(statusEvents(), std::vector<std::string> { "Terminating previous session process…" });
    // The stale turn ends as a cancelled run in its own runner, although the request to stop came
    // from another one.
    EXPECT_EQ(staleTurn.get().message, "Claude run cancelled.");
    // A wait of zero only asks whether the process has ended. It must still be running: carrying
    // the session id on the command line does not make it one of ours.
    EXPECT_FALSE(outsider.waitForExit(std::chrono::milliseconds(0)));
}

TEST_F(ClaudeRunnerTest, TheAgentCallsBackIntoTheToolWithTheProjectItWasGiven)
{
    setVariable("FAKE_CLAUDE_CALL_TOLVIN", "1");
    ASSERT_EQ(makeRunner()->run(request("hi")).outcome, AgentOutcome::answer);
    // The fake stores the tool's answer in the folder of its call. The project it reports is the
    // normalised path, not the detour given in the request.
    const auto report = FileSystem::readFileIfExists(turns().at(0).folder / "tolvin-doctor");
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, "tolvin doctor\n- current project: " + project.native() + "\n");
}

TEST_F(ClaudeRunnerTest, MissingProgramsFailTheTurnBeforeAnythingStarts)
{
    setVariable("TOLVIN_CLAUDE_CLI_PATH", (temporary.path() / "nowhere/claude").native());
    const auto noAgent = makeRunner()->run(request("hi"));
    EXPECT_EQ(noAgent.outcome, AgentOutcome::failed);
    EXPECT_EQ(noAgent.message, "Claude CLI is not available.");
    // The installer is asked once, and since the fake one has nothing to offer the run fails.
    EXPECT_EQ(installer->ensureCalls, 1);
    // Looks at all calls and not just turns, so a login check before the failure would be noticed
    // too.
    EXPECT_TRUE(readClaudeCalls(records).empty());

    setVariable("TOLVIN_CLAUDE_CLI_PATH", claudeFixture("claude").native());
    // The agent can be found again by now, so the missing tool is the only cause of this failure.
    setVariable("TOLVIN_TOLVIN_CLI_PATH", (temporary.path() / "nowhere/tolvin").native());
    const auto noTool = makeRunner()->run(request("hi"));
    EXPECT_EQ(noTool.message, "Tolvin CLI is not available.");
    EXPECT_TRUE(readClaudeCalls(records).empty());
}

// MARK: - Result mapping

CoreCodexCLIProcessResult processResult(int32_t exitCode, std::vector<std::string> stdoutLines, std::vector<std::string> stderrLines = {},
    bool timedOut = false)
{
    return { .exitCode = exitCode, .stdoutLines = std::move(stdoutLines), .stderrLines = std::move(stderrLines), .timedOut = timedOut };
}

// The mapping works on a finished process result, so the cases are built by hand and no program
// runs.
TEST(ClaudeResultMapping, MapsTheFinalOutputToAnOutcome)
{
    const std::string messageThenResult = R"({"type":"assistant","message":{"content":[{"type":"text","text":"Draft"}]}})";
    const std::string result = R"({"type":"result","result":"  Final answer  "})";
    const std::string error = R"({"is_error":true,"result":"Boom"})";
    // The result text is itself the JSON of a tool's answer. With nothing else to say, the turn
    // becomes a question to the user with an empty message.
    const std::string guidanceOnly = R"({"result":"{\"tool\":\"propose_options\",\"ok\":true,\"options\":[]}"})";
    struct Case {
        const char* name;
        CoreCodexCLIProcessResult result;
        AgentOutcome outcome;
        std::string message;
    };
    // The cases fix the precedence. A time-out beats a result, and an error line beats a result
    // that follows it. A usable result beats exit status 1. Without one, a failed exit takes its
    // message from the first non-blank error line, then from the output, then from the status
    // number.
    const std::vector<Case> cases {
        { "result after message", processResult(0, { messageThenResult, result }), AgentOutcome::answer, "Final answer" },
        { "content text alone", processResult(0, { messageThenResult }), AgentOutcome::answer, "Draft" },
        { "error wins over later text", processResult(0, { error, result }), AgentOutcome::failed, "Boom" },
        { "error without text", processResult(0, { R"({"is_error":true})" }), AgentOutcome::failed, "Claude run failed." },
        { "exit 2, error line", processResult(2, { " ", "" }, { "", "  Bad flag  " }), AgentOutcome::failed, "Bad flag" },
        { "exit 2, output line", processResult(2, { "usage: claude" }), AgentOutcome::failed, "usage: claude" },
        { "exit 2, silent", processResult(2, {}), AgentOutcome::failed, "Claude CLI exited with status 2." },
        { "exit 1 with a result", processResult(1, { result }), AgentOutcome::answer, "Final answer" },
        { "time-out", processResult(0, { result }, {}, true), AgentOutcome::failed, "Claude run timed out." },
        { "no JSON", processResult(0, { "hello" }), AgentOutcome::failed, "Claude run completed without a final response message." },
        { "guidance only", processResult(0, { guidanceOnly }), AgentOutcome::askUser, "" },
    };
    for (const auto& testCase : cases) {
        const auto mapped = CoreClaudeAgentRunner::mapResult(testCase.result);
        EXPECT_EQ(mapped.outcome, testCase.outcome) << testCase.name;
        EXPECT_EQ(mapped.message, testCase.message) << testCase.name;
    }
}

TEST(ClaudeResultMapping, ReadsTextFromResultsContentAndMessages)
{
    // The parsed object is dereferenced unchecked, so the lines given here must be valid JSON
    // objects.
    const auto text = [](std::string_view line) { return CoreClaudeAgentRunner::extractContentText(*CoreClaudeAgentRunner::parseJSONObject(line)); };
    // Each part is trimmed, parts without text are skipped and the rest are joined by line breaks:
    // " a ", "b", a tool call and "  " give "a\nb".
    EXPECT_EQ(text(R"({"content":[{"text":" a "},{"content":"b"},{"type":"tool_use"},{"text":"  "}]})"), "a\nb");
    // A blank string ends the search; the message is not read.
    EXPECT_EQ(text(R"({"content":"  ","message":{"content":"m"}})"), std::nullopt);
    // The message goes before a content list, whereas a content string, as above, goes before the
    // message.
    EXPECT_EQ(text(R"({"message":{"content":"m"},"content":[{"text":"c"}]})"), "m");
    const auto result = [](std::string_view line) { return CoreClaudeAgentRunner::extractResultText(*CoreClaudeAgentRunner::parseJSONObject(line)); };
    // An object as result is read like content; blank text and a number count as no result.
    EXPECT_EQ(result(R"({"result":{"content":"nested"}})"), "nested");
    EXPECT_EQ(result(R"({"result":"  "})"), std::nullopt);
    EXPECT_EQ(result(R"({"result":3})"), std::nullopt);
    // An array is valid JSON but no object, so it is refused just like broken text.
    EXPECT_FALSE(CoreClaudeAgentRunner::parseJSONObject("[1]"));
    EXPECT_FALSE(CoreClaudeAgentRunner::parseJSONObject("{broken"));
}

TEST(ClaudeSessions, CollisionNeedsAFailureThatNamesTheSessionIdInUse)
{
    // Letter case does not matter, and the two phrases may come from different streams, as the
    // next check shows.
    EXPECT_TRUE(CoreClaudeAgentRunner::hasSessionIDCollision(processResult(1, { "Session ID x is ALREADY IN USE" })));
    EXPECT_TRUE(CoreClaudeAgentRunner::hasSessionIDCollision(processResult(1, { "already in use" }, { "Session ID" })));
    // With exit status 0 the same words are no collision; they could be part of an answer.
    EXPECT_FALSE(CoreClaudeAgentRunner::hasSessionIDCollision(processResult(0, { "Session ID x is already in use" })));
    EXPECT_FALSE(CoreClaudeAgentRunner::hasSessionIDCollision(processResult(1, { "session x is already in use" })));
}

TEST(ClaudeSessions, FolderNameAndFileLookup)
{
    // Slashes, the space and the dot each become "-", so the leading slash gives the leading dash.
    EXPECT_EQ(CoreClaudeAgentRunner::sessionFolderName("/tmp/a b/c.d"), "-tmp-a-b-c-d");

    TemporaryDirectory home("claude-sessions");
    const auto session = Uuid::random();
    EXPECT_FALSE(CoreClaudeAgentRunner::claudeSessionExistsOnDisk(session, "/tmp/a b/c.d", home.path()));
    // The file of a session that the agent filed under another project folder counts too.
    FileSystem::createDirectories(home.path() / ".claude/projects/-elsewhere");
    // An empty file is enough: the lookup goes by the file's name and does not need its content.
    FileSystem::writeFileAtomically(home.path() / ".claude/projects/-elsewhere" / (session.uppercaseString() + ".jsonl"), "");
    EXPECT_TRUE(CoreClaudeAgentRunner::claudeSessionExistsOnDisk(session, "/tmp/a b/c.d", home.path()));
    // The other session's file is still there, so a match has to depend on the id.
    EXPECT_FALSE(CoreClaudeAgentRunner::claudeSessionExistsOnDisk(Uuid::random(), "/tmp/a b/c.d", home.path()));
}

TEST(ClaudeSessions, RegistryKeepsOneStatePerChatAndProject)
{
    CoreClaudeSessionRegistry registry;
    const auto chat = Uuid::random();
    // A pair not seen before starts with the chat's own id as session id, not yet seeded.
    EXPECT_EQ(registry.sessionState(chat, "/p"), (CoreClaudeSessionRegistry::SessionState { "/p", chat, false }));
    const auto other = Uuid::random();
    registry.recordSeededSession(chat, "/p", other);
    EXPECT_EQ(registry.sessionState(chat, "/p"), (CoreClaudeSessionRegistry::SessionState { "/p", other, true }));
    // Another project folder starts over under the chat's own id.
    EXPECT_EQ(registry.sessionState(chat, "/q"), (CoreClaudeSessionRegistry::SessionState { "/q", chat, false }));

    // A failed session is replaced once; a turn that comes second finds the replacement.
    const auto fresh = registry.freshSessionID(chat, "/q", chat);
    EXPECT_NE(fresh, chat);
    // The last argument is the session that failed. It is no longer the current one at this call,
    // so the replacement is returned instead of a third id. Two turns that failed on the same
    // session thus end up in one.
    EXPECT_EQ(registry.freshSessionID(chat, "/q", chat), fresh);
    // The replacement counts as not seeded, so the next turn has to create it rather than resume
    // it.
    EXPECT_EQ(registry.sessionState(chat, "/q"), (CoreClaudeSessionRegistry::SessionState { "/q", fresh, false }));
}

TEST(ClaudeSessions, ModelAndEffortChoice)
{
    CoreClaudeAgentRunRequest request;
    // The blank ANTHROPIC_MODEL is passed over, and the trimmed TOLVIN_CLAUDE_MODEL is used in its
    // place.
    const EnvironmentMap environment { { "ANTHROPIC_MODEL", " " }, { "TOLVIN_CLAUDE_MODEL", " claude-opus " } };
    EXPECT_EQ(CoreClaudeAgentRunner::modelIdentifier(request, {}), "claude-sonnet-4-6");
    EXPECT_EQ(CoreClaudeAgentRunner::modelIdentifier(request, environment), "claude-opus");
    // A profile in the request outranks the environment, and the override below outranks the
    // profile.
    request.modelProfile = CoreClaudeAgentModelProfile::haiku45;
    EXPECT_EQ(CoreClaudeAgentRunner::modelIdentifier(request, environment), "claude-haiku-4-5");
    request.modelIdentifierOverride = "  claude-x ";
    EXPECT_EQ(CoreClaudeAgentRunner::modelIdentifier(request, environment), "claude-x");

    EXPECT_EQ(CoreClaudeAgentRunner::reasoningEffort(request), "low");
    request.reasoningEffortOverride = "  ";
    // A blank override counts as none and leaves the default.
    EXPECT_EQ(CoreClaudeAgentRunner::reasoningEffort(request), "low");
    request.reasoningEffortOverride = " high ";
    EXPECT_EQ(CoreClaudeAgentRunner::reasoningEffort(request), "high");
}

TEST(ClaudeSessions, PrependPathPutsTheFolderFirstOnce)
{
    // The empty entry and the old /x are dropped, so the folder appears once, in front.
    EXPECT_EQ(CoreClaudeAgentRunner::prependPath("/x", "/y::/x:/z"), "/x:/y:/z");
    EXPECT_EQ(CoreClaudeAgentRunner::prependPath(" ", "a:b"), "a:b");
    EXPECT_EQ(CoreClaudeAgentRunner::prependPath(" ", std::nullopt), "");
    // No colon is left at the end; an empty PATH entry would stand for the current directory.
    EXPECT_EQ(CoreClaudeAgentRunner::prependPath("/x", std::nullopt), "/x");
}

} // namespace
