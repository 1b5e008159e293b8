#include "ClaudeTestSupport.hpp"
#include "Claude/CoreClaudeShellPathResolver.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "support/ExecutableFile.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

// A stand-in login shell: records its flags, then answers as FAKE_SHELL_LOGIN (for "-l -c")
// or FAKE_SHELL_INTERACTIVE (for "-l -i -c") says: "fail", "silent" or the lines to print.
constexpr std::string_view fakeShell = R"(printf '%s\n' "$*" >> "$FAKE_SHELL_LOG"
if [ "$2" = "-i" ]; then answer="$FAKE_SHELL_INTERACTIVE"; else answer="$FAKE_SHELL_LOGIN"; fi
case "$answer" in
fail) exit 1 ;;
silent) exec sleep 30 ;;
esac
printf '%b\n' "$answer")";

class ShellPathResolverTest : public ::testing::Test {
protected:
    ShellPathResolverTest()
    {
        writeScript(shell, fakeShell);
        FileSystem::createDirectories(home);
        FileSystem::createDirectories(systemFolder);
    }

    CoreClaudeShellPathResolver makeResolver()
    {
        return CoreClaudeShellPathResolver(std::make_shared<CoreCodexCLIProcessRunner>(temporary.path()), home,
            { systemFolder.native(), (temporary.path() / "missing").native() });
    }

    EnvironmentMap environment(std::string login, std::string interactive = "fail") const
    {
        return { { "SHELL", shell.native() }, { "PATH", "/usr/bin:" + systemFolder.native() + ":/bin" },
            { "FAKE_SHELL_LOG", log.native() }, { "FAKE_SHELL_LOGIN", std::move(login) }, { "FAKE_SHELL_INTERACTIVE", std::move(interactive) } };
    }

    std::vector<std::string> shellRuns() const { return fileLines(log); }

    TemporaryDirectory temporary { "claude-shell-path-test" };
    stdfs::path shell = temporary.path() / "shells/zsh";
    stdfs::path home = temporary.path() / "home";
    stdfs::path systemFolder = temporary.path() / "opt/bin";
    stdfs::path log = temporary.path() / "shell.log";
};

TEST_F(ShellPathResolverTest, TakesTheLastPathLineAndKeepsItForGood)
{
    writeScript(temporary.path() / "tools/node", "exit 0");
    const auto tools = (temporary.path() / "tools").native();
    auto resolver = makeResolver();
    EXPECT_EQ(resolver.resolve(environment("Welcome back!\\n" + tools + ":/usr/bin\\nbye")), tools + ":/usr/bin");
    ASSERT_EQ(shellRuns().size(), 1u);
    EXPECT_EQ(shellRuns()[0], "-l -c printf '%s\\n' \"$PATH\"");
    // node is on that path, so no interactive shell was asked; the answer stays cached.
    EXPECT_EQ(resolver.resolve({}), tools + ":/usr/bin");
    EXPECT_EQ(shellRuns().size(), 1u);
}

TEST_F(ShellPathResolverTest, AZshPathWithoutNodeAsksAnInteractiveShell)
{
    auto resolver = makeResolver();
    EXPECT_EQ(resolver.resolve(environment("/login/bin", "/interactive/bin")), "/interactive/bin");
    EXPECT_EQ(shellRuns().back(), "-l -i -c printf '%s\\n' \"$PATH\"");

    // An interactive shell that never answers leaves the login shell's path.
    auto other = makeResolver();
    EXPECT_EQ(other.resolve(environment("/login/bin", "silent")), "/login/bin");
}

TEST_F(ShellPathResolverTest, FallsBackToTheCommonToolFoldersWhenNoShellAnswers)
{
    FileSystem::createDirectories(home / ".local/bin");
    FileSystem::createDirectories(home / ".bun/bin");
    for (const auto* version : { "v9.11.2", "v22.3.0", "v20.1.0" })
        FileSystem::createDirectories(home / ".nvm/versions/node" / version / "bin");
    FileSystem::createDirectories(home / ".nvm/versions/node/v23.0.0");

    auto resolver = makeResolver();
    const auto expected = systemFolder.native() + ":" + (home / ".local/bin").native() + ":" + (home / ".bun/bin").native() + ":"
        + (home / ".nvm/versions/node/v22.3.0/bin").native() + ":/usr/bin:/bin";
    EXPECT_EQ(resolver.resolve(environment("fail", "no path here")), expected);
    EXPECT_EQ(shellRuns().size(), 2u);
}

TEST_F(ShellPathResolverTest, AnEmptyFallbackIsNoAnswerAndIsNotKept)
{
    stdfs::remove(systemFolder);
    auto resolver = makeResolver();
    auto noPath = environment("fail");
    noPath.erase("PATH");
    EXPECT_EQ(resolver.resolve(noPath), std::nullopt);
    EXPECT_EQ(resolver.resolve(environment("/late/bin")), "/late/bin");
}

TEST(ClaudeShellPath, PicksTheShellAndReadsItsAnswer)
{
    EXPECT_EQ(CoreClaudeShellPathResolver::normalizedShellPath({ { "SHELL", " /bin/fish " } }), "/bin/fish");
    {
        ScopedEnvironmentVariable shell("SHELL", std::nullopt);
        EXPECT_EQ(CoreClaudeShellPathResolver::normalizedShellPath({ { "SHELL", " " } }), "/bin/bash");
    }
    EXPECT_EQ(CoreClaudeShellPathResolver::extractPath({ "hello", " /a:/b ", "done" }), "/a:/b");
    EXPECT_EQ(CoreClaudeShellPathResolver::extractPath({ "/first", "/second", "  " }), "/second");
    EXPECT_EQ(CoreClaudeShellPathResolver::extractPath({ "no", "slashes" }), std::nullopt);
    EXPECT_FALSE(CoreClaudeShellPathResolver::requiresInteractiveSupplement("/nowhere", "/usr/bin/fish"));
    EXPECT_TRUE(CoreClaudeShellPathResolver::requiresInteractiveSupplement("/nowhere", "/bin/BASH"));
}

} // namespace
