// `tolvin agent call python_exec` as agents run it: the managed runtime this build
// bundles, the project folder as working directory, scripts in the private cache folder.
#include "CLITestSupport.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

namespace tolvin::testing {
namespace {

// Output that is not JSON records a non-fatal failure showing both streams and yields a default
// value, so the caller's remaining checks still run.
AnyCodableValue parsedOutput(const CLIRun& run)
{
    auto value = parseJSONIfValid(std::string_view(run.standardOutput));
    EXPECT_TRUE(value) << run.standardOutput << run.standardError;
    return value.value_or(AnyCodableValue());
}

// A missing key and a value that is not a string both read as "", so compare the result with
// non-empty text to prove a member is there.
std::string textOf(const AnyCodableValue& answer, std::string_view key)
{
    const auto* value = answer[key];
    const auto* text = value ? value->stringValue() : nullptr;
    return text ? *text : "";
}

class CLIPythonExec : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the bundle skips these tests and does not fail them.
        if (PythonRuntimeBuildConstants::embeddedManifestText.empty())
            GTEST_SKIP() << "this build bundles no Python runtime";
        // The child process derives its script folder from this variable, and scriptFolder() has
        // to follow the same layout below m_cache.
        m_tolvin.setEnvironment("XDG_CACHE_HOME", m_cache.path().string());
        m_tolvin.setEnvironment("TOLVIN_PYTHON_ALLOW_MODULE_INSTALL", "0");
    }

    CLIRun call(const std::string& argumentsJSON) const
    {
        return m_tolvin.run({ "agent", "call", "python_exec", "--project", m_project.path().string(), "--args-json", argumentsJSON });
    }

    fs::path scriptFolder() const { return m_cache.path() / "Tolvin" / "tmp" / "python_exec"; }

    CLIProcess m_tolvin;
    // GoogleTest builds a new fixture for each test, so neither test sees the other's cache or
    // project folder.
    TemporaryDirectory m_cache { "tolvin-cli-cache" };
    TemporaryDirectory m_project { "tolvin-cli-python-project" };
};

TEST_F(CLIPythonExec, PreparesTheRuntimeAndRunsInTheProjectFolder)
{
    // The first call finds no runtime yet, prepares it from the bundle and runs.
    const auto first = call(R"json({"code":"import os\nprint(6*7)\nprint(os.getcwd())"})json");
    EXPECT_EQ(first.exitCode, 0) << first.standardError;
    const auto answer = parsedOutput(first);
    EXPECT_EQ(textOf(answer, "status"), "ok") << first.standardOutput;
    // Each print ends its line: 6*7 gives "42\n", then the working directory follows with a
    // newline of its own.
    EXPECT_EQ(textOf(answer, "stdout"), "42\n" + m_project.path().string() + "\n");
    EXPECT_EQ(textOf(answer, "working_directory"), m_project.path().string());
    // The folder has to exist before is_empty can be asked, as that call throws on a missing path.
    // Existing but empty means the script was written there and removed after the run.
    EXPECT_TRUE(fs::is_directory(scriptFolder()));
    EXPECT_TRUE(fs::is_empty(scriptFolder()));

    // A failed script is an error result: exit code 8, the answer on standard output.
    const auto failing = call(R"json({"code":"import sys\nsys.exit(4)"})json");
    // The script's own status 4 shows up only in the message; the command's exit code stays 8.
    EXPECT_EQ(failing.exitCode, 8) << failing.standardError;
    EXPECT_EQ(textOf(parsedOutput(failing), "message"), "Python exited with status 4.");

    // Invalid input is refused before anything runs.
    const auto refused = call(R"json({"code":"print(1)","timeout_seconds":0})json");
    // Zero lies just outside the half-open range (0, 600].
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.standardError, "Error: Invalid arguments for tool 'python_exec': Invalid plan: python_exec timeout_seconds must be in (0, 600]. "
                                     "Run `tolvin agent tool-details python_exec --json` for exact schema and examples.\n");
}

TEST_F(CLIPythonExec, NeverWritesScriptsThroughALinkedTemporaryFolder)
{
    // The runtime is ready, as the application leaves it after launch.
    {
        PythonRuntimeManager::Host host;
        host.environment = [] { return EnvironmentMap { { "PATH", "/usr/bin:/bin" } }; };
        // This manager uses the python folder under the child's support folder, so the command
        // called below finds the runtime already prepared. The block ends the manager's life
        // before that command starts.
        PythonRuntimeManager manager(PythonRuntimeConfiguration {}, PythonRuntimePaths(m_tolvin.supportFolder() / "python"), host);
        manager.prepareRuntime(PythonRuntimeManager::Trigger::launch);
        // Stop here if preparation failed, or the error checked below could come from the runtime
        // and not from the script folder.
        ASSERT_EQ(manager.statusSnapshot().state, PythonRuntimePreparationState::ready);
    }
    const TemporaryDirectory shared("tolvin-cli-shared-tmp");
    FileSystem::createDirectories(m_cache.path() / "Tolvin");
    // The link replaces "tmp", a parent of the script folder, so checking only the last path
    // component would miss it.
    fs::create_directory_symlink(shared.path(), m_cache.path() / "Tolvin" / "tmp");

    const auto run = call(R"json({"code":"print(6*7)"})json");
    EXPECT_EQ(run.exitCode, 8) << run.standardError;
    const auto answer = parsedOutput(run);
    EXPECT_EQ(textOf(answer, "error_code"), "script_write_failed");
    EXPECT_TRUE(textOf(answer, "message").starts_with("Failed to write temporary Python script: ")) << run.standardOutput;
    // Not even a python_exec subfolder may appear behind the link.
    EXPECT_TRUE(fs::is_empty(shared.path()));
}

} // namespace
} // namespace tolvin::testing
