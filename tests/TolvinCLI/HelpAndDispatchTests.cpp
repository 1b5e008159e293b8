// Help texts and payloads, schema and version, and the routing of the first words to a
// command with its exit code and standard-error line.
#include "CLITestSupport.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "support/GoldenFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace tolvin::testing {
namespace {

// The parts of the output that depend on this build, replaced by fixed markers.
std::string withBuildMarkers(std::string text)
{
    // The hints depend on the path the program was started by, so this instance is given the same
    // executable path that CLIProcess runs.
    CapturedCLI cli(TolvinCLI::Context { .arguments = { TOLVIN_CLI_EXECUTABLE } });
    const auto replace = [&](const std::string& from, const std::string& to) {
        // The search goes on after the inserted marker, so a marker is never searched again. The
        // text to replace must not be empty, since an empty string is found at every position.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    // Builds the form a path has in JSON output, where each slash is written with a backslash
    // before it: "/opt/bin" becomes "\/opt\/bin". Stepping on by two passes both the new backslash
    // and the slash it belongs to, or the loop would find the same slash for ever.
    const auto escaped = [](std::string path) {
        for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 2))
            path.insert(at, "\\");
        return path;
    };
    // Each hint is replaced in both forms, because the same function serves the text and the JSON
    // golden files.
    for (const auto& [value, marker] : { std::pair { cli->help().bundledCLIDocsPathHint(), "<docs-hint>" }, { cli->help().bundledCLIExecutablePathHint(), "<cli-hint>" } }) {
        replace(escaped(value), marker);
        replace(value, marker);
    }
    replace(CLIHelp::versionString(), "<version>");
    return text;
}

// The words given to the program and the golden file, below CLI/Help, that its output must match.
struct HelpCase {
    std::vector<std::string> arguments;
    std::string golden;
};

TEST(CLIHelp, EveryTopicMatchesItsGoldenTextAndPayload)
{
    // No words at all print the root help. `schema` prints JSON without being asked, so its case
    // needs no --json.
    const std::vector<HelpCase> cases {
        { {}, "root.txt" },
        { { "help", "--json" }, "root.json" },
        { { "help", "project" }, "project.txt" },
        { { "help", "project", "--json" }, "project.json" },
        { { "help", "runtime" }, "runtime.txt" },
        { { "help", "runtime", "--json" }, "runtime.json" },
        { { "help", "agent" }, "agent.txt" },
        { { "help", "agent", "--json" }, "agent.json" },
        { { "help", "doctor" }, "doctor.txt" },
        { { "help", "doctor", "--json" }, "doctor.json" },
        { { "help", "schema" }, "schema-help.txt" },
        { { "help", "schema", "--json" }, "schema-help.json" },
        { { "schema" }, "schema.json" },
    };
    const CLIProcess tolvin;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.golden);
        const auto run = tolvin.run(test.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, "");
        // The markers go in before the comparison, so the golden files hold for any build folder
        // and version.
        expectMatchesGolden(withBuildMarkers(run.standardOutput), fs::path("CLI/Help") / test.golden);
    }
}

// Every way of asking for a help text prints the same bytes as `help <topic>`.
TEST(CLIHelp, AllRoutesToAHelpTextAgree)
{
    const CLIProcess tolvin;
    // Each pair holds the words under test and the reference words that must print the same.
    // Topics are trimmed and matched without regard to case, as "  Agent " shows. Order matters
    // after `help`: `--json --help` gives the JSON payload, but `--help --json` gives the root
    // text. After `doctor` or `schema`, `--help --json` does give JSON.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> sameOutput {
        { { "--help" }, {} },
        { { "-h", "--json" }, { "help", "--json" } },
        { { "help", "  Agent " }, { "help", "agent" } },
        { { "help", "--json", "agent" }, { "help", "agent", "--json" } },
        { { "help", "" }, {} },
        { { "help", "--json", "--help" }, { "help", "--json" } },
        { { "help", "--help", "--json" }, {} },
        { { "project" }, { "help", "project" } },
        { { "runtime" }, { "help", "runtime" } },
        { { "agent" }, { "help", "agent" } },
        { { "agent", "help", "--json" }, { "help", "agent", "--json" } },
        { { "runtime", "inspect", "screenshot", "--help" }, { "help", "runtime" } },
        { { "agent", "call", "get_card_content", "--help", "--json" }, { "help", "agent", "--json" } },
        { { "agent", "list-tools", "-h" }, { "help", "agent" } },
        { { "project", "current", "--help", "--json" }, { "help", "project", "--json" } },
        { { "project", "validate", "/nowhere", "--help" }, { "help", "project" } },
        { { "doctor", "--help", "--json" }, { "help", "doctor", "--json" } },
        { { "doctor", "-h" }, { "help", "doctor" } },
        { { "schema", "--json" }, { "schema" } },
        { { "schema", "help" }, { "help", "schema" } },
        { { "schema", "--help", "--json" }, { "help", "schema", "--json" } },
        { { "-v" }, { "version" } },
        { { "--version" }, { "version" } },
    };
    for (const auto& [arguments, reference] : sameOutput) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto run = tolvin.run(arguments);
        EXPECT_EQ(run.exitCode, 0);
        // The reference is run anew, not read from a golden file. For the help topics and the
        // schema, the golden test above pins what the reference itself prints.
        EXPECT_EQ(run.standardOutput, tolvin.run(reference).standardOutput);
        EXPECT_EQ(run.standardError, "");
    }
}

TEST(CLIHelp, VersionLineFollowsTheVersionAndBuildThatAreSet)
{
    // The program and this test each work out the version string themselves, so both must be built
    // with the same version settings.
    EXPECT_EQ(CLIProcess().run({ "version" }).standardOutput, CLIHelp::versionString() + "\n");
    // The arguments are the version and the build. The version is trimmed, a blank part drops out
    // of the line, and "dev" stands in when both are blank.
    EXPECT_EQ(CLIHelp::versionString("1.2", "34"), "tolvin 1.2 (34)");
    EXPECT_EQ(CLIHelp::versionString(" 1.2\n", ""), "tolvin 1.2");
    EXPECT_EQ(CLIHelp::versionString("", "34"), "tolvin build 34");
    EXPECT_EQ(CLIHelp::versionString(" ", ""), "tolvin dev");
}

TEST(CLIHelp, InstallHintsFollowTheProgramsBinFolder)
{
    // Returns the executable hint first and the docs hint second, for a program started with these
    // arguments in this folder.
    const auto hints = [](std::vector<std::string> arguments, fs::path cwd = "/") {
        CapturedCLI cli(TolvinCLI::Context { .arguments = std::move(arguments), .currentDirectory = std::move(cwd) });
        return std::pair { cli->help().bundledCLIExecutablePathHint(), cli->help().bundledCLIDocsPathHint() };
    };
    using Hints = std::pair<std::string, std::string>;
    // What counts is that the program lies in a folder named "bin". Its own file name is ignored,
    // so "tolvin-dev" still gives ".../bin/tolvin", and the docs are looked for next to "bin",
    // under "share".
    EXPECT_EQ(hints({ "/opt/tolvin/bin/tolvin-dev" }), Hints("/opt/tolvin/bin/tolvin", "/opt/tolvin/share/doc/tolvin/CLI.md"));
    // A relative program path is joined to the working folder and cleaned of dots: "/usr" with
    // "bin/../bin/tolvin" gives "/usr/bin/tolvin".
    EXPECT_EQ(hints({ "bin/../bin/tolvin" }, "/usr"), Hints("/usr/bin/tolvin", "/usr/share/doc/tolvin/CLI.md"));
    // Here the parent of "bin" is the root itself, which must not produce a double slash.
    EXPECT_EQ(hints({ "/bin/tolvin" }), Hints("/bin/tolvin", "/share/doc/tolvin/CLI.md"));
    // The defaults serve when the path tells nothing about an installation: no program path, a
    // build folder that is not "bin", or a bare name as typed when the shell finds the program
    // through PATH.
    const auto defaults = hints({});
    EXPECT_EQ(hints({ "/home/me/build/TolvinCLI/tolvin" }), defaults);
    EXPECT_EQ(hints({ "tolvin" }, "/home/me"), defaults);
    // The front part of the defaults is not fixed by this test, so only the endings are compared.
    EXPECT_TRUE(defaults.first.ends_with("/bin/tolvin"));
    EXPECT_TRUE(defaults.second.ends_with("/share/doc/tolvin/CLI.md"));
}

// The expected standard error is the whole text, newline included. In the arguments file test
// below, the words hold only the file name, and the rest of the command line is added there.
struct FailureCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string standardError;
};

// Refusals happen before anything else is looked at: nothing reaches standard output.
TEST(CLIDispatch, RefusedCommandLinesExitWithTheirCodeAndMessage)
{
    // Code 2 means a wrong command line, 4 means JSON that does not parse and 3 means that no
    // project was found. The first word is matched with its letter case, unlike help topics. The
    // long JSON case joins a number one above the largest unsigned 64-bit value with arrays nested
    // 20,000 deep, and must end in the ordinary parse error, not a crash. Required words come
    // before options, so `project validate --help` is refused while `project validate /nowhere
    // --help` prints help.
    const std::vector<FailureCase> cases {
        { { "Project" }, 2, "Error: Unknown command: Project\n" },
        { { "--json", "help" }, 2, "Error: Unknown command: --json\n" },
        { { "project", "list" }, 2, "Error: Unknown project command: list\n" },
        { { "runtime", "snap" }, 2, "Error: Unknown runtime command: snap\n" },
        { { "agent", "run" }, 2, "Error: Unknown agent command: run\n" },
        { { "help", "agent", "runtime" }, 2, "Error: help accepts at most one topic. Valid topics: project, runtime, agent, doctor, schema.\n" },
        { { "help", "Tools" }, 2, "Error: Unknown help topic: Tools. Valid topics: project, runtime, agent, doctor, schema.\n" },
        { { "help", "-x" }, 2, "Error: Unknown option: -x\n" },
        { { "schema", "--help", "--all" }, 2, "Error: Unknown option: --all\n" },
        { { "version", "--json" }, 2, "Error: version does not accept positional arguments.\n" },
        { { "doctor", "--verbose" }, 2, "Error: Unknown option: --verbose\n" },
        { { "doctor", "--help", "--verbose" }, 2, "Error: Unknown option: --verbose\n" },
        { { "agent", "call" }, 2, "Error: agent call requires a tool name.\n" },
        { { "agent", "call", "--help" }, 2, "Error: agent call requires a tool name.\n" },
        { { "agent", "call", "grep_cards", "--json" }, 2, "Error: Unknown option: --json\n" },
        { { "agent", "call", "grep_cards", "--project" }, 2, "Error: --project requires a path value.\n" },
        { { "agent", "call", "grep_cards", "--args-json", "[]" }, 2, "Error: agent call arguments must be a JSON object.\n" },
        { { "agent", "call", "grep_cards", "--args-json", "{}", "--args-file", "a.json" }, 2, "Error: Use either --args-json or --args-file, not both.\n" },
        { { "agent", "call", "grep_cards", "--args-json", "{oops" }, 4,
            "JSON error: Failed to parse --args-json: The data couldn't be read because it isn't in the correct format.\n" },
        { { "agent", "call", "grep_cards", "--args-json", R"({"n":18446744073709551616,"a":)" + std::string(20'000, '[') + std::string(20'000, ']') + "}" }, 4,
            "JSON error: Failed to parse --args-json: The data couldn't be read because it isn't in the correct format.\n" },
        { { "agent", "call", "grep_cards", "--args-file" }, 2, "Error: --args-file requires a file path.\n" },
        { { "agent", "tool-details" }, 2, "Error: tool-details requires a tool name.\n" },
        { { "agent", "tool-details", "grep_cards", "--card-type" }, 2, "Error: --card-type requires a value.\n" },
        { { "agent", "list-tools", "--app" }, 2, "Error: --app requires a bundle path value.\n" },
        { { "agent", "list-tools", "--verbose" }, 2, "Error: Unknown option: --verbose\n" },
        { { "project", "inspect" }, 2, "Error: inspect requires a tool name.\n" },
        { { "project", "current", "--app" }, 2, "Error: --app requires a bundle path value.\n" },
        { { "project", "current", "--verbose" }, 2, "Error: Unknown option: --verbose\n" },
        { { "project", "validate" }, 2, "Error: project validate requires a project folder path.\n" },
        { { "project", "validate", "--json", "/tmp" }, 2, "Error: project validate requires a project folder path.\n" },
        { { "project", "validate", "--help" }, 2, "Error: project validate requires a project folder path.\n" },
        { { "project", "validate", "/nowhere/at/all" }, 2, "Error: project validate expects an existing project directory path.\n" },
        // Without a project variable and without any heartbeat.
        { { "agent", "list-tools" }, 3, std::string(TolvinCLIError::runtimeUnavailableMessage) + "\n" },
        { { "project", "current" }, 3, std::string(TolvinCLIError::runtimeUnavailableMessage) + "\n" },
        { { "project", "inspect", "no_such_tool" }, 3, std::string(TolvinCLIError::runtimeUnavailableMessage) + "\n" },
        { { "runtime", "inspect", "no_such_tool" }, 3, std::string(TolvinCLIError::runtimeUnavailableMessage) + "\n" },
    };
    // The private, empty surroundings of CLIProcess are what make the code 3 cases hold on a
    // machine where the application is running. Those with "no_such_tool" also show that the
    // project is looked for before the tool name is checked.
    const CLIProcess tolvin;
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.arguments));
        const auto run = tolvin.run(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, test.standardError);
    }
}

// An arguments file is read whole only when it ends and stays below the size of one
// request: a name that reads nothing is bad input, and a pipe or device never hangs the
// program or fills its memory.
TEST(CLIDispatch, ArgumentsFilesThatCannotBeReadAreBadInput)
{
    const CLIProcess tolvin;
    const TemporaryDirectory folder;
    const auto pipe = folder.path() / "pipe.json";
    // No writer ever opens this pipe, so a plain blocking open would wait for ever.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto sparse = folder.path() / "sparse.json";
    FileSystem::writeFileAtomically(sparse, "");
    // Extends the empty file to 1 GiB, sixteen times the limit. On file systems with sparse files
    // this takes hardly any disk space.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t(1) << 30), 0);

    // Code 2 is for a file that could not be read, 4 for one that was read but holds no JSON,
    // which includes the empty pipe. /dev/zero has no useful size to ask for and never ends, so
    // the limit has to hold while reading and not only by a look at the file's size beforehand.
    const std::vector<FailureCase> cases {
        { { "missing.json" }, 2, "Error: Could not read --args-file missing.json: No such file or directory.\n" },
        { { folder.path().string() }, 2, "Error: Could not read --args-file " + folder.path().string() + ": Is a directory.\n" },
        { { "/dev/zero" }, 2, "Error: Could not read --args-file /dev/zero: it is larger than 64 MB.\n" },
        { { sparse.string() }, 2, "Error: Could not read --args-file " + sparse.string() + ": it is larger than 64 MB.\n" },
        // A pipe without a writer reads as empty at once.
        { { pipe.string() }, 4, "JSON error: Failed to parse JSON from " + pipe.string() + ": The data couldn't be read because it isn't in the correct format.\n" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.front());
        const auto run = tolvin.run({ "agent", "call", "grep_cards", "--args-file", test.arguments.front() });
        EXPECT_EQ(run.exitCode, test.exitCode);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, test.standardError);
    }
}

// Error lines repeat what they were given only as a short prefix, whatever its length.
TEST(CLIDispatch, EchoedInputIsCutShort)
{
    // Long enough to show that the cut does not depend on length, yet below the 128 KiB that Linux
    // allows for a single argument.
    const std::string word(100'000, 'w');
    const CLIProcess tolvin;
    // The last command line names a real example project, because without one the program would
    // stop with code 3 before it looked at the tool name.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { word },
             { "agent", word },
             { "doctor", word },
             { "help", word },
             { "runtime", "inspect", word, "--project", examplesPath("welcome").string() },
         }) {
        const auto run = tolvin.run(arguments);
        EXPECT_EQ(run.exitCode, 2);
        // Leaves room for the 200 kept characters, the ellipsis and the words of the message
        // around them.
        EXPECT_LT(run.standardError.size(), 400u);
        // A failure prints only the first 100 bytes, so that an echo that was not cut does not
        // flood the test log.
        EXPECT_NE(run.standardError.find(std::string(200, 'w') + "\u2026"), std::string::npos) << run.standardError.substr(0, 100);
    }
    // Text within the limit comes back unchanged, without an ellipsis.
    EXPECT_EQ(EchoedInput::shortened("short"), "short");
    // The text has three characters but five bytes in UTF-8. A limit of 2 keeps the first two
    // characters, which take three bytes; counting bytes would have kept only the first letter.
    EXPECT_EQ(EchoedInput::shortened("\u00E9t\u00E9", 2), "\u00E9t\u2026") << "characters, not bytes";
}

TEST(CLIDispatch, MaxDiagnosticsTakesOnlyAPositiveWholeNumber)
{
    CapturedCLI cli;
    // The whole value has to be a number: "1.5" is not read as 1, a lone "+" has no digits, and
    // the row of nines is larger than any 64-bit integer, so it must be refused and not wrapped or
    // clamped.
    for (const std::string value : { "0", "-1", "ten", "", "1.5", "99999999999999999999", "+" }) {
        SCOPED_TRACE(value);
        try {
            ProjectValidateCommand::parseOptions({ "/tmp", "--max-diagnostics", value });
            // Reached only when the value was accepted. The try block is used so that the message
            // can be compared as well as the type.
            ADD_FAILURE() << "accepted";
        } catch (const TolvinCLIError& error) {
            EXPECT_EQ(error.message(), "--max-diagnostics requires a positive integer.");
        }
    }
    EXPECT_THROW(ProjectValidateCommand::parseOptions({ "/tmp", "--max-diagnostics" }), TolvinCLIError);
    // A leading plus sign is allowed when digits follow it.
    EXPECT_EQ(ProjectValidateCommand::parseOptions({ "/tmp", "--max-diagnostics", "+5" }).maxDiagnostics, 5);
    // Options may come in any order after the folder, and when one is repeated the last value
    // wins: 3, then 7, gives 7.
    const auto options = ProjectValidateCommand::parseOptions({ "/tmp", "--errors-only", "--json", "--max-diagnostics", "3", "--max-diagnostics", "7" });
    EXPECT_FALSE(options.includeWarnings);
    EXPECT_TRUE(options.asJSON);
    EXPECT_EQ(options.maxDiagnostics, 7);
}

TEST(CLIDispatch, ToolNamesAreTrimmedLowerCasedAndUseUnderscores)
{
    // Hyphens become underscores, so a name can be typed in the style of a command line option and
    // still match the tool.
    EXPECT_EQ(ToolInvocationOptions::normalizedToolName(" Get-Card-Content\n"), "get_card_content");
    // --project takes the next word as its value whatever it looks like, so the first "--app"
    // becomes the project path and only the second one is read as an option, with the value "x".
    const auto options = ToolInvocationOptions::parse("agent call", { "\tGREP-cards", "--project", "--app", "--app", "x" }, {});
    EXPECT_EQ(options.toolName, "grep_cards");
    EXPECT_EQ(options.projectPath, "--app");
    EXPECT_EQ(options.appBundlePath, "x");
    // Without --args-json or --args-file the tool gets an empty object, not null.
    EXPECT_EQ(options.arguments, AnyCodableValue(JsonObject {}));
}

TEST(CLIDispatch, ArgumentsFileMustBeUTF8JSONObject)
{
    const TemporaryDirectory folder;
    // Returns the full path as text, since the expected messages repeat it.
    const auto write = [&](const std::string& name, std::string_view bytes) {
        FileSystem::writeFileAtomically(folder.path() / name, bytes);
        return (folder.path() / name).string();
    };
    const auto good = write("good.json", R"({"query":"x"})");
    EXPECT_EQ(ToolInvocationOptions::parse("inspect", { "t", "--args-file", good }, {}).arguments,
        AnyCodableValue(JsonObject { { "query", "x" } }));

    // The byte E9 is a letter in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
    // quote after it breaks off. Apart from that byte the file is well-formed JSON, so the
    // encoding needs a message of its own.
    const auto latin1 = write("latin1.json", "{\"q\":\"\xE9\"}");
    const auto broken = write("broken.json", "{\"q\":");
    const auto array = write("array.json", "[1]");
    // The messages tell three stages apart: text that is not UTF-8, text that is not JSON, and
    // JSON that is not an object. The word "inspect" in the last one is the command name passed to
    // parse().
    const std::vector<std::pair<std::string, std::string>> refusals {
        { latin1, "Unable to read UTF-8 text from " + latin1 + "." },
        { broken, "Failed to parse JSON from " + broken + ": The data couldn't be read because it isn't in the correct format." },
        { array, "inspect arguments must be a JSON object." },
    };
    for (const auto& [path, message] : refusals) {
        try {
            ToolInvocationOptions::parse("inspect", { "t", "--args-file", path }, {});
            ADD_FAILURE() << path;
        } catch (const TolvinCLIError& error) {
            // The message here has no "JSON error: " in front; that prefix appears only in the
            // line the program prints to standard error.
            EXPECT_EQ(error.message(), message);
        }
    }
}

} // namespace
} // namespace tolvin::testing
