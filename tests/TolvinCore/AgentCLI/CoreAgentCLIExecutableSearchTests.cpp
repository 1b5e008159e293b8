/*
 * Checks how an agent's program is located: expanding a leading tilde, asking the user's shell,
 * and searching the folders of a given PATH. The shell tests steer the lookup through the
 * process's SHELL variable, while the others pass their own environment map. Programs and shells
 * are small scripts in temporary folders, so the outcomes do not hang on which agents the machine
 * has.
 */
#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace tolvin;
using namespace tolvin::testing;

TEST(CoreAgentCLIExecutableSearch, TildeStartsAtTheEnvironmentsHomeOrTheNamedUsers)
{
    // getpwnam and getpwuid may reuse the same static storage, so root's folder is copied into a
    // string before the second call.
    const passwd* root = ::getpwnam("root");
    ASSERT_NE(root, nullptr);
    const std::string rootHome = root->pw_dir;
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // With HOME gone from the process, an expected path can come only from the map or from the
    // user database.
    const ScopedEnvironmentVariable processHome("HOME", std::nullopt);

    const EnvironmentMap withHome { { "HOME", "/home/agent" } };
    const EnvironmentMap blankHome { { "HOME", "" } };
    // An empty HOME counts as missing and falls back to the user's database entry. An unknown user
    // name leaves the path as it was, and a tilde anywhere but at the start is plain text.
    const struct {
        const char* path;
        const EnvironmentMap& environment;
        std::string expected;
    } cases[] = {
        { "~", withHome, "/home/agent" },
        { "~/bin", withHome, "/home/agent/bin" },
        { "~root/bin", withHome, rootHome + "/bin" },
        { "~/bin", blankHome, std::string(user->pw_dir) + "/bin" },
        { "~no-such-user-here/bin", withHome, "~no-such-user-here/bin" },
        { "bin/~", withHome, "bin/~" },
    };
    for (const auto& item : cases)
        EXPECT_EQ(CoreAgentCLIExecutableSearch::expandingTilde(item.path, item.environment), item.expected) << item.path;
}

TEST(CoreAgentCLIExecutableSearch, DefaultShellLookupRunsNoCommandsHiddenInTheName)
{
    // A plain POSIX shell with an empty home: the machine's own login profile (which can
    // take seconds on a busy machine, against the lookup's time limit) plays no part.
    TemporaryDirectory home { "shell-lookup-home" };
    const ScopedEnvironmentVariable userShell("SHELL", "/bin/sh");
    const ScopedEnvironmentVariable userHome("HOME", home.path().native());
    const auto shell = CoreAgentCLIExecutableSearch::defaultShellLookup("sh");
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->ends_with("/sh")) << *shell;
    // "sh" alone was just found, so these fail because of the added shell syntax, or because the
    // name is empty.
    for (const auto* name : { "sh;", "sh x", "$(sh)", "" })
        EXPECT_FALSE(CoreAgentCLIExecutableSearch::defaultShellLookup(name)) << name;
}

TEST(CoreAgentCLIExecutableSearch, DefaultShellLookupAsksTheUsersShellAsLoginThenInteractive)
{
    TemporaryDirectory temporary { "codex-shell-lookup-test" };
    // The fake shell appends its first two arguments here, one line per call, which keeps the
    // order of the attempts.
    const auto record = temporary.path() / "record";
    // Fails as a login shell; as an interactive one it greets around the answer.
    const auto shell = writeScript(temporary.path() / "fake-shell",
        "printf '%s|%s\\n' \"$1\" \"$2\" >> '" + record.native() + "'\n"
        "[ \"$1\" = -lc ] && exit 1\n"
        "echo Welcome; echo /opt/tools/bin/thing; echo bye");
    const ScopedEnvironmentVariable userShell("SHELL", shell.native());

    // The path is the middle of three printed lines, so taking simply the first or the last line
    // would return a greeting.
    EXPECT_EQ(CoreAgentCLIExecutableSearch::defaultShellLookup("thing"), "/opt/tools/bin/thing");
    EXPECT_EQ(FileSystem::readFile(record),
        "-lc|command -v -- thing 2>/dev/null | tail -n 1\n-ic|command -v -- thing 2>/dev/null | tail -n 1\n");
}

TEST(CoreAgentCLIExecutableSearch, AProgramThatStaysAbsentIsLoggedOnceUntilItIsFound)
{
    const TemporaryDirectory folder("agent-cli-search-log");
    const LogCapture log;
    const CoreAgentCLIExecutableSearch search({});
    const EnvironmentMap environment { { "PATH", folder.path().native() } };
    // Three misses in a row must leave a single log line.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(search.resolve("some-agent", "SOME_AGENT_PATH", environment, {}));
    EXPECT_EQ(log.count("codex_resolve_failed"), 1u);

    writeExecutable(folder.path() / "some-agent", "#!/bin/sh\n");
    // The same search object finds the new file, so an earlier miss is not held against it.
    // Success also rearms the log: the two misses after the removal add one line, for a total of
    // 2.
    EXPECT_TRUE(search.resolve("some-agent", "SOME_AGENT_PATH", environment, {}));
    std::filesystem::remove(folder.path() / "some-agent");
    EXPECT_FALSE(search.resolve("some-agent", "SOME_AGENT_PATH", environment, {}));
    EXPECT_FALSE(search.resolve("some-agent", "SOME_AGENT_PATH", environment, {}));
    EXPECT_EQ(log.count("codex_resolve_failed"), 2u);
}
