// Chat turns through the core runners with the real agent programs (the pinned versions
// scripts/install-agent-clis installs), each talking to a loopback fake of its vendor's
// streaming model API. The fake model runs one shell command that calls the real `tolvin`
// of the build, then answers; the turn must find the tool from the agent's own shell,
// stream the agent's events, resume the chat's session, stop on request, and keep the
// session when a resumed run fails.
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeAgentRunner.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Codex/CoreCodexAgentRunner.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "Codex/CoreCodexCLIHealthChecker.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"
#include "support/Eventually.hpp"
#include "support/FakeAgentModelAPIs.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

const stdfs::path agentPrograms = TOLVIN_AGENT_CLIS_BIN;
const stdfs::path tolvinProgram = TOLVIN_CLI_EXECUTABLE;

// What the agent's shell reports before it calls the tool, so the test sees which
// `tolvin` it found and in which project.
const std::string shellCommand = R"SH(echo "tolvin=$(command -v tolvin)"; echo "project=$TOLVIN_PROJECT_PATH"; )SH"
                                 R"SH(tolvin agent call create_cards --args-json '{"cards":[{"type":"rich_text","title":"Agent note","markdown":"Hello"}]}')SH";

class RealAgentCLITest : public ::testing::Test {
protected:
    RealAgentCLITest()
    {
        FileSystem::createDirectories(home);
        stdfs::copy(stdfs::path(TOLVIN_FIXTURE_BOARD), project, stdfs::copy_options::recursive);
    }

    void SetUp() override
    {
        for (const auto* program : { "claude", "codex" })
            ASSERT_TRUE(stdfs::exists(agentPrograms / program)) << "run scripts/install-agent-clis: " << (agentPrograms / program);
    }

    // A login shell's PATH on Debian holds none of the tool's folders: only the runner
    // can make `tolvin` reachable.
    EnvironmentMap baseEnvironment() const
    {
        return {
            { "HOME", home.native() },
            { "PATH", "/usr/bin:/bin" },
            { "SHELL", "/bin/bash" },
            { "LANG", "C.UTF-8" },
            { "TOLVIN_TOLVIN_CLI_PATH", tolvinProgram.native() },
        };
    }

    // What the agent's shell printed for the tool call of `request` (a model request).
    static std::string toolOutput(const AnyCodableValue& request) { return FakeAgentModelAPIs::lastToolOutput(request).value_or(""); }

    void expectTheToolRanFromTheAgentsShell(const std::string& output) const
    {
        EXPECT_NE(output.find("tolvin=" + tolvinProgram.native() + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find("project=" + FileSystem::standardized(project).native() + "\n"), std::string::npos) << output;
        // The real tool ran the card tool on the project; with no application running, it
        // says so in the tool's own result.
        EXPECT_NE(output.find("\"error_code\" : \"runtime_unavailable\""), std::string::npos) << output;
        EXPECT_EQ(output.find("command not found"), std::string::npos) << output;
    }

    TemporaryDirectory temporary { "real-agent-cli" };
    stdfs::path home = temporary.path() / "home";
    stdfs::path project = temporary.path() / "board";
    ScopedEnvironmentVariable cache { "XDG_CACHE_HOME", (temporary.path() / "cache").native() };
    FakeAgentModelAPIs model { { .command = shellCommand } };
    std::shared_ptr<CoreCodexCLIProcessRunner> processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path());
    Uuid chatID = Uuid::random();
};

class NoInstall final : public CoreClaudeCLIInstalling {
public:
    std::optional<std::string> ensureInstalled() override { return std::nullopt; }
    std::optional<std::string> installedExecutablePath() const override { return std::nullopt; }
    bool installsWhenMissing() const override { return false; }
};

class RealClaudeTest : public RealAgentCLITest {
protected:
    EnvironmentMap environment() const
    {
        auto environment = baseEnvironment();
        environment.insert_or_assign("TOLVIN_CLAUDE_CLI_PATH", (agentPrograms / "claude").native());
        environment.insert_or_assign("ANTHROPIC_BASE_URL", model.anthropicBaseURL());
        // The agent runs as root in CI containers, which its permission switch refuses otherwise.
        environment.insert_or_assign("IS_SANDBOX", "1");
        environment.insert_or_assign("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
        environment.insert_or_assign("DISABLE_AUTOUPDATER", "1");
        return environment;
    }

    CoreClaudeAgentRunner runner { CoreClaudeAgentRunner::Configuration {
        .resolver = std::make_shared<CoreClaudeCLIExecutableResolver>(CoreClaudeCLIExecutableResolver::Configuration {
            .environmentProvider = [this] { return environment(); },
            .shellLookup = {},
            .absoluteClaudeExecutableCandidates = {},
        }),
        .installer = std::make_shared<NoInstall>(),
        .processRunner = processRunner,
        .fallbackKeyProvider = std::make_shared<CoreClaudeFallbackKeyStore>(),
        .environmentProvider = [this] { return environment(); },
        // Not signed in: the company key of the settings is what the agent gets.
        .configEnvironmentProvider = [] { return EnvironmentMap { { "ANTHROPIC_API_KEY", "sk-ant-fake-key" } }; },
        .resumeRetryDelay = std::chrono::nanoseconds(0),
        .homeDirectory = home,
    } };

    AgentResult turn(const std::string& query, std::stop_token stop = {})
    {
        CoreClaudeAgentRunRequest request;
        request.query = query;
        request.scopeLabel = "board";
        request.chatId = chatID;
        request.runID = Uuid::random();
        request.projectURL = project;
        request.streamEventHandler = [this](const CoreClaudeAgentStreamEvent& event) {
            const std::lock_guard lock(m_lock);
            events.push_back(event);
        };
        return runner.run(request, stop);
    }

    std::vector<std::string> stdoutLines() const
    {
        const std::lock_guard lock(m_lock);
        std::vector<std::string> lines;
        for (const auto& event : events) {
            if (const auto* line = event.as<CoreClaudeAgentStreamEvent::StdoutLine>())
                lines.push_back(line->text);
        }
        return lines;
    }

    mutable std::mutex m_lock;
    std::vector<CoreClaudeAgentStreamEvent> events;
};

class RealCodexTest : public RealAgentCLITest {
protected:
    RealCodexTest()
    {
        FileSystem::createDirectories(codexHome);
        FileSystem::writeFileAtomically(codexHome / "config.toml",
            "model_provider = \"fake\"\n\n[model_providers.fake]\nname = \"Fake\"\nbase_url = \"" + model.openAIBaseURL()
                + "\"\nwire_api = \"responses\"\nenv_key = \"TOLVIN_FAKE_MODEL_KEY\"\n");
    }

    void SetUp() override
    {
        RealAgentCLITest::SetUp();
        // Signed in with an API key, as `codex login --with-api-key` stores it.
        ProcessOptions login;
        login.executable = agentPrograms / "codex";
        login.arguments = { "login", "--with-api-key" };
        login.environment = environment();
        login.standardInput = ProcessInput::bytes;
        login.stdinBytes = "sk-fake-codex-key\n";
        const auto result = Process::runToCompletion(login, std::chrono::minutes(2));
        ASSERT_TRUE(result.status.isSuccess()) << result.standardError;
    }

    EnvironmentMap environment() const
    {
        auto environment = baseEnvironment();
        environment.insert_or_assign("TOLVIN_CODEX_CLI_PATH", (agentPrograms / "codex").native());
        environment.insert_or_assign("CODEX_HOME", codexHome.native());
        environment.insert_or_assign("TOLVIN_FAKE_MODEL_KEY", "sk-fake-codex-key");
        return environment;
    }

    AgentResult turn(const std::string& query, std::stop_token stop = {})
    {
        CoreCodexAgentRunRequest request;
        request.query = query;
        request.scopeLabel = "board";
        request.chatId = chatID;
        request.runID = Uuid::random();
        request.projectURL = project;
        request.streamEventHandler = [this](const CoreCodexAgentStreamEvent& event) {
            const std::lock_guard lock(m_lock);
            events.push_back(event);
        };
        return runner->run(request, stop);
    }

    std::vector<CoreCodexJSONItem> commandItems() const
    {
        const std::lock_guard lock(m_lock);
        std::vector<CoreCodexJSONItem> items;
        for (const auto& event : events) {
            const auto* json = event.as<CoreCodexAgentStreamEvent::JsonEvent>();
            const auto* completed = json ? json->event.as<CoreCodexJSONEvent::ItemCompleted>() : nullptr;
            if (completed && completed->item.type == "command_execution")
                items.push_back(completed->item);
        }
        return items;
    }

    stdfs::path codexHome = temporary.path() / "codex-home";
    std::shared_ptr<CoreCodexCLIExecutableResolver> resolver
        = std::make_shared<CoreCodexCLIExecutableResolver>(CoreCodexCLIExecutableResolver::Configuration {
            .environmentProvider = [this] { return environment(); },
            .shellLookup = {},
        });
    std::shared_ptr<CoreCodexAgentRunner> runner
        = std::make_shared<CoreCodexAgentRunner>(resolver, processRunner, CoreCodexJSONEventParser {}, [this] { return environment(); }, 300);
    mutable std::mutex m_lock;
    std::vector<CoreCodexAgentStreamEvent> events;
};

} // namespace

TEST_F(RealClaudeTest, ATurnRunsTheToolFromTheAgentsShellStreamsAndResumes)
{
    const auto first = turn("Put a note on the board");
    ASSERT_EQ(first.outcome, AgentOutcome::answer) << first.message;
    EXPECT_EQ(first.message, "Done. The card is on the board.");

    const auto requests = model.modelRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The agent was started with the runner's model, the seed prompt and the company key.
    EXPECT_EQ(*requests[0]["model"]->stringValue(), "claude-sonnet-4-6");
    EXPECT_EQ(model.apiKeys(), (std::vector<std::string> { "sk-ant-fake-key", "sk-ant-fake-key" }));
    EXPECT_NE(FakeAgentModelAPIs::allText(requests[0]).find("You are running inside Tolvin"), std::string::npos);
    expectTheToolRanFromTheAgentsShell(toolOutput(requests[1]));

    // The stream reached the caller as it came: the text deltas, the tool call, the result.
    const auto lines = stdoutLines();
    const auto has = [&](std::string_view text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has(R"("type":"stream_event")"));
    EXPECT_TRUE(has(R"("text":"I'll add the card with the command-line tool.")"));
    EXPECT_TRUE(has(R"("name":"Bash")"));
    EXPECT_TRUE(has(R"("type":"result")"));

    // The next turn resumes the session: the agent sends the first turn along.
    const auto second = turn("And another one");
    ASSERT_EQ(second.outcome, AgentOutcome::answer) << second.message;
    const auto resumed = model.modelRequests().at(2);
    EXPECT_NE(FakeAgentModelAPIs::allText(resumed).find("Put a note on the board"), std::string::npos);
    EXPECT_NE(FakeAgentModelAPIs::allText(resumed).find("And another one"), std::string::npos);
}

TEST_F(RealClaudeTest, AResumedRunThatFailsKeepsTheSessionAndStopEndsARun)
{
    ASSERT_EQ(turn("Put a note on the board").outcome, AgentOutcome::answer);
    const size_t before = model.modelRequests().size();

    // The API refuses the resumed turn's requests: the turn fails with that error, and no
    // fresh session repeats the turn.
    model.failNextRequests(1000, 400);
    const auto failed = turn("This one fails");
    model.failNextRequests(0);
    EXPECT_EQ(failed.outcome, AgentOutcome::failed);
    EXPECT_NE(failed.message.find("400"), std::string::npos) << failed.message;
    const auto afterFailure = model.modelRequests();
    ASSERT_GT(afterFailure.size(), before);
    for (size_t index = before; index < afterFailure.size(); ++index)
        EXPECT_NE(FakeAgentModelAPIs::allText(afterFailure[index]).find("Put a note on the board"), std::string::npos)
            << "request " << index << " resumed the chat's session";

    // The session is still the chat's: the next turn resumes it with the whole history.
    ASSERT_EQ(turn("Try again").outcome, AgentOutcome::answer);
    EXPECT_NE(FakeAgentModelAPIs::allText(model.modelRequests().back()).find("Put a note on the board"), std::string::npos);

    // Stop while the model has not answered yet.
    model.holdNextRequest();
    std::stop_source stopper;
    auto running = std::async(std::launch::async, [&] { return turn("Wait for me", stopper.get_token()); });
    ASSERT_TRUE(eventually([&] { return model.heldRequests() == 1; }, std::chrono::minutes(2)));
    stopper.request_stop();
    const auto stopped = running.get();
    EXPECT_EQ(stopped.outcome, AgentOutcome::failed);
    EXPECT_EQ(stopped.message, "Claude run cancelled.");
}

TEST_F(RealCodexTest, ATurnRunsTheToolFromALoginShellStreamsAndResumes)
{
    // Signed in with an API key, the agent is ready.
    CoreCodexCLIHealthChecker checker(resolver, processRunner, 10, [this] { return environment(); });
    const auto availability = checker.check(project, true);
    EXPECT_EQ(availability.code, CoreCodexAgentAvailabilityCode::healthy) << availability.message;

    const auto first = turn("Put a note on the board");
    ASSERT_EQ(first.outcome, AgentOutcome::answer) << first.message;
    EXPECT_EQ(first.message, "Done. The card is on the board.");
    const auto requests = model.modelRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(FakeAgentModelAPIs::allText(requests[0]).find("You are running inside Tolvin"), std::string::npos);
    EXPECT_EQ(model.apiKeys(), (std::vector<std::string> { "sk-fake-codex-key", "sk-fake-codex-key" }));
    expectTheToolRanFromTheAgentsShell(toolOutput(requests[1]));

    // The command reached the caller as events, run by a login shell (whose profile sets
    // PATH afresh).
    const auto commands = commandItems();
    ASSERT_EQ(commands.size(), 1u);
    const auto command = commands[0].command.value_or("");
    EXPECT_TRUE(command.starts_with("/bin/bash -lc ")) << command;
    EXPECT_NE(command.find("tolvin agent call create_cards"), std::string::npos) << command;

    // The next turn resumes the thread: the agent sends the first turn along.
    const auto second = turn("And another one");
    ASSERT_EQ(second.outcome, AgentOutcome::answer) << second.message;
    const auto resumed = model.modelRequests().at(2);
    EXPECT_NE(FakeAgentModelAPIs::allText(resumed).find("Put a note on the board"), std::string::npos);
    EXPECT_NE(FakeAgentModelAPIs::allText(resumed).find("And another one"), std::string::npos);
}

TEST_F(RealCodexTest, AResumedRunThatFailsKeepsTheThreadAndStopEndsARun)
{
    ASSERT_EQ(turn("Put a note on the board").outcome, AgentOutcome::answer);

    model.failNextRequests(1000, 400);
    const auto failed = turn("This one fails");
    EXPECT_EQ(failed.outcome, AgentOutcome::failed);
    model.failNextRequests(0);

    ASSERT_EQ(turn("Try again").outcome, AgentOutcome::answer);
    EXPECT_NE(FakeAgentModelAPIs::allText(model.modelRequests().back()).find("Put a note on the board"), std::string::npos)
        << "the thread is still the chat's";

    model.holdNextRequest();
    std::stop_source stopper;
    auto running = std::async(std::launch::async, [&] { return turn("Wait for me", stopper.get_token()); });
    ASSERT_TRUE(eventually([&] { return model.heldRequests() == 1; }, std::chrono::minutes(2)));
    stopper.request_stop();
    const auto stopped = running.get();
    EXPECT_EQ(stopped.outcome, AgentOutcome::failed);
    EXPECT_EQ(stopped.message, "Codex run cancelled.");
}
