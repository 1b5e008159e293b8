/*
 * Turns a card id into the centre of the card's stored frame and passes that point to the running
 * application. The input is decoded into a Request, then the project folder, the id and the card
 * are checked in that order, and a failed check throws. From there on the answer is built up
 * before the application is contacted, so a missing connection or a reply that is not ok still
 * returns a normal result with the resolved point. The two kinds of failure are thus kept apart:
 * bad input throws, while trouble with the application is reported in the result.
 */
#include "Agent/Tools/CLIWorkspace/FocusCardTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>

namespace tolvin {

namespace {

struct Request {
    std::optional<std::string> projectPath {};
    std::string cardId {};
    std::optional<double> zoom {};
    std::optional<bool> persistViewport {};
    std::optional<std::string> cameraScope {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("project_path", projectPath)
            .encode("card_id", cardId)
            .encodeIfPresent("zoom", zoom)
            .encodeIfPresent("persist_viewport", persistViewport)
            .encodeIfPresent("camera_scope", cameraScope)
            .finish();
    }

    // "card_id" is the one key that has to be present. The others stay empty when absent, which
    // leaves the choice of defaults to run.
    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decodeIfPresent<std::string>("project_path"),
            .cardId = reader.decode<std::string>("card_id"),
            .zoom = reader.decodeIfPresent<double>("zoom"),
            .persistViewport = reader.decodeIfPresent<bool>("persist_viewport"),
            .cameraScope = reader.decodeIfPresent<std::string>("camera_scope"),
        };
    }
};

} // namespace

FocusCardTool::FocusCardTool(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, std::shared_ptr<const RuntimeControlBridge> runtimeBridge,
    std::optional<std::filesystem::path> defaultProjectURL)
    : m_spec {
        .name = "focus_card",
        .summary = "Focus viewport on a specific card and optionally persist viewport. Supports user or agent camera scope.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "card_id": {"type": "string"},
                "zoom": {"type": "number"},
                "persist_viewport": {"type": "boolean"},
                "camera_scope": {"type": "string", "enum": ["user", "agent"]}
            },
            "required": ["card_id"]
        })"),
        .execution = AgentToolExecutionMode::serial,
    }
    , m_snapshotStore(std::move(snapshotStore))
    , m_runtimeBridge(std::move(runtimeBridge))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue FocusCardTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);
    const auto projectURL = CLIWorkspaceToolSupport::requireProjectURL("focus_card", request.projectPath, m_defaultProjectURL);
    // Parsing comes before loadSnapshot, so a malformed id fails without the project being read.
    const auto cardID = Uuid::fromString(request.cardId);
    if (!cardID)
        throw AgentError::invalidPlan("focus_card card_id is invalid UUID.");
    const WorkspaceProjectSnapshot snapshot = m_snapshotStore->loadSnapshot(projectURL);
    auto card = std::find_if(snapshot.cards.begin(), snapshot.cards.end(), [&](const auto& record) { return record.id == *cardID; });
    if (card == snapshot.cards.end())
        throw AgentError::invalidPlan("focus_card card_id not found.");

    // With nothing but "card_id" given, the command carries zoom 1.0, scope "user" and
    // persist_viewport false.
    const double zoom = request.zoom.value_or(1.0);
    const std::string scope = request.cameraScope.value_or("user");
    const bool persist = request.persistViewport.value_or(false);
    const auto center = card->frame.center();
    // Shared by the answer and the command, so the point reported is the point sent.
    const AnyCodableValue centerJSON = JsonObject { { "x", center.x }, { "y", center.y } };

    JsonObject response;
    // A card without a parent leaves the key out instead of setting it to null.
    if (card->parentID)
        response.set("resolved_folder_id", card->parentID->uppercaseString());
    response.set("resolved_center", centerJSON);
    response.set("zoom", zoom);
    response.set("camera_scope", scope);
    // Adds the outcome and moves the response out, so it can run just once per call; each use
    // returns its result straight away. Empty optionals leave their keys out, so a success has
    // neither "error_code" nor "message".
    auto finish = [&](bool applied, const std::optional<std::string>& errorCode, const std::optional<std::string>& message) {
        response.set("applied_runtime_scroll", applied);
        if (errorCode)
            response.set("error_code", *errorCode);
        if (message)
            response.set("message", *message);
        return AnyCodableValue(std::move(response)).roundTripped();
    };

    // No command is sent here. The caller still gets centre, zoom and scope, with
    // applied_runtime_scroll false.
    if (!m_runtimeBridge->isRuntimeAvailable(projectURL))
        return finish(false, "runtime_unavailable", "Desktop runtime not connected.");

    const JsonObject arguments {
        { "card_id", cardID->uppercaseString() },
        { "center", centerJSON },
        { "zoom", zoom },
        { "persist_viewport", persist },
        { "camera_scope", scope },
    };
    // persist_viewport travels in this command alone and is not echoed in the answer. The stop
    // token goes along so that the bridge sees a cancellation of the call.
    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(projectURL, "focus_card", arguments, std::nullopt, runtimeTimeout, stopToken);
    if (reply.ok)
        return finish(true, std::nullopt, std::nullopt);
    return finish(false, reply.errorCode, reply.message);
}

} // namespace tolvin
