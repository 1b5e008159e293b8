// `runtime inspect` against no application and against a stand-in one, and `doctor`.
#include "CLITestSupport.hpp"

namespace tolvin::testing {
namespace {

const std::string welcome = examplesPath("welcome").string();

// The cases differ in where the failure is reported: a missing application is answered as JSON on
// standard output, while a bad card, tool name or project path leaves a plain message on standard
// error.
TEST(CLIRuntimeInspect, WithoutAnApplicationTheLiveToolsReportIt)
{
    const CLIProcess tolvin;
    const auto viewport = tolvin.run({ "runtime", "inspect", "viewport_state", "--project", welcome });
    // Exit code 7 goes with a result whose status is "error". Standard error stays empty because
    // the whole report is the JSON answer.
    EXPECT_EQ(viewport.exitCode, 7);
    EXPECT_EQ(viewport.standardError, "");
    const auto result = AnyCodableValue::parse(viewport.standardOutput);
    EXPECT_EQ(*result["status"], AnyCodableValue("error"));
    EXPECT_EQ(*result["error_code"], AnyCodableValue("runtime_unavailable"));
    EXPECT_EQ(*result["message"], AnyCodableValue("Desktop runtime not connected."));

    // focus_card's result has no status: it exits 0 and the caller reads the result.
    const auto focus = tolvin.run({ "runtime", "inspect", "focus_card", "--project", welcome, "--args-json",
        R"({"card_id":"7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E01"})" });
    EXPECT_EQ(focus.exitCode, 0) << focus.standardError;
    EXPECT_EQ(*AnyCodableValue::parse(focus.standardOutput)["error_code"], AnyCodableValue("runtime_unavailable"));

    // This id differs from the one above only in its last two digits, 99 in place of 01. The
    // message names the card and not the runtime, so the card is looked up in the project before
    // the missing application matters.
    const auto missingCard = tolvin.run({ "runtime", "inspect", "focus_card", "--project", welcome, "--args-json",
        R"({"card_id":"7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E99"})" });
    EXPECT_EQ(missingCard.exitCode, 1);
    EXPECT_EQ(missingCard.standardOutput, "");
    EXPECT_EQ(missingCard.standardError, "Unexpected error: Invalid plan: focus_card card_id not found.\n");

    const auto unknown = tolvin.run({ "runtime", "inspect", "zoom", "--project", welcome });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.standardError, "Error: Unknown runtime inspect tool: zoom\n");

    // A valid --project does not make up for a project_path of the wrong type in the arguments:
    // the number 1 is refused, not replaced by the option's value.
    const auto numberPath = tolvin.run({ "runtime", "inspect", "viewport_state", "--project", welcome, "--args-json", R"({"project_path":1})" });
    EXPECT_EQ(numberPath.exitCode, 2);
    EXPECT_EQ(numberPath.standardError, "Error: runtime inspect requires project_path.\n");
}

TEST(CLIRuntimeInspect, AgainstARunningApplicationTheReplyIsPrinted)
{
    const TemporaryDirectory board;
    FakeDesktopRuntime application(board.path());
    // The handler echoes camera_scope from the request, so finding "agent" in the printed reply
    // proves that the arguments reached the application and its answer came back.
    application.on("viewport_state", [](const RuntimeToolRequest& request) {
        return FakeDesktopRuntime::Reply::success(JsonObject { { "status", "ok" }, { "camera_scope", *request.arguments["camera_scope"] }, { "zoom", 0.5 } });
    });
    CLIProcess tolvin;
    // No --project is passed below; the program finds the board, and through it the application,
    // from this variable.
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", board.path().string());
    const auto run = tolvin.run({ "runtime", "inspect", "viewport_state", "--args-json", R"({"camera_scope":"agent"})" });
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    EXPECT_EQ(*AnyCodableValue::parse(run.standardOutput)["camera_scope"], AnyCodableValue("agent"));
    // Exactly one request may arrive, and the assertion also guards the index on the next line.
    ASSERT_EQ(application.requests().size(), 1u);
    EXPECT_EQ(application.requests()[0].command, "viewport_state");

    // The flag is given twice on purpose: a repeated --json must still print JSON that parses. The
    // application is still alive here, which is why the bridge counts as available.
    const auto doctor = AnyCodableValue::parse(tolvin.run({ "doctor", "--json", "--json" }).standardOutput);
    EXPECT_EQ(*doctor["runtime_write_bridge_available"], AnyCodableValue(true));
}

TEST(CLIDoctor, ReportsDiscoveryAsTextOrJSON)
{
    CLIProcess tolvin;
    const auto text = tolvin.run({ "doctor" });
    EXPECT_EQ(text.exitCode, 0);
    // The whole text is compared, so any change to wording, line order or the final newline has to
    // be made here too.
    EXPECT_EQ(text.standardOutput, "tolvin doctor\n"
                                   "- current project: none\n"
                                   "- project source: none\n"
                                   "- project foreground: no\n"
                                   "- runtime write bridge: unavailable\n"
                                   "- headless validation: tolvin project validate <path>\n"
                                   "- headless inspect: tolvin project inspect <tool> ...\n"
                                   "- runtime inspect: tolvin runtime inspect <tool> ...\n");

    // Setting only the variable changes the source from "none" to "env". With no application
    // running for that path, the foreground and bridge members stay false.
    tolvin.setEnvironment("TOLVIN_PROJECT_PATH", "/boards/plan");
    const auto json = tolvin.run({ "doctor", "--json" });
    EXPECT_EQ(json.exitCode, 0);
    // The comparison is byte for byte: keys in alphabetical order, a space before each colon,
    // slashes in the project path written as "\/", and a closing newline.
    EXPECT_EQ(json.standardOutput, R"({
  "command" : "doctor",
  "current_project" : "\/boards\/plan",
  "project_foreground" : false,
  "project_source" : "env",
  "recommended_next_commands" : [
    "tolvin project validate <path>",
    "tolvin project inspect <tool> ...",
    "tolvin runtime inspect <tool> ...",
    "tolvin agent list-tools --json"
  ],
  "runtime_write_bridge_available" : false,
  "status" : "ok"
}
)");
}

} // namespace
} // namespace tolvin::testing
