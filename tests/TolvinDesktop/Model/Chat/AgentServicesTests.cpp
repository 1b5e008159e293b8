// The Claude Code and Codex services' wiring: the environment of the Claude side, and an
// agent that is missing is reported missing without anything being installed.
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/ClaudeAgent/DesktopAgentEnvironment.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "TolvinCore/Claude/ClaudeTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// Finds nothing, whatever is installed on the machine that runs the tests, so the missing-agent
// path is taken everywhere.
class MissingClaudeResolver final : public CoreClaudeCLIResolving {
public:
    std::optional<std::string> resolveClaudeExecutable() const override { return std::nullopt; }
    std::optional<std::string> resolveTolvinExecutable() const override { return std::nullopt; }
};

} // namespace

TEST(ChatModelAgentServices, TheClaudeSideNamesTheRunningApplication)
{
    // The two TOLVIN values stand for what an earlier application left in the environment. The
    // test shows which of them are replaced and which survive.
    const EnvironmentMap inherited { { "PATH", "/usr/bin" }, { "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH", "/old/app" },
        { "TOLVIN_TOLVIN_CLI_PATH", "/old/tolvin" } };

    // The path contains bin/../bin on purpose: the values derived from it must be normalised, and
    // the application's folder is the parent of the normalised path.
    const auto desktop = DesktopAgentEnvironment::applying(inherited, "/opt/tolvin/bin/../bin/TolvinDesktop");
    EXPECT_EQ(desktop.at("TOLVIN_ACTIVE_APP_EXECUTABLE_PATH"), "/opt/tolvin/bin/TolvinDesktop");
    EXPECT_EQ(desktop.at("TOLVIN_DESKTOP_APP_PATH"), "/opt/tolvin/bin");
    EXPECT_EQ(desktop.at("TOLVIN_TOLVIN_CLI_PATH"), "/old/tolvin") << "only a program called tolvin names the tool";
    EXPECT_EQ(desktop.at("PATH"), "/usr/bin");

    // The capitals show that the program's name is compared without regard to case, while the path
    // is passed on as it was written.
    const auto tool = DesktopAgentEnvironment::applying(inherited, "/usr/local/bin/TOLVIN");
    EXPECT_EQ(tool.at("TOLVIN_TOLVIN_CLI_PATH"), "/usr/local/bin/TOLVIN");
    EXPECT_EQ(tool.at("TOLVIN_ACTIVE_APP_EXECUTABLE_PATH"), "/usr/local/bin/TOLVIN");

    // With no known executable path nothing is touched, and even the old application's values
    // stay.
    EXPECT_EQ(DesktopAgentEnvironment::applying(inherited, std::nullopt), inherited);
}

TEST(ChatModelAgentServices, AMissingClaudeCodeIsReportedMissingAndNothingIsInstalled)
{
    TemporaryDirectory temporary("claude-service");
    const auto installer = std::make_shared<tolvin::testing::FakeInstaller>();
    // Gives the fake a path of its own, so that an installation would have something to report.
    installer->installed = "/would/be/installed/claude";
    const auto service = ClaudeAgentService::make(std::make_shared<MissingClaudeResolver>(),
        std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()), installer, std::make_shared<CoreClaudeFallbackKeyStore>());

    const auto availability = service->availabilityChecker->check(temporary.path(), true);
    EXPECT_EQ(rawValue(availability.code), "claude_missing");
    EXPECT_EQ(availability.message, "Claude CLI was not found.");

    CoreClaudeAgentRunRequest request;
    request.query = "hello";
    request.projectURL = temporary.path();
    // The runner is called directly, without relying on the check above. It must find out by
    // itself that the agent is missing and answer with a message rather than throw.
    EXPECT_EQ(service->runner->run(request).message, "Claude CLI is not available.");

    EXPECT_EQ(installer->ensureCalls, 0) << "neither a check nor a turn installs the agent";
    // Compares pointers: the service has to expose the very installer it was given, because that
    // is where a later installation starts.
    EXPECT_EQ(service->installer, installer) << "installing is left to the user's request";
}

TEST(ChatModelAgentServices, TheDefaultCollaboratorsAreBuilt)
{
    TemporaryDirectory temporary("agent-services");
    const auto runner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path());
    const auto codex = CodexAgentService::make(std::make_shared<CoreCodexCLIExecutableResolver>(), runner, CoreCodexJSONEventParser());
    // Only the wiring is tested: each collaborator must be there, and neither agent is asked to
    // run.
    EXPECT_TRUE(codex->availabilityChecker && codex->runner && codex->modelCatalog);
    // The resolver and the installer are passed as null, so make has to supply its own; that is
    // why the installer is expected to be set below.
    const auto claude = ClaudeAgentService::make(nullptr, runner, nullptr, std::make_shared<CoreClaudeFallbackKeyStore>());
    EXPECT_TRUE(claude->availabilityChecker && claude->runner && claude->modelCatalog && claude->installer);
}
