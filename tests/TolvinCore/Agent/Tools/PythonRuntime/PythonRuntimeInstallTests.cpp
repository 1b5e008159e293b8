/*
 * Checks how missing Python modules are installed into a package folder belonging to one project,
 * and how that folder reaches the interpreter afterwards. In most tests a shell script plays the
 * interpreter and appends a line to a log at each launch, so the log shows which commands ran, in
 * what order and how often. The fixture allows installs from the start, and the policy tests
 * withdraw that. The last test runs the bundled interpreter and its real pip against a local
 * wheel.
 */
#include "PythonRuntimeTestSupport.hpp"
#include "support/ExecutableFile.hpp"
#include "support/GoldenFile.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tolvin {
namespace {

using namespace testing;
using Status = PythonDependencyInstallStatus;

// A stand-in interpreter that logs each command line ("|" after every argument) and the
// PYTHONPATH it saw, and fails pip runs with FAKE_PIP_STATUS.
class ModuleInstalls : public ::testing::Test {
protected:
    ModuleInstalls()
    {
        // The ensurepip branch exits with 0 before FAKE_PIP_STATUS is looked at, so a chosen
        // failure strikes the pip install step alone. Logging comes first, which means failed
        // launches are counted too.
        writeExecutable(python(), "#!/bin/sh\n"
                                  "{ printf '%s|' \"$@\"; echo \" PYTHONPATH=$PYTHONPATH\"; } >> '" + log().string() + "'\n"
                                  "[ \"$2\" = ensurepip ] && exit 0\n"
                                  "exit ${FAKE_PIP_STATUS:-0}\n");
        fixture.environment()["TOLVIN_PYTHON_ALLOW_MODULE_INSTALL"] = "1";
        fs::create_directory(project());
    }

    fs::path python() const { return m_tools.path() / "python3"; }
    fs::path log() const { return m_tools.path() / "argv.log"; }
    fs::path project() const { return m_tools.path() / "project"; }

    // One line stands for one launch. A log that was never created reads as an empty list, which
    // is how the tests see that nothing ran.
    std::vector<std::string> commandLines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(FileSystem::readFileIfExists(log()).value_or(""));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Makes a new manager at each call, so changes to fixture.config between two calls take
    // effect. The given environment reaches the child process, which is how FAKE_PIP_STATUS gets
    // to the script.
    PythonDependencyInstallResult install(const std::vector<std::string>& modules, EnvironmentMap environment = {})
    {
        return fixture.make()->installMissingModulesIfAllowed(modules, python().string(), project(), environment, 4000);
    }

    ManagerFixture fixture;

private:
    TemporaryDirectory m_tools { "tolvin-fake-pip" };
};

TEST_F(ModuleInstalls, InstallsTheCleanedListInOneRun)
{
    // Names are trimmed, blank ones dropped and repeats removed in order of first appearance: five
    // entries shrink to numpy and pandas.
    const auto result = install({ "numpy", " numpy\n", "pandas", "numpy", "  " }, { { "PYTHONPATH", "/old" } });
    EXPECT_EQ(result, (PythonDependencyInstallResult { .status = Status::installed, .installedModules = { "numpy", "pandas" } }));
    const auto folder = fixture.make()->paths().projectSitePackagesDirectory(project()).string();
    // The package folder goes in front of the caller's PYTHONPATH for both launches, so its
    // modules are found before those in "/old".
    EXPECT_EQ(commandLines(), (std::vector<std::string> {
        "-m|ensurepip|--upgrade| PYTHONPATH=" + folder + ":/old",
        "-m|pip|install|--disable-pip-version-check|--no-input|--only-binary=:all:|--target|" + folder + "|numpy|pandas| PYTHONPATH=" + folder + ":/old",
    }));
}

TEST_F(ModuleInstalls, NothingToInstallRunsNothing)
{
    // Installs are refused here, yet the result is "installed": a list that is empty after
    // cleaning is settled before the policy is asked.
    fixture.environment()["TOLVIN_PYTHON_ALLOW_MODULE_INSTALL"] = "0";
    EXPECT_EQ(install({ " ", "" }), (PythonDependencyInstallResult { .status = Status::installed }));
    EXPECT_TRUE(commandLines().empty());
}

TEST_F(ModuleInstalls, PolicyIsReadAtEachCall)
{
    // An unset variable refuses just as a plain "no" would; installs need an explicit yes.
    fixture.environment().erase("TOLVIN_PYTHON_ALLOW_MODULE_INSTALL");
    const auto manager = fixture.make();
    const auto refused = manager->installMissingModulesIfAllowed({ "numpy" }, python().string(), project(), {}, 4000);
    EXPECT_EQ(refused, (PythonDependencyInstallResult { .status = Status::skippedByPolicy,
                           .message = "Dependency install policy disallows auto-install. Set TOLVIN_PYTHON_ALLOW_MODULE_INSTALL=1 to enable project-env installs." }));
    // The refusal comes before any folder is made, so a forbidden install leaves no trace on disk.
    EXPECT_FALSE(fs::exists(manager->paths().envsURL));
    EXPECT_TRUE(commandLines().empty());

    // The manager is deliberately not made again: the changed variable must reach the one that has
    // just refused.
    fixture.environment()["TOLVIN_PYTHON_ALLOW_MODULE_INSTALL"] = "1";
    EXPECT_EQ(manager->installMissingModulesIfAllowed({ "numpy" }, python().string(), project(), {}, 4000).status, Status::installed);
}

TEST_F(ModuleInstalls, RetriesAndFailureMessages)
{
    fixture.config.dependencyInstallRetries = 0;
    EXPECT_EQ(install({ "numpy" }, { { "FAKE_PIP_STATUS", "1" } }).message, "pip install exited with status 1. stderr=<empty> stdout=<empty>");
    // No retries: one ensurepip launch and one pip launch make two lines.
    EXPECT_EQ(commandLines().size(), 2u);

    // The log only grows, so it is removed to let the next count start from zero.
    std::filesystem::remove(log());
    fixture.config.dependencyInstallRetries = 2;
    EXPECT_EQ(install({ "numpy" }, { { "FAKE_PIP_STATUS", "3" } }).status, Status::failed);
    // Two retries mean three pip launches, and ensurepip runs once ahead of them: 1 + 3 = 4 lines.
    EXPECT_EQ(commandLines().size(), 4u);

    fixture.config.dependencyInstallRetries = 1;
    // An interpreter that cannot be launched ends in a failed result with a message, not in an
    // exception for the caller.
    const auto missing = fixture.make()->installMissingModulesIfAllowed({ "numpy" }, "/nonexistent/python3", project(), {}, 4000);
    EXPECT_EQ(missing.status, Status::failed);
    ASSERT_TRUE(missing.message);
    EXPECT_TRUE(missing.message->starts_with("pip install failed to launch: Could not launch /nonexistent/python3")) << *missing.message;
}

// The script takes the package folder from "$8": after -m, pip, install, three options and
// --target, the folder is the eighth argument. Changing the pip command line means changing that
// number as well.
TEST_F(ModuleInstalls, InstallsIntoOneFolderTakeTurns)
{
    // Each run holds a marker folder in the package folder for a moment and fails when it
    // finds another run's marker already there.
    writeExecutable(python(), "#!/bin/sh\n"
                              "[ \"$2\" = ensurepip ] && exit 0\n"
                              "mkdir \"$8/.busy\" || exit 7\n"
                              "sleep 0.3\n"
                              "rmdir \"$8/.busy\"\n");
    // With a retry, a run that met the other's marker could succeed the second time and hide the
    // overlap.
    fixture.config.dependencyInstallRetries = 0;
    const auto manager = fixture.make();
    PythonDependencyInstallResult first, second;
    // Both calls use the same manager and project, hence the same package folder; the modules
    // differ only to tell the runs apart.
    std::thread other([&] { first = manager->installMissingModulesIfAllowed({ "a" }, python().string(), project(), {}, 4000); });
    second = manager->installMissingModulesIfAllowed({ "b" }, python().string(), project(), {}, 4000);
    // The other thread writes to "first", so it must have ended before that result is read.
    other.join();
    EXPECT_EQ(first.status, Status::installed) << first.message.value_or("");
    EXPECT_EQ(second.status, Status::installed) << second.message.value_or("");
}

TEST_F(ModuleInstalls, PackageFolderJoinsThePythonPath)
{
    const auto manager = fixture.make();
    const EnvironmentMap base { { "PYTHONPATH", "  \n" }, { "HOME", "/home/me" } };
    // The package folder does not exist yet, and a folder that is not there must leave the
    // environment as it was.
    EXPECT_EQ(manager->enrichedEnvironment({ { "PYTHONPATH", "/old" } }, project()), (EnvironmentMap { { "PYTHONPATH", "/old" } }));
    const auto folder = manager->paths().projectSitePackagesDirectory(project());
    FileSystem::createDirectories(folder);
    // A PYTHONPATH of blanks counts as unset: the folder stands alone, with no colon and no blank
    // entry after it.
    EXPECT_EQ(manager->enrichedEnvironment(base, project()), (EnvironmentMap { { "HOME", "/home/me" }, { "PYTHONPATH", folder.string() } }));
    EXPECT_EQ(manager->enrichedEnvironment({ { "PYTHONPATH", "/old" } }, project()).at("PYTHONPATH"), folder.string() + ":/old");
}

TEST_F(ModuleInstalls, RealPipInstallsAFixtureWheel)
{
    const auto interpreter = buildTreeBundledInterpreter();
    if (!interpreter)
        GTEST_SKIP() << "this build bundles no Python runtime";
    const auto manager = fixture.make();
    // No byte code is written into the build's runtime, which other tests and the install use.
    const EnvironmentMap environment { { "PATH", "/usr/bin:/bin" }, { "HOME", fixture.base().string() }, { "PIP_NO_INDEX", "1" },
        { "PYTHONDONTWRITEBYTECODE", "1" },
        { "PIP_FIND_LINKS", fixturePath("PythonRuntime/wheels").string() } };
    // PIP_NO_INDEX and PIP_FIND_LINKS confine pip to the fixture's wheel folder, so the result
    // does not depend on a network.
    const auto result = manager->installMissingModulesIfAllowed({ "tolvin_fixture_module" }, interpreter->string(), project(), environment, 4000);
    ASSERT_EQ(result.status, Status::installed) << result.message.value_or("");

    // The wheel went into the project's package folder through --target and not into the runtime,
    // so the import relies on the PYTHONPATH that enrichedEnvironment adds.
    const auto check = PythonExecProcessRunner().run(*interpreter, { "-c", "import tolvin_fixture_module as m; print(m.VALUE)" },
        fixture.base(), manager->enrichedEnvironment(environment, project()), 30, 1000);
    EXPECT_EQ(check.standardOutput, "installed from the fixture wheel\n") << check.standardError;
}

} // namespace
} // namespace tolvin
