#include "ClaudeTestSupport.hpp"
#include "support/LoopbackServer.hpp"
#include "Claude/CoreClaudeCLIInstaller.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "support/Eventually.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

class ClaudeInstallerTest : public ::testing::Test {
protected:
    ClaudeInstallerTest() { FileSystem::createDirectories(home); }

    std::unique_ptr<CoreClaudeCLIInstaller> makeInstaller(CoreClaudeCLIInstaller::Configuration configuration = {})
    {
        configuration.processRunner = std::make_shared<CoreCodexCLIProcessRunner>(temporary.path());
        configuration.environmentProvider = [this] { return environment; };
        if (configuration.installRootURL.empty())
            configuration.installRootURL = root;
        configuration.nativeClaudeExecutableCandidates = std::vector<std::string> { nativeClaude.native() };
        if (!configuration.managedInterpreterProvider)
            configuration.managedInterpreterProvider = [] { return std::optional<std::string>(claudeFixture("python").native()); };
        if (configuration.managedPackage.version.empty())
            configuration.managedPackage = { .version = "1.2.3", .sha256 = { std::string(64, 'a') } };
        configuration.loginShellLookup = {};
        return std::make_unique<CoreClaudeCLIInstaller>(std::move(configuration));
    }

    std::vector<std::string> pythonCalls() const { return fileLines(pythonLog); }
    size_t pythonCallsStarting(std::string_view prefix) const
    {
        const auto calls = pythonCalls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
    }

    TemporaryDirectory temporary { "claude-installer-test" };
    stdfs::path root = temporary.path() / "support/ClaudeCLI";
    stdfs::path home = temporary.path() / "home";
    stdfs::path nativeClaude = home / ".local/bin/claude";
    stdfs::path pythonLog = temporary.path() / "python.log";
    EnvironmentMap environment { { "PATH", "/usr/bin:/bin" }, { "HOME", home.native() }, { "FAKE_PYTHON_LOG", pythonLog.native() } };
};

TEST_F(ClaudeInstallerTest, AnAgentAlreadyInstalledIsUsedWithoutInstalling)
{
    writeScript(nativeClaude, "exit 0");
    EXPECT_EQ(makeInstaller()->ensureInstalled(), nativeClaude.native());
    EXPECT_FALSE(stdfs::exists(root));
    EXPECT_TRUE(pythonCalls().empty());

    stdfs::remove(nativeClaude);
    writeScript(root / "venv/bin/claude", "exit 0");
    EXPECT_EQ(makeInstaller()->installedExecutablePath(), (root / "venv/bin/claude").native());
}

TEST_F(ClaudeInstallerTest, ConcurrentCallsShareOnePinnedHashCheckedInstall)
{
    const auto gate = temporary.path() / "go";
    environment["FAKE_PYTHON_GATE"] = gate.native();
    const auto installer = makeInstaller();
    auto first = std::async(std::launch::async, [&] { return installer->ensureInstalled(); });
    ASSERT_TRUE(eventually([&] { return pythonCallsStarting("-m pip") > 0; }));
    EXPECT_EQ(pythonCallsStarting("-m pip"), 1u);
    // The second call must find the install still running and wait for it.
    auto second = std::async(std::launch::async, [&] { return installer->ensureInstalled(); });
    const bool hasSecondJoined = eventually([&] { return installer->waitingCallCount() == 1; });
    FileSystem::writeFileAtomically(gate, "");
    ASSERT_TRUE(hasSecondJoined);

    const auto bundled = (root / "python-site-packages/claude_agent_sdk/_bundled/claude").native();
    EXPECT_EQ(first.get(), bundled);
    EXPECT_EQ(second.get(), bundled);
    EXPECT_EQ(pythonCallsStarting("-m ensurepip --upgrade"), 1u);
    EXPECT_EQ(pythonCallsStarting("-m pip"), 1u);

    const auto requirements = root / "claude-agent-sdk.requirements.txt";
    EXPECT_EQ(pythonCalls().at(1), "-m pip install --disable-pip-version-check --no-input --upgrade --target " + (root / "python-site-packages").native()
            + " --no-deps --only-binary=:all: --require-hashes -r " + requirements.native());
    EXPECT_EQ(FileSystem::readFileIfExists(requirements), "claude-agent-sdk==1.2.3 --hash=sha256:" + std::string(64, 'a') + "\n");
    struct stat info { };
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ClaudeInstallerTest, AFailedInstallIsTriedAgainByTheNextCall)
{
    LogCapture log;
    environment["FAKE_PIP_EXIT"] = "1";
    const auto installer = makeInstaller();
    EXPECT_EQ(installer->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_sdk_failed exit=1"));
    // No digest is configured for the native script, so it is not even fetched.
    EXPECT_TRUE(log.contains("claude_install_native_digest_unconfigured"));

    environment.erase("FAKE_PIP_EXIT");
    EXPECT_TRUE(installer->ensureInstalled());
    EXPECT_EQ(pythonCallsStarting("-m ensurepip"), 2u);
}

TEST_F(ClaudeInstallerTest, WithoutAPinOrAnInterpreterNothingIsInstalledWithPython)
{
    LogCapture log;
    EXPECT_EQ(makeInstaller({ .managedPackage = { .version = "1.2.3" } })->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_sdk_unpinned"));
    EXPECT_EQ(makeInstaller({ .managedInterpreterProvider = [] { return std::optional<std::string> {}; } })->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_python_runtime_unavailable"));
    EXPECT_TRUE(pythonCalls().empty());

    environment["FAKE_PIP_NO_CLAUDE"] = "1";
    EXPECT_EQ(makeInstaller()->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_cli_missing_after_install"));
}

TEST_F(ClaudeInstallerTest, AnInstallRootThatCannotBeMadeStillLeavesTheNativeInstall)
{
    LogCapture log;
    FileSystem::createDirectories(temporary.path() / "support");
    FileSystem::writeFileAtomically(temporary.path() / "support/blocker", "a file");
    EXPECT_EQ(makeInstaller({ .installRootURL = temporary.path() / "support/blocker/ClaudeCLI" })->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_mkdir_failed"));
    EXPECT_TRUE(log.contains("claude_install_native_fallback_start"));
}

// The vendor's script as served, and what the installer runs of it.
class NativeInstallTest : public ClaudeInstallerTest {
protected:
    void SetUp() override
    {
        if (!isExecutableFile("/usr/bin/curl"))
            GTEST_SKIP() << "curl is not installed";
    }

    NativeInstallTest()
    {
        script = "#!/bin/bash\r\nmkdir -p '" + nativeClaude.parent_path().native() + "'\nprintf '#!/bin/sh\\nexit 0\\n' > '" + nativeClaude.native()
            + "'\nchmod 755 '" + nativeClaude.native() + "'";
    }

    std::unique_ptr<CoreClaudeCLIInstaller> makeNativeInstaller(const std::string& digest)
    {
        return makeInstaller({
            .managedInterpreterProvider = [] { return std::optional<std::string> {}; },
            .nativeInstallScriptURL = server.url("/install.sh"),
            .nativeInstallScriptSHA256 = digest,
        });
    }

    std::string served;
    std::string script;
    LoopbackServer server { [this](httplib::Server& routes) {
        routes.Get("/install.sh", [this](const httplib::Request&, httplib::Response& response) { response.set_content(served, "text/plain"); });
    } };
};

TEST_F(NativeInstallTest, RunsTheScriptOnlyWhenItsDigestMatches)
{
    LogCapture log;
    served = script;
    // What runs is the fetched lines (line ends tidied) joined by line feeds, plus one.
    const auto runs = "#!/bin/bash\nmkdir -p '" + nativeClaude.parent_path().native() + "'\nprintf '#!/bin/sh\\nexit 0\\n' > '" + nativeClaude.native()
        + "'\nchmod 755 '" + nativeClaude.native() + "'\n";

    EXPECT_EQ(makeNativeInstaller(sha256Hex(runs + "# tampered\n"))->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_native_digest_mismatch"));
    EXPECT_FALSE(stdfs::exists(nativeClaude));

    EXPECT_EQ(makeNativeInstaller(sha256Hex(runs))->ensureInstalled(), nativeClaude.native());
    EXPECT_TRUE(log.contains("claude_install_native_success"));
}

TEST_F(NativeInstallTest, ABlankOrMissingScriptIsNeverRun)
{
    LogCapture log;
    served = "  \n\t\n";
    EXPECT_EQ(makeNativeInstaller(sha256Hex("  \n\t\n\n"))->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_native_fetch_empty"));

    const auto installer = makeInstaller({
        .managedInterpreterProvider = [] { return std::optional<std::string> {}; },
        .nativeInstallScriptURL = server.url("/missing.sh"),
        .nativeInstallScriptSHA256 = std::string(64, '0'),
    });
    EXPECT_EQ(installer->ensureInstalled(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_install_native_fetch_failed exit=22"));
}

} // namespace
