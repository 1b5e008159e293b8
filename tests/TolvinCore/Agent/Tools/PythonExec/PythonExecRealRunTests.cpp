// python_exec end to end on the runtime this build bundles: the real launcher, limits,
// module check and output files.
#include "PythonExecTestSupport.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {
namespace {

using namespace testing;

// The version reported by the machine's own /usr/bin/python3. The bundled runtime is expected to
// be of exactly this version, so the first test below depends on both. The trimming removes the
// newline that print adds.
std::string systemPythonVersion()
{
    const auto result = Process::runToCompletion({ .executable = "/usr/bin/python3", .arguments = { "-c", "import platform;print(platform.python_version())" } });
    return unicode::trimmingWhitespace(result.standardOutput);
}

// One manager per test program, prepared from this build's bundle as a program finds it
// in the build tree; its folders are temporary.
class BundledManager {
public:
    // The static is built on the first call, not at program start. SetUp calls this after its
    // check for a bundle, so a build without one does not prepare anything.
    static PythonRuntimeManager& shared()
    {
        static BundledManager bundled;
        return *bundled.m_manager;
    }

private:
    BundledManager()
    {
        PythonRuntimeManager::Host host;
        // No module installs, whatever the machine's environment says.
        host.environment = [] { return EnvironmentMap { { "PATH", "/usr/bin:/bin" } }; };
        m_manager = std::make_unique<PythonRuntimeManager>(PythonRuntimeConfiguration {}, PythonRuntimePaths(m_base.path()), host);
        // SetUp reads the status without waiting, so the preparation has to be finished, well or
        // badly, when this call returns.
        m_manager->prepareRuntime(PythonRuntimeManager::Trigger::launch);
    }

    // Declared before the manager so that the folder exists when the manager is built and is
    // removed after the manager is gone.
    TemporaryDirectory m_base { "tolvin-python-exec-runtime" };
    std::unique_ptr<PythonRuntimeManager> m_manager;
};

class PythonExecRealRun : public ::testing::Test {
protected:
    // Tells two situations apart: a build without a bundled runtime skips the test, whereas a
    // bundled runtime that did not become ready fails it. In both cases GoogleTest does not run
    // the test body.
    void SetUp() override
    {
        if (PythonRuntimeBuildConstants::embeddedManifestText.empty())
            GTEST_SKIP() << "this build bundles no Python runtime";
        const auto status = BundledManager::shared().statusSnapshot();
        ASSERT_EQ(status.state, PythonRuntimePreparationState::ready) << status.message.value_or("");
    }

    // Builds a new tool for each call but keeps the project folder, so files written by one call
    // are there for the next call of the same test.
    AnyCodableValue call(JsonObject input)
    {
        PythonExecTool tool(m_project.path(), PythonExecRuntime::managed(&BundledManager::shared()));
        return tool.run(input, isolatedContext(), {});
    }

    // A missing key and a value that is not a string both give "". Comparing with "" therefore
    // does not show that the key is present.
    static std::string text(const AnyCodableValue& answer, std::string_view key)
    {
        const auto* value = answer[key];
        const auto* string = value ? value->stringValue() : nullptr;
        return string ? *string : "";
    }

    PrivateCache m_cache;
    TemporaryDirectory m_project { "tolvin-python-exec-project" };
};

TEST_F(PythonExecRealRun, PrintsTheAnswer)
{
    const auto answer = call({ { "code", "print(6*7)" } });
    EXPECT_EQ(text(answer, "status"), "ok") << answer.serialized();
    EXPECT_EQ(text(answer, "stdout"), "42\n");
    EXPECT_EQ(text(answer, "stderr"), "");
    EXPECT_EQ(*answer["exit_code"], AnyCodableValue(0));
    // Compares two interpreters: the one that ran the script and the one in /usr/bin.
    EXPECT_EQ(text(answer, "python_version"), systemPythonVersion());
    // text() gives "" for a missing value, so the fallback is "?": two absent paths would not
    // count as equal.
    EXPECT_EQ(text(answer, "python_executable"), BundledManager::shared().statusSnapshot().interpreterPath.value_or("?"));
    EXPECT_EQ(text(answer, "working_directory"), m_project.path().string());
    EXPECT_TRUE(m_cache.leftovers().empty());
}

TEST_F(PythonExecRealRun, ScriptRunsAsTheMainModuleWithItsArgumentsAndLimits)
{
    // The script reports its own surroundings as JSON. It starts a thread first to show that one
    // still fits under the data limit; if the start failed, the exception would end the script and
    // the status would not be ok.
    const auto answer = call({
        { "code",
            "import json, os, resource, sys, threading\n"
            "worker = threading.Thread(target=lambda: None)\n"
            "worker.start(); worker.join()\n"
            "print(json.dumps({'argv': sys.argv, 'name': __name__, 'cwd': os.getcwd(),\n"
            "    'data': resource.getrlimit(resource.RLIMIT_DATA), 'cpu': resource.getrlimit(resource.RLIMIT_CPU),\n"
            "    'unbuffered': os.environ.get('PYTHONUNBUFFERED')}))" },
        { "args", JsonArray { "x", " y ", "" } },
        { "timeout_seconds", 30 },
    });
    ASSERT_EQ(text(answer, "status"), "ok") << answer.serialized();
    const auto printed = AnyCodableValue::parse(text(answer, "stdout"));
    const auto argv = *printed["argv"]->arrayValue();
    // The script's path and the three arguments. The check is fatal because the lines below index
    // into the list.
    ASSERT_EQ(argv.size(), 4u);
    // sys.argv[0] has to be the user's script and not the launcher that runs it.
    const fs::path script = *argv[0].stringValue();
    EXPECT_EQ(script.parent_path(), m_cache.scriptFolder());
    EXPECT_TRUE(script.filename().string().starts_with("tolvin-python-user-"));
    // Arguments arrive unchanged: the blanks around "y" are kept and the empty one is not dropped.
    EXPECT_EQ(JsonArray(argv.begin() + 1, argv.end()), (JsonArray { "x", " y ", "" }));
    // Code under the usual `if __name__ == "__main__"` guard runs only with this name.
    EXPECT_EQ(*printed["name"], AnyCodableValue("__main__"));
    EXPECT_EQ(*printed["cwd"], AnyCodableValue(m_project.path().string()));
    EXPECT_EQ(*printed["data"], AnyCodableValue(JsonArray { 2000000000, 2000000000 }));
    // Soft and hard limit for a time-out of 30: 30 + 1 = 31, and twice that is 62.
    EXPECT_EQ(*printed["cpu"], AnyCodableValue(JsonArray { 31, 62 }));
    EXPECT_EQ(*printed["unbuffered"], AnyCodableValue("1"));
    // The script existed while it ran, as its path shows, and has been removed by the time the
    // answer is returned.
    EXPECT_FALSE(fs::exists(script));
}

TEST_F(PythonExecRealRun, ASilentScriptTimesOut)
{
    // The limit counts the interpreter's start too, which takes seconds on a loaded machine:
    // it must be long enough for the first line to be printed before it runs out.
    const auto answer = call({ { "code", "import time\nprint('started', flush=True)\ntime.sleep(300)" }, { "timeout_seconds", 10 } });
    EXPECT_EQ(text(answer, "error_code"), "runtime_timeout") << answer.serialized();
    // The input is the whole number 10, but the text shows the seconds as a floating-point value,
    // hence 10.0.
    EXPECT_EQ(text(answer, "message"), "Python execution exceeded timeout_seconds (10.0).");
    EXPECT_EQ(text(answer, "stdout"), "started\n");
    EXPECT_TRUE(m_cache.leftovers().empty());
}

TEST_F(PythonExecRealRun, AnUncaughtExceptionReportsItsTraceback)
{
    const auto answer = call({ { "code", "def fail():\n    raise ValueError('boom')\n\nfail()" } });
    EXPECT_EQ(text(answer, "error_code"), "python_nonzero_exit") << answer.serialized();
    EXPECT_EQ(text(answer, "message"), "Python exited with status 1.");
    // Python itself ends with status 1 after an uncaught exception.
    EXPECT_EQ(*answer["exit_code"], AnyCodableValue(1));
    const auto standardError = text(answer, "stderr");
    // Just the first and last lines are compared, since the frames between them name the temporary
    // script, whose path differs from run to run.
    EXPECT_TRUE(standardError.starts_with("Traceback (most recent call last):\n")) << standardError;
    EXPECT_TRUE(standardError.ends_with("ValueError: boom\n")) << standardError;
}

TEST_F(PythonExecRealRun, TheImageExampleReportsItsPicture)
{
    // The first call creates the two pictures that the example reads. Both calls use the same
    // project folder, so the example finds them by their bare names.
    const auto inputs = call({ { "code",
        "from PIL import Image\n"
        "Image.new('RGB', (40, 20), 'red').save('top.png')\n"
        "Image.new('RGB', (30, 10), 'blue').save('bottom.png')" } });
    ASSERT_EQ(text(inputs, "status"), "ok") << inputs.serialized();

    // Index 12 is the thirteenth example. The check of its output_globs makes sure that it is
    // still the picture example, so inserting an example before it fails here and not in a
    // confusing way further down.
    const auto example = PythonExecTool::examples().at(12);
    ASSERT_EQ(*example["output_globs"], AnyCodableValue(JsonArray { "merged_vertical.png" }));
    const auto answer = call(*example.objectValue());
    ASSERT_EQ(text(answer, "status"), "ok") << answer.serialized();
    // Stacked vertically, the result is as wide as the wider picture, 40 against 30, and as high
    // as both together, 20 + 10 = 30.
    EXPECT_EQ(AnyCodableValue::parse(text(answer, "stdout")), AnyCodableValue(JsonObject { { "width", 40 }, { "height", 30 } }));
    const auto path = m_project.path() / "merged_vertical.png";
    // The size is read from the file because it depends on the PNG encoder; the other fields are
    // fixed.
    EXPECT_EQ(*answer["artifacts"],
        AnyCodableValue(JsonArray { JsonObject {
            { "path", path.string() },
            { "relative_path", "merged_vertical.png" },
            { "size_bytes", int64_t(fs::file_size(path)) },
            { "mime_type", "image/png" },
            { "kind", "image" },
        } }));
    // The first four bytes of the PNG signature. The escape ends at "P", which is not a
    // hexadecimal digit.
    EXPECT_TRUE(FileSystem::readFile(path).starts_with("\x89PNG"));
}

TEST_F(PythonExecRealRun, TheStandardLibraryExamplesRun)
{
    // Examples 1 to 12 need nothing but the standard library.
    const auto examples = PythonExecTool::examples();
    // All twelve share one project folder and run in order, so an example can see the files that
    // earlier ones left behind. A new example that needs another package must not be inserted
    // among these.
    for (size_t index = 0; index < 12; ++index) {
        const auto answer = call(*examples[index].objectValue());
        EXPECT_EQ(text(answer, "status"), "ok") << index << ": " << answer.serialized();
        // Each of them has to print something, so an example that runs but shows nothing fails as
        // well.
        EXPECT_FALSE(text(answer, "stdout").empty()) << index;
    }
}

TEST_F(PythonExecRealRun, MissingModulesAreReportedWithoutRunning)
{
    // The script would leave ran.txt behind, so its absence proves that the run was held back.
    // json is found, and therefore just the made-up module is reported.
    const auto answer = call({ { "code", "open('ran.txt', 'w').write('x')" }, { "required_modules", JsonArray { "json", "tolvin_no_such_module" } } });
    EXPECT_EQ(text(answer, "error_code"), "missing_modules") << answer.serialized();
    EXPECT_EQ(*answer["missing_modules"], AnyCodableValue(JsonArray { "tolvin_no_such_module" }));
    // The policy sentence appears because the manager's environment holds nothing but PATH, so the
    // variable that would allow installs is not set.
    EXPECT_TRUE(text(answer, "message").starts_with("Missing Python modules: tolvin_no_such_module. Auto-install is disabled by policy"));
    EXPECT_FALSE(fs::exists(m_project.path() / "ran.txt"));
}

} // namespace
} // namespace tolvin
