/*
 * Brings browser captures from the app group's queues to the canvas, the inbox or a browser task.
 * A flush is requested at construction and on each ingest notification, and runs on the flush
 * executor, where it drains the file queue and then the legacy queue. The payloads it accepts are
 * posted to the main executor, which starts one dispatch coroutine for each. State needed by a
 * flush lives in a shared object that can outlast the controller; it holds only a weak link back,
 * so payloads posted after the controller has gone are not dispatched.
 */
#include "Model/Services/BrowserInbox/BrowserIngestionController.hpp"

#include "Data/Model/URLTools.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Services/ProjectSync/GioFolderWatch.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <vector>

namespace tolvin::desktop {

namespace fs = std::filesystem;
using bridge::AppGroupBridge;

namespace {

const Logger& logger()
{
    static const Logger log { "com.Tolvin.bridge", "BrowserIngestionDesktop" };
    return log;
}

// Makes a missing value and a blank one look the same to callers.
std::string trimmed(const std::optional<std::string>& text)
{
    return text ? unicode::trimmingWhitespace(*text) : std::string();
}

bool isWebAddress(const std::string& url)
{
    const auto parsed = Url::parse(URLTools::normalize(url));
    if (!parsed || !parsed->scheme())
        return false;
    const std::string scheme = unicode::lowercased(*parsed->scheme());
    return scheme == "http" || scheme == "https";
}

} // namespace

// What a drain needs, shared with the flush executor, which may still run one after the
// controller has gone.
struct BrowserIngestionController::Shared {
    // Empty when the container could not be opened; flush then returns at once and the file queue
    // is not created either.
    std::optional<AppGroupBridge> group;
    std::optional<BrowserIngestionFileQueue> fileQueue;
    std::string boardId;
    Executor* mainExecutor = nullptr;
    // Locked only in the task posted to the main executor, not on the flush executor.
    std::weak_ptr<BrowserIngestionController*> controller;

    void flush(const std::string& reason) const;
    std::vector<BrowserIngestionPayload> drainFiles(const std::string& reason) const;
};

// Takes each entry through claim, read, decode and removal, collecting the payloads meant for this
// board. A bad entry is logged and the loop goes on, so it does not hold up those behind it.
std::vector<BrowserIngestionPayload> BrowserIngestionController::Shared::drainFiles(const std::string& reason) const
{
    std::vector<BrowserIngestionPayload> payloads;
    if (!fileQueue)
        return payloads;
    try {
        // The folder is checked (owner, mode, no link) on every drain, not only once.
        fileQueue->ensureDirectoryExists();
    } catch (const std::exception& error) {
        logger().error("Failed to prepare browser file queue", { { "error", error.what() } });
        return payloads;
    }
    const auto entries = fileQueue->entryURLs(boardId);
    if (entries.empty())
        return payloads;
    logger().debug("Flushing browser file queue", { { "reason", reason }, { "board", boardId }, { "count", int64_t(entries.size()) } });
    for (const auto& entry : entries) {
        // An entry that yields no claim is skipped and not removed.
        const auto claimed = fileQueue->claim(entry);
        if (!claimed)
            continue;
        // The inner try separates undecodable content from a failed read, so each is logged and
        // counted under its own name. Both paths go on to the removal below.
        try {
            const std::string bytes = fileQueue->read(*claimed);
            try {
                auto decoded = BrowserIngestionQueueEntry::decode(bytes);
                if (accepts(decoded.boardId, boardId))
                    payloads.push_back(std::move(decoded.payload));
            } catch (const std::exception& error) {
                logger().error("Failed to decode browser queue entry", { { "error", error.what() } });
                Analytics::capture("browser_ingest_decode_failed");
            }
        } catch (const std::exception& error) {
            logger().error("Failed to read browser queue file", { { "file", claimed->filename().string() }, { "error", error.what() } });
            Analytics::capture("browser_ingest_queue_read_failed");
        }
        // Reached whether the entry was accepted, refused or unreadable, so a claimed file is not
        // met again by the next flush.
        fileQueue->removeClaimed(*claimed);
    }
    return payloads;
}

void BrowserIngestionController::Shared::flush(const std::string& reason) const
{
    if (!group)
        return;
    // With board "A" here and "B" registered, the flush stops before touching either queue and
    // leaves the entries to B's controller. An empty registration does not stop it.
    const std::string active = trimmed(group->stringValue(activeBoardKey));
    if (!active.empty() && active != boardId) {
        logger().debug("Skipping queue flush for inactive board", { { "reason", reason }, { "board", boardId }, { "active", active } });
        return;
    }
    std::vector<BrowserIngestionPayload> payloads = drainFiles(reason);
    // The file entries are already consumed at this point. Catching a failure here lets their
    // payloads still reach the post below instead of being lost with the exception.
    try {
        auto drained = BrowserIngestionLegacyQueue::drain(*group, [&](const std::optional<std::string>& entryBoard) { return accepts(entryBoard, boardId); });
        for (size_t i = 0; i < drained.undecodableCount; ++i) {
            logger().error("Failed to decode legacy browser queue entry");
            Analytics::capture("browser_ingest_legacy_decode_failed");
        }
        if (drained.consumedCount > 0)
            logger().debug("Flushing browser legacy queue",
                { { "reason", reason }, { "consumed", int64_t(drained.consumedCount) }, { "remaining", int64_t(drained.remainingCount) } });
        for (auto& payload : drained.payloads)
            payloads.push_back(std::move(payload));
    } catch (const std::exception& error) {
        logger().error("Failed to drain the legacy browser queue", { { "error", error.what() } });
    }
    if (payloads.empty())
        return;
    // The lock keeps only the stored pointer alive, not the controller. That is enough because
    // this task runs on the main thread, where the controller is also destroyed, so it cannot go
    // away during the loop.
    mainExecutor->post([controller = controller, payloads = std::move(payloads)]() mutable {
        const auto self = controller.lock();
        if (!self)
            return;
        for (auto& payload : payloads)
            (*self)->startDispatch(std::move(payload));
    });
}

BrowserIngestionController::BrowserIngestionController(CanvasViewModel& viewModel, BrowserInboxStore& inboxStore, std::string_view boardId,
    ViewportCenterProvider viewportCenterProvider, BrowserTaskHandler browserTaskHandler, std::optional<AppGroupBridge> group, Services services)
    : m_viewModel(viewModel.weakReference())
    , m_inboxStore(inboxStore)
    , m_boardId(unicode::trimmingWhitespace(boardId))
    , m_viewportCenterProvider(std::move(viewportCenterProvider))
    , m_browserTaskHandler(std::move(browserTaskHandler))
    , m_services(std::move(services))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->group = std::move(group);
    m_shared->boardId = m_boardId;
    m_shared->mainExecutor = &m_services.scheduler->mainExecutor();
    m_shared->controller = m_self;
    if (!m_shared->group)
        logger().error("File queue unavailable for app group");
    else
        m_shared->fileQueue.emplace(m_shared->group->container() / std::string(AppGroupBridge::queueFolderName), Uuid::random().uppercaseString());
    // An executor passed in is used as it is and not owned; otherwise the controller creates a
    // serial one for itself.
    if (!m_services.flushExecutor)
        m_ownFlushExecutor = std::make_unique<SerialExecutor>();
    m_flushExecutor = m_services.flushExecutor ? m_services.flushExecutor : m_ownFlushExecutor.get();

    if (m_shared->group) {
        try {
            const fs::path folder = m_shared->group->notificationDirectory();
            m_watch = m_services.watchFactory ? m_services.watchFactory() : std::make_unique<GioFolderWatch>();
            // One matching path is enough for a batch of changes, since a single flush drains
            // everything queued. The callback captures this, so the watch must be stopped before
            // the controller goes.
            const auto started = m_watch->start(folder, [this](const std::vector<fs::path>& paths) {
                for (const auto& path : paths) {
                    if (path.filename() == AppGroupBridge::ingestNotification) {
                        flushQueue("notification");
                        return;
                    }
                }
            });
            if (!started)
                logger().error("Failed to watch browser notifications", { { "folder", folder.string() } });
        } catch (const std::exception& error) {
            logger().error("Failed to watch browser notifications", { { "error", error.what() } });
        }
    }
    logger().debug("Initialized BrowserIngestionController and flushing initial queue");
    // Picks up captures queued before the watch existed. Coming after the watch has started, it
    // leaves no gap in which a notification could be missed.
    flushQueue("initial");
}

BrowserIngestionController::~BrowserIngestionController()
{
    // The watch goes first because its callback uses this. Dropping m_self then makes the weak
    // link fail for deliveries that are still posted.
    if (m_watch)
        m_watch->stop();
    m_self.reset();
}

void BrowserIngestionController::registerActiveBoard(const AppGroupBridge& group, std::string_view boardId)
{
    // A blank id returns early and leaves the earlier registration in place.
    const std::string id = unicode::trimmingWhitespace(boardId);
    if (id.empty())
        return;
    try {
        group.setString(activeBoardKey, id);
    } catch (const std::exception& error) {
        logger().error("Failed to register the active board", { { "error", error.what() } });
    }
}

void BrowserIngestionController::flushQueue(std::string reason)
{
    // Captures the shared state and not this, since the flush may run after the controller has
    // been destroyed.
    m_flushExecutor->post([shared = m_shared, reason = std::move(reason)] { shared->flush(reason); });
}

// An entry without a board is refused, not treated as meant for any board. Only the entry's side
// is trimmed, so " A " matches "A"; the other side must already be trimmed, as m_boardId is.
bool BrowserIngestionController::accepts(const std::optional<std::string>& entryBoardId, const std::string& boardId)
{
    const std::string board = trimmed(entryBoardId);
    return !board.empty() && board == boardId;
}

bool BrowserIngestionController::isDirectImagePayload(const BrowserIngestionPayload& payload)
{
    const auto url = Url::parse(URLTools::normalize(payload.url));
    return url && CanvasViewModel::isDirectImageIngestionURL(*url);
}

// The order of the checks matters: a prompt together with HTML makes a browser task even if the
// mode is "image". A prompt without HTML falls through to the mode, where " Selection " goes to
// the canvas and an unlisted mode goes to the inbox unless the address is a direct image.
BrowserIngestionController::DispatchTarget BrowserIngestionController::dispatchTarget(const BrowserIngestionPayload& payload)
{
    if (!trimmed(payload.taskPrompt).empty() && !trimmed(payload.html).empty())
        return DispatchTarget::browserTask;
    const std::string mode = unicode::lowercased(trimmed(payload.mode));
    if (mode == "selection" || mode == "image" || isDirectImagePayload(payload))
        return DispatchTarget::canvas;
    return DispatchTarget::inbox;
}

void BrowserIngestionController::startDispatch(BrowserIngestionPayload payload)
{
    // Finished handles are swept out on each new dispatch, so the list does not grow with every
    // capture ever received.
    std::erase_if(m_dispatches, [](const TaskHandle& task) { return task.isDone(); });
    m_dispatches.push_back(m_services.scheduler->start(dispatch(std::move(payload))));
}

// Handles one payload from address check to final target. When the canvas model has gone or cannot
// take a task, the payload falls back to the inbox so that the capture is kept.
Task<void> BrowserIngestionController::dispatch(BrowserIngestionPayload payload)
{
    // Only web pages: a capture never makes the application read a local file or run a
    // page of another scheme.
    if (!isWebAddress(payload.url)) {
        logger().error("browser_ingest_invalid_url", { { "reason", "not an http(s) address" } });
        Analytics::capture("browser_ingest_invalid_url");
        co_return;
    }
    const auto reference = m_viewModel.lock();
    CanvasViewModel* viewModel = reference ? *reference : nullptr;
    if (!viewModel) {
        logger().error("browser_ingest_board_unavailable", { { "board", m_boardId } });
        m_inboxStore.enqueue(std::move(payload));
        co_return;
    }
    // Copied out so that the question and the handler below both use the same trimmed text.
    const std::string prompt = trimmed(payload.taskPrompt);
    // Without a provider, which is how the binding creates controllers, the model's own viewport
    // centre is used.
    const Point center = m_viewportCenterProvider ? m_viewportCenterProvider() : viewModel->currentViewportCenter();
    switch (dispatchTarget(payload)) {
    case DispatchTarget::canvas:
        viewModel->ingestBrowserPayload(payload, center, true, false, true);
        co_return;
    case DispatchTarget::inbox:
        m_inboxStore.enqueue(std::move(payload));
        co_return;
    case DispatchTarget::browserTask:
        break;
    }
    const auto result = viewModel->ingestBrowserTaskPayload(payload, center, true, false);
    if (!result) {
        logger().error("browser_task_ingestion_failed", { { "board", m_boardId } });
        m_inboxStore.enqueue(std::move(payload));
        co_return;
    }
    viewModel->selectCard(result->cardId, false);
    // The card is already on the board and selected at this point. If there is no way to ask the
    // user, the task is not started at all.
    if (!m_browserTaskHandler || !m_services.modalRunner)
        co_return;
    // The prompt came from a web page's extension: the user sees it, and the page, before
    // any agent acts on it.
    const auto page = Url::parse(URLTools::normalize(payload.url));
    // Only the host is shown; an address without one appears as "unknown".
    const std::string host = page ? page->host().value_or("") : std::string();
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = "Start a browser task?";
    alert.informativeText = "Task: " + prompt + "\n\nPage: " + (host.empty() ? std::string("unknown") : host);
    alert.buttons = { "Start Task", "Don't Start" };
    const ModalResponse answer = co_await m_services.modalRunner->run(std::move(alert));
    // Any answer other than the first button, "Start Task", ends here and leaves the card on the
    // board.
    if (answer != ModalResponse::firstButton())
        co_return;
    // The local copy keeps the callable alive in this coroutine's frame until the task it returned
    // has finished.
    BrowserTaskHandler handler = m_browserTaskHandler;
    Task<void> started = handler(prompt, result->cardId, result->localFileURL);
    co_await std::move(started);
}

} // namespace tolvin::desktop
