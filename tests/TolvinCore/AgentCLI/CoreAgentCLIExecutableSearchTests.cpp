#include "AgentCLITestSupport.hpp"
#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;

TEST(CoreAgentCLIExecutableSearch, DefaultShellLookupRunsNoCommandsHiddenInTheName)
{
    const auto shell = CoreAgentCLIExecutableSearch::defaultShellLookup("sh");
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->ends_with("/sh")) << *shell;
    for (const auto* name : { "sh;", "sh x", "$(sh)", "" })
        EXPECT_FALSE(CoreAgentCLIExecutableSearch::defaultShellLookup(name)) << name;
}

TEST(CoreAgentCLIExecutableSearch, DefaultShellLookupAsksTheUsersShellAsLoginThenInteractive)
{
    TemporaryDirectory temporary { "codex-shell-lookup-test" };
    const auto record = temporary.path() / "record";
    // Fails as a login shell; as an interactive one it greets around the answer.
    const auto shell = writeScript(temporary.path() / "fake-shell",
        "printf '%s|%s\\n' \"$1\" \"$2\" >> '" + record.native() + "'\n"
        "[ \"$1\" = -lc ] && exit 1\n"
        "echo Welcome; echo /opt/tools/bin/thing; echo bye");
    const ScopedEnvironmentVariable userShell("SHELL", shell.native());

    EXPECT_EQ(CoreAgentCLIExecutableSearch::defaultShellLookup("thing"), "/opt/tools/bin/thing");
    EXPECT_EQ(FileSystem::readFile(record),
        "-lc|command -v -- thing 2>/dev/null | tail -n 1\n-ic|command -v -- thing 2>/dev/null | tail -n 1\n");
}
