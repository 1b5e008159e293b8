// `project current`, `project validate` and `project inspect` on fixture projects.
#include "CLITestSupport.hpp"

#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"

#include "support/WithoutFileAccessOverride.hpp"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace tolvin::testing {
namespace {

// Runs the project commands on fixture and temporary boards and checks exit codes, printed text
// and JSON. Most tests start the program through `CLIProcess`; those that change file rights or
// watch a file call its entry point inside the test through `runInProcess`. JSON output is read
// with `parsed`, which records a failure and hands back a default value when the text is not
// valid, so the checks after it still run. The last test skips the commands and asks
// `ToolResultStatus::isError` directly which results count as errors.
AnyCodableValue parsed(const CLIRun& run)
{
    auto value = parseJSONIfValid(std::string_view(run.standardOutput));
    EXPECT_TRUE(value) << run.standardOutput;
    return value.value_or(AnyCodableValue());
}

// The path starts with a space and does not exist, yet comes back unchanged: the variable is
// neither trimmed nor checked against the disk.
TEST(CLIProjectCurrent, EnvironmentPathIsPrintedAsSet)
{
    CLIProcess tolvin;
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", " /no/such/board");
    EXPECT_EQ(tolvin.run({ "project", "current" }).standardOutput, " /no/such/board\n");

    const auto json = tolvin.run({ "project", "current", "--json", "--app", "ignored.desktop" });
    EXPECT_EQ(json.exitCode, 0);
    // Compares the whole text, so key order, the space before each colon and the escaped slashes
    // are part of what callers may rely on. The source is "env" although `--app` was given.
    EXPECT_EQ(json.standardOutput,
        "{\n  \"isForeground\" : false,\n  \"projectPath\" : \" \\/no\\/such\\/board\",\n  \"runtimeConnected\" : false,\n  \"source\" : \"env\"\n}\n");
}

// The application keeps its heartbeats fresh for as long as the test runs, so the program
// finds it however long it takes to start on a busy machine.
TEST(CLIProjectCurrent, HeartbeatOfARunningApplicationNamesTheProject)
{
    CLIProcess tolvin;
    // A value of nothing but white space counts as unset; otherwise it would win over the
    // heartbeat, as the path in the test above does.
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", "  \n");
    const TemporaryDirectory board;
    const FakeDesktopRuntime application(board.path(), {
        .bundleIdentifier = "com.merisandu.TolvinDesktop",
        .isForeground = true,
        .applicationSupportFolder = tolvin.supportFolder(),
    });

    // Cut to whole seconds so that a heartbeat stamped without fractions is not taken for an
    // earlier one: at 12:00:05.7 the bound is 12:00:05.
    const Date before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_EQ(tolvin.run({ "project", "current" }).standardOutput, board.path().string() + "\n");
    auto project = DiscoveredProject::fromJSON(parsed(tolvin.run({ "project", "current", "--json" })));
    const Date after = std::chrono::system_clock::now();
    ASSERT_TRUE(project.heartbeatAt);
    EXPECT_GE(*project.heartbeatAt, before);
    EXPECT_LE(*project.heartbeatAt, after);
    // The time differs from run to run and has been checked by its bounds, so it is cleared to let
    // the rest be compared as one value.
    project.heartbeatAt.reset();
    EXPECT_EQ(project, (DiscoveredProject {
        .projectPath = board.path().string(),
        .source = "runtime_registry",
        .runtimeConnected = true,
        .isForeground = true,
        .bundleIdentifier = "com.merisandu.TolvinDesktop",
        .processID = ProcessEnvironment::processID(),
    }));
}

// Every command that looks at a heartbeat finishes when the heartbeat is a pipe or a
// link to a device without end.
TEST(CLIProjectCurrent, HeartbeatsThatCouldBlockOrNeverEndAreSkipped)
{
    const TemporaryDirectory root;
    const auto board = root.path() / "board";
    const auto control = board / ".tolvin-control";
    FileSystem::createDirectories(control);
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // plain read of this heartbeat would hang the command.
    ASSERT_EQ(::mkfifo((control / "runtime.json").c_str(), 0600), 0);
    CLIProcess tolvin;
    FileSystem::createDirectories(tolvin.supportFolder());
    // Reading `/dev/zero` never reaches an end, so a reader that loads the whole file would not
    // return.
    fs::create_symlink("/dev/zero", tolvin.supportFolder() / "active-runtime.json");
    tolvin.setWorkingDirectory(root.path());

    // With no variable set and no usable heartbeat there is no current project, which is exit code
    // 3.
    EXPECT_EQ(tolvin.run({ "project", "current" }).exitCode, 3);
    // Naming the board makes the next two commands look for its runtime, and so meet the pipe in
    // its control folder.
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", board.string());
    const auto doctor = tolvin.run({ "doctor", "--json" });
    EXPECT_EQ(doctor.exitCode, 0);
    // `doctor` reports the missing runtime as a finding and still exits with 0, while `runtime
    // inspect` needs one and fails with 7.
    EXPECT_EQ(*parsed(doctor)["runtime_write_bridge_available"], AnyCodableValue(false));
    EXPECT_EQ(tolvin.run({ "runtime", "inspect", "viewport_state" }).exitCode, 7);
}

TEST(CLIProjectValidate, ReportsAndExitCodesFollowTheResultStatus)
{
    const CLIProcess tolvin;
    const auto valid = tolvin.run({ "project", "validate", examplesPath("welcome").string() });
    EXPECT_EQ(valid.exitCode, 0) << valid.standardOutput;
    // Stops at "Elapsed: " because the time after it changes with each run.
    EXPECT_TRUE(valid.standardOutput.starts_with("Status: ok\nCards: 5\nFiles checked: 4\nErrors: 0\nWarnings: 0\nElapsed: ")) << valid.standardOutput;

    const auto warnings = cliFixturePath("Projects/warnings-board").string();
    const auto onlyWarnings = tolvin.run({ "project", "validate", warnings });
    EXPECT_EQ(onlyWarnings.exitCode, 0);
    EXPECT_NE(onlyWarnings.standardOutput.find("\n\nDiagnostics:\n- [warning] quality.url_malformed: Item card URL appears malformed. "
                                                "(.tolvin/workspace.json#3B0E5D1C-2F4A-4C6B-8D7E-000000000002) "
                                                "card=3B0E5D1C-2F4A-4C6B-8D7E-000000000002 hint: http://[::1\n"),
        std::string::npos)
        << onlyWarnings.standardOutput;
    // The flag hides the warning from the list but not from the count: "Warnings: 1" stays, and
    // the "Diagnostics:" heading goes because nothing is left to list.
    const auto errorsOnly = tolvin.run({ "project", "validate", warnings, "--errors-only" });
    EXPECT_EQ(errorsOnly.exitCode, 0);
    EXPECT_NE(errorsOnly.standardOutput.find("Warnings: 1\n"), std::string::npos);
    EXPECT_EQ(errorsOnly.standardOutput.find("Diagnostics:"), std::string::npos);

    // The limit shortens the list, not the summary. The board has one error and one warning, both
    // are counted, and the single entry kept is the error.
    const auto failing = tolvin.run({ "project", "validate", cliFixturePath("Projects/error-board").string(), "--json", "--max-diagnostics", "1" });
    EXPECT_EQ(failing.exitCode, 5);
    // A failed validation is a result, not a failure of the command, so it goes to standard output
    // as JSON and standard error stays empty.
    EXPECT_EQ(failing.standardError, "");
    const auto result = WorkspaceCompileResult::fromJSON(parsed(failing));
    EXPECT_EQ(result.status, WorkspaceCompileResult::Status::error);
    EXPECT_EQ(result.summary.errorCount, 1);
    EXPECT_EQ(result.summary.warningCount, 1);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].code, "structure.duplicate_id");
}

// Runs a command in process and answers its exit code; its output lines are in `cli`.
int runInProcess(CapturedCLI& cli, std::vector<std::string> arguments)
{
    // The entry point expects the program name first, as `main` receives it.
    arguments.insert(arguments.begin(), "tolvin");
    return TolvinCLIMain::run(*cli, arguments, [](std::string_view) { });
}

// A board folder the user cannot read is no empty board: the same error as a board file
// that cannot be read, naming the folder.
TEST(CLIProjectValidate, ABoardFolderThatCannotBeReadIsAnErrorNamingIt)
{
    const TemporaryDirectory temporary;
    const fs::path board = temporary.path() / "board";
    fs::copy(examplesPath("welcome"), board, fs::copy_options::recursive);
    // Takes all rights from one path, runs both commands, gives the rights back and returns the
    // exit codes with the parsed report. Running it once for the file and once for the folder lets
    // the two be compared.
    const auto attempt = [&](const fs::path& locked) {
        fs::permissions(locked, fs::perms::none);
        CapturedCLI validate;
        CapturedCLI call;
        int validated = 0;
        int called = 0;
        {
            // A process with root's rights ignores permission bits, so the lock would have no
            // effect without this. The inner block ends it as soon as both commands have run.
            const WithoutFileAccessOverride asAnyUser;
            validated = runInProcess(validate, { "project", "validate", board.string(), "--json" });
            called = runInProcess(call, { "agent", "call", "list_card_metadata", "--project", board.string(), "--args-json", "{}" });
        }
        // Must come before the next attempt and before the temporary folder is removed, since both
        // need to get into the board again.
        fs::permissions(locked, fs::perms::owner_all);
        return std::tuple { validated, WorkspaceCompileResult::fromJSON(*parseJSONIfValid(std::string_view(validate.output()))), called };
    };

    const auto [fileExit, fileResult, fileCallExit] = attempt(board / ".tolvin" / "workspace.json");
    const auto [folderExit, folderResult, folderCallExit] = attempt(board);
    EXPECT_EQ(fileExit, 5);
    EXPECT_EQ(folderExit, fileExit);
    // The exact code of the agent call is not fixed, only that both cases share it and that it is
    // not 0.
    EXPECT_EQ(folderCallExit, fileCallExit);
    EXPECT_NE(folderCallExit, 0);
    EXPECT_EQ(folderResult.status, WorkspaceCompileResult::Status::error);
    ASSERT_EQ(folderResult.diagnostics.size(), 1u);
    EXPECT_EQ(folderResult.diagnostics[0].code, fileResult.diagnostics.at(0).code);
    EXPECT_EQ(folderResult.diagnostics[0].message, "Could not read the folder at " + board.string() + ": Permission denied");
}

// A board file, or its ".tolvin" folder, that leads out of the board is refused without
// being opened.
TEST(CLIProjectValidate, ABoardFileLinkedOutOfTheBoardIsNeverOpened)
{
    const TemporaryDirectory temporary;
    // Holds a copy of a valid board file, so an error reported below comes from the link and not
    // from the content.
    const fs::path outside = temporary.path() / "outside";
    fs::create_directories(outside / ".tolvin");
    fs::copy_file(examplesPath("welcome/.tolvin/workspace.json"), outside / ".tolvin" / "workspace.json");
    // One board links just the file and the other the whole ".tolvin" folder. In the second the
    // file itself is no link, so checking only the last part of the path would miss it.
    const fs::path linkedFile = temporary.path() / "linked-file";
    fs::create_directories(linkedFile / ".tolvin");
    fs::create_symlink(outside / ".tolvin" / "workspace.json", linkedFile / ".tolvin" / "workspace.json");
    const fs::path linkedFolder = temporary.path() / "linked-folder";
    fs::create_directories(linkedFolder);
    fs::create_directory_symlink(outside / ".tolvin", linkedFolder / ".tolvin");

    for (const fs::path& board : { linkedFile, linkedFolder }) {
        SCOPED_TRACE(board.filename().string());
        // Non-blocking, so that the read at the end returns at once when no event is waiting. A
        // new watcher for each board keeps the events of one out of the other.
        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        // The watch follows the file itself, so opening it through either link would be noticed.
        // It starts after the copy was made, which keeps the test's own access out of the events.
        ASSERT_GE(::inotify_add_watch(watcher, (outside / ".tolvin" / "workspace.json").c_str(), IN_OPEN | IN_ACCESS), 0);
        CapturedCLI cli;
        EXPECT_EQ(runInProcess(cli, { "project", "validate", board.string(), "--json" }), 5);
        EXPECT_NE(cli.output().find("Resolved path escapes the project root."), std::string::npos) << cli.output();
        char events[4096];
        // With no event queued the read fails and gives -1; a single open would make it return a
        // positive byte count.
        EXPECT_LT(::read(watcher, events, sizeof events), 0) << "the file outside the board was opened";
        ::close(watcher);
    }
}

TEST(CLIProjectInspect, RunsTheHeadlessToolsAndFailsOnErrorResults)
{
    const CLIProcess tolvin;
    const auto welcome = examplesPath("welcome").string();

    const auto compiled = tolvin.run({ "project", "inspect", "compile_project", "--project", welcome });
    EXPECT_EQ(compiled.exitCode, 0) << compiled.standardError;
    EXPECT_EQ(*parsed(compiled)["status"], AnyCodableValue("ok"));

    // A "project_path" in the arguments wins over --project.
    const auto broken = tolvin.run({ "project", "inspect", "compile_project", "--project", welcome, "--args-json",
        "{\"project_path\":\"" + cliFixturePath("Projects/error-board").string() + "\"}" });
    // The tool ran and its result says "error", which is exit code 6 here, whereas `project
    // validate` gives 5 for the same board.
    EXPECT_EQ(broken.exitCode, 6);
    EXPECT_EQ(broken.standardError, "");
    EXPECT_EQ(*parsed(broken)["status"], AnyCodableValue("error"));

    // The tool name is accepted with capitals and hyphens in place of lower case and underscores.
    const auto layouts = tolvin.run({ "project", "inspect", "List-Card-Layouts", "--project", welcome, "--args-json",
        R"({"card_ids":["7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E02"]})" });
    EXPECT_EQ(layouts.exitCode, 0) << layouts.standardError;
    EXPECT_NE(layouts.standardOutput.find("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E02"), std::string::npos);

    const auto group = tolvin.run({ "project", "inspect", "get_group_layout", "--project", welcome });
    EXPECT_EQ(group.exitCode, 0) << group.standardError;

    // `viewport_state` is a name `runtime inspect` takes, but this command refuses it as wrong
    // usage, with exit code 2.
    const auto unknown = tolvin.run({ "project", "inspect", "viewport_state", "--project", welcome });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.standardError, "Error: Unknown project inspect tool: viewport_state\n");

    // A number is not accepted as a path, and no `--project` is given to fall back on, so the
    // message is that of a missing path.
    const auto numberPath = tolvin.run({ "project", "inspect", "compile_project", "--args-json", R"({"project_path":7})" });
    EXPECT_EQ(numberPath.exitCode, 2);
    EXPECT_EQ(numberPath.standardError, "Error: project inspect requires project_path.\n");
}

TEST(CLIStatusIsError, OnlyTheFourShapesOfAnObjectCount)
{
    // An object is an error when `status` is "error", `ok` is the boolean false,
    // `mutation_outcome.status` is "partial" or "failed", or `persistence.status` is "missing" or
    // "partial". Case does not matter, and one match is enough: "ERROR" counts even beside
    // `"ok":true`. Values of another type do not count, so `"ok":0` and `"ok":"false"` pass, and
    // an array is not searched for objects inside it.
    const std::vector<std::pair<std::string, bool>> cases {
        { R"({"status":"Error"})", true },
        { R"({"status":"ERROR","ok":true})", true },
        { R"({"ok":false})", true },
        { R"({"mutation_outcome":{"status":"Partial"}})", true },
        { R"({"mutation_outcome":{"status":"failed"}})", true },
        { R"({"persistence":{"status":"missing"}})", true },
        { R"({"persistence":{"status":"PARTIAL"}})", true },
        { R"({"ok":"false"})", false },
        { R"({"ok":0})", false },
        { R"({"status":1})", false },
        { R"({"status":"ok","ok":true})", false },
        { R"({"mutation_outcome":{"status":"applied"}})", false },
        { R"({"mutation_outcome":"failed"})", false },
        { R"({"persistence":{"status":"saved"}})", false },
        { R"({})", false },
        { R"([{"status":"error"}])", false },
        { R"("error")", false },
    };
    for (const auto& [json, isError] : cases)
        EXPECT_EQ(ToolResultStatus::isError(AnyCodableValue::parse(json)), isError) << json;
}

} // namespace
} // namespace tolvin::testing
