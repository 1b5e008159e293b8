// The agent camera: "focus_card" points the user's canvas or the agent's own camera at a
// card, "viewport_state" reports what either shows.
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// Both coordinates are read with `decode` and not `decodeIfPresent`: a center comes with x and y
// or counts as unreadable.
struct CenterArgument {
    double x = 0;
    double y = 0;

    AnyCodableValue toJSON() const { return JsonKeyedWriter().encode("x", x).encode("y", y).finish(); }
    static CenterArgument fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return { reader.decode<double>("x"), reader.decode<double>("y") };
    }
};

// `card_id` is the one field a request must have. The others stay optional so that "not given"
// differs from a value: without `zoom` the agent's camera keeps its own, and without `center` the
// card's centre is used.
struct FocusRequest {
    std::string cardId;
    std::optional<CenterArgument> center;
    std::optional<double> zoom;
    std::optional<bool> persistViewport;
    std::optional<CameraScope> cameraScope;

    static FocusRequest fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return {
            .cardId = reader.decode<std::string>("card_id"),
            .center = reader.decodeIfPresent<CenterArgument>("center"),
            .zoom = reader.decodeIfPresent<double>("zoom"),
            .persistViewport = reader.decodeIfPresent<bool>("persist_viewport"),
            .cameraScope = reader.decodeIfPresent<CameraScope>("camera_scope"),
        };
    }
};

// An unreadable request is an empty one: the user's camera.
CameraScope viewportScope(const AnyCodableValue& arguments)
{
    try {
        return JsonKeyedReader(arguments).decodeIfPresent<CameraScope>("camera_scope").value_or(CameraScope::user);
    } catch (const std::exception&) {
        return CameraScope::user;
    }
}

RuntimeToolResponse success(JsonObject payload)
{
    return { .ok = true, .payload = AnyCodableValue(std::move(payload)) };
}

// No folder becomes an explicit null, so the key stays in the reply.
AnyCodableValue folderValue(const std::optional<Uuid>& folderId)
{
    return folderId ? AnyCodableValue(folderId->uppercaseString()) : AnyCodableValue::null();
}

// Takes both x limits before both y limits, not corner by corner; four doubles in the wrong order
// would still compile.
AnyCodableValue boundsValue(double minX, double maxX, double minY, double maxY)
{
    return JsonObject { { "min_x", minX }, { "max_x", maxX }, { "min_y", minY }, { "max_y", maxY } };
}

// Both sides must be above 1: a 1 × 800 canvas counts as not laid out.
bool isLaidOut(Size size)
{
    return size.width > 1 && size.height > 1;
}

} // namespace

// One agent camera is kept per project path, with a fixed key while there is no view model. Each
// reader and writer of the map takes its key from here, so they meet at the same entry.
std::string ProjectAgentControlService::cameraKey() const
{
    const CanvasViewModel* model = m_viewModel.get();
    return model ? model->projectURL().string() : std::string(runtimeCameraKey);
}

// The first call for a project copies what the user sees and stores it; later calls return the
// stored camera, so the user's own scrolling no longer affects it. The result is a copy: a caller
// that changes it must write it back under `cameraKey()`.
AgentCameraState ProjectAgentControlService::ensureAgentCameraState(CanvasViewModel& viewModel)
{
    const std::string key = cameraKey();
    if (const auto found = m_agentCameraStateByProjectPath.find(key); found != m_agentCameraStateByProjectPath.end())
        return found->second;
    const AgentCameraState state {
        .center = viewModel.currentViewportCenter(),
        .zoom = viewModel.zoomLevel.get(),
        .folderId = viewModel.currentFolderId.get(),
        .viewportSize = isLaidOut(viewModel.liveViewportSize) ? viewModel.liveViewportSize : fallbackViewportSize,
    };
    m_agentCameraStateByProjectPath[key] = state;
    return state;
}

RuntimeToolResponse ProjectAgentControlService::handleFocusCard(const AnyCodableValue& arguments, CanvasViewModel& viewModel)
{
    std::optional<FocusRequest> request;
    try {
        request = FocusRequest::fromJSON(arguments);
    } catch (const std::exception&) {
    }
    // An unreadable request, a malformed id and an id with no card all end as a null `card` and
    // share one reply. Past that check `request` and `id` surely hold values, which the
    // dereferences below rely on.
    const auto id = request ? Uuid::fromString(request->cardId) : std::nullopt;
    const CanvasCard* card = id ? viewModel.card(*id) : nullptr;
    if (!card)
        return { .ok = false, .errorCode = "invalid_focus_request", .message = "focus_card requires a valid card_id." };

    // The user's camera is moved by `revealCard`, with the zoom passed on as given or absent.
    // `center` is not used here, and the agent's camera is left alone.
    if (request->cameraScope.value_or(CameraScope::user) == CameraScope::user) {
        viewModel.revealCard(*id, request->zoom, false, request->persistViewport.value_or(false));
        return success({ { "status", "ok" }, { "camera_scope", "user" } });
    }
    AgentCameraState camera = ensureAgentCameraState(viewModel);
    // A given center replaces the card's own, but the folder still comes from the card.
    camera.center = request->center ? Point { request->center->x, request->center->y } : CanvasViewModel::centerForCard(*card);
    camera.folderId = viewModel.folderForCardVisibility(*card);
    if (request->zoom)
        camera.zoom = *request->zoom;
    // The user's window may have been resized since the camera was stored. While the canvas is not
    // laid out, the stored size is kept.
    if (isLaidOut(viewModel.liveViewportSize))
        camera.viewportSize = viewModel.liveViewportSize;
    // `camera` is a copy, so without this the next `viewport_state` would still report the old
    // view.
    m_agentCameraStateByProjectPath[cameraKey()] = camera;
    return success({
        { "status", "ok" },
        { "camera_scope", "agent" },
        { "resolved_center", JsonObject { { "x", camera.center.x }, { "y", camera.center.y } } },
        { "zoom", camera.zoom },
        { "folder_id", folderValue(camera.folderId) },
    });
}

// Reports one camera without moving the canvas. Asking for the agent's camera before it exists
// creates it from the user's view.
RuntimeToolResponse ProjectAgentControlService::handleViewportState(const AnyCodableValue& arguments, CanvasViewModel& viewModel)
{
    const CameraScope scope = viewportScope(arguments);
    AgentCameraState view;
    if (scope == CameraScope::agent) {
        view = ensureAgentCameraState(viewModel);
    } else {
        // The live size is taken as it is, with no fallback, so the bounds below can be null for
        // the user's camera.
        view = { viewModel.currentViewportCenter(), viewModel.zoomLevel.get(), viewModel.currentFolderId.get(), viewModel.liveViewportSize };
    }
    const Size size = view.viewportSize;
    // The view reaches half its size to each side of the center: center (500, 300) with size 800 ×
    // 600 gives x from 100 to 900 and y from 0 to 600.
    const AnyCodableValue bounds = isLaidOut(size)
        ? boundsValue(view.center.x - size.width / 2, view.center.x + size.width / 2, view.center.y - size.height / 2, view.center.y + size.height / 2)
        : AnyCodableValue::null();
    const Rect canvas = CanvasViewModel::canvasBounds();
    return success({
        { "status", "ok" },
        { "camera_scope", std::string(rawValue(scope)) },
        { "center", JsonObject { { "x", view.center.x }, { "y", view.center.y } } },
        { "zoom", view.zoom },
        { "size", JsonObject { { "width", size.width }, { "height", size.height } } },
        { "bounds", bounds },
        { "canvas_bounds", boundsValue(canvas.minX(), canvas.maxX(), canvas.minY(), canvas.maxY()) },
        { "folder_id", folderValue(view.folderId) },
    });
}

} // namespace tolvin::desktop
