/*
 * Checks how a resolver settles on the paths of the claude and tolvin programs, using small
 * scripts written into a temporary folder. Each test fills the fixture's environment map, places
 * scripts where a source would find them, then builds a resolver and compares the path it returns
 * as an exact string. The sources are an override variable, the PATH, fixed candidates, an
 * installer's hint, a shell lookup and a separate tool resolver. A source left empty takes no
 * part, so a test can single out the one it is after.
 */
#include "ClaudeTestSupport.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

class ClaudeResolverTest : public ::testing::Test {
protected:
    CoreClaudeCLIExecutableResolver makeResolver(CoreClaudeCLIExecutableResolver::ShellLookup shellLookup = {},
        std::vector<std::string> candidates = {}, CoreClaudeCLIExecutableResolver::InstalledCLIHintProvider hint = {})
    {
        // The provider reads the fixture's map through this, so a resolver must not outlive its
        // test.
        return CoreClaudeCLIExecutableResolver({
            .environmentProvider = [this] { return environment; },
            .shellLookup = std::move(shellLookup),
            .absoluteClaudeExecutableCandidates = std::move(candidates),
            .installedCLIHintProvider = std::move(hint),
            .tolvinResolver = toolResolver,
        });
    }

    stdfs::path program(const std::string& relative) { return writeScript(temporary.path() / relative, "exit 0"); }

    // Declared first because the environment below takes HOME from its path, and members are
    // initialised in order of declaration.
    TemporaryDirectory temporary { "claude-resolver-test" };
    EnvironmentMap environment { { "HOME", (temporary.path() / "home").native() } };
    std::shared_ptr<FakeToolResolver> toolResolver = std::make_shared<FakeToolResolver>();
};

TEST_F(ClaudeResolverTest, TheOverrideIsAPathOrACommandName)
{
    const auto onPath = program("bin/my-claude");
    const auto inHome = program("home/tools/claude");
    const auto standard = program("std/claude");
    // Empty entries and a missing home folder sit between the real ones, and the search has to
    // step over them to reach bin and then std.
    environment["PATH"] = "::~/nothing:" + (temporary.path() / "bin").native() + "::" + (temporary.path() / "std").native();

    // A bare name is trimmed and looked up on the PATH, which gives bin/my-claude.
    environment["TOLVIN_CLAUDE_CLI_PATH"] = " my-claude ";
    EXPECT_EQ(makeResolver().resolveClaudeExecutable(), onPath.native());
    // HOME replaces the tilde and the "./" step is dropped, so the result equals the plain path of
    // home/tools/claude.
    environment["TOLVIN_CLAUDE_CLI_PATH"] = "~/tools/./claude";
    EXPECT_EQ(makeResolver().resolveClaudeExecutable(), inHome.native());
    // A folder is passed over, and the search goes on with "claude" on the path.
    environment["TOLVIN_CLAUDE_CLI_PATH"] = (temporary.path() / "bin").native();
    // The bin folder holds my-claude but no claude, so std supplies the first match.
    EXPECT_EQ(makeResolver().resolveClaudeExecutable(), standard.native());
}

TEST_F(ClaudeResolverTest, SkipsFilesThatCannotRunAndFallsThroughTheSourcesInOrder)
{
    FileSystem::createDirectories(temporary.path() / "plain");
    // Mode 0644 has no execute bit. This folder comes first on the PATH, so getting the later one
    // shows that the file was skipped.
    FileSystem::writeFileAtomically(temporary.path() / "plain/claude", "not a program", 0644);
    const auto later = program("later/claude");
    environment["PATH"] = (temporary.path() / "plain").native() + ":" + (temporary.path() / "later").native();
    EXPECT_EQ(makeResolver().resolveClaudeExecutable(), later.native());

    environment["PATH"] = "/nonexistent";
    const auto fixed = program("fixed/claude");
    const auto managed = program("managed/claude");
    const auto shellFound = program("shell/claude");
    std::vector<std::string> asked;
    // Records each name the shell is asked for, which lets the test tell whether the lookup was
    // reached at all.
    const auto lookup = [&](const std::string& name) {
        asked.push_back(name);
        return std::optional<std::string>(shellFound.native());
    };
    EXPECT_EQ(makeResolver(lookup, { "~/missing/claude", fixed.native() }).resolveClaudeExecutable(), fixed.native());
    EXPECT_EQ(makeResolver(lookup, {}, [&] { return std::optional<std::string>(managed.native()); }).resolveClaudeExecutable(), managed.native());
    // A candidate or a hint answered both calls above, so the shell had no reason to be asked.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(makeResolver(lookup).resolveClaudeExecutable(), shellFound.native());
    EXPECT_EQ(asked, std::vector<std::string> { "claude" });
}

TEST_F(ClaudeResolverTest, NothingFoundLogsOnce)
{
    // Must exist before the call, since it is there to catch what the call logs.
    LogCapture log;
    environment["PATH"] = "/nonexistent";
    EXPECT_EQ(makeResolver().resolveClaudeExecutable(), std::nullopt);
    EXPECT_EQ(log.count("claude_resolve_failed"), 1u);
}

TEST_F(ClaudeResolverTest, TheToolMustBeCalledTolvinUnlessTheToolResolverFoundIt)
{
    const auto impostor = program("bin/tolvin-beta");
    const auto upper = program("bin/TOLVIN");
    // The file can run, but its name is not tolvin, so the override is refused and the tool
    // resolver is asked instead.
    environment["TOLVIN_TOLVIN_CLI_PATH"] = impostor.native();
    toolResolver->tolvin = (temporary.path() / "built/tolvin-dev").native();
    // Whatever the tool resolver answers is taken as it is.
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), toolResolver->tolvin);

    // The name is compared without regard to case, and an accepted override wins over the tool
    // resolver's answer, which is still set.
    environment["TOLVIN_TOLVIN_CLI_PATH"] = upper.native();
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), upper.native());

    // The running application named "tolvin" stands in when the override is absent.
    const auto app = program("app/tolvin");
    environment.erase("TOLVIN_TOLVIN_CLI_PATH");
    environment["TOLVIN_ACTIVE_APP_EXECUTABLE_PATH"] = app.native();
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), app.native());

    LogCapture log;
    environment.erase("TOLVIN_ACTIVE_APP_EXECUTABLE_PATH");
    // With both variables erased, this removes the last answer the earlier steps relied on.
    toolResolver->tolvin.reset();
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), std::nullopt);
    EXPECT_TRUE(log.contains("claude_resolve_tolvin_failed"));
}

} // namespace
