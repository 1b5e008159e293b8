#include "CodexTestSupport.hpp"
#include "Codex/CoreCodexAgentRunner.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "support/LogCapture.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

// One recorded call of the fake agent.
struct AgentCall {
    Arguments arguments;
    std::map<std::string, std::string> environment;
    std::string workingDirectory;
    std::optional<std::string> prompt;

    bool isTurn() const { return arguments.size() > 1 && (arguments[1] == "--json" || arguments[1] == "resume"); }
};

class FakeResolver final : public CoreCodexCLIResolving {
public:
    std::optional<std::string> codex;
    std::optional<std::string> tolvin;
    std::optional<std::string> resolveCodexExecutable() const override { return codex; }
    std::optional<std::string> resolveTolvinExecutable() const override { return tolvin; }
};

const std::string threadID = "0199a213-81c0-7800-8aa1-bbab2a035a53";

class CodexRunnerTest : public ::testing::Test {
protected:
    CodexRunnerTest()
    {
        FileSystem::createDirectories(records);
        FileSystem::createDirectories(project / "sub");
    }

    std::unique_ptr<CoreCodexAgentRunner> makeRunner(double timeoutSeconds = 30, std::shared_ptr<const CoreCodexCLIResolving> resolver = nullptr)
    {
        if (!resolver) {
            resolver = std::make_shared<CoreCodexCLIExecutableResolver>(CoreCodexCLIExecutableResolver::Configuration {
                .environmentProvider = [this] { return environment; },
                .shellLookup = {},
                .repoRootHintsProvider = [] { return std::vector<std::string> {}; },
                .appBundleBinHintsProvider = [] { return std::vector<std::string> {}; },
            });
        }
        return std::make_unique<CoreCodexAgentRunner>(resolver, processRunner, CoreCodexJSONEventParser {}, [this] { return environment; },
            timeoutSeconds, [](std::string_view projectPath) { return "Instructions for " + std::string(projectPath) + ".\n\n"; });
    }

    CoreCodexAgentRunRequest request(std::string query, std::optional<stdfs::path> projectURL = std::nullopt)
    {
        CoreCodexAgentRunRequest request;
        request.query = std::move(query);
        request.scopeLabel = "board";
        request.chatId = chatID;
        request.runID = Uuid::random();
        request.projectURL = projectURL.value_or(project / "sub" / "..");
        request.streamEventHandler = [this](const CoreCodexAgentStreamEvent& event) { events.push_back(event); };
        return request;
    }

    std::vector<AgentCall> calls() const
    {
        std::vector<AgentCall> calls;
        for (int index = 1;; ++index) {
            const auto record = FileSystem::readFileIfExists(records / ("call-" + std::to_string(index)));
            if (!record)
                return calls;
            AgentCall call;
            std::string_view rest = *record;
            while (!rest.empty()) {
                const auto end = rest.find('\n');
                const auto line = rest.substr(0, end);
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
                if (line.starts_with("arg "))
                    call.arguments.emplace_back(line.substr(4));
                else if (line.starts_with("env ")) {
                    const auto equals = line.find('=');
                    call.environment.emplace(line.substr(4, equals - 4), line.substr(equals + 1));
                } else if (line.starts_with("cwd "))
                    call.workingDirectory = line.substr(4);
            }
            call.prompt = FileSystem::readFileIfExists(records / ("call-" + std::to_string(index) + ".stdin"));
            calls.push_back(std::move(call));
        }
    }

    std::vector<AgentCall> turns() const
    {
        auto all = calls();
        std::vector<AgentCall> turns;
        std::copy_if(all.begin(), all.end(), std::back_inserter(turns), [](const AgentCall& call) { return call.isTurn(); });
        return turns;
    }

    static std::string modelOf(const AgentCall& call)
    {
        const auto model = std::find(call.arguments.begin(), call.arguments.end(), "--model");
        return model == call.arguments.end() ? std::string {} : *(model + 1);
    }

    TemporaryDirectory temporary { "codex-agent-runner-test" };
    stdfs::path records = temporary.path() / "records";
    stdfs::path project = temporary.path() / "project";
    EnvironmentMap environment {
        { "PATH", "/usr/bin:/bin" },
        { "HOME", (temporary.path() / "home").native() },
        { "FAKE_CODEX_DIR", records.native() },
        { "FAKE_CODEX_STREAM", codexFixture("streams/answer.jsonl").native() },
        { "TOLVIN_CODEX_CLI_PATH", codexFixture("codex").native() },
        { "TOLVIN_TOLVIN_CLI_PATH", codexFixture("tolvin").native() },
    };
    std::shared_ptr<CoreCodexCLIProcessRunner> processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path() / "tmp");
    Uuid chatID = Uuid::random();
    std::vector<CoreCodexAgentStreamEvent> events;
};

} // namespace

TEST_F(CodexRunnerTest, SeedTurnRunsTheAgentInTheProjectWithThePromptOnStandardInput)
{
    const auto result = makeRunner()->run(request("Hello"));
    EXPECT_EQ(result.outcome, AgentOutcome::answer);
    EXPECT_EQ(result.message, "Done");
    ASSERT_EQ(result.observations.size(), 2u);
    EXPECT_EQ(result.observations[0].toolName, "codex_reasoning");
    EXPECT_EQ(result.observations[1].toolName, "codex_command_execution");

    const auto all = calls();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].arguments, (Arguments { "mcp", "list", "--json" }));
    EXPECT_EQ(all[1].arguments, (Arguments { "exec", "--help" }));
    const auto& turn = all[2];
    EXPECT_EQ(turn.arguments, (Arguments { "exec", "--json", "--sandbox", "danger-full-access", "--skip-git-repo-check", "--model", "gpt-5.5",
                                  "-c", "model_reasoning_effort=\"medium\"", "--search", "-C", project.native(), "-" }));
    EXPECT_EQ(turn.workingDirectory, stdfs::canonical(project).native());
    EXPECT_EQ(turn.environment.at("TOLVIN_PROJECT_PATH"), project.native());
    EXPECT_EQ(turn.environment.at("TOLVIN_ACTIVE_PROJECT_PATH"), project.native());
    EXPECT_EQ(turn.environment.at("TOLVIN_TOLVIN_CLI_PATH"), codexFixture("tolvin").native());
    EXPECT_EQ(turn.environment.at("RUST_LOG"), "error");
    EXPECT_TRUE(turn.environment.at("PATH").ends_with(codexFixture("").parent_path().native() + ":/usr/bin:/bin")) << turn.environment.at("PATH");
    ASSERT_TRUE(turn.prompt);
    EXPECT_TRUE(turn.prompt->starts_with("Instructions for " + (project / "sub" / "..").native() + ".\n\nCurrent scope: ")) << *turn.prompt;
    EXPECT_TRUE(turn.prompt->ends_with("\n\nUser request:\nHello\n\nReturn only your final assistant response text for the user.")) << *turn.prompt;

    // The two streams are read side by side, so only each stream's own order is fixed.
    std::vector<CoreCodexAgentStreamEvent> jsonEvents;
    std::copy_if(events.begin(), events.end(), std::back_inserter(jsonEvents),
        [](const CoreCodexAgentStreamEvent& event) { return event.as<CoreCodexAgentStreamEvent::JsonEvent>() != nullptr; });
    ASSERT_EQ(jsonEvents.size(), 7u);
    EXPECT_EQ(jsonEvents.front(), CoreCodexAgentStreamEvent::jsonEvent(CoreCodexJSONEvent::threadStarted(threadID)));
    EXPECT_EQ(jsonEvents.back(), CoreCodexAgentStreamEvent::jsonEvent(CoreCodexJSONEvent::turnCompleted()));
    EXPECT_NE(std::find(events.begin(), events.end(), CoreCodexAgentStreamEvent::stderrLine("Reading prompt from stdin...")), events.end());
}

TEST_F(CodexRunnerTest, LaterTurnsResumeTheThreadWithTheQueryAlone)
{
    const auto runner = makeRunner();
    runner->run(request("Hello"));
    const auto second = runner->run(request("Again"));
    EXPECT_EQ(second.message, "Done");

    auto all = calls();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3].arguments, (Arguments { "mcp", "list", "--json" }));
    EXPECT_EQ(all[4].arguments, (Arguments { "exec", "resume", "--json", "--skip-git-repo-check", "--dangerously-bypass-approvals-and-sandbox",
                                    "--model", "gpt-5.5", "-c", "model_reasoning_effort=\"medium\"", threadID, "-" }));
    EXPECT_EQ(all[4].prompt, "Again");
    EXPECT_EQ(all[4].workingDirectory, stdfs::canonical(project).native());

    // The same chat in another project starts a conversation of its own.
    const auto other = temporary.path() / "other";
    FileSystem::createDirectories(other);
    runner->run(request("Elsewhere", other));
    const auto lastTurn = turns().back();
    EXPECT_EQ(lastTurn.arguments[1], "--json");
    EXPECT_TRUE(lastTurn.prompt->starts_with("Instructions for " + other.native()));
}

TEST_F(CodexRunnerTest, SwitchesOffTheUsersMCPServersExceptTheAllowedOne)
{
    environment["FAKE_CODEX_MCP_JSON"] = R"([{"name":"zeta"},{"name":"chrome-devtools"},{"name":"alpha"},{"name":"bad name"},{"name":" "},{"url":"x"}])";
    const LogCapture log;
    makeRunner()->run(request("Hello"));
    const auto turn = turns().front();
    const Arguments expected { "-c", "model_reasoning_effort=\"medium\"", "-c", "mcp_servers.alpha.enabled=false", "-c",
        "mcp_servers.alpha.transport=\"stdio\"", "-c", "mcp_servers.alpha.command=\"true\"", "-c", "mcp_servers.zeta.enabled=false", "-c",
        "mcp_servers.zeta.transport=\"stdio\"", "-c", "mcp_servers.zeta.command=\"true\"", "--search" };
    EXPECT_NE(std::search(turn.arguments.begin(), turn.arguments.end(), expected.begin(), expected.end()), turn.arguments.end());
    EXPECT_NE(log.lineWith("codex_runner_mcp_disable_skipped").find("bad name"), std::string::npos);
    EXPECT_NE(log.lineWith("codex_runner_mcp_disable_applied").find("count=6 "), std::string::npos);
}

TEST_F(CodexRunnerTest, ProbesThatFailOrAreSwitchedOffOnlyDropTheirOptions)
{
    const struct {
        std::string name;
        EnvironmentMap settings;
        size_t callCount;
    } cases[] = {
        { "MCP switched on", { { "TOLVIN_DISABLE_CODEX_MCP", " Off " }, { "FAKE_CODEX_MCP_JSON", R"([{"name":"alpha"}])" } }, 2 },
        { "MCP listing fails", { { "FAKE_CODEX_MCP_EXIT", "2" } }, 3 },
        { "no search option", { { "FAKE_CODEX_NO_SEARCH", "1" } }, 3 },
    };
    for (const auto& testCase : cases) {
        stdfs::remove_all(records);
        FileSystem::createDirectories(records);
        auto base = environment;
        environment.insert(testCase.settings.begin(), testCase.settings.end());
        const auto result = makeRunner()->run(request("Hello"));
        environment = base;
        EXPECT_EQ(result.message, "Done") << testCase.name;
        EXPECT_EQ(calls().size(), testCase.callCount) << testCase.name;
        const auto turn = turns().front();
        EXPECT_EQ(std::count(turn.arguments.begin(), turn.arguments.end(), "-c"), 1) << testCase.name;
        EXPECT_EQ(std::count(turn.arguments.begin(), turn.arguments.end(), "--search"), testCase.name == "no search option" ? 0 : 1)
            << testCase.name;
    }
}

TEST_F(CodexRunnerTest, FallsBackToKnownModelsWhenTheChosenOneDoesNotExist)
{
    environment["FAKE_CODEX_MISSING_MODELS"] = "o9 gpt-5.5";
    environment["TOLVIN_CODEX_REASONING_EFFORT"] = "high";
    auto turnRequest = request("Hello");
    turnRequest.modelIdentifierOverride = " o9 ";
    turnRequest.reasoningEffortOverride = "  low ";
    const auto result = makeRunner()->run(turnRequest);
    EXPECT_EQ(result.outcome, AgentOutcome::answer);

    const auto attempts = turns();
    ASSERT_EQ(attempts.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {
        { "o9", "model_reasoning_effort=\"low\"" },
        { "gpt-5.5", "model_reasoning_effort=\"medium\"" },
        { "gpt-5", "model_reasoning_effort=\"high\"" },
    };
    for (size_t index = 0; index < attempts.size(); ++index) {
        EXPECT_EQ(modelOf(attempts[index]), expected[index].first);
        EXPECT_NE(std::find(attempts[index].arguments.begin(), attempts[index].arguments.end(), expected[index].second), attempts[index].arguments.end());
    }

    // A failure that names no missing model is final.
    stdfs::remove_all(records);
    FileSystem::createDirectories(records);
    environment.erase("FAKE_CODEX_MISSING_MODELS");
    environment["FAKE_CODEX_STREAM"] = codexFixture("streams/turn-failed.jsonl").native();
    environment["FAKE_CODEX_EXIT"] = "1";
    const auto failed = makeRunner()->run(request("Hello"));
    EXPECT_EQ(failed.outcome, AgentOutcome::failed);
    EXPECT_EQ(failed.message, "stream disconnected before completion");
    EXPECT_TRUE(failed.observations.empty());
    EXPECT_EQ(turns().size(), 1u);
}

TEST_F(CodexRunnerTest, ASilentAgentTimesOutAndACancelledTurnLeavesTheChatUnseeded)
{
    environment["FAKE_CODEX_SILENT"] = "1";
    const auto timedOut = makeRunner(0.3)->run(request("Hello"));
    EXPECT_EQ(timedOut.outcome, AgentOutcome::failed);
    EXPECT_EQ(timedOut.message, "Codex run timed out.");

    const auto runner = makeRunner();
    std::stop_source stop;
    auto cancelled = request("Hello");
    cancelled.streamEventHandler = [&](const CoreCodexAgentStreamEvent&) { stop.request_stop(); };
    EXPECT_EQ(runner->run(cancelled, stop.get_token()).message, "Codex run cancelled.");

    environment.erase("FAKE_CODEX_SILENT");
    runner->run(request("Hello"));
    EXPECT_EQ(turns().back().arguments[1], "--json");
}

TEST_F(CodexRunnerTest, ARejectedResumeMakesTheNextTurnStartAfresh)
{
    const auto runner = makeRunner();
    runner->run(request("Hello"));
    environment["FAKE_CODEX_REJECT_RESUME"] = "1";
    const auto rejected = runner->run(request("Again"));
    EXPECT_EQ(rejected.outcome, AgentOutcome::failed);
    EXPECT_EQ(rejected.message, "Error: thread/resume failed: no rollout found for the thread id");
    EXPECT_EQ(turns().back().arguments[1], "resume");

    environment.erase("FAKE_CODEX_REJECT_RESUME");
    EXPECT_EQ(runner->run(request("Third")).message, "Done");
    const auto third = turns().back();
    EXPECT_EQ(third.arguments[1], "--json");
    EXPECT_TRUE(third.prompt->ends_with("User request:\nThird\n\nReturn only your final assistant response text for the user."));
}

TEST_F(CodexRunnerTest, PutsTheAgentsAndTheToolsFoldersFirstOnPath)
{
    const auto agentFolder = temporary.path() / "a/bin";
    const auto toolFolder = temporary.path() / "t/bin";
    FileSystem::createDirectories(agentFolder);
    FileSystem::createDirectories(toolFolder);
    stdfs::copy_file(codexFixture("codex"), agentFolder / "codex");
    stdfs::copy_file(codexFixture("tolvin"), toolFolder / "tolvin");
    environment["TOLVIN_CODEX_CLI_PATH"] = (agentFolder / "codex").native();
    environment["TOLVIN_TOLVIN_CLI_PATH"] = (toolFolder / "tolvin").native();
    environment["PATH"] = "/usr/bin::" + agentFolder.native();

    makeRunner()->run(request("Hello"));
    const auto path = turns().front().environment.at("PATH");
    EXPECT_TRUE(path.ends_with(agentFolder.native() + ":" + toolFolder.native() + ":/usr/bin")) << path;
}

TEST_F(CodexRunnerTest, ReportsAMissingAgentOrTool)
{
    auto resolver = std::make_shared<FakeResolver>();
    EXPECT_EQ(makeRunner(30, resolver)->run(request("Hello")).message, "Codex CLI is not available.");
    resolver->codex = codexFixture("codex").native();
    EXPECT_EQ(makeRunner(30, resolver)->run(request("Hello")).message, "Tolvin CLI is not available.");
    resolver->tolvin = codexFixture("tolvin").native();
    resolver->codex = (temporary.path() / "missing/codex").native();
    const auto failed = makeRunner(30, resolver)->run(request("Hello"));
    EXPECT_TRUE(failed.message.starts_with("Failed to run Codex CLI: ")) << failed.message;
    EXPECT_TRUE(calls().empty());
}

TEST_F(CodexRunnerTest, AResumedChatKeepsItsThreadThroughTheModelFallback)
{
    const auto runner = makeRunner();
    runner->run(request("Hello"));
    environment["FAKE_CODEX_MISSING_MODELS"] = "o9";
    auto second = request("Again");
    second.modelIdentifierOverride = "o9";
    EXPECT_EQ(runner->run(second).message, "Done");

    const auto attempts = turns();
    ASSERT_EQ(attempts.size(), 3u);
    for (const auto index : { 1, 2 }) {
        EXPECT_EQ(attempts[index].arguments[1], "resume");
        EXPECT_EQ(attempts[index].arguments[attempts[index].arguments.size() - 2], threadID);
    }
    EXPECT_EQ(modelOf(attempts[2]), "gpt-5.5");
}

TEST_F(CodexRunnerTest, SeedPromptsOpenWithTheSharedInstructionText)
{
    const auto resolver = std::make_shared<FakeResolver>();
    resolver->codex = codexFixture("codex").native();
    resolver->tolvin = codexFixture("tolvin").native();
    CoreCodexAgentRunner runner(resolver, processRunner, CoreCodexJSONEventParser {}, [this] { return environment; }, 30);
    runner.run(request("Hello"));
    const auto prompt = turns().front().prompt;
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->starts_with(CoreAgentInstructionText::text((project / "sub" / "..").native())));
}
