/*
 * Checks how an interpreter path is found and judged before a runtime is used. Small trees of fake
 * interpreter scripts in temporary folders are put to three lookups: the resolving of a path
 * against an enclosing folder, the search through the bundled resources, and the health check that
 * runs the script found. The lookups answer with an empty optional when nothing fits, while the
 * health check throws and carries its diagnosis in the error text. Settings changed in the manager
 * fixture are followed by a new call to its make() before they are tested.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "support/ExecutableFile.hpp"

#include "PythonRuntimeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace testing;

// Passing std::nullopt as the folder lifts the containment rule, so a link may then lead anywhere.
std::optional<std::string> resolve(const fs::path& candidate, const std::optional<fs::path>& folder)
{
    return PythonRuntimeManager::resolveExecutablePathIfPresent(candidate, folder);
}

class InterpreterDiscovery : public ::testing::Test {
protected:
    InterpreterDiscovery()
    {
        writeExecutable(runtime() / "bin" / "python3.12", fakeInterpreterScript("3.12.12"));
        // The link target is relative, so it resolves to the python3.12 beside it; the link made
        // below is absolute and leaves the folder.
        fs::create_symlink("python3.12", runtime() / "bin" / "python3");
        writeExecutable(m_outside.path() / "python3", fakeInterpreterScript("3.0.0"));
        fs::create_symlink(m_outside.path() / "python3", runtime() / "bin" / "outside");
    }

    fs::path runtime() const { return m_folder.path() / "runtime"; }

    TemporaryDirectory m_folder { "tolvin-discovery" };
    TemporaryDirectory m_outside { "tolvin-outside" };
};

TEST_F(InterpreterDiscovery, ResolvesLinksInsideTheFolderOnly)
{
    const auto bin = runtime() / "bin";
    EXPECT_EQ(resolve(bin / "python3", runtime()), (bin / "python3.12").string());
    // The target lies outside: the link itself, which lies inside, is the answer.
    EXPECT_EQ(resolve(bin / "outside", runtime()), (bin / "outside").string());
    // The same link gives a different answer without a folder: it is followed to its target.
    EXPECT_EQ(resolve(bin / "outside", std::nullopt), (m_outside.path() / "python3").string());
    // Climbing out with ".." is refused once the path is standardised.
    EXPECT_FALSE(resolve(runtime() / ".." / ".." / m_outside.path().filename() / "python3", runtime()));
    // A folder normally carries execute bits too, so those bits alone must not make it an
    // interpreter.
    EXPECT_FALSE(resolve(bin, runtime()));
    EXPECT_FALSE(resolve(bin / "missing", std::nullopt));
}

TEST_F(InterpreterDiscovery, AnyExecuteBitCounts)
{
    const auto file = runtime() / "bin" / "python3.12";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(resolve(file, std::nullopt));
    // fs::permissions replaces the whole mode here, leaving group execute as the only bit. The
    // owner can then neither read nor run the file, yet it resolves: the mode bits decide, not
    // what the current user may do.
    fs::permissions(file, fs::perms::group_exec);
    EXPECT_EQ(resolve(file, std::nullopt), file.string());
}

TEST(BundledInterpreter, LooksInTheArchivesFolderThenAtTheTop)
{
    ManagerFixture fixture;
    const auto manager = fixture.make();
    // The spaces around the address and its closing slash have to go before the ".tar.gz" ending
    // can be dropped, which leaves the folder name "managed-python-arm64".
    const PythonRuntimeArchiveDescriptor descriptor { .url = " bundle://managed-python-arm64.tar.gz/ ", .pythonPath = "python/bin/python3" };
    EXPECT_FALSE(manager->bundledInterpreterPathIfPresent(descriptor));

    const auto top = fixture.resources() / "python" / "bin" / "python3";
    writeExecutable(top, fakeInterpreterScript("3.12.12"));
    EXPECT_EQ(manager->bundledInterpreterPathIfPresent(descriptor), top.string());

    // The interpreter at the top stays in place, so this shows precedence and not just a second
    // place to look. The manager is the same one as before, so the lookup reads the disk at each
    // call.
    const auto unpacked = fixture.resources() / "managed-python-arm64" / "python" / "bin" / "python3";
    writeExecutable(unpacked, fakeInterpreterScript("3.12.12"));
    EXPECT_EQ(manager->bundledInterpreterPathIfPresent(descriptor), unpacked.string());

    // Endings are dropped only in lower case.
    const auto capitals = fixture.resources() / "RUNTIME.TAR.GZ" / "python" / "bin" / "python3";
    writeExecutable(capitals, fakeInterpreterScript("3.12.12"));
    // If the capital ending were dropped, the search would look in "RUNTIME", find nothing and
    // answer with the interpreter still lying at the top.
    EXPECT_EQ(manager->bundledInterpreterPathIfPresent({ .url = "bundle://RUNTIME.TAR.GZ", .pythonPath = "python/bin/python3" }),
        capitals.string());

    fixture.host.resourcesDirectory.reset();
    EXPECT_FALSE(fixture.make()->bundledInterpreterPathIfPresent(descriptor));
}

TEST(BundledInterpreter, ItsFolderIsTheFirstResourceFolderHoldingTheBundle)
{
    const TemporaryDirectory root("tolvin-python-resources");
    const auto installed = root.path() / "share" / "tolvin";
    const auto overridden = root.path() / "override";
    fs::create_directories(installed / "PythonRuntime");
    fs::create_directories(overridden);
    const auto lookUp = [&] {
        return PythonRuntimeManager::Host::resourcesDirectoryHoldingTheBundle({ .overrideFolder = overridden, .installedFolder = installed });
    };
    // A folder without the bundle is passed over, as the core's resource lookup does.
    EXPECT_EQ(lookUp(), installed);
    fs::create_directory(overridden / "PythonRuntime");
    EXPECT_EQ(lookUp(), overridden);
}

class HealthCheck : public ::testing::Test {
protected:
    // Gives back either the version or the error text, so one comparison covers success and
    // failure. Each call rewrites the script at the same path, which keeps the folder listing in
    // the diagnostic unchanged between calls.
    std::string check(std::string_view script, double timeoutSeconds = 10)
    {
        writeExecutable(interpreter(), script);
        try {
            return manager->healthCheck(interpreter().string(), timeoutSeconds);
        } catch (const PythonRuntimeError& error) {
            return error.what();
        }
    }

    fs::path interpreter() const { return fixture.base() / "runtime" / "bin" / "python3"; }

    // Must stay declared before the manager, whose initialiser calls make() on it.
    ManagerFixture fixture;
    std::unique_ptr<PythonRuntimeManager> manager = fixture.make();
};

TEST_F(HealthCheck, AnswersTheVersion)
{
    // The script prints only when it gets exactly these two arguments, so the check pins the
    // command line as well as the trimming of " 3.12.12 ".
    EXPECT_EQ(check("#!/bin/sh\n[ \"$1\" = -c ] && [ \"$2\" = 'import platform;print(platform.python_version())' ] && echo ' 3.12.12 '\n"),
        "3.12.12");
}

TEST_F(HealthCheck, FailuresCarryADiagnostic)
{
    const std::string prefix = "Managed Python runtime healthcheck failed: ";
    const auto missing = (fixture.base() / "none").string();
    try {
        manager->healthCheck(missing, 10);
        ADD_FAILURE() << "no error";
    } catch (const PythonRuntimeError& error) {
        EXPECT_EQ(error.what(), prefix + "Interpreter missing before health check at " + missing);
    }

    // The folder's first 40 names in order, then what failed, nested.
    FileSystem::createDirectories(interpreter().parent_path());
    // With python3 the folder holds 46 names. Sorted, f00 to f39 fill the 40 places, so f40 to f44
    // and python3 itself stay out of the expected text.
    for (int index = 0; index < 45; ++index)
        FileSystem::writeFileAtomically(interpreter().parent_path() / ((index < 10 ? "f0" : "f") + std::to_string(index)), "");
    std::string entries;
    for (int index = 0; index < 40; ++index)
        entries += (index ? "," : "") + std::string(index < 10 ? "f0" : "f") + std::to_string(index);
    const auto diagnostic = prefix + "Interpreter launch failed at " + interpreter().string() + " cwd=" + interpreter().parent_path().string()
        + " exists=true bin_entries=" + entries + ": ";
    // Exit status 0 is not enough: the version is read from standard output, and text on standard
    // error does not count. The inner error repeats the prefix because it is quoted whole inside
    // the outer one.
    EXPECT_EQ(check("#!/bin/sh\necho 3.12.12 >&2\n"), diagnostic + "TolvinCore.PythonRuntimeError (10) " + prefix + "Empty version output");
    EXPECT_EQ(check("#!/bin/sh\necho boom >&2\nexit 1\n"), diagnostic + "TolvinCore.PythonRuntimeError (10) " + prefix + "boom\n");
    // Only the start is compared, as the text after it describes the time limit that ended the
    // child.
    EXPECT_EQ(check("#!/bin/sh\nsleep 60\n", 0.2).substr(0, diagnostic.size()), diagnostic);
}

} // namespace
} // namespace tolvin
