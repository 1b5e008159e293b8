#include "AgentCLI/CoreAgentShell.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"
#include "support/ExecutableFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

class AgentShellTest : public ::testing::Test {
protected:
    AgentShellTest()
    {
        FileSystem::createDirectories(home);
        // A login profile that sets PATH afresh, as Debian's /etc/profile does.
        FileSystem::writeFileAtomically(home / ".profile", "PATH=/usr/bin:/bin\nexport PATH\n");
    }

    // What `command -v tolvin` prints in bash started with `flag`, in the environment an
    // agent gets for `tool`.
    std::string lookUpInShell(const stdfs::path& tool, const char* flag, EnvironmentMap base = {})
    {
        base.insert_or_assign("HOME", home.native());
        base.insert_or_assign("PATH", tool.parent_path().native() + ":/usr/bin:/bin");
        ProcessOptions options;
        options.executable = "/bin/bash";
        options.arguments = { flag, "command -v tolvin; tolvin" };
        options.environment = CoreAgentShell::applying(std::move(base), tool.native());
        const auto result = Process::runToCompletion(options, std::chrono::seconds(60));
        return result.standardOutput;
    }

    TemporaryDirectory temporary { "agent-shell-test" };
    stdfs::path home = temporary.path() / "home";
    ScopedEnvironmentVariable cache { "XDG_CACHE_HOME", (temporary.path() / "cache").native() };
};

} // namespace

TEST_F(AgentShellTest, TheToolIsFoundByNameInLoginAndPlainShellsWhereverItIs)
{
    // A folder whose name would run code if the start-up file held it as text.
    for (const auto* folder : { "build/ci/TolvinCLI", "opt/any prefix/bin", "x$(touch pwned)`touch pwned`" }) {
        const auto tool = writeExecutable(temporary.path() / folder / "tolvin", "#!/bin/sh\necho ran tolvin\n");
        for (const auto* flag : { "-lc", "-c" })
            EXPECT_EQ(lookUpInShell(tool, flag), tool.native() + "\nran tolvin\n") << folder << " " << flag;
    }
    EXPECT_FALSE(stdfs::exists(home / "pwned"));
    EXPECT_FALSE(stdfs::exists(temporary.path() / "pwned"));

    // The start-up file is private and is the same text for every tool.
    const auto file = CoreAgentShell::startupFile();
    EXPECT_EQ(FileSystem::readFile(file), CoreAgentShell::startupScript());
    EXPECT_EQ(stdfs::status(file).permissions() & stdfs::perms::all, stdfs::perms::owner_read | stdfs::perms::owner_write);
}

TEST_F(AgentShellTest, AStartUpFileTheUserHadIsStillRead)
{
    const auto tool = writeExecutable(temporary.path() / "bin/tolvin", "#!/bin/sh\necho ran tolvin\n");
    const auto own = temporary.path() / "own-bash-env";
    FileSystem::writeFileAtomically(own, "echo own start-up file\n");
    EXPECT_EQ(lookUpInShell(tool, "-lc", { { "BASH_ENV", own.native() } }), "own start-up file\n" + tool.native() + "\nran tolvin\n");

    const auto environment = CoreAgentShell::applying({ { "BASH_ENV", own.native() } }, tool.native());
    EXPECT_EQ(environment.at("BASH_ENV"), CoreAgentShell::startupFile().native());
    EXPECT_EQ(environment.at(std::string(CoreAgentShell::previousBashEnvKey)), own.native());
    EXPECT_EQ(environment.at(std::string(CoreAgentShell::toolFolderEnvKey)), tool.parent_path().native());
    // Applied twice (a retried turn), the user's file is kept as the earlier one.
    EXPECT_EQ(CoreAgentShell::applying(environment, tool.native()).at(std::string(CoreAgentShell::previousBashEnvKey)), own.native());
}
