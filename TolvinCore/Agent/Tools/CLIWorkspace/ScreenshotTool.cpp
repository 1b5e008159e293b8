/*
 * Forwards a screenshot request to the running application and builds an error answer itself when
 * that brings no result. The input is decoded first, so that a wrong shape fails early, then the
 * project is resolved and the output path checked against it. The decoded request also supplies
 * the values echoed in the tool's own answers, while the application is sent the raw input. A
 * successful reply's payload is returned as it is; the two other outcomes, no application and a
 * failed command, share one prepared response and differ in engine mode, error code and message.
 */
#include "Agent/Tools/CLIWorkspace/ScreenshotTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceToolSupport.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeOutputPath.hpp"

namespace tolvin {

namespace fs = std::filesystem;

namespace {

enum class SnapshotMode { board, card, cards };

} // namespace

// The unnamed namespace is closed before this and reopened after it, because a specialization has
// to stand in a namespace that encloses its template. It must also come before Request, whose
// decoding of "snapshot_mode" uses it.
template<>
struct EnumTraits<SnapshotMode> {
    static constexpr std::string_view name = "SnapshotMode";
    // These texts are both what the input may say and what the response reports, so they must
    // agree with the "snapshot_mode" enum in the input schema.
    static constexpr std::array values {
        std::pair { SnapshotMode::board, std::string_view("board") },
        std::pair { SnapshotMode::card, std::string_view("card") },
        std::pair { SnapshotMode::cards, std::string_view("cards") },
    };
};

namespace {

// Both coordinates are read as required keys, so a "center" of {"x":1} fails to decode. The input
// schema says only that "center" is an object, which leaves the check of its content to this type.
struct Point {
    double x = 0;
    double y = 0;

    AnyCodableValue toJSON() const { return JsonObject { { "x", x }, { "y", y } }; }
    static Point fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return { reader.decode<double>("x"), reader.decode<double>("y") };
    }
};

// Width and height are both required and read as integers, unlike the coordinates of Point. As
// with "center", the input schema does not spell this out.
struct Size {
    int64_t width = 0;
    int64_t height = 0;

    AnyCodableValue toJSON() const { return JsonObject { { "width", width }, { "height", height } }; }
    static Size fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return { reader.decode<int64_t>("width"), reader.decode<int64_t>("height") };
    }
};

// Decoded to check the input's shape and to fill the tool's own answers; the application
// receives the input itself.
struct Request {
    std::optional<std::string> projectPath {};
    std::optional<std::string> cardId {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<Point> center {};
    std::optional<double> zoom {};
    std::optional<Size> size {};
    std::optional<std::string> folderId {};
    std::optional<std::string> format {};
    std::optional<std::string> outputPath {};
    std::optional<std::string> cameraScope {};
    std::optional<SnapshotMode> snapshotMode {};
    std::optional<bool> focus {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encodeIfPresent("project_path", projectPath)
            .encodeIfPresent("card_id", cardId)
            .encodeIfPresent("card_ids", cardIds)
            .encodeIfPresent("center", center)
            .encodeIfPresent("zoom", zoom)
            .encodeIfPresent("size", size)
            .encodeIfPresent("folder_id", folderId)
            .encodeIfPresent("format", format)
            .encodeIfPresent("output_path", outputPath)
            .encodeIfPresent("camera_scope", cameraScope)
            .encodeIfPresent("snapshot_mode", snapshotMode)
            .encodeIfPresent("focus", focus)
            .finish();
    }

    static Request fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .projectPath = reader.decodeIfPresent<std::string>("project_path"),
            .cardId = reader.decodeIfPresent<std::string>("card_id"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .center = reader.decodeIfPresent<Point>("center"),
            .zoom = reader.decodeIfPresent<double>("zoom"),
            .size = reader.decodeIfPresent<Size>("size"),
            .folderId = reader.decodeIfPresent<std::string>("folder_id"),
            .format = reader.decodeIfPresent<std::string>("format"),
            .outputPath = reader.decodeIfPresent<std::string>("output_path"),
            .cameraScope = reader.decodeIfPresent<std::string>("camera_scope"),
            .snapshotMode = reader.decodeIfPresent<SnapshotMode>("snapshot_mode"),
            .focus = reader.decodeIfPresent<bool>("focus"),
        };
    }
};

// Works out the mode reported in the tool's own answers; the result is not sent to the
// application. An explicit mode wins, then a non-empty list, then a single id, and with none of
// these it is the board. A list of one still gives `cards`, while {"card_ids":[],"card_id":"A"}
// gives `card`, since an empty list counts as absent.
SnapshotMode effectiveMode(const Request& request)
{
    if (request.snapshotMode)
        return *request.snapshotMode;
    if (request.cardIds && !request.cardIds->empty())
        return SnapshotMode::cards;
    if (request.cardId)
        return SnapshotMode::card;
    return SnapshotMode::board;
}

// The application writes wherever "output_path" says, so a path that leaves the project
// (an absolute path elsewhere, "..", "~", a link out of the project) is refused here
// before anything is sent.
void checkOutputPath(const std::optional<std::string>& outputPath, const fs::path& projectURL)
{
    // An absent path passes, as there is nothing to check.
    if (outputPath && !RuntimeOutputPath::staysInsideProject(*outputPath, projectURL))
        throw AgentError::invalidPlan(std::string(RuntimeOutputPath::screenshotRefusal));
}

} // namespace

// The keys required by the output schema are the ones run() must fill in its own answers too: all
// but "engine_mode" are set when the response is created, and "engine_mode" in the branch that
// ends the call. A key added to that list has to be added to run() as well. The media paths name
// the places where an image path can stand: a single one, a list of them, or one inside each
// snapshot entry.
ScreenshotTool::ScreenshotTool(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, std::optional<fs::path> defaultProjectURL)
    : m_spec {
        .name = "screenshot",
        .summary = "Capture board viewport snapshots or isolated full-card snapshots (`snapshot_mode=card|cards`), with optional focus and "
                   "user/agent camera scope.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "project_path": {"type": "string"},
                "card_id": {"type": "string"},
                "card_ids": {"type": "array", "items": {"type": "string"}},
                "center": {"type": "object"},
                "zoom": {"type": "number"},
                "size": {"type": "object"},
                "folder_id": {"type": "string"},
                "format": {"type": "string"},
                "output_path": {"type": "string"},
                "snapshot_mode": {
                    "type": "string",
                    "description": "Capture mode: board = viewport/camera snapshot; card/cards = isolated full-card render(s).",
                    "enum": ["board", "card", "cards"]
                },
                "focus": {
                    "type": "boolean",
                    "description": "Focus target before capture. Applies to board mode; ignored for isolated card/cards renders."
                },
                "camera_scope": {"type": "string", "enum": ["user", "agent"]}
            }
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "status": {"type": "string"},
                "snapshot_mode": {"type": "string"},
                "focus_applied": {"type": "boolean"},
                "image_path": {"type": ["string", "null"]},
                "image_paths": {"type": ["array", "null"], "items": {"type": "string"}},
                "snapshots": {"type": ["array", "null"], "items": {"type": "object"}},
                "captured_rect": {"type": ["object", "null"]},
                "zoom": {"type": "number"},
                "folder_id": {"type": ["string", "null"]},
                "engine_mode": {"type": "string"},
                "camera_scope": {"type": "string"},
                "error_code": {"type": ["string", "null"]},
                "message": {"type": ["string", "null"]}
            },
            "required": ["status", "snapshot_mode", "focus_applied", "zoom", "engine_mode", "camera_scope"]
        })"),
        .mediaOutputPaths = std::vector<std::string> { "image_path", "image_paths[*]", "snapshots[*].image_path" },
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_runtimeBridge(std::move(runtimeBridge))
    , m_defaultProjectURL(std::move(defaultProjectURL))
{
}

AnyCodableValue ScreenshotTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);
    const auto projectURL = CLIWorkspaceToolSupport::requireProjectURL("screenshot", request.projectPath, m_defaultProjectURL);
    // Needs the resolved project, so it follows requireProjectURL. It comes before the
    // availability check, so a refused path throws even when no application is connected.
    checkOutputPath(request.outputPath, projectURL);

    const SnapshotMode mode = effectiveMode(request);
    // Starts out as an error because this object is returned only when the application gave no
    // usable result. The focus flag can be true in board mode alone: {"card_id":"A","focus":true}
    // resolves to `card` and reports false. Zoom falls back to 1.0 and the camera scope to "user"
    // when the input leaves them out.
    JsonObject response {
        { "status", "error" },
        { "snapshot_mode", rawValue(mode) },
        { "focus_applied", mode == SnapshotMode::board && request.focus.value_or(false) },
        { "zoom", request.zoom.value_or(1.0) },
        { "camera_scope", request.cameraScope.value_or("user") },
    };
    if (request.folderId)
        response.set("folder_id", *request.folderId);

    // A missing application is reported as a normal result, not thrown, so the caller can read the
    // error code. Nothing has been sent at this point.
    if (!m_runtimeBridge->isRuntimeAvailable(projectURL)) {
        response.set("engine_mode", "headless");
        response.set("error_code", "runtime_unavailable");
        response.set("message", "Desktop runtime not connected.");
        return AnyCodableValue(std::move(response)).roundTripped();
    }

    // Passes `input` and not the decoded request, so keys that Request does not know still reach
    // the application.
    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(projectURL, "screenshot", input, std::nullopt, runtimeTimeout, stopToken);
    // Both conditions are needed: a reply marked ok but without a payload has nothing to return
    // and is treated as a failure below, with "runtime_error" if it names no code.
    if (reply.ok && reply.payload)
        return *reply.payload;
    response.set("engine_mode", "runtime");
    response.set("error_code", reply.errorCode.value_or("runtime_error"));
    // Without a message the key is left out, which the output schema allows because "message" is
    // not among its required keys.
    if (reply.message)
        response.set("message", *reply.message);
    return AnyCodableValue(std::move(response)).roundTripped();
}

} // namespace tolvin
