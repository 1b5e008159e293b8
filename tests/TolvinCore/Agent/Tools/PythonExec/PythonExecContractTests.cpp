// The python_exec contract: spec and schemas, the refusals of invalid input in the order
// they are checked, the working-directory rules and the answers given without running.
#include "PythonExecTestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"
#include "support/GoldenFile.hpp"

#include <functional>

namespace tolvin {
namespace {

using namespace testing;

// Counts pieces, not bytes: 200001 times "é" is 200001 characters but 400002 bytes in UTF-8, which
// is how the limits are shown to be in characters.
std::string repeated(std::string_view piece, size_t count)
{
    std::string text;
    for (size_t index = 0; index < count; ++index)
        text += piece;
    return text;
}

// Passes each index to make, so a caller can choose between distinct entries, repeats and blanks;
// which of these count towards a limit differs between the fields.
JsonArray strings(size_t count, const std::function<std::string(size_t)>& make)
{
    JsonArray array;
    for (size_t index = 0; index < count; ++index)
        array.emplace_back(make(index));
    return array;
}

// Sets code last, so it replaces any code already in the object. Cases about a missing or wrongly
// typed code therefore build their object directly.
AnyCodableValue withCode(JsonObject object, std::string code = "print(1)")
{
    object.set("code", std::move(code));
    return object;
}

// Each test gets its own project folder and fake runtime. The runtime has no interpreter to offer,
// so input that passes validation ends in an answer with an error code and no Python is started.
class PythonExecContract : public ::testing::Test {
protected:
    PythonExecContract()
    {
        FileSystem::createDirectories(m_project.path() / "sub");
        FileSystem::createDirectories(m_project.path() / "other");
        FileSystem::createDirectories(m_project.path() / "~");
        FileSystem::writeFileAtomically(m_project.path() / "notes.txt", "x");
    }

    // Builds a new tool on each call, but all of them share m_runtime, so its counters and
    // recorded waits carry on from call to call within a test.
    PythonExecTool tool() { return PythonExecTool(m_project.path(), m_runtime); }

    AnyCodableValue call(const AnyCodableValue& input) { return tool().run(input, isolatedContext(), {}); }

    // The text the call throws, or "" when it answers.
    std::string refusal(const AnyCodableValue& input)
    {
        // Takes every std::exception, because the refusals come both from the decoder and from the
        // tool's checks.
        try {
            call(input);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    TemporaryDirectory m_project { "tolvin-python-exec-project" };
    std::shared_ptr<FakePythonExecRuntime> m_runtime = std::make_shared<FakePythonExecRuntime>();
};

TEST_F(PythonExecContract, SpecMatchesItsGolden)
{
    const auto spec = tool().spec();
    EXPECT_EQ(spec.name, "python_exec");
    EXPECT_EQ(spec.execution, AgentToolExecutionMode::serial);
    EXPECT_FALSE(spec.mediaOutputPaths);
    ASSERT_TRUE(spec.examples);
    EXPECT_EQ(spec.examples->size(), 16u);
    // The schema's limits are numbers of the kinds agents are told.
    const auto& timeout = *(*(*spec.inputSchema)["properties"])["timeout_seconds"];
    // The kind matters as well as the value: a limit written as an integer literal would compare
    // as a number but change the kind and the golden text.
    EXPECT_EQ(timeout["exclusiveMinimum"]->kind(), AnyCodableValue::Kind::floating);
    EXPECT_EQ(timeout["maximum"]->kind(), AnyCodableValue::Kind::floating);
    EXPECT_EQ((*(*(*spec.inputSchema)["properties"])["max_output_chars"])["default"]->kind(), AnyCodableValue::Kind::integer);
    EXPECT_EQ((*spec.examples)[15]["timeout_seconds"]->kind(), AnyCodableValue::Kind::floating);
    expectMatchesGolden(*spec.toJSON().jsonString() + "\n", "Agent/PythonExec/python_exec_spec.json");
}

TEST_F(PythonExecContract, RefusesInvalidInputWithTheFirstFailingCheck)
{
    // One character above the limit of 200000.
    const std::string longCode = repeated("é", 200001);
    // The labels become part of the golden text, so adding, renaming or reordering a case means
    // updating that file. Inputs with two faults pin the order of the checks: a blank code with
    // timeout 0, a timeout of 601 with max_output_chars 1, and a missing cwd together with a
    // python_executable. In the args case the entries at index 1 and 2 are both too long, and the
    // label names the first.
    const std::vector<std::pair<std::string, AnyCodableValue>> cases {
        { "no code", JsonObject {} },
        { "code null", JsonObject { { "code", nullptr } } },
        { "code a number", JsonObject { { "code", 5 } } },
        { "input an array", JsonArray {} },
        { "args a string", withCode({ { "args", "a b" } }) },
        { "max_output_chars with a fraction", withCode({ { "max_output_chars", 300.5 } }) },
        { "code blank", withCode({}, " \n\t ") },
        { "code blank, timeout 0", withCode({ { "timeout_seconds", 0 } }, "\n") },
        { "code of 200001 characters", withCode({}, longCode) },
        { "timeout 0", withCode({ { "timeout_seconds", 0 } }) },
        { "timeout -1", withCode({ { "timeout_seconds", -1 } }) },
        { "timeout 600.5", withCode({ { "timeout_seconds", 600.5 } }) },
        { "timeout 601, max_output_chars 1", withCode({ { "timeout_seconds", 601 }, { "max_output_chars", 1 } }) },
        { "max_output_chars 255", withCode({ { "max_output_chars", 255 } }) },
        { "max_output_chars 500001", withCode({ { "max_output_chars", 500001 } }) },
        { "max_artifacts 0", withCode({ { "max_artifacts", 0 } }) },
        { "max_artifacts 501", withCode({ { "max_artifacts", 501 } }) },
        { "cwd missing", withCode({ { "cwd", "nowhere" } }) },
        { "cwd a file", withCode({ { "cwd", "notes.txt" } }) },
        { "cwd missing, python_executable given", withCode({ { "cwd", "/no/such/folder" }, { "python_executable", "/usr/bin/python3" } }) },
        { "129 args", withCode({ { "args", strings(129, [](size_t) { return "a"; }) } }) },
        { "args[1] of 4097 characters", withCode({ { "args", JsonArray { "ok", repeated("x", 4097), repeated("y", 5000) } } }) },
        { "129 modules", withCode({ { "required_modules", strings(129, [](size_t i) { return "m" + std::to_string(i); }) } }) },
        { "module with a hyphen", withCode({ { "required_modules", JsonArray { "os", " my-module " } } }) },
        { "module starting with a digit", withCode({ { "required_modules", JsonArray { "1abc" } } }) },
        { "module with an inner blank", withCode({ { "required_modules", JsonArray { "a b" } } }) },
        { "257 globs", withCode({ { "output_globs", strings(257, [](size_t i) { return "*." + std::to_string(i); }) } }) },
    };
    std::string transcript;
    for (const auto& [label, input] : cases) {
        const auto message = refusal(input);
        // An empty text means that the call answered instead of throwing. Checking it here names
        // the case directly, before the golden comparison of the whole transcript.
        EXPECT_FALSE(message.empty()) << label;
        transcript += label + ": " + message + "\n";
    }
    // Nothing refused ever reached the runtime.
    EXPECT_EQ(m_runtime->enrichCalls, 0);
    // Neither kind of access may happen for refused input: the runtime is not asked to enrich
    // anything and no interpreter is waited for.
    EXPECT_TRUE(m_runtime->interpreterWaits.empty());
    expectMatchesGolden(transcript, "Agent/PythonExec/python_exec_refusals.txt");

    // Validation failures are the agent layer's invalid-plan errors; decoding failures the decoder's.
    EXPECT_THROW(call(withCode({ { "timeout_seconds", 0 } })), AgentError);
    EXPECT_THROW(call(JsonObject {}), DecodingError);
}

TEST_F(PythonExecContract, AcceptsTheLimitsThemselves)
{
    // Each reaches the runtime, which has no interpreter to offer.
    const std::vector<std::pair<std::string, AnyCodableValue>> cases {
        { "code of 200000 characters inside white space", withCode({}, "\n  " + repeated("é", 200000) + "  \n") },
        { "timeout 600", withCode({ { "timeout_seconds", 600 } }) },
        { "max_output_chars 256", withCode({ { "max_output_chars", 256 } }) },
        { "max_output_chars 500000", withCode({ { "max_output_chars", 500000 } }) },
        { "max_artifacts 1", withCode({ { "max_artifacts", 1 } }) },
        { "max_artifacts 500", withCode({ { "max_artifacts", 500 } }) },
        { "128 blank and repeated args", withCode({ { "args", strings(128, [](size_t i) { return i % 2 ? " " : "a"; }) } }) },
        { "130 modules with 3 repeats", withCode({ { "required_modules", strings(130, [](size_t i) { return "m" + std::to_string(i % 127); }) } }) },
        { "dotted and underscore modules", withCode({ { "required_modules", JsonArray { "PIL.Image", "_private", " os\n" } } }) },
        { "257 globs with blanks and repeats", withCode({ { "output_globs", strings(257, [](size_t i) { return i == 0 ? "  " : i == 1 ? "*.2" : "*." + std::to_string(i); }) } }) },
        { "a blank python_executable", withCode({ { "python_executable", "  " } }) },
        { "unknown keys and nulls", withCode({ { "colour", "blue" }, { "cwd", nullptr }, { "args", nullptr }, { "timeout_seconds", nullptr } }) },
    };
    // Getting managed_runtime_unavailable is the sign of acceptance, since refused input throws
    // before the runtime is touched. The lists show what is counted: 130 modules made with i % 127
    // are 127 distinct names, and the 257 globs lose one blank and one repeat, which leaves 255.
    // Args are different, as 129 copies of "a" are refused above, so repeats count there.
    for (const auto& [label, input] : cases) {
        // The counter is shared by all cases, so the step from one call to the next is compared
        // rather than the total.
        const auto enrichedBefore = m_runtime->enrichCalls;
        const auto answer = call(input);
        EXPECT_EQ(*answer["error_code"], AnyCodableValue("managed_runtime_unavailable")) << label;
        EXPECT_EQ(m_runtime->enrichCalls, enrichedBefore + 1) << label;
    }
}

TEST_F(PythonExecContract, WaitsForTheRuntimeAtMostTwentySeconds)
{
    // The wait follows the timeout but is held between 1 and 20 seconds: 0.5 is raised to 1, 10
    // stays as it is and 600 is cut to 20. Without a timeout it is 20.
    for (const auto& [input, wait] : std::vector<std::pair<AnyCodableValue, double>> {
             { withCode({}), 20 },
             { withCode({ { "timeout_seconds", 0.5 } }), 1 },
             { withCode({ { "timeout_seconds", 10 } }), 10 },
             { withCode({ { "timeout_seconds", 600 } }), 20 },
         }) {
        // The fake keeps adding to this list, so it is emptied for each case; the comparison below
        // then also proves that there was exactly one wait.
        m_runtime->interpreterWaits.clear();
        call(input);
        EXPECT_EQ(m_runtime->interpreterWaits, std::vector { wait }) << input.serialized();
    }
}

TEST_F(PythonExecContract, AnswersWithoutRunningWhenNoManagedInterpreterCanBeUsed)
{
    const auto project = m_project.path().string();
    // A caller-chosen interpreter is refused in the answer, before the runtime is asked for one.
    const auto refused = call(withCode({ { "python_executable", "/usr/bin/python3" } }));
    EXPECT_TRUE(m_runtime->interpreterWaits.empty());
    // Compares the whole answer, so it also fixes which keys are left out: there is no exit code,
    // duration or interpreter path, while the empty outputs and lists are still written.
    EXPECT_EQ(refused,
        AnyCodableValue(JsonObject {
            { "status", "error" },
            { "error_code", "python_executable_not_allowed" },
            { "message", "Managed runtime is mandatory. python_executable override is not supported in strict mode." },
            { "working_directory", project },
            { "stdout", "" },
            { "stderr", "" },
            { "stdout_truncated", false },
            { "stderr_truncated", false },
            { "missing_modules", JsonArray {} },
            { "artifacts", JsonArray {} },
        }));

    using State = PythonRuntimePreparationState;
    // Only a failed state puts the runtime's own message into the answer, with "unknown error"
    // when there is none. The text "Preparing." is not used; that state has a fixed sentence.
    const std::vector<std::pair<PythonRuntimeStatus, std::string>> states {
        { { .state = State::idle }, "Managed runtime is idle. It should prepare automatically on launch." },
        { { .state = State::preparing, .message = "Preparing." }, "Managed runtime is preparing in background. Retry shortly." },
        { { .state = State::ready }, "Managed runtime reports ready but interpreter path is unavailable." },
        { { .state = State::failed, .message = "Checksum mismatch." }, "Managed runtime failed to prepare: Checksum mismatch." },
        { { .state = State::failed }, "Managed runtime failed to prepare: unknown error." },
    };
    for (const auto& [status, message] : states) {
        // The tool is built after this, but it shares the runtime object, so the new status is
        // what the call sees.
        m_runtime->status = status;
        const auto answer = call(withCode({}));
        EXPECT_EQ(*answer["message"], AnyCodableValue(message));
        EXPECT_EQ(*answer["error_code"], AnyCodableValue("managed_runtime_unavailable"));
        EXPECT_EQ(*answer["working_directory"], AnyCodableValue(project));
        // These keys describe a run, and there was none.
        EXPECT_FALSE(answer["python_executable"] || answer["exit_code"] || answer["duration_ms"]);
    }
}

TEST_F(PythonExecContract, ResolvesTheWorkingDirectory)
{
    const auto project = m_project.path();
    // Reads the folder from the answer given when no interpreter is available. The folder is
    // already resolved by then, so the rules can be tested without running Python.
    const auto folderOf = [&](JsonObject input) { return *call(withCode(std::move(input)))["working_directory"]->stringValue(); };
    EXPECT_EQ(folderOf({}), project.string());
    EXPECT_EQ(folderOf({ { "cwd", "  sub \n" } }), (project / "sub").string());
    // The path is reported in its cleaned form, without the detour through sub, and the next case
    // does the same for single dots.
    EXPECT_EQ(folderOf({ { "cwd", "sub/../other" } }), (project / "other").string());
    EXPECT_EQ(folderOf({ { "cwd", "./sub/." } }), (project / "sub").string());
    // A tilde is a folder name like any other.
    EXPECT_EQ(folderOf({ { "cwd", "~" } }), (project / "~").string());
    // Absolute folders outside the project are accepted.
    EXPECT_EQ(folderOf({ { "cwd", (project / "sub").string() } }), (project / "sub").string());
    // A blank cwd counts as absent and gives the project folder, whereas one that names a missing
    // folder is refused.
    EXPECT_EQ(folderOf({ { "cwd", "   " } }), project.string());

    // Without a project folder that exists, the process's current folder.
    PythonExecTool gone(project / "gone", m_runtime);
    EXPECT_EQ(*gone.run(withCode({}), isolatedContext(), {})["working_directory"], AnyCodableValue(fs::current_path().string()));
    PythonExecTool none(std::nullopt, m_runtime);
    EXPECT_EQ(*none.run(withCode({}), isolatedContext(), {})["working_directory"], AnyCodableValue(fs::current_path().string()));
}

TEST(PythonExecHelpers, SanitizeStringsTrimsAndDropsBlanksAndRepeats)
{
    // The first occurrence decides the order, and repeats are found after trimming: " b " becomes
    // "b", so the later "b" goes, and "a\t" goes as a repeat of "a". Case matters, so "A" stays.
    EXPECT_EQ(PythonExecTool::sanitizeStrings({ " b ", "a", "", "  \n", "b", "A", "a\t" }), (std::vector<std::string> { "b", "a", "A" }));
    EXPECT_TRUE(PythonExecTool::sanitizeStrings({}).empty());
}

TEST(PythonExecHelpers, ResponseKeysRoundTrip)
{
    // Leaves out the message, the error code, the missing modules and the truncation flags, to
    // show how each is written when not set.
    const PythonExecResponse response {
        .status = "ok",
        .pythonExecutable = "/py",
        .workingDirectory = "/w",
        .durationMs = 12,
        .exitCode = 0,
        .standardOutput = "42\n",
        .artifacts = { { .path = "/w/a.png", .relativePath = "a.png", .sizeBytes = 3, .mimeType = "image/png", .kind = "image" } },
    };
    const auto json = AnyCodableValue::from(response);
    // Sorted keys and unescaped slashes make the text exact. The unset list and flags appear as []
    // and false, while the unset message and error code do not appear at all.
    EXPECT_EQ(json.serialized(JsonWriteOptions { .sortedKeys = true, .escapeSlashes = false }),
        R"({"artifacts":[{"kind":"image","mime_type":"image/png","path":"/w/a.png","relative_path":"a.png","size_bytes":3}],)"
        R"("duration_ms":12,"exit_code":0,"missing_modules":[],"python_executable":"/py","status":"ok","stderr":"","stderr_truncated":false,)"
        R"("stdout":"42\n","stdout_truncated":false,"working_directory":"/w"})");
    // Decoding must restore an equal response, including the fields whose keys have other names,
    // such as standardOutput under "stdout".
    EXPECT_EQ(PythonExecResponse::fromJSON(json), response);
}

} // namespace
} // namespace tolvin
