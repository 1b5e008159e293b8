/*
 * Builds the help of the program in two forms, plain text and JSON, together with the version
 * string and the hints of where the program and its guide are installed. text and payload each
 * pick their form by topic; the JSON of the root topic nests the payloads of the other topics, and
 * schemaDocument wraps that root payload in turn. The texts and the payloads are written
 * separately, so a changed command, flag or exit code has to be edited in both. Only the root
 * help, and with it the schema, depends on how the program was started, through the install hints.
 */
#include "TolvinCLI/CLIHelp.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

// Keeps the flag entries in one two-key shape, so readers of the JSON can treat all option lists
// alike.
AnyCodableValue option(std::string_view flags, std::string_view summary)
{
    return JsonObject { { "flags", flags }, { "summary", summary } };
}

JsonArray strings(std::initializer_list<std::string_view> values)
{
    JsonArray array;
    for (auto value : values)
        array.emplace_back(value);
    return array;
}

// The lists built with this name a subcommand's success code and the code of its own failure; the
// general codes appear only in the root payload.
JsonArray exitCodes(std::initializer_list<int> codes)
{
    JsonArray array;
    for (int code : codes)
        array.emplace_back(code);
    return array;
}

// Shared by project inspect, runtime inspect and agent call, which take the same four options. An
// option added for one of them would show up in the help of the others.
JsonArray inspectOptions()
{
    return {
        option("--project <path>", "Explicit project path"),
        option("--app <desktop_entry>", "Runtime desktop entry for implicit project discovery"),
        option("--args-json '{...}'", "Inline JSON object arguments"),
        option("--args-file <file>", "Read JSON object arguments from file"),
    };
}

// Stops after the line "Docs:" because text appends the docs path there, which is worked out at
// run time. A raw string keeps line breaks and quotes as typed, but a closing parenthesis directly
// followed by a double quote would end it early.
constexpr std::string_view rootHelpText = R"(Usage: tolvin <command> [options]

Commands:
  project           Project discovery, validation, and headless inspection
  runtime           Runtime camera/screenshot inspection
  agent             Agent tool catalog/details/calls
  doctor            Verify CLI/runtime setup
  help              Show help (supports --json)
  schema            Emit machine-readable CLI schema
  version           Print CLI version

Global flags:
  -h, --help        Show help
  --json            Machine-readable output for help-enabled commands
  -v, --version     Print CLI version

Examples:
  tolvin help --json
  tolvin schema --json
  tolvin project validate /path/to/MyProject --json
  tolvin agent list-tools --json

Exit codes:
  0  success
  1  unexpected runtime error
  2  invalid CLI arguments
  3  runtime/project discovery unavailable
  4  invalid JSON input
  5  project validation failed
  6  project inspect tool returned status=error/ok=false
  7  runtime inspect tool returned status=error/ok=false
  8  agent call returned status=error/ok=false

Environment:
  TOLVIN_PROJECT_PATH    Explicit project path override

Machine-readable:
  tolvin help --json
  tolvin help <command> --json
  tolvin schema --json

Docs:
)";

// The usage lines and the three tool names are repeated in projectHelpPayload and have to stay
// equal to it.
constexpr std::string_view projectHelpText = R"(Usage:
  tolvin project current [--app <desktop_entry>] [--json]
  tolvin project validate <path> [--json] [--errors-only] [--max-diagnostics <n>]
  tolvin project inspect <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]

Project inspect tools:
  compile_project
  list_card_layouts
  get_group_layout


Examples:
  tolvin project current --json
  tolvin project validate /path/to/MyProject --json
  tolvin project inspect list_card_layouts --project /path/to/MyProject --args-json '{"card_ids":["CARD_ID"]}'

Machine-readable:
  tolvin help project --json)";

// The JSON in the examples needs no escapes inside a raw string. The single quotes around it are
// for the shell, which would otherwise strip the double quotes.
constexpr std::string_view runtimeHelpText = R"(Usage:
  tolvin runtime inspect <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]

Runtime inspect tools:
  viewport_state
  focus_card
  screenshot

Screenshot snapshot modes:
  board  = viewport/camera snapshot of the board
  card   = isolated full-card render for one card_id
  cards  = isolated full-card renders for card_ids[]

Examples:
  tolvin runtime inspect viewport_state --project /path/to/MyProject
  tolvin runtime inspect screenshot --project /path/to/MyProject --args-json '{"snapshot_mode":"board","zoom":0.6,"size":{"width":1280,"height":720},"camera_scope":"agent"}'
  tolvin runtime inspect screenshot --project /path/to/MyProject --args-json '{"snapshot_mode":"card","card_id":"CARD_ID","format":"png"}'
  tolvin runtime inspect screenshot --project /path/to/MyProject --args-json '{"snapshot_mode":"cards","card_ids":["CARD_ID_1","CARD_ID_2"],"format":"png"}'

Machine-readable:
  tolvin help runtime --json)";

// The accepted modes of get_card_content are spelled out here and in agentHelpPayload as plain
// text, so neither follows a change to that tool.
constexpr std::string_view agentHelpText = R"(Usage:
  tolvin agent list-tools [--project <path>] [--app <desktop_entry>] [--json]
  tolvin agent tool-details <tool> [--project <path>] [--app <desktop_entry>] [--card-type <type>] [--json]
  tolvin agent call <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]

Recommended flow:
  1) tolvin agent list-tools --json
  2) tolvin agent tool-details <tool> --json
  3) tolvin agent call <tool> --args-json '{...}'

Schema-first guidance:
  - Do not guess enum values or nested payload shapes.
  - Before first use of a tool, inspect its schema with `tool-details`.
  - Example: get_card_content.mode accepts only: full, summary, type_specific.

Machine-readable:
  tolvin help agent --json)";

// Ends without a newline, as the texts of the other single topics do; a caller that wants one has
// to add it.
constexpr std::string_view doctorHelpText = R"(Usage:
  tolvin doctor [--json]

Description:
  Reports current-project discovery and runtime bridge availability.

Examples:
  tolvin doctor
  tolvin doctor --json

Machine-readable:
  tolvin help doctor --json)";

constexpr std::string_view schemaHelpText = R"(Usage:
  tolvin schema [--json]

Description:
  Emits the full CLI command/flag schema for external agents.

Examples:
  tolvin schema --json
  tolvin help --json)";

} // namespace

// MARK: - Payloads

AnyCodableValue CLIHelp::rootHelpPayload() const
{
    JsonArray codes;
    // The same nine codes as in the root text. Codes 5 to 8 each belong to one subcommand and
    // return in the exit_codes of its payload: 5 is project validate, 6 project inspect, 7 runtime
    // inspect and 8 agent call.
    constexpr std::pair<int, std::string_view> exitCodeSummaries[] = {
        { 0, "Success" },
        { 1, "Unexpected runtime error" },
        { 2, "Invalid CLI arguments" },
        { 3, "Runtime/project discovery unavailable" },
        { 4, "Invalid JSON input" },
        { 5, "Project validation failed" },
        { 6, "Project inspect tool returned status=error/ok=false" },
        { 7, "Runtime inspect tool returned status=error/ok=false" },
        { 8, "Agent call returned status=error/ok=false" },
    };
    for (const auto& [code, summary] : exitCodeSummaries)
        codes.push_back(JsonObject { { "code", code }, { "summary", summary } });

    // Needs the object, unlike the topic payloads, since the discoverability hints read the start
    // context. The version value comes from versionString and therefore begins with the program
    // name, as in "tolvin dev".
    return JsonObject {
        { "name", "tolvin" },
        { "version", versionString() },
        { "summary", "Tolvin CLI for project validation, runtime inspection, and agent tool execution." },
        { "usage", "tolvin <command> [options]" },
        { "global_flags", JsonArray {
            option("-h, --help", "Show help"),
            option("--json", "Machine-readable output for help-enabled commands"),
            option("-v, --version", "Print CLI version"),
        } },
        { "machine_readable", JsonObject {
            { "help", "tolvin help --json" },
            { "command_help", "tolvin help <command> --json" },
            { "schema", "tolvin schema --json" },
        } },
        { "discoverability", JsonObject {
            { "bundled_cli_path_hint", bundledCLIExecutablePathHint() },
            { "bundled_docs_path_hint", bundledCLIDocsPathHint() },
        } },
        { "environment", JsonArray {
            JsonObject { { "name", "TOLVIN_PROJECT_PATH" }, { "summary", "Explicit project path override for project discovery" } },
        } },
        { "exit_codes", std::move(codes) },
        { "commands", JsonArray {
            projectHelpPayload(),
            runtimeHelpPayload(),
            agentHelpPayload(),
            doctorHelpPayload(),
            schemaHelpPayload(),
            JsonObject { { "name", "version" }, { "summary", "Print CLI version" }, { "usage", strings({ "tolvin version", "tolvin --version" }) } },
        } },
    };
}

// Also embedded in the root payload, and so in the schema document: a key changed here changes all
// three outputs. The 200 quoted for --max-diagnostics is plain text and does not follow a change
// of the limit elsewhere.
AnyCodableValue CLIHelp::projectHelpPayload()
{
    return JsonObject {
        { "name", "project" },
        { "summary", "Project discovery, validation, and headless inspection." },
        { "usage", strings({
            "tolvin project current [--app <desktop_entry>] [--json]",
            "tolvin project validate <path> [--json] [--errors-only] [--max-diagnostics <n>]",
            "tolvin project inspect <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]",
        }) },
        { "subcommands", JsonArray {
            JsonObject {
                { "name", "current" },
                { "summary", "Resolve current project path from env/runtime." },
                { "options", JsonArray {
                    option("--app <desktop_entry>", "Filter runtime discovery to one desktop entry"),
                    option("--json", "Return structured JSON output"),
                } },
            },
            JsonObject {
                { "name", "validate" },
                { "summary", "Run project compiler validation on a Tolvin project directory." },
                { "options", JsonArray {
                    option("--json", "Return structured JSON diagnostics"),
                    option("--errors-only", "Exclude warnings from output"),
                    option("--max-diagnostics <n>", "Cap emitted diagnostics (default 200)"),
                } },
                { "exit_codes", exitCodes({ 0, 5 }) },
            },
            JsonObject {
                { "name", "inspect" },
                { "summary", "Run headless inspect tools for project state/layout." },
                { "tools", strings({ "compile_project", "list_card_layouts", "get_group_layout" }) },
                { "options", inspectOptions() },
                { "exit_codes", exitCodes({ 0, 6 }) },
            },
        } },
        { "machine_readable_help", "tolvin help project --json" },
    };
}

// The notes pair each snapshot mode with the argument it goes with: card takes card_id, cards
// takes card_ids, and board names neither.
AnyCodableValue CLIHelp::runtimeHelpPayload()
{
    return JsonObject {
        { "name", "runtime" },
        { "summary", "Runtime camera/screenshot inspection tools." },
        { "usage", strings({ "tolvin runtime inspect <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]" }) },
        { "subcommands", JsonArray {
            JsonObject {
                { "name", "inspect" },
                { "tools", strings({ "viewport_state", "focus_card", "screenshot" }) },
                { "notes", strings({
                    "screenshot snapshot_mode=board captures the current viewport/camera.",
                    "screenshot snapshot_mode=card captures an isolated full-card render for card_id.",
                    "screenshot snapshot_mode=cards captures isolated full-card renders for card_ids[].",
                }) },
                { "options", inspectOptions() },
                { "exit_codes", exitCodes({ 0, 7 }) },
            },
        } },
        { "machine_readable_help", "tolvin help runtime --json" },
    };
}

// The order in recommended_flow matters: the tools are listed, then one is inspected, then it is
// called, so an agent has the schema before it builds any arguments.
AnyCodableValue CLIHelp::agentHelpPayload()
{
    return JsonObject {
        { "name", "agent" },
        { "summary", "Discover and execute workspace agent tools." },
        { "usage", strings({
            "tolvin agent list-tools [--project <path>] [--app <desktop_entry>] [--json]",
            "tolvin agent tool-details <tool> [--project <path>] [--app <desktop_entry>] [--card-type <type>] [--json]",
            "tolvin agent call <tool> [--project <path>] [--app <desktop_entry>] [--args-json '{...}' | --args-file <file>]",
        }) },
        { "recommended_flow", strings({
            "tolvin agent list-tools --json",
            "tolvin agent tool-details <tool> --json",
            "tolvin agent call <tool> --args-json '{...}'",
        }) },
        { "schema_first_rules", strings({
            "Do not guess enum values or nested payload shapes.",
            "Before first use of a tool, inspect its schema with tool-details.",
            "get_card_content.mode accepts only: full, summary, type_specific.",
        }) },
        { "subcommands", JsonArray {
            JsonObject {
                { "name", "list-tools" },
                { "summary", "List available agent tools." },
                { "options", JsonArray {
                    option("--project <path>", "Explicit project path"),
                    option("--app <desktop_entry>", "Runtime desktop entry for implicit project discovery"),
                    option("--json", "Return structured tool list"),
                } },
            },
            JsonObject {
                { "name", "tool-details" },
                { "summary", "Return schema/details for a specific agent tool." },
                { "options", JsonArray {
                    option("--project <path>", "Explicit project path"),
                    option("--app <desktop_entry>", "Runtime desktop entry for implicit project discovery"),
                    option("--card-type <type>", "Optional card type context for detail expansion"),
                    option("--json", "Return structured tool details"),
                } },
            },
            JsonObject {
                { "name", "call" },
                { "summary", "Invoke a single agent tool call." },
                { "options", inspectOptions() },
                { "exit_codes", exitCodes({ 0, 8 }) },
            },
        } },
        { "machine_readable_help", "tolvin help agent --json" },
    };
}

// Has no subcommands or options keys, so a reader of the JSON must treat those as optional; the
// same goes for the schema topic.
AnyCodableValue CLIHelp::doctorHelpPayload()
{
    return JsonObject {
        { "name", "doctor" },
        { "summary", "Report current project/runtime health." },
        { "usage", strings({ "tolvin doctor", "tolvin doctor --json" }) },
        { "machine_readable_help", "tolvin help doctor --json" },
    };
}

AnyCodableValue CLIHelp::schemaHelpPayload()
{
    return JsonObject {
        { "name", "schema" },
        { "summary", "Emit machine-readable CLI schema document." },
        { "usage", strings({ "tolvin schema --json" }) },
        { "machine_readable_help", "tolvin help schema --json" },
    };
}

// MARK: - Topics

std::optional<HelpTopic> CLIHelp::topicNamed(std::string_view name)
{
    // Names are matched exactly and in lower case, so "Project" is not found. The root topic has
    // no name of its own, and words such as "version" also give nullopt, leaving the caller to
    // decide what an unknown name means.
    if (name == "project")
        return HelpTopic::project;
    if (name == "runtime")
        return HelpTopic::runtime;
    if (name == "agent")
        return HelpTopic::agent;
    if (name == "doctor")
        return HelpTopic::doctor;
    if (name == "schema")
        return HelpTopic::schema;
    return std::nullopt;
}

AnyCodableValue CLIHelp::payload(HelpTopic topic) const
{
    switch (topic) {
    case HelpTopic::root:
        return rootHelpPayload();
    case HelpTopic::project:
        return projectHelpPayload();
    case HelpTopic::runtime:
        return runtimeHelpPayload();
    case HelpTopic::agent:
        return agentHelpPayload();
    case HelpTopic::doctor:
        return doctorHelpPayload();
    // Leaves the switch for the return below, which gives the function a result on every path.
    // Without a default label a compiler can warn when a new topic is not handled here.
    case HelpTopic::schema:
        break;
    }
    return schemaHelpPayload();
}

std::string CLIHelp::text(HelpTopic topic) const
{
    switch (topic) {
    case HelpTopic::root:
        // The one text assembled at run time: the constant ends with "Docs:" and a newline, so the
        // two spaces indent the path on the line beneath.
        return std::string(rootHelpText) + "  " + bundledCLIDocsPathHint();
    case HelpTopic::project:
        return std::string(projectHelpText);
    case HelpTopic::runtime:
        return std::string(runtimeHelpText);
    case HelpTopic::agent:
        return std::string(agentHelpText);
    case HelpTopic::doctor:
        return std::string(doctorHelpText);
    case HelpTopic::schema:
        break;
    }
    return std::string(schemaHelpText);
}

// Puts a version number and a format name around the root help payload, so the schema cannot drift
// from the JSON form of the root help.
AnyCodableValue CLIHelp::schemaDocument() const
{
    return JsonObject {
        { "schema_version", 1 },
        { "format", "tolvin_cli_schema" },
        { "cli", rootHelpPayload() },
    };
}

// MARK: - Version

std::string CLIHelp::versionString()
{
#if defined(TOLVIN_VERSION_SHORT) && defined(TOLVIN_VERSION_BUILD)
    // Both macros must be defined for either to count; a build that sets just one gets the result
    // for two empty strings, "tolvin dev".
    return versionString(TOLVIN_VERSION_SHORT, TOLVIN_VERSION_BUILD);
#else
    return versionString({}, {});
#endif
}

std::string CLIHelp::versionString(std::string_view shortVersion, std::string_view build)
{
    const std::string version = unicode::trimmingWhitespace(shortVersion);
    const std::string buildNumber = unicode::trimmingWhitespace(build);
    if (!version.empty() && !buildNumber.empty())
        return "tolvin " + version + " (" + buildNumber + ")";
    if (!version.empty())
        return "tolvin " + version;
    if (!buildNumber.empty())
        return "tolvin build " + buildNumber;
    return "tolvin dev";
}

// MARK: - Install hints

// An installed program lies at <prefix>/bin/<name>, whatever its own name: the prefix is
// the folder above the "bin" folder that holds it. Returned without a trailing slash, so
// the root prefix is the empty string.
std::optional<std::string> CLIHelp::bundledPrefix() const
{
    // The check for an empty list must come first, because front on an empty vector is undefined.
    // Without a program path there is nothing to derive a prefix from, and the hints fall back to
    // the installed locations.
    if (m_context.arguments.empty() || m_context.arguments.front().empty())
        return std::nullopt;
    std::filesystem::path program = m_context.arguments.front();
    // A relative path is taken from the current directory: "bin/tolvin" started in "/opt/app"
    // becomes "/opt/app/bin/tolvin". A bare "tolvin" there becomes "/opt/app/tolvin", whose folder
    // is not "bin", so no prefix results.
    if (program.is_relative())
        program = m_context.currentDirectory / program;
    // Has to precede the folder test: the folder of "/opt/app/bin/./tolvin" is named "." until the
    // path is standardised.
    program = FileSystem::standardized(program);
    const auto folder = program.parent_path();
    if (folder.filename() != "bin")
        return std::nullopt;
    const std::string prefix = folder.parent_path().string();
    // For "/opt/app/bin/tolvin" the prefix is "/opt/app". For "/bin/tolvin" the parent is "/", and
    // keeping it would make the hints start with two slashes.
    return prefix == "/" ? std::string() : prefix;
}

// When a prefix is found the result ends in "/bin/tolvin", even if the running program has another
// name. Nothing here checks that such a file exists, so callers should treat it as a hint.
std::string CLIHelp::bundledCLIExecutablePathHint() const
{
    if (auto prefix = bundledPrefix())
        return *prefix + "/bin/tolvin";
    return TOLVIN_INSTALLED_EXECUTABLE;
}

std::string CLIHelp::bundledCLIDocsPathHint() const
{
    // An empty prefix is still a found prefix: the optional holds a value, so a program in "/bin"
    // yields "/share/doc/tolvin/CLI.md" and not the fallback.
    if (auto prefix = bundledPrefix())
        return *prefix + "/share/doc/tolvin/CLI.md";
    return TOLVIN_INSTALLED_DOCS;
}

} // namespace tolvin
