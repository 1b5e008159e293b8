// The desktop's reader of the captures the browser hosts queue in the app group: one per
// shown board. It drains the file queue and the legacy array when it is created and each
// time the hosts post their notification (no polling), and sends every capture for its
// board to a browser task, onto the canvas or into the inbox.
#pragma once

#include "Data/Capture/BrowserIngestionPayload.hpp"
#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Services/BrowserInbox/BrowserIngestionQueues.hpp"
#include "Model/Services/ProjectSync/FolderWatch.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "TolvinBridge/AppGroupBridge.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class CanvasViewModel;

class BrowserIngestionController final : public TaskOwner {
public:
    static constexpr std::string_view activeBoardKey = bridge::AppGroupBridge::activeBoardKey;

    enum class DispatchTarget { browserTask, canvas, inbox };

    using ViewportCenterProvider = std::function<Point()>;
    // Starts the agent chat of a browser task: its trimmed prompt, the page's card, the
    // saved page.
    using BrowserTaskHandler = std::function<Task<void>(std::string prompt, Uuid cardId, std::filesystem::path localFileURL)>;

    struct Services {
        // Runs the dispatches on the main loop; required.
        TaskScheduler* scheduler = nullptr;
        // Asks before a browser task starts an agent; null: a task never starts one.
        ModalRunner* modalRunner = nullptr;
        // Runs the drains in order; null: a worker thread of the controller's own.
        Executor* flushExecutor = nullptr;
        // Watches the group's notification folder; empty: GIO's file monitor.
        FolderWatchFactory watchFactory;
    };

    // Drains once ("initial") and watches for notifications. The group is none when its
    // folder is unusable: then nothing is ever drained (the reason is logged).
    BrowserIngestionController(CanvasViewModel& viewModel, BrowserInboxStore& inboxStore, std::string_view boardId,
        ViewportCenterProvider viewportCenterProvider, BrowserTaskHandler browserTaskHandler, std::optional<bridge::AppGroupBridge> group,
        Services services);
    ~BrowserIngestionController();
    BrowserIngestionController(const BrowserIngestionController&) = delete;
    BrowserIngestionController& operator=(const BrowserIngestionController&) = delete;

    // Names the board the hosts tag new captures with; a blank id changes nothing.
    static void registerActiveBoard(const bridge::AppGroupBridge& group, std::string_view boardId);

    const std::string& boardId() const { return m_boardId; }
    // Queues one drain of both queues; returns at once.
    void flushQueue(std::string reason);

    static DispatchTarget dispatchTarget(const BrowserIngestionPayload& payload);
    static bool isDirectImagePayload(const BrowserIngestionPayload& payload);
    // Whether an entry's board id, trimmed, is this board's.
    static bool accepts(const std::optional<std::string>& entryBoardId, const std::string& boardId);

    // The dispatches started; done once each has ended.
    const std::vector<TaskHandle>& dispatches() const { return m_dispatches; }

private:
    struct Shared;

    Task<void> dispatch(BrowserIngestionPayload payload);
    void startDispatch(BrowserIngestionPayload payload);

    std::weak_ptr<CanvasViewModel*> m_viewModel;
    BrowserInboxStore& m_inboxStore;
    std::string m_boardId;
    ViewportCenterProvider m_viewportCenterProvider;
    BrowserTaskHandler m_browserTaskHandler;
    Services m_services;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Executor> m_ownFlushExecutor;
    Executor* m_flushExecutor = nullptr;
    std::unique_ptr<FolderWatch> m_watch;
    std::vector<TaskHandle> m_dispatches;
    std::shared_ptr<BrowserIngestionController*> m_self = std::make_shared<BrowserIngestionController*>(this);
};

} // namespace tolvin::desktop
