// The application's side of the project control channel: every 250 ms the main loop's
// tick has a file worker rewrite the project's heartbeat and the application-wide one,
// then take the requests waiting in the project's inbox; the taken requests come back to
// the main loop, and each reply goes to the outbox through the worker again, so a tick
// costs the main loop no file work. A request runs as a task of its own between the core
// server's claim and reply, so a slow one never holds up a later one. The board tools and the agent camera's commands ("focus_card",
// "viewport_state") and "screenshot" are dispatched by exact, case-sensitive name; anything else is
// answered "unknown_command". It serves whatever folder the board has open at each tick,
// so a project switch needs no new service.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/AgentBridge/AgentCameraState.hpp"
#include "Model/Services/AgentBridge/ScreenshotCapturer.hpp"
#include "Model/Services/AgentBridge/ScreenshotRequest.hpp"
#include "Model/Services/ProjectController/ProjectController.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeControlServer.hpp"
#include "Platform/Executor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ProjectAgentControlService final : public ProjectAgentControlPort, public TaskOwner {
public:
    static constexpr std::chrono::milliseconds tickInterval { 250 };
    // The agent camera's key when the board's folder cannot be read.
    static constexpr std::string_view runtimeCameraKey = "__runtime__";
    // The agent camera's viewport before the canvas has been laid out.
    static constexpr Size fallbackViewportSize { 1600, 1000 };

    // Builds the board tool that serves `command` for a request of run `runID`, or none.
    using ToolFactory = std::function<std::unique_ptr<LiveAgentTool>(const std::string& command, CanvasViewModel& viewModel,
        const std::optional<Uuid>& runID)>;

    struct Options {
        // Runs the timer and the requests' tasks (the main loop).
        TaskScheduler* scheduler = nullptr;
        // The application's identifier, written into heartbeats.
        std::optional<std::string> bundleIdentifier {};
        // The application-wide heartbeat's file; by default "active-runtime.json" in the
        // application's data folder. None: no application-wide heartbeat.
        std::optional<std::filesystem::path> applicationWideHeartbeat {};
        bool writesApplicationWideHeartbeat = true;
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
        // Whether the application is the active one.
        std::function<bool()> isForeground = [] { return false; };
        // The board tools; boardTool by default.
        ToolFactory makeTool {};
        // Does the channel's file work, one item at a time in posting order; a worker
        // thread of the service's own when null.
        Executor* fileWorker = nullptr;
        // Draws the window and single cards for "screenshot"; without one every capture
        // answers "screenshot_failed".
        std::shared_ptr<ScreenshotCapturer> screenshots {};
    };

    // Holds the board weakly; does not start.
    ProjectAgentControlService(CanvasViewModel& viewModel, Options options);
    // Stops, and withdraws the heartbeats this service wrote (the application quits).
    ~ProjectAgentControlService() override;
    ProjectAgentControlService(const ProjectAgentControlService&) = delete;
    ProjectAgentControlService& operator=(const ProjectAgentControlService&) = delete;

    // A tick now, then one every 250 ms; restarts a running service (one timer at most).
    void start() override;
    // Stops the ticks; the heartbeats stay on disk and grow old (until the service goes).
    void stop();
    bool isRunning() const { return m_isRunning; }

    // One pass: the file worker writes both heartbeats (the time and the foreground state
    // taken now), then takes every waiting request; back on the main loop each is
    // started. Nothing when the board is gone, or while the last pass is still with the
    // worker; the inbox waits while the folders or the project's heartbeat cannot be
    // written. Requests a pass took are served even when the service stopped meanwhile.
    void tick();

    // The board tools served by name: "create_cards" (its cards stamped with the dedicated
    // agent whose run sent the request), "delete_cards", "resize_cards", "group_cards",
    // "parse_pdf", "compile_html", "ask_user", "propose_options" and "edit_cards"; none for
    // any other name.
    static std::unique_ptr<LiveAgentTool> boardTool(const std::string& command, CanvasViewModel& viewModel, const std::optional<Uuid>& runID);

    // Always a complete reply, never a throw.
    Task<RuntimeToolResponse> handleRequest(RuntimeToolRequest request);
    // The tool run with the request's arguments under its run id (a new one without),
    // step 0, attempt 1. A throw is answered "tool_failed" with the tool-shaped failure
    // payload where the tool has one.
    Task<RuntimeToolResponse> runTool(std::unique_ptr<LiveAgentTool> tool, RuntimeToolRequest request);

    // The agent camera (agentCamera.cpp).
    RuntimeToolResponse handleFocusCard(const AnyCodableValue& arguments, CanvasViewModel& viewModel);
    RuntimeToolResponse handleViewportState(const AnyCodableValue& arguments, CanvasViewModel& viewModel);
    // The board's agent camera, made from the user's current view on first use.
    AgentCameraState ensureAgentCameraState(CanvasViewModel& viewModel);

    // "screenshot" (ProjectAgentControlServiceScreenshot.cpp): one image file per view
    // captured. Always a complete reply, never a throw.
    Task<RuntimeToolResponse> handleScreenshot(AnyCodableValue arguments);

    // What a capture gives before it is written.
    struct CaptureOutcome {
        RasterImage image;
        Point center {};
        std::optional<Uuid> folderId {};
        double zoom = 1;
        std::string engineMode;
        Size renderedSize {};
    };
    // The user's view, put back after a capture that moved the canvas.
    struct UserViewportState {
        Point center {};
        double zoom = 1;
        std::optional<Uuid> folderId {};
    };
    // Shows the view and waits for it to settle without running a nested main loop: the
    // scroll is posted (at once in the same folder, 0.05 s after a folder switch), then
    // 0.04 s (0.12 s) and one frame pass.
    Task<void> applyViewportState(Point center, double zoom, std::optional<Uuid> folderId);

    // The tools that change the board start one a frame, in the order their requests
    // came: a backlog of changes lets the canvas draw, the heartbeat beat and the camera
    // answer between the starts of any two, while a change that waits (for a compile, an
    // image check) holds up none after it.
    static bool changesTheBoard(std::string_view command);

private:
    // Holds the turn to start while it lives; passes it on when it goes, also with a task
    // that was cancelled.
    class ToolTurn {
    public:
        explicit ToolTurn(std::weak_ptr<ProjectAgentControlService*> service) : m_service(std::move(service)) { }
        ~ToolTurn();
        ToolTurn(const ToolTurn&) = delete;
        ToolTurn& operator=(const ToolTurn&) = delete;

    private:
        std::weak_ptr<ProjectAgentControlService*> m_service;
    };
    void waitForToolTurn(std::function<void(bool)> go);
    void passToolTurn();

    Task<std::optional<CaptureOutcome>> captureAgentScopedImage(ScreenshotRequest request, double resolvedZoom, Size resolvedSize);
    Task<std::optional<CaptureOutcome>> captureUserScopedImage(ScreenshotRequest request, double resolvedZoom, Size resolvedSize);
    Task<std::optional<CaptureOutcome>> captureIsolatedCardImage(SharedCanvasCard card, double resolvedZoom);
    // Shows `view` for one window capture and puts the user's view (and, after a folder
    // switch, the selection) back, also when the capture gives nothing.
    Task<std::optional<RasterImage>> captureShowing(UserViewportState view, UserViewportState saved);
    void startTakenRequests(const std::shared_ptr<RuntimeControlServer>& server, std::vector<RuntimeToolRequest> requests);
    // Removes the heartbeats of the folder served last, when still this process's own.
    void withdrawHeartbeats();
    Task<void> serve(std::shared_ptr<RuntimeControlServer> server, RuntimeToolRequest request);
    std::string cameraKey() const;

    CanvasViewModelReference m_viewModel;
    Options m_options;
    TaskScheduler& m_scheduler;
    std::unique_ptr<SerialExecutor> m_ownFileWorker;
    Executor& m_fileWorker;
    TimerHandle m_timer;
    std::shared_ptr<ProjectAgentControlService*> m_firstTick;
    // Read by the worker's answers on the main loop: null once the service is gone.
    std::shared_ptr<ProjectAgentControlService*> m_self = std::make_shared<ProjectAgentControlService*>(this);
    bool m_isRunning = false;
    bool m_isPassWithWorker = false;
    // The server of the folder the board had open at the last tick; used on the worker
    // only, apart from its folder.
    std::shared_ptr<RuntimeControlServer> m_server;
    std::map<std::string, AgentCameraState> m_agentCameraStateByProjectPath;
    bool m_isToolTurnTaken = false;
    std::deque<std::function<void(bool)>> m_waitingForToolTurn;
};

} // namespace tolvin::desktop
