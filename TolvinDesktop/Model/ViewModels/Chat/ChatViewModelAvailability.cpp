// Whether each outside agent is ready: its checker asked at the right moments, forced
// checks spaced, a forced request during a check folded into one follow-up, every answer
// published, reported and handed to the input-mode policy.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

namespace tolvin::desktop {

namespace {

std::optional<std::filesystem::path> projectFolder(const ChatBoardPort* board)
{
    return board ? std::optional(board->projectURL()) : std::nullopt;
}

} // namespace

Task<void> ChatViewModel::refreshClaudeAvailability(bool force)
{
    if (runClaudeAgentOverride) {
        m_claudeAvailability = CoreClaudeAgentAvailability(CoreClaudeAgentAvailabilityCode::healthy, "Claude override active for testing.", m_now(),
            CoreClaudeAuthMode::personalAuth, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }
    if (!force && claudeAvailability())
        co_return;
    if (!m_claudeService) {
        claudeLogger.error("claude_ui_refresh_skipped_no_service");
        co_return;
    }
    if (force && m_now() - m_lastClaudeAvailabilityCheckedAt < forceRefreshMinInterval)
        co_return;
    if (isCheckingClaudeAvailability()) {
        if (force && !m_activeClaudeAvailabilityCheckWasForced)
            m_pendingClaudeAvailabilityForceRefresh = true;
        co_return;
    }
    m_isCheckingClaudeAvailability = true;
    m_activeClaudeAvailabilityCheckWasForced = force;

    // The awaiter is a local: GCC 12 mishandles temporaries that hold strings in an awaited expression.
    auto check = onExecutor(agentWorker(ChatInputMode::claudeAgent),
        [checker = m_claudeService->availabilityChecker, project = projectFolder(m_canvasViewModel), force] {
            return checker->check(project, force);
        });
    const auto answer = co_await check;

    m_isCheckingClaudeAvailability = false;
    const bool isFollowUpDue = m_pendingClaudeAvailabilityForceRefresh && !m_activeClaudeAvailabilityCheckWasForced;
    m_pendingClaudeAvailabilityForceRefresh = false;
    m_activeClaudeAvailabilityCheckWasForced = false;
    m_claudeAvailability = answer;
    m_lastClaudeAvailabilityCheckedAt = answer.checkedAt;
    Analytics::capture("claude_availability_checked",
        { { "status", std::string(rawValue(answer.code)) }, { "auth_mode", std::string(rawValue(answer.authMode)) } });
    enforceClaudeInputModePolicy(answer);
    applyAutomaticInputModeIfNeeded();
    if (isFollowUpDue)
        co_await refreshClaudeAvailability(true);
}

Task<void> ChatViewModel::refreshCodexAvailability(bool force)
{
    if (runCodexAgentOverride) {
        m_codexAvailability = CoreCodexAgentAvailability { CoreCodexAgentAvailabilityCode::healthy, "Codex override active for testing.", m_now() };
        co_return;
    }
    if (!force && codexAvailability())
        co_return;
    if (!m_codexService) {
        codexLogger.error("codex_ui_refresh_skipped_no_service");
        co_return;
    }
    if (force && m_now() - m_lastCodexAvailabilityCheckedAt < forceRefreshMinInterval)
        co_return;
    if (isCheckingCodexAvailability()) {
        if (force && !m_activeCodexAvailabilityCheckWasForced)
            m_pendingCodexAvailabilityForceRefresh = true;
        co_return;
    }
    m_isCheckingCodexAvailability = true;
    m_activeCodexAvailabilityCheckWasForced = force;

    // The awaiter is a local: GCC 12 mishandles temporaries that hold strings in an awaited expression.
    auto check = onExecutor(agentWorker(ChatInputMode::codexAgent),
        [checker = m_codexService->availabilityChecker, project = projectFolder(m_canvasViewModel), force] {
            return checker->check(project, force);
        });
    const auto answer = co_await check;

    m_isCheckingCodexAvailability = false;
    const bool isFollowUpDue = m_pendingCodexAvailabilityForceRefresh && !m_activeCodexAvailabilityCheckWasForced;
    m_pendingCodexAvailabilityForceRefresh = false;
    m_activeCodexAvailabilityCheckWasForced = false;
    m_codexAvailability = answer;
    m_lastCodexAvailabilityCheckedAt = answer.checkedAt;
    Analytics::capture("codex_availability_checked", { { "status", std::string(rawValue(answer.code)) } });
    enforceInputModePolicy(answer);
    applyAutomaticInputModeIfNeeded();
    if (isFollowUpDue)
        co_await refreshCodexAvailability(true);
}

void ChatViewModel::retryClaudeAvailabilityCheck()
{
    m_scheduler.start(refreshClaudeAvailability(true));
}

void ChatViewModel::retryCodexAvailabilityCheck()
{
    m_scheduler.start(refreshCodexAvailability(true));
}

std::string ChatViewModel::claudeAvailabilityStatusCode() const
{
    const auto& answer = claudeAvailability();
    return std::string(answer ? rawValue(answer->code) : rawValue(CoreClaudeAgentAvailabilityCode::probeFailed));
}

std::string ChatViewModel::codexAvailabilityStatusCode() const
{
    const auto& answer = codexAvailability();
    return std::string(answer ? rawValue(answer->code) : rawValue(CoreCodexAgentAvailabilityCode::probeFailed));
}

bool ChatViewModel::claudeAvailabilityIsHealthy() const
{
    const auto& answer = claudeAvailability();
    return answer && answer->isHealthy();
}

bool ChatViewModel::codexAvailabilityIsHealthy() const
{
    const auto& answer = codexAvailability();
    return answer && answer->isHealthy();
}

} // namespace tolvin::desktop
