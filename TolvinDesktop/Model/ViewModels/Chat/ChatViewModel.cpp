/*
 * Sets up the chat controller, supplies the threads for its agents' blocking calls, and reacts
 * when the board's project or active chat changes. A project change records the id, moves the
 * input to the active chat's scope and may start a refresh task. An active chat change goes
 * through that same step first, then prunes stale states and shows the chat that is now active.
 * The board may be unlinked, so each use of it here checks for null.
 */
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Platform/ThreadPriority.hpp"

#include <stdexcept>

namespace tolvin::desktop {

namespace {

// Called while m_scheduler is initialised, so a missing scheduler throws before a reference is
// bound to it.
TaskScheduler& requiredScheduler(TaskScheduler* scheduler)
{
    if (!scheduler)
        throw std::invalid_argument("ChatViewModel needs a task scheduler.");
    return *scheduler;
}

} // namespace

ChatViewModel::ChatViewModel(std::shared_ptr<CodexAgentService> codexService, std::shared_ptr<ClaudeAgentService> claudeService,
    UserDefaults& userDefaults, ChatInputMode initialInputMode, bool persistsPreferredInputMode, bool allowsAutomaticInputModeSelection,
    ChatViewModelServices services)
    : m_scheduler(requiredScheduler(services.scheduler))
    , m_notificationCenter(services.notificationCenter ? *services.notificationCenter : NotificationCenter::defaultCenter())
    , m_now(services.now ? std::move(services.now) : std::function<Date()>(std::chrono::system_clock::now))
    , m_injectedAgentWorker(services.agentWorker)
    , m_inputMode(*this, initialInputMode)
    , m_resourceImporter(services.resourceImporter)
    , m_draftImageDirectory(std::move(services.draftImageDirectory))
    , m_routerWorker(services.routerWorker)
    , m_codexService(std::move(codexService))
    , m_claudeService(std::move(claudeService))
    , m_preferredInputModePersistenceEnabled(persistsPreferredInputMode)
    , m_automaticInputModeSelectionEnabled(allowsAutomaticInputModeSelection)
    , m_userDefaults(userDefaults)
    , m_preferredInputMode(initialInputMode)
{
    // A stored value counts as the user's choice even when it no longer reads as a mode.
    const auto stored = m_preferredInputModePersistenceEnabled ? m_userDefaults.string(preferredInputModeDefaultsKey) : std::nullopt;
    m_hasExplicitPreferredInputMode = stored.has_value();
    // An unreadable string such as "Codex" falls back to the initial mode, though the explicit
    // flag above stays up. With persistence off, stored is none and the initial mode holds too.
    m_preferredInputMode = inputModeFromStoredRawValue(stored).value_or(initialInputMode);
    m_inputMode.set(m_preferredInputMode);
}

ChatViewModel::~ChatViewModel() = default;

void ChatViewModel::onMainLater(std::function<void(ChatViewModel&)> work)
{
    m_scheduler.mainExecutor().post([lifetime = taskLifetime(), self = this, work = std::move(work)] {
        // The token is tested when the work runs, not when it is posted, because the model may be
        // destroyed in between; self must not be touched before this test.
        if (!lifetime.expired())
            work(*self);
    });
}

Executor& ChatViewModel::agentWorker(ChatInputMode agent)
{
    if (m_injectedAgentWorker)
        return *m_injectedAgentWorker;
    auto& worker = agent == ChatInputMode::claudeAgent ? m_claudeWorker : m_codexWorker;
    // Probes and catalog loads only: their children are ended when the chat goes (at
    // quit) rather than waited for.
    if (!worker) {
        worker = std::make_unique<SerialExecutor>(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
        // Their shells and interpreters yield to the window.
        worker->post(ThreadPriority::lowerCallingThreadToBackground);
        // A hold set before this worker existed is queued ahead of its first probe; being serial,
        // the worker starts nothing later until the release.
        if (m_agentWorkHold)
            worker->post([hold = m_agentWorkHold] { hold->wait(); });
    }
    return *worker;
}

void ChatViewModel::holdAgentWorkUntil(std::shared_ptr<const ReleaseLatch> hold)
{
    m_agentWorkHold = std::move(hold);
    // Workers that exist already get the wait behind whatever they have queued; one not yet made
    // picks it up in agentWorker. A null hold only clears the member: waits queued earlier own
    // their latch and go on.
    for (const auto* worker : { &m_claudeWorker, &m_codexWorker }) {
        if (*worker && m_agentWorkHold)
            (*worker)->post([hold = m_agentWorkHold] { hold->wait(); });
    }
}

std::optional<std::string> ChatViewModel::currentProjectId() const
{
    if (m_draftProjectId)
        return m_draftProjectId;
    if (!m_canvasViewModel)
        return std::nullopt;
    return m_canvasViewModel->projectIdValue();
}

void ChatViewModel::handleProjectDidChange(const std::optional<std::string>& projectId)
{
    // Stored before the sync because currentProjectId prefers this id to the board's.
    const auto previous = std::exchange(m_draftProjectId, projectId);
    syncDraftStateForActiveChat();
    // The flag lets the first call refresh even when it reports none, which equals the initial
    // value. After that a repeated id stops here, with the drafts already synced.
    if (projectId == previous && m_hasRequestedInitialAvailabilityRefresh)
        return;
    m_hasRequestedInitialAvailabilityRefresh = true;
    m_scheduler.start(refreshAfterProjectChange());
}

Task<void> ChatViewModel::refreshAfterProjectChange()
{
    // The three steps run one after another; the catalogues may come from their caches, while both
    // checks are forced.
    co_await refreshAvailableModelCatalogs(false);
    co_await refreshCodexAvailability(true);
    co_await refreshClaudeAvailability(true);
}

void ChatViewModel::handleActiveChatDidChange(bool clearError)
{
    handleProjectDidChange(m_canvasViewModel ? std::optional(m_canvasViewModel->projectIdValue()) : std::nullopt);
    // Pruning comes before the projection, so the panel is not left showing a run state that has
    // just been forgotten.
    pruneStaleRunStates();
    pruneStaleDraftStates();
    syncDraftStateForActiveChat();
    syncProjectedStateForActiveChat(clearError);
}

bool ChatViewModel::isActiveChat(const Uuid& chatId) const
{
    return m_canvasViewModel && m_canvasViewModel->activeChatCardIdValue() == chatId;
}

const CanvasCard* ChatViewModel::activeChatCardData() const
{
    if (!m_canvasViewModel)
        return nullptr;
    const auto activeChatId = m_canvasViewModel->activeChatCardIdValue();
    return activeChatId ? m_canvasViewModel->card(*activeChatId) : nullptr;
}

} // namespace tolvin::desktop
