// `agent list-tools`, `tool-details` and `call` against fixture projects, the registry they
// build, and the tools forwarded to a running application.
#include "CLITestSupport.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/BoardRead/BoardWorkspaceTools.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"

#include <unistd.h>

namespace tolvin::testing {
namespace {

// Passed as the project folder by the tests that only read the board. A test whose fake
// application or request may write under the board works on a BoardCopy, so the example in the
// source tree stays as it is.
const std::string welcome = examplesPath("welcome").string();
// The id of a card in the welcome board whose content holds the words "Desktop application". The
// `get-card-content` call below looks for them, so the id and that text have to change together
// with the example.
const std::string tableCard = "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E02";

// Reads a run's standard output as one JSON document. A function that returns a value cannot use
// gtest's ASSERT macros, so output that does not parse is recorded as a failure, together with
// both streams, and a default value goes back to the caller.
AnyCodableValue parsed(const CLIRun& run)
{
    auto value = parseJSONIfValid(std::string_view(run.standardOutput));
    EXPECT_TRUE(value) << run.standardOutput << run.standardError;
    return value.value_or(AnyCodableValue());
}

// A copy of the welcome board, for tests that let a fake application write into it.
class BoardCopy {
public:
    // Calling path() here is sound because m_folder is constructed before the constructor's body
    // runs. The target `welcome` folder does not exist yet; the recursive copy creates it, and a
    // failed copy throws, which fails the test before it uses half a board.
    BoardCopy() { fs::copy(welcome, path(), fs::copy_options::recursive); }
    fs::path path() const { return m_folder.path() / "welcome"; }

private:
    // A member, so that the folder lasts as long as the copy. Declare a BoardCopy before whatever
    // works on its path, as the tests below do with their fake application, so that it is
    // destroyed after it.
    TemporaryDirectory m_folder;
};

// Pins the catalogue by name and by order: the vectors are compared element by element, and the
// expected names are in alphabetical order. A new tool goes in at its sorted place, and the two
// counts of 30 in the `list-tools` test below rise with it.
TEST(CLIAgentRegistry, HoldsEveryToolBuiltSoFar)
{
    CapturedCLI cli;
    const auto registry = CLIToolRegistry::build(welcome, cli->runtimeBridge(), cli->context().environment);
    std::vector<std::string> names;
    for (const auto& entry : registry->catalog())
        names.push_back(entry.name);
    // The built-in providers offer web search, an image model and a vision model to an agent that sees no images.
    EXPECT_EQ(names, (std::vector<std::string> { "agentic_web_deep_search", "agentic_web_search", "analyze_image", "ask_user",
                         "compile_html", "create_cards", "delete_cards", "download_file", "edit_cards", "extract_social_post_preview",
                         "extract_web_style", "fetch_url", "focus_card", "generate_image", "get_card_content", "get_group_layout",
                         "grep_cards", "group_cards", "list_card_layouts", "list_card_metadata", "list_tools", "parse_pdf",
                         "propose_options", "python_exec", "resize_cards", "screenshot", "search_cards", "search_in_card", "tool_details",
                         "viewport_state" }));
    // The board read tools' specs do not depend on the cards.
    const std::vector<WorkspaceCard> none;
    // The registry was built from the welcome board and these tools from an empty card list, so
    // equal specs show that nothing from the cards gets into a description or schema.
    EXPECT_EQ(registry->spec("search_cards"), BoardSearchCardsTool(none).spec());
    EXPECT_EQ(registry->spec("get_card_content"), BoardGetCardContentTool(none).spec());
    EXPECT_EQ(registry->spec("list_card_metadata"), BoardListCardMetadataTool(none, {}, std::nullopt).spec());
    EXPECT_EQ(registry->spec("search_in_card"), BoardSearchInCardTool(none).spec());
    // The registry's own catalogue tools see it, themselves included.
    const auto listed = registry->tool("list_tools")->run(JsonObject {}, AgentToolContext::forIsolatedCall(), {});
    // `list_tools` is run through the registry itself, so its answer has to count the same 30
    // entries as the catalogue, with `list_tools` and `tool_details` among them.
    EXPECT_EQ((*listed["tools"]).arrayValue()->size(), names.size());
}

TEST(CLIAgentListTools, PrintsNameAndSummaryLinesOrTheJSONResult)
{
    const CLIProcess tolvin;
    const auto text = tolvin.run({ "agent", "list-tools", "--project", welcome });
    EXPECT_EQ(text.exitCode, 0) << text.standardError;
    // The leading line break in the searched text pins the entry to the start of a line. It also
    // means that the entry cannot be the first one printed, which holds because the list is
    // sorted.
    EXPECT_NE(text.standardOutput.find("\ngrep_cards: Exact lexical or regex search across board cards.\n"), std::string::npos);
    // One line break for each of the 30 tools, so a summary that ran over two lines or a heading
    // above the list would fail here.
    EXPECT_EQ(std::count(text.standardOutput.begin(), text.standardOutput.end(), '\n'), 30);

    const auto json = tolvin.run({ "agent", "list-tools", "--json", "--project", welcome });
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ((*parsed(json)["tools"]).arrayValue()->size(), 30u);

    // A board that exists but cannot be decoded stops the command with code 2 and leaves standard
    // output empty, so a caller reading JSON from it gets no partial result. Only the start of the
    // message is compared; the decoder's detail follows it.
    const auto broken = tolvin.run({ "agent", "list-tools", "--project", cliFixturePath("Projects/undecodable-board").string() });
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_EQ(broken.standardOutput, "");
    EXPECT_TRUE(broken.standardError.starts_with("Error: Failed to load project cards: Failed to decode .tolvin/workspace.json: ")) << broken.standardError;

    // Arguments may come through a pipe, sparing the shell's quoting.
    const auto piped = tolvin.run({ "agent", "call", "grep_cards", "--project", welcome, "--args-file", "/dev/stdin" }, R"({"query":"roadmap"})");
    EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
    EXPECT_EQ((*parsed(piped)["results"]).arrayValue()->size(), 2u);

    // A folder without a board file counts as a board with no cards, not as an error: the search
    // succeeds with `total_cards` 0. That differs from the undecodable board above, which exits
    // with 2.
    const TemporaryDirectory empty;
    const auto noBoard = tolvin.run({ "agent", "call", "grep_cards", "--project", empty.path().string(), "--args-json", R"({"query":"x"})" });
    EXPECT_EQ(noBoard.exitCode, 0) << noBoard.standardError;
    EXPECT_EQ(*parsed(noBoard)["total_cards"], AnyCodableValue(0));
}

// A board file far larger than any board is refused before it is read, not read whole.
TEST(CLIAgentListTools, AHugeBoardFileFailsAtOnce)
{
    const TemporaryDirectory board;
    FileSystem::createDirectories(board.path() / ".tolvin");
    const auto file = board.path() / ".tolvin/workspace.json";
    // The file has to exist first, since truncate() changes the length of a file but does not
    // create one. It then grows to 1 << 30 bytes, 1 GiB, without that much data being written. The
    // ASSERT matters: with the file still empty, the run below would fail for another reason.
    FileSystem::writeFileAtomically(file, "");
    ASSERT_EQ(::truncate(file.c_str(), off_t(1) << 30), 0);

    const auto run = CLIProcess().run({ "agent", "list-tools", "--project", board.path().string() });
    EXPECT_EQ(run.exitCode, 2);
    // The whole line is compared. "File too large" is the system's text for EFBIG, so the refusal
    // reaches the user as an ordinary read error that names the file.
    EXPECT_EQ(run.standardError, "Error: Failed to load project cards: Could not read the file at " + file.string() + ": File too large\n");
}

TEST(CLIAgentToolDetails, PrintsTheHeaderLinesThenTheSpec)
{
    const CLIProcess tolvin;
    // `Grep-Cards` finds `grep_cards`: letter case and hyphens in place of underscores make no
    // difference to the look-up. The printed header carries the registered name, not the spelling
    // that was typed.
    const auto text = tolvin.run({ "agent", "tool-details", "Grep-Cards", "--project", welcome });
    EXPECT_EQ(text.exitCode, 0) << text.standardError;
    EXPECT_TRUE(text.standardOutput.starts_with("name: grep_cards\nsummary: Exact lexical or regex search across board cards.\nnotes: Use this for "
                                                "deterministic existence checks and exact-match lookups. Prefer search_cards for semantic/relevance "
                                                "search and list_card_metadata for counts/ownership/lightweight fields.\n\n{\n"))
        << text.standardOutput;

    // A card type of blanks only counts as none given, so the plain spec is expected. The output
    // is decoded before it is compared, which keeps the check independent of key order and
    // spacing.
    const auto json = tolvin.run({ "agent", "tool-details", "ask_user", "--json", "--card-type", "  ", "--project", welcome });
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(AgentToolSpec::fromJSON(parsed(json)), GuidedChatToolContracts::askUserBridgeSpec());

    const auto unknown = tolvin.run({ "agent", "tool-details", "fly", "--project", welcome });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.standardError, "Error: Tool not found: fly\n");
}

// The codes tell three outcomes apart: 0 when the tool gave a good result, 2 when the call could
// not be made (unknown tool, arguments that do not decode or that the tool refuses), and 8 when
// the tool ran and its result reports an error. With 8 the result is still on standard output and
// standard error stays empty.
TEST(CLIAgentCall, ExitCodesFollowTheToolAndItsResult)
{
    const CLIProcess tolvin;
    // The raw string pieces join around the id: `{"card_ids":["`, then the card's id, then `"]}`.
    // The hyphenated tool name is accepted here as it is by `tool-details`.
    const auto content = tolvin.run({ "agent", "call", "get-card-content", "--project", welcome, "--args-json", R"({"card_ids":[")" + tableCard + R"("]})" });
    EXPECT_EQ(content.exitCode, 0) << content.standardError;
    EXPECT_NE(content.standardOutput.find("Desktop application"), std::string::npos);

    const auto unknown = tolvin.run({ "agent", "call", "fly", "--project", welcome });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.standardError, "Error: Unknown agent tool: fly\n");

    // The second element is the wrong one, so the path reads `card_ids.[1]`: indices count from 0
    // and are written in brackets after a dot.
    const auto badInput = tolvin.run({ "agent", "call", "grep_cards", "--project", welcome, "--args-json", R"({"query":"x","card_ids":["a",2]})" });
    EXPECT_EQ(badInput.exitCode, 2);
    EXPECT_EQ(badInput.standardError, "Error: Invalid arguments for tool 'grep_cards': Type mismatch at card_ids.[1] for String: Expected to decode "
                                      "String but found a number instead. Run `tolvin agent tool-details grep_cards --json` for exact schema and examples.\n");

    // Two blanks decode as a valid string, so this refusal comes from the tool's own check of the
    // query. It has the same opening, closing hint and exit code as a decoding error.
    const auto blank = tolvin.run({ "agent", "call", "grep_cards", "--project", welcome, "--args-json", R"({"query":"  "})" });
    EXPECT_EQ(blank.exitCode, 2);
    EXPECT_EQ(blank.standardError, "Error: Invalid arguments for tool 'grep_cards': Invalid plan: grep_cards query must be non-empty. Run `tolvin "
                                   "agent tool-details grep_cards --json` for exact schema and examples.\n");

    // A value outside an enumeration is named with the values the schema accepts, not with
    // the type that decodes it.
    const auto badMode = tolvin.run({ "agent", "call", "get_card_content", "--project", welcome, "--args-json", R"({"card_ids":[")" + tableCard + R"("],"mode":"fast"})" });
    EXPECT_EQ(badMode.exitCode, 2);
    EXPECT_EQ(badMode.standardError, "Error: Invalid arguments for tool 'get_card_content': Invalid value \u201Cfast\u201D at mode. mode accepts only: full, "
                                     "summary, type_specific. Run `tolvin agent tool-details get_card_content --json` for exact schema and examples.\n");

    // Tools' own error texts may repeat input of any length; the line stays short.
    const TemporaryDirectory folder;
    // The arguments go through files because 1 << 20 characters, 1 MiB, are more than Linux
    // accepts in a single command-line argument.
    const auto hugeMode = folder.path() / "mode.json";
    FileSystem::writeFileAtomically(hugeMode, R"({"card_ids":[")" + tableCard + R"("],"mode":")" + std::string(1 << 20, 'm') + R"("})");
    const auto hugePattern = folder.path() / "pattern.json";
    // The query is an opening parenthesis followed by a million letters. The group is not closed,
    // so the pattern is invalid and the regex error may quote it whole.
    FileSystem::writeFileAtomically(hugePattern, R"({"mode":"regex","query":"()" + std::string(1 << 20, 'p') + R"("})");
    for (const auto& [tool, file] : { std::pair { "get_card_content", hugeMode }, std::pair { "grep_cards", hugePattern } }) {
        const auto echoed = tolvin.run({ "agent", "call", tool, "--project", welcome, "--args-file", file.string() });
        EXPECT_EQ(echoed.exitCode, 2) << tool;
        // Together with the check of the ending, this shows where the text is shortened: the
        // echoed input is cut, while the hint with the command to run next survives whole at the
        // end of the line.
        EXPECT_LT(echoed.standardError.size(), 2500u) << tool;
        EXPECT_TRUE(echoed.standardError.ends_with(" Run `tolvin agent tool-details " + std::string(tool) + " --json` for exact schema and examples.\n"))
            << echoed.standardError.substr(0, 200);
    }

    // No application serves the project: the live tool answers at once with an error result.
    const auto errorResult = tolvin.run({ "agent", "call", "viewport_state", "--project", welcome });
    EXPECT_EQ(errorResult.exitCode, 8);
    EXPECT_EQ(errorResult.standardError, "");
    EXPECT_EQ(*parsed(errorResult)["error_code"], AnyCodableValue("runtime_unavailable"));
}

TEST(CLIAgentCall, DecodingErrorsNameThePathTypeAndProblem)
{
    // Each pair is an error and its exact wording. `Index 0` in a path becomes `[0]`, and the
    // parts are joined with dots. An empty path drops the "at" part, and a missing key is told by
    // its path alone, without the decoder's description. Corrupted data puts the description first
    // and the path, if there is one, after it.
    const std::vector<std::pair<DecodingError, std::string>> cases {
        { DecodingError(DecodingError::Kind::typeMismatch, { "cards", "Index 0", "title" }, "Expected to decode String but found a number instead.", "String"),
            "Type mismatch at cards.[0].title for String: Expected to decode String but found a number instead." },
        { DecodingError(DecodingError::Kind::typeMismatch, {}, "Expected to decode Dictionary<String, Any> but found an array instead.", "Dictionary<String, Any>"),
            "Type mismatch for Dictionary<String, Any>: Expected to decode Dictionary<String, Any> but found an array instead." },
        { DecodingError(DecodingError::Kind::valueNotFound, { "top_k" }, "Expected Int value but found null instead.", "Int"),
            "Missing value at top_k for Int: Expected Int value but found null instead." },
        { DecodingError(DecodingError::Kind::keyNotFound, { "cards", "Index 2", "type" }, "No value associated with key \"type\"."),
            "Missing required key at cards.[2].type." },
        { DecodingError(DecodingError::Kind::dataCorrupted, { "created_at" }, "Expected date string to be ISO8601-formatted."),
            "Expected date string to be ISO8601-formatted. at created_at" },
        { DecodingError::dataCorrupted("The given data was not valid JSON."), "The given data was not valid JSON." },
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(ToolErrorText::describeDecodingError(error), text);
    // Only `Index` followed by a number is an array position. `Index` alone and `Index x` are kept
    // as ordinary keys, so an object key that merely looks similar is not turned into brackets.
    EXPECT_EQ(ToolErrorText::codingPathString({ "Index 3", "Index", "Index x", "a" }), "[3].Index.Index x.a");

    // A string outside an enumeration is named with where it was, and with what the input
    // schema accepts there when it says so.
    const AnyCodableValue input = JsonObject { { "mode", "fast" } };
    try {
        JsonKeyedReader(input).decode<WorkspaceCardContentMode>("mode");
        // Reached only if the decoding did not throw; without it, a decoder that accepted "fast"
        // would let the test pass with nothing checked.
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(ToolErrorText::describeDecodingError(error, input), "Invalid value \u201Cfast\u201D at mode.");
        // This schema lists two modes, while the real tool's message above names three. The text
        // following the schema shows that the accepted values are taken from it and not from the
        // enumeration's type.
        const auto schema = AnyCodableValue::parse(R"({"properties":{"mode":{"type":"string","enum":["full","summary"]}}})");
        EXPECT_EQ(ToolErrorText::describeDecodingError(error, input, schema), "Invalid value \u201Cfast\u201D at mode. mode accepts only: full, summary.");
    }

    // The wording comes from the decoder itself.
    try {
        decodeJSON<std::vector<std::string>>(R"(["a", true])");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(ToolErrorText::describeDecodingError(error), "Type mismatch at [1] for String: Expected to decode String but found a boolean instead.");
    }
}

using Reply = FakeDesktopRuntime::Reply;

// Runs the forwarding tools directly, without the command line, against a fake application that
// serves the board copy. The replies cover a payload, an empty reply, a failure and a command that
// has no handler.
TEST(CLIRuntimeBridgeTools, ForwardInputAndHandBackTheReply)
{
    const BoardCopy board;
    FakeDesktopRuntime application(board.path());
    application.on("ask_user", [](const RuntimeToolRequest&) { return Reply { false, AnyCodableValue(JsonObject { { "status", "queued" } }) }; });
    // A default reply carries no payload, and the tool then makes up the result itself: `status`
    // "ok" and `ok` true, as expected below.
    application.on("propose_options", [](const RuntimeToolRequest&) { return Reply {}; });
    // The failure message is blank on purpose. The expected result is built by the contract from
    // the same blank text, so whatever the contract puts in its place must come out of the tool
    // too.
    application.on("edit_cards", [](const RuntimeToolRequest&) { return Reply::failure("tool_failed", "  "); });
    CapturedCLI cli;
    const auto run = [&](const std::string& tool, const AnyCodableValue& input) {
        return CLIToolRegistry::makeRuntimeBridgeTool(AgentToolSpec { .name = tool }, board.path(), cli->runtimeBridge())->run(input, AgentToolContext::forIsolatedCall(), {});
    };

    const AnyCodableValue input = JsonObject { { "message", "Pick one" } };
    EXPECT_EQ(run("ask_user", input), AnyCodableValue(JsonObject { { "status", "queued" } })) << "a payload comes back as it is, whatever ok says";
    EXPECT_EQ(run("propose_options", input), AnyCodableValue(JsonObject { { "status", "ok" }, { "ok", true } }));
    // The contract's own failure shape, which `agent call` reports as an error result.
    const AnyCodableValue editInput = JsonObject { { "cards", JsonArray {} } };
    const auto failed = run("edit_cards", editInput);
    EXPECT_EQ(failed, *WorkspaceRuntimeToolContracts::runtimeBridgeFailurePayload("edit_cards", editInput, "tool_failed", "  "));
    EXPECT_TRUE(ToolResultStatus::isError(failed));
    EXPECT_EQ(run("wave", input), AnyCodableValue(JsonObject {
        { "status", "error" }, { "ok", false }, { "error_code", "unknown_command" }, { "message", "Unsupported runtime command: wave" } }));

    const auto requests = application.requests();
    // Four calls were made so far: `ask_user`, `propose_options`, `edit_cards` and `wave`. The
    // count includes `wave`, so an unsupported command does reach the application and is refused
    // there. ASSERT stops the test before requests[0] is read from a list that may be empty.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].command, "ask_user");
    EXPECT_EQ(requests[0].arguments, input);
    EXPECT_EQ(requests[0].projectPath, board.path().string());

    try {
        // Input that is not an object is thrown as an AgentError instead of coming back as an
        // error result, unlike the failures above.
        run("create_cards", JsonArray {});
        ADD_FAILURE();
    } catch (const AgentError& error) {
        EXPECT_STREQ(error.what(), "Invalid plan: create_cards expects a JSON object input.");
    }
    // Checked after everything else, so it covers the answered requests as well: each must be gone
    // from the inbox once its reply has been handed back.
    EXPECT_TRUE(fs::is_empty(board.path() / ".tolvin-control" / "inbox"));
}

// Without an application serving the project (no heartbeat, or one that stopped long ago)
// the forwarded tools answer at once, as the camera tools do, and leave no request behind.
TEST(CLIRuntimeBridgeTools, WithoutAnApplicationTheyAnswerAtOnceAndWriteNothing)
{
    const CLIProcess tolvin;
    // The first pass has no heartbeat at all and the second has one that is an hour old; both must
    // count as no application. Each pass takes a fresh copy, so the second cannot inherit anything
    // from the first.
    for (const bool staleHeartbeat : { false, true }) {
        const BoardCopy board;
        if (staleHeartbeat)
            FakeDesktopRuntime::writeHeartbeat(board.path(), std::chrono::system_clock::now() - std::chrono::hours(1));
        for (const std::string tool : { "create_cards", "delete_cards", "ask_user" }) {
            const auto run = tolvin.run({ "agent", "call", tool, "--project", board.path().string(), "--args-json", R"({"cards":[]})" });
            EXPECT_EQ(run.exitCode, 8) << tool << run.standardError;
            EXPECT_EQ(*parsed(run)["error_code"], AnyCodableValue("runtime_unavailable")) << tool;
            EXPECT_EQ(*parsed(run)["message"], AnyCodableValue("Desktop runtime not connected.")) << tool;
        }
        // The inbox folder itself must be absent, not just empty: the tools have to find out that
        // no application is there before they create anything.
        EXPECT_FALSE(fs::exists(board.path() / ".tolvin-control" / "inbox")) << staleHeartbeat;
    }
}

// A control folder or inbox linked to another board's must not carry a request there,
// even while an application serves that other board.
TEST(CLIRuntimeBridgeTools, RequestsNeverLandInAnotherBoardsInbox)
{
    const BoardCopy other;
    FakeDesktopRuntime application(other.path());
    // An answered request disappears from the inbox, as the forwarding test above shows. With
    // answers off, a request that got through the link would stay there and be seen by the check
    // at the end.
    application.setAnswersRequests(false);
    const auto otherControl = other.path() / ".tolvin-control";
    const CLIProcess tolvin;
    for (const bool linkWholeFolder : { true, false }) {
        const BoardCopy board;
        const auto control = board.path() / ".tolvin-control";
        if (linkWholeFolder) {
            // With the whole folder linked, this board shows the other application's fresh
            // heartbeat as its own, so a heartbeat alone does not prove that this board is served.
            fs::create_directory_symlink(otherControl, control);
        } else {
            // This has to come before the link: it creates the control folder that the link is
            // placed in. Its current time also makes the board look served, so the call is not
            // turned away merely for want of an application.
            FakeDesktopRuntime::writeHeartbeat(board.path(), std::chrono::system_clock::now());
            fs::create_directory_symlink(otherControl / "inbox", control / "inbox");
        }
        const auto run = tolvin.run({ "agent", "call", "delete_cards", "--project", board.path().string(), "--args-json", R"({"card_ids":[")" + tableCard + R"("]})" });
        EXPECT_EQ(run.exitCode, 8) << run.standardError;
        const auto code = *parsed(run)["error_code"];
        // Either code will do, since the two links may be refused at different steps. What counts
        // is that the call fails and that the other board's inbox stays empty.
        EXPECT_TRUE(code == AnyCodableValue("runtime_unavailable") || code == AnyCodableValue("runtime_io_failed")) << run.standardOutput;
        EXPECT_TRUE(fs::is_empty(otherControl / "inbox")) << linkWholeFolder;
    }
}

// The handlers send the arguments they received back under `echo`, so the test can see what `agent
// call` added to the input on its way to the application.
TEST(CLIRuntimeBridgeTools, AgentCallAddsTheProjectPathAndReportsTheReply)
{
    const BoardCopy board;
    FakeDesktopRuntime application(board.path());
    for (const std::string command : { "ask_user", "propose_options" }) {
        application.on(command, [](const RuntimeToolRequest& request) {
            return Reply::success(JsonObject { { "status", "ok" }, { "echo", request.arguments } });
        });
    }
    CLIProcess tolvin;
    // No `--project` is given below, so the project comes from this variable. Its value ends in
    // `welcome/./`, while the echoed `project_path` must be the plain path: the path is normalized
    // before it is added to the arguments.
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", (board.path() / "." / "").string());
    const auto withPath = tolvin.run({ "agent", "call", "propose_options", "--args-json", R"({"message":"m","options":[]})" });
    EXPECT_EQ(withPath.exitCode, 0) << withPath.standardError;
    EXPECT_EQ(*(*parsed(withPath)["echo"])["project_path"], AnyCodableValue(board.path().string()));

    // A `project_path` that the caller supplied is kept, even the number 7, which is no path. The
    // command only fills in the key when it is absent.
    const auto keptPath = tolvin.run({ "agent", "call", "ask_user", "--args-json", R"({"message":"m","project_path":7})" });
    EXPECT_EQ(*(*parsed(keptPath)["echo"])["project_path"], AnyCodableValue(7));
}

} // namespace
} // namespace tolvin::testing
