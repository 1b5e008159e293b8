// `focus_card`, `viewport_state` and `screenshot` with no application, with a fake one,
// and with one that never answers.
#include "Agent/Tools/CLIWorkspace/FocusCardTool.hpp"
#include "Agent/Tools/CLIWorkspace/ScreenshotTool.hpp"
#include "Agent/Tools/CLIWorkspace/ViewportStateTool.hpp"
#include "Platform/CodingError.hpp"

#include "CLIWorkspaceTestSupport.hpp"
#include "support/Eventually.hpp"
#include "support/FakeDesktopRuntime.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

// A copy of the fixture board: card 2 at (10, 20) sized 100 by 50 inside group 1, card 8
// at (-400, -300) sized 400 by 200 on the board's root.
class CameraTools : public ::testing::Test {
protected:
    // Each test works on its own copy of the board file, so commands and heartbeats written beside
    // it never reach the shared fixture.
    void SetUp() override
    {
        m_project.write(".tolvin/workspace.json", FileSystem::readFile(fixtureBoard() / ".tolvin/workspace.json"));
    }

    // Tests use real-time pacing unless they pass their own. The timeout test passes
    // virtualPacing().
    std::shared_ptr<const RuntimeControlBridge> bridge(RuntimeControlBridge::Pacing pacing = RuntimeControlBridge::Pacing::realTime())
    {
        return std::make_shared<const RuntimeControlBridge>(std::move(pacing));
    }

    // Binds the tool to the test's project. Without an argument it gets a bridge of its own; the
    // timeout test hands in one that it shares with the other tools.
    FocusCardTool focusTool(std::shared_ptr<const RuntimeControlBridge> runtimeBridge = nullptr)
    {
        return { std::make_shared<const WorkspaceProjectSnapshotStore>(), runtimeBridge ? runtimeBridge : bridge(), m_project.path() };
    }

    TestProject m_project;
};

TEST_F(CameraTools, WithoutApplicationTheyAnswerAtOnceAndSendNothing)
{
    auto focus = focusTool();
    ViewportStateTool viewport(bridge(), m_project.path());
    ScreenshotTool screenshot(bridge(), m_project.path());
    // A heartbeat of an application that quit a while ago.
    FakeDesktopRuntime::writeHeartbeat(m_project.path(), std::chrono::system_clock::now() - std::chrono::seconds(30));

    // The centre is worked out from the board alone: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. The
    // folder is group 1, which contains the card. Both are returned although nothing was scrolled.
    EXPECT_EQ(call(focus, R"({"card_id":")" + cardID(2) + R"("})"),
        AnyCodableValue::parse(R"({"resolved_folder_id":")" + cardID(1) + R"(","resolved_center":{"x":60,"y":45},"zoom":1,"applied_runtime_scroll":false,
            "camera_scope":"user","error_code":"runtime_unavailable","message":"Desktop runtime not connected."})"));
    // The heartbeat is 30 seconds old and counts as no application, hence "headless" and not a
    // timeout.
    EXPECT_EQ(call(viewport, "{}"),
        AnyCodableValue::parse(R"({"status":"error","engine_mode":"headless","error_code":"runtime_unavailable","message":"Desktop runtime not connected."})"));
    EXPECT_EQ(call(screenshot, "{}"), AnyCodableValue::parse(R"({"status":"error","snapshot_mode":"board","focus_applied":false,"zoom":1,
        "engine_mode":"headless","camera_scope":"user","error_code":"runtime_unavailable","message":"Desktop runtime not connected."})"));
    // No inbox folder means no command was written, so an application started later finds nothing
    // left over to carry out.
    EXPECT_FALSE(fs::exists(RuntimeControlPaths::inbox(m_project.path())));
}

TEST_F(CameraTools, FocusSendsTheCardsCentreAndDefaultsToTheApplication)
{
    FakeDesktopRuntime application(m_project.path());
    // The fake refuses the scope "wide" and accepts everything else, which lets one handler serve
    // both halves of the test.
    application.on("focus_card", [](const RuntimeToolRequest& request) {
        if (*request.arguments["camera_scope"] == "wide")
            return FakeDesktopRuntime::Reply::failure("invalid_focus_request", "focus_card requires a valid card_id.");
        return FakeDesktopRuntime::Reply::success(JsonObject { { "status", "ok" } });
    });
    auto focus = focusTool();

    // The ID goes in as lower case, but the request must carry it in the board's own spelling.
    const std::string lowerID = Uuid::fromString(cardID(8))->lowercaseString();
    // Card 8 gives -400 + 400 / 2 = -200 and -300 + 200 / 2 = -200. It lies on the root, so there
    // is no resolved_folder_id.
    EXPECT_EQ(call(focus, R"({"card_id":")" + lowerID + R"("})"),
        AnyCodableValue::parse(R"({"resolved_center":{"x":-200,"y":-200},"zoom":1,"applied_runtime_scroll":true,"camera_scope":"user"})"));
    // The request is awaited before it is inspected, and the count is asserted so that front() has
    // something to return.
    ASSERT_TRUE(application.waitForRequests(1, generousLimit));
    ASSERT_EQ(application.requests().size(), 1u);
    const RuntimeToolRequest sent = application.requests().front();
    EXPECT_EQ(sent.command, "focus_card");
    EXPECT_EQ(sent.runId, std::nullopt);
    // The tool fills in what the input left out: the centre, zoom 1, no saved viewport and the
    // "user" camera.
    EXPECT_EQ(sent.arguments, AnyCodableValue::parse(R"({"card_id":")" + cardID(8) + R"(","center":{"x":-200,"y":-200},"zoom":1,
        "persist_viewport":false,"camera_scope":"user"})"));

    // The tool does not judge the scope itself; it passes "wide" on and returns the application's
    // error code. The requested zoom is still reported although the focus was not applied.
    const auto refused = call(focus, R"({"card_id":")" + cardID(8) + R"(","camera_scope":"wide","zoom":2.5,"persist_viewport":true})");
    EXPECT_EQ(*refused["applied_runtime_scroll"], false);
    EXPECT_EQ(*refused["error_code"], "invalid_focus_request");
    EXPECT_EQ(*refused["zoom"], 2.5);
    ASSERT_TRUE(application.waitForRequests(2, generousLimit));
    EXPECT_EQ(*application.requests().back().arguments["persist_viewport"], true);
}

TEST_F(CameraTools, FocusChecksItsInputBeforeLookingForTheApplication)
{
    auto focus = focusTool();
    // No heartbeat exists in this test, so looking for the application first would give
    // runtime_unavailable instead of these errors. The space before the ID is not trimmed and
    // makes it invalid.
    EXPECT_EQ(invalidPlanMessage(focus, R"({"card_id":" )" + cardID(8) + R"("})"), "focus_card card_id is invalid UUID.");
    // A well-formed ID that is not on the board gets a different message from a malformed one.
    EXPECT_EQ(invalidPlanMessage(focus, R"({"card_id":")" + cardID(77) + R"("})"), "focus_card card_id not found.");
    // A value of the wrong type is a decoding error, not a refused plan, and the string "2" is not
    // converted to a number.
    EXPECT_THROW(call(focus, R"({"card_id":")" + cardID(8) + R"(","zoom":"2"})"), DecodingError);
    EXPECT_THROW(call(focus, "{}"), DecodingError);
    FocusCardTool unbound(std::make_shared<const WorkspaceProjectSnapshotStore>(), bridge(), std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, R"({"card_id":")" + cardID(8) + R"("})"), "focus_card requires project_path when session is not bound.");
}

TEST_F(CameraTools, ViewportStateReturnsTheApplicationsPayloadUnchanged)
{
    // Declared before the application because the handler below captures it by reference and must
    // not outlive it.
    const AnyCodableValue state = AnyCodableValue::parse(R"({"status":"ok","camera_scope":"agent","center":{"x":1.5,"y":2},"zoom":0.75,
        "size":{"width":800,"height":600},"bounds":null,"canvas_bounds":{"min_x":0,"max_x":90000,"min_y":0,"max_y":90000},"folder_id":null})");
    FakeDesktopRuntime application(m_project.path());
    // Empty arguments get an ok reply without a payload, which the last calls of this test use.
    application.on("viewport_state", [&](const RuntimeToolRequest& request) {
        if (request.arguments == AnyCodableValue(JsonObject {}))
            return FakeDesktopRuntime::Reply { .ok = true };
        return FakeDesktopRuntime::Reply::success(state);
    });
    // This tool is bound to no project, so each call has to name one in its input.
    ViewportStateTool viewport(bridge(), std::nullopt);
    const std::string project = R"("project_path":")" + m_project.path().string() + "\"";

    EXPECT_EQ(call(viewport, "{" + project + R"(,"camera_scope":"agent"})"), state);
    // A camera_scope that is not a string is turned into one and sent as "2". The arguments hold
    // nothing else: project_path is used to find the application and is not forwarded.
    EXPECT_EQ(call(viewport, "{" + project + R"(,"camera_scope":2})"), state);
    ASSERT_TRUE(application.waitForRequests(2, generousLimit));
    EXPECT_EQ(application.requests().back().arguments, AnyCodableValue::parse(R"({"camera_scope":"2"})"));
    EXPECT_EQ(call(viewport, "{" + project + "}"),
        AnyCodableValue::parse(R"({"status":"error","engine_mode":"runtime","error_code":"runtime_error","message":"Runtime command failed."})"))
        << "an ok reply without payload is a failure";

    ViewportStateTool bound(bridge(), m_project.path());
    // The array is replaced by empty arguments, so the fake sends no payload and the answer is an
    // error. Its engine_mode is still "runtime" because the application did reply.
    EXPECT_EQ(*call(bound, "[1]")["engine_mode"], "runtime") << "a non-object input reads as {}";
    // A project_path that is not a string counts as missing.
    EXPECT_EQ(invalidPlanMessage(viewport, R"({"project_path":true})"), "viewport_state requires project_path when session is not bound.");
}

TEST_F(CameraTools, ScreenshotForwardsItsInputAndReturnsTheReply)
{
    FakeDesktopRuntime application(m_project.path());
    // Refuses each request that carries a size and answers the others with a complete reply,
    // including an engine_mode the tool would not choose in its own error answers here.
    application.on("screenshot", [&](const RuntimeToolRequest& request) {
        if (request.arguments["size"])
            return FakeDesktopRuntime::Reply::failure("invalid_screenshot_request", "size.width and size.height must be greater than zero.");
        const std::string image = (m_project.path() / ".tolvin-control/screenshots/tolvin-snapshot-1.png").string();
        return FakeDesktopRuntime::Reply::success(JsonObject { { "status", "ok" }, { "snapshot_mode", "card" }, { "focus_applied", false },
            { "image_path", image }, { "zoom", 1 }, { "engine_mode", "isolated_render" }, { "camera_scope", "user" } });
    });
    ScreenshotTool screenshot(bridge(), std::nullopt);

    // The unknown key, the upper-case format and project_path itself must all reach the
    // application, whereas viewport_state forwards only the camera scope.
    const AnyCodableValue input = AnyCodableValue::parse(R"({"project_path":")" + m_project.path().string() + R"(","card_id":")" + cardID(8)
        + R"(","format":"JPG","output_path":"exports/shot.png","extra":{"kept":true}})");
    const auto result = callWithValue(screenshot, input);
    EXPECT_EQ(*result["engine_mode"], "isolated_render");
    ASSERT_TRUE(application.waitForRequests(1, generousLimit));
    EXPECT_EQ(application.requests().back().arguments, input) << "the application receives the input exactly";

    // On a refusal the tool writes the answer itself: it takes the code and message from the
    // application, echoes folder_id and fills in the other values.
    const auto refused = call(screenshot, R"({"project_path":")" + m_project.path().string() + R"(","size":{"width":0,"height":10},"folder_id":"F"})");
    EXPECT_EQ(refused, AnyCodableValue::parse(R"({"status":"error","snapshot_mode":"board","focus_applied":false,"zoom":1,"folder_id":"F",
        "engine_mode":"runtime","camera_scope":"user","error_code":"invalid_screenshot_request",
        "message":"size.width and size.height must be greater than zero."})"));
}

TEST_F(CameraTools, ScreenshotWorksOutTheModeForItsOwnAnswers)
{
    struct Case {
        std::string input;
        std::string mode;
        bool focusApplied;
    };
    // An explicit snapshot_mode wins. Otherwise a non-empty card_ids gives "cards", a card_id
    // gives "card" even when it is empty, and the rest is "board". The empty list in the first
    // case therefore falls through to card_id. Focus counts as applied only in board mode, so the
    // last case reports false despite asking for it.
    const std::vector<Case> cases {
        { R"({"card_ids":[],"card_id":"x"})", "card", false },
        { R"({"card_ids":["x"]})", "cards", false },
        { R"({"card_ids":["x"],"card_id":"y","snapshot_mode":"board","focus":true})", "board", true },
        { R"({"card_id":""})", "card", false },
        { R"({"focus":true})", "board", true },
        { R"({"focus":true,"card_id":"x"})", "card", false },
    };
    ScreenshotTool screenshot(bridge(), m_project.path());
    // No application is running, so these are the tool's own error answers, which still have to
    // describe the requested shot.
    for (const auto& testCase : cases) {
        const auto result = call(screenshot, testCase.input);
        EXPECT_EQ(*result["snapshot_mode"], testCase.mode) << testCase.input;
        EXPECT_EQ(*result["focus_applied"], testCase.focusApplied) << testCase.input;
    }
    // An unknown mode, a format that is not a string, a fractional width, half a centre and an
    // array are all refused. viewport_state, by contrast, reads an array as an empty object.
    for (std::string_view input : { R"({"snapshot_mode":"window"})", R"({"format":1})", R"({"size":{"width":1.5,"height":2}})", R"({"center":{"x":1}})", "[]" })
        EXPECT_THROW(call(screenshot, input), DecodingError) << input;
    ScreenshotTool unbound(bridge(), std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, "{}"), "screenshot requires project_path when session is not bound.");
}

TEST_F(CameraTools, ScreenshotOutputPathsStayInsideTheProject)
{
    TemporaryDirectory elsewhere;
    // The link lies inside the project but leads out of it, so comparing path text is not enough:
    // "escape/shot.png" contains no ".." and must still be refused.
    fs::create_directory_symlink(elsewhere.path(), m_project.path() / "escape");
    ScreenshotTool screenshot(bridge(), m_project.path());
    const std::string refusal = "screenshot output_path must stay inside the project folder.";
    // Covers an absolute path, a climb to the parent, both home folder forms, a file URL, the
    // link, and a leading space that would hide the climb from a check on the untrimmed text.
    for (const std::string& path : { elsewhere.path().string() + "/shot.png", std::string("../shot.png"), std::string("~/shot.png"),
             std::string("~root/shot.png"), "file://" + elsewhere.path().string() + "/shot.png", std::string("escape/shot.png"),
             // The application trims the path before it writes.
             std::string(" ../shot.png") })
        EXPECT_EQ(invalidPlanMessage(screenshot, R"({"output_path":")" + path + R"("})"), refusal) << path;

    // Relative paths, absolute paths and file URLs are accepted when they stay inside, and a blank
    // path is not refused. With no application running, runtime_unavailable shows that the path
    // check was passed.
    for (const std::string& path : { std::string("shots/a.png"), (m_project.path() / "shots").string(), "file://" + m_project.path().string() + "/a.png",
             std::string("  ") })
        EXPECT_EQ(*call(screenshot, R"({"output_path":")" + path + R"("})")["error_code"], "runtime_unavailable") << path;
}

TEST_F(CameraTools, UnansweredCommandsTimeOutWithTheBridgesTextAndAreTakenBack)
{
    // The heartbeat is current, so the bridge takes the application to be running and sends, but
    // nothing ever reads the inbox.
    FakeDesktopRuntime::writeHeartbeat(m_project.path(), std::chrono::system_clock::now());
    // All three tools share this one bridge and its pacing.
    auto pacedBridge = bridge(virtualPacing());
    auto focus = focusTool(pacedBridge);
    ViewportStateTool viewport(pacedBridge, m_project.path());
    ScreenshotTool screenshot(pacedBridge, m_project.path());

    const auto focused = call(focus, R"({"card_id":")" + cardID(8) + R"("})");
    EXPECT_EQ(*focused["error_code"], "runtime_timeout");
    EXPECT_EQ(*focused["message"], "Runtime did not respond within 8000ms.");
    // A timeout reports the engine as "runtime", since a current heartbeat was found; without one
    // the same tool says "headless".
    EXPECT_EQ(call(viewport, "{}"), AnyCodableValue::parse(R"({"status":"error","engine_mode":"runtime","error_code":"runtime_timeout",
        "message":"Runtime did not respond within 8000ms."})"));
    const auto shot = call(screenshot, "{}");
    EXPECT_EQ(*shot["engine_mode"], "runtime");
    EXPECT_EQ(*shot["message"], "Runtime did not respond within 8000ms.");
    // Each command is withdrawn once its wait is over. One left behind could be carried out later,
    // after the caller had already been told that it failed.
    EXPECT_TRUE(m_project.inboxFiles().empty());
}

} // namespace
