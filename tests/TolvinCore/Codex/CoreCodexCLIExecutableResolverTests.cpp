/*
 * Resolves codex and tolvin against real files in a temporary folder, while the environment, the
 * login shell, the checkout roots and the tool's build are played by callbacks over the fixture's
 * fields. A test lays out files, edits those fields and then asks a new resolver, so a change
 * takes effect on the next lookup. The callbacks also record their calls, and the records add up
 * over all resolvers of one test; they show which fallbacks ran. Where the returned path can't
 * tell why a lookup ended as it did, the tests read the captured log.
 */
#include "CodexTestSupport.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "support/ExecutableFile.hpp"
#include "support/LogCapture.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

class ResolverTest : public ::testing::Test {
protected:
    // The callbacks hold this fixture's address, so a resolver must not outlive the test. Tests
    // call this anew for each lookup, so whatever carries over from one lookup to the next is not
    // kept in the resolver object.
    CoreCodexCLIExecutableResolver makeResolver()
    {
        return CoreCodexCLIExecutableResolver({
            .environmentProvider = [this] { return environment; },
            .shellLookup = [this](const std::string& name) -> std::optional<std::string> {
                // Recorded before the answer is looked up, so queries that find nothing count too.
                shellQueries.push_back(name);
                const auto answer = shellAnswers.find(name);
                return answer == shellAnswers.end() ? std::nullopt : std::optional(answer->second);
            },
            .repoRootHintsProvider = [this] {
                ++rootHintCalls;
                return repositoryRoots;
            },
            .tolvinBuilder = [this](const std::string& root) {
                // Recorded before the outcome is decided, so a failed build counts as an attempt.
                builds.push_back(root);
                // The comma drops the path that writeScript returns and yields true. With
                // buildSucceeds false the script is never written, so a failed build leaves no
                // tool behind.
                return buildSucceeds && (writeScript(stdfs::path(root) / "build/debug/TolvinCLI/tolvin", "exit 0"), true);
            },
            .appBundleBinHintsProvider = [] { return std::vector<std::string> {}; },
        });
    }

    stdfs::path executable(const stdfs::path& path) { return writeScript(path, "exit 0"); }
    // A checkout with the core library's build file.
    stdfs::path checkout(const std::string& name)
    {
        const auto root = folder / name;
        FileSystem::createDirectories(root / "TolvinCore");
        FileSystem::writeFileAtomically(root / "TolvinCore/CMakeLists.txt", "");
        return root;
    }

    // The order of these four members matters: each initializer reads one declared above it, from
    // temporary to folder to home to environment.
    TemporaryDirectory temporary { "codex-resolver-test" };
    stdfs::path folder = temporary.path();
    stdfs::path home = folder / "home";
    // No test creates the "nothing" folder, so a PATH search finds no program until a test sets
    // its own PATH.
    EnvironmentMap environment { { "HOME", home.native() }, { "PATH", (folder / "nothing").native() } };
    std::map<std::string, std::string> shellAnswers;
    std::vector<std::string> shellQueries;
    std::vector<std::string> repositoryRoots;
    int rootHintCalls = 0;
    std::vector<std::string> builds;
    bool buildSucceeds = true;
};

} // namespace

TEST_F(ResolverTest, OverrideWinsAndAnUnusableOneFallsBackToPath)
{
    const auto onPath = executable(folder / "path/codex");
    const auto overridden = executable(folder / "custom/codex");
    executable(folder / "path/my-codex");
    executable(home / "bin/codex");
    FileSystem::writeFileAtomically(folder / "plain-file", "not a program");
    environment["PATH"] = (folder / "path").native();

    // A row marked invalid expects both the codex on PATH and a log line. The first row passes
    // through a folder x that doesn't exist, so the path has to be normalized as text:
    // custom/./x/../codex becomes custom/codex. The bare name my-codex is searched for on PATH,
    // and the tilde stands for HOME.
    const struct {
        std::string override;
        stdfs::path expected;
        bool isInvalid;
    } cases[] = {
        { (folder / "custom/./x/../codex").native(), overridden, false },
        { "my-codex", folder / "path/my-codex", false },
        { "~/bin/codex", home / "bin/codex", false },
        { (folder / "custom").native(), onPath, true },
        { (folder / "plain-file").native(), onPath, true },
        { "", onPath, true },
    };
    for (const auto& testCase : cases) {
        // One capture per row, so a warning from an earlier row can't satisfy or spoil this one.
        const LogCapture log;
        environment["TOLVIN_CODEX_CLI_PATH"] = testCase.override;
        EXPECT_EQ(makeResolver().resolveCodexExecutable(), testCase.expected.native()) << testCase.override;
        EXPECT_EQ(log.contains("codex_resolve_override_invalid"), testCase.isInvalid) << testCase.override;
    }
}

TEST_F(ResolverTest, SearchesPathEntriesSkippingBlanksAndFolders)
{
    // A folder named codex sits earlier on PATH than the real program; matching by name alone
    // would stop here.
    FileSystem::createDirectories(folder / "first/codex");
    const auto tool = executable(home / "tools/codex");
    // Splits into blank, blank, first, blank, ~/tools, blank. Only the fifth entry leads to a
    // program, and its tilde has to be expanded.
    environment["PATH"] = "::" + (folder / "first").native() + "::~/tools:";
    EXPECT_EQ(makeResolver().resolveCodexExecutable(), tool.native());
}

TEST_F(ResolverTest, ReportsAFailureWithTheFirstFourPathEntries)
{
    // Six entries, of which the log preview keeps p1 to p4.
    environment["PATH"] = "/p1:/p2:/p3:/p4:/p5:/p6";
    {
        const LogCapture log;
        EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
        EXPECT_TRUE(log.lineWith("codex_resolve_failed").ends_with("name=tolvin path_preview=/p1:/p2:/p3:/p4"))
            << log.lineWith("codex_resolve_failed");
        EXPECT_TRUE(log.contains("codex_resolve_tolvin_fallback_miss"));
    }
    environment.erase("PATH");
    const LogCapture log;
    EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
    EXPECT_TRUE(log.lineWith("codex_resolve_failed").ends_with("path_preview=\"\"")) << log.lineWith("codex_resolve_failed");
    // One query per lookup: the shell is asked even when PATH is unset, and the first miss is not
    // remembered for the second resolver.
    EXPECT_EQ(shellQueries, (std::vector<std::string> { "tolvin", "tolvin" }));
}

TEST_F(ResolverTest, LooksInPackageManagerFoldersNewestNodeFirst)
{
    // Sorted as text, v9.11.2 would come before v20.10.0 and v18.0.0. The versions have to be
    // compared as numbers, which gives 20, 18, 9.
    for (const auto* version : { "v9.11.2", "v18.0.0", "v20.10.0" })
        executable(home / ".nvm/versions/node" / version / "bin/codex");
    EXPECT_EQ(makeResolver().resolveCodexExecutable(), (home / ".nvm/versions/node/v20.10.0/bin/codex").native());

    stdfs::remove_all(home / ".nvm/versions/node/v20.10.0");
    EXPECT_EQ(makeResolver().resolveCodexExecutable(), (home / ".nvm/versions/node/v18.0.0/bin/codex").native());

    const auto inVirtualEnvironment = executable(folder / "venv/bin/codex");
    environment["VIRTUAL_ENV"] = (folder / "venv").native();
    // Node v18.0.0 is still installed at this point, so this also shows that the active virtual
    // environment comes before the Node folders.
    EXPECT_EQ(makeResolver().resolveCodexExecutable(), inVirtualEnvironment.native());
}

TEST_F(ResolverTest, FindsCodexInAPythonInterpretersScriptFolders)
{
    const auto scripts = executable(folder / "scripts/codex").parent_path();
    environment["TOLVIN_CODEX_PYTHON_PATH"] =
        writeScript(folder / "python", "echo " + (folder / "empty").native() + "; echo; echo " + scripts.native()).native();
    EXPECT_EQ(makeResolver().resolveCodexExecutable(), (scripts / "codex").native());
    // Checkout roots and builds serve the tolvin lookup; finding codex must not touch them.
    EXPECT_EQ(rootHintCalls, 0);
    EXPECT_TRUE(builds.empty());
}

TEST_F(ResolverTest, TheToolIsFoundInABuildTreeOrBuiltOncePerCheckout)
{
    const auto built = checkout("built");
    // Only the release tree holds a tool, so the lookup has to go beyond build/debug before it
    // thinks of building.
    const auto inRelease = executable(built / "build/release/TolvinCLI/tolvin");
    repositoryRoots = { built.native() };
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), inRelease.native());
    EXPECT_TRUE(builds.empty());

    const auto fresh = checkout("fresh");
    // Replaces the earlier root; otherwise the release tool found above would answer again.
    repositoryRoots = { fresh.native() };
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), (fresh / "build/debug/TolvinCLI/tolvin").native());
    EXPECT_EQ(builds, (std::vector<std::string> { fresh.native() }));

    const auto broken = checkout("broken");
    repositoryRoots = { broken.native() };
    buildSucceeds = false;
    {
        const LogCapture log;
        EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
        EXPECT_TRUE(log.contains("codex_resolve_tolvin_autobuild_failed"));
    }
    const LogCapture log;
    EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
    // The two builds are one for fresh and one for broken. The second lookup in broken adds none,
    // although it uses a new resolver, so the attempt is remembered beyond the object's life. It
    // still reports the miss, but not another build failure.
    EXPECT_EQ(builds.size(), 2u);
    EXPECT_FALSE(log.contains("codex_resolve_tolvin_autobuild_failed"));
    EXPECT_TRUE(log.contains("codex_resolve_tolvin_fallback_miss"));
    EXPECT_TRUE(log.contains("codex_resolve_failed"));
}

TEST_F(ResolverTest, NeverBuildsACheckoutFoundThroughTheWorkingDirectoryOrWithoutItsBuildFile)
{
    // This checkout has its build file, so the way it was found is the only thing that keeps it
    // from being built. The bare one below is the reverse: a given root that lacks the build file.
    environment["PWD"] = checkout("planted").native();
    const auto withoutBuildFile = folder / "bare";
    FileSystem::createDirectories(withoutBuildFile / "TolvinCore");
    repositoryRoots = { withoutBuildFile.native() };
    // Running this interpreter would leave a marker file, which shows that the tolvin lookup
    // doesn't ask Python.
    environment["TOLVIN_CODEX_PYTHON_PATH"] = writeScript(folder / "python", "touch " + (folder / "python-ran").native()).native();

    EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
    EXPECT_TRUE(builds.empty());
    EXPECT_FALSE(stdfs::exists(folder / "python-ran"));

    // A tool already built there is still found.
    const auto tool = executable(folder / "planted/build/debug/TolvinCLI/tolvin");
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), tool.native());
}

TEST_F(ResolverTest, AcceptsOnlyLoginShellAnswersThatResolve)
{
    const auto tool = executable(folder / "elsewhere/tolvin");
    // Shell output can carry blank lines and trailing spaces, so the answer has to be trimmed
    // before it is used as a path.
    shellAnswers["tolvin"] = "\n" + tool.native() + "  \n";
    EXPECT_EQ(makeResolver().resolveTolvinExecutable(), tool.native());

    // An answer that names no existing file is logged and dropped, not returned.
    shellAnswers["tolvin"] = (folder / "missing/tolvin").native();
    const LogCapture log;
    EXPECT_FALSE(makeResolver().resolveTolvinExecutable());
    EXPECT_TRUE(log.contains("codex_shell_lookup_invalid"));
}
