// Whether each outside agent is ready: its checker asked at the right moments, forced
// checks spaced, a forced request during a check folded into one follow-up, every answer
// published, reported and handed to the input-mode policy.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

namespace tolvin::desktop {

// The part both agents share. A nullopt means that no new answer was obtained, and the callers
// then skip analytics and policy. Otherwise the answer is already stored in `checks` when this
// returns.
template<typename Availability, typename Checker>
Task<std::optional<ChatViewModel::CheckedAvailability<Availability>>> ChatViewModel::checkAvailability(
    AvailabilityChecks<Availability>& checks, bool force, ChatInputMode agent, std::shared_ptr<Checker> checker)
{
    // Tested before the running check is looked at, so a forced request that comes too soon is
    // dropped and not remembered for later.
    if (force && m_now() - checks.lastCheckedAt < forceRefreshMinInterval)
        co_return std::nullopt;
    // A forced request that meets an unforced check sets one flag, however many such requests
    // come. During a forced check nothing is remembered, since the running check already does what
    // was asked.
    if (checks.isChecking.get()) {
        if (force && !checks.activeCheckWasForced)
            checks.pendingForceRefresh = true;
        co_return std::nullopt;
    }
    // Set before the await: other calls can run while the checker works, and they must find the
    // check marked as running.
    checks.isChecking = true;
    checks.activeCheckWasForced = force;

    // The project path is read here and copied into the job, so the worker does not touch the
    // canvas view model.
    const auto project = m_canvasViewModel ? std::optional(m_canvasViewModel->projectURL()) : std::nullopt;
    // The awaiter is a local: GCC 12 mishandles temporaries that hold strings in an awaited expression.
    auto check = onExecutor(agentWorker(agent), [checker, project, force] { return checker->check(project, force); });
    const Availability answer = co_await check;

    checks.isChecking = false;
    // Has to be read before the flags below are cleared, or no follow-up would ever be due.
    const bool isFollowUpDue = checks.pendingForceRefresh && !checks.activeCheckWasForced;
    checks.pendingForceRefresh = false;
    checks.activeCheckWasForced = false;
    checks.availability = answer;
    // The checker's time, older than now when it answered from its cache.
    checks.lastCheckedAt = answer.checkedAt;
    co_return CheckedAvailability<Availability> { answer, isFollowUpDue };
}

// An unforced call asks the checker only while no answer is stored; a stored answer of any status,
// healthy or not, ends it. Replacing an answer therefore takes a forced call.
Task<void> ChatViewModel::refreshClaudeAvailability(bool force)
{
    // With an override set, a healthy answer is stored directly, and neither analytics nor the
    // input-mode policy runs.
    if (runClaudeAgentOverride) {
        m_claudeChecks.availability = CoreClaudeAgentAvailability(CoreClaudeAgentAvailabilityCode::healthy, "Claude override active for testing.",
            m_now(), CoreClaudeAuthMode::personalAuth, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }
    if (!force && claudeAvailability())
        co_return;
    if (!m_claudeService) {
        claudeLogger.error("claude_ui_refresh_skipped_no_service");
        co_return;
    }
    auto check = checkAvailability(m_claudeChecks, force, ChatInputMode::claudeAgent, m_claudeService->availabilityChecker);
    const auto checked = co_await std::move(check);
    if (!checked)
        co_return;
    const auto& answer = checked->answer;
    Analytics::capture("claude_availability_checked",
        { { "status", std::string(rawValue(answer.code)) }, { "auth_mode", std::string(rawValue(answer.authMode)) } });
    enforceClaudeInputModePolicy(answer);
    applyAutomaticInputModeIfNeeded();
    // The follow-up passes the same spacing test, measured from the stored `checkedAt`. It reaches
    // the checker when that time is old enough, as with an answer from the checker's cache.
    if (checked->isFollowUpDue)
        co_await refreshClaudeAvailability(true);
}

// Takes the same steps in the same order as the Claude refresh, with its own checks, service and
// policy; the report carries no auth mode.
Task<void> ChatViewModel::refreshCodexAvailability(bool force)
{
    if (runCodexAgentOverride) {
        m_codexChecks.availability = CoreCodexAgentAvailability { CoreCodexAgentAvailabilityCode::healthy, "Codex override active for testing.", m_now() };
        co_return;
    }
    if (!force && codexAvailability())
        co_return;
    if (!m_codexService) {
        codexLogger.error("codex_ui_refresh_skipped_no_service");
        co_return;
    }
    auto check = checkAvailability(m_codexChecks, force, ChatInputMode::codexAgent, m_codexService->availabilityChecker);
    const auto checked = co_await std::move(check);
    if (!checked)
        co_return;
    Analytics::capture("codex_availability_checked", { { "status", std::string(rawValue(checked->answer.code)) } });
    enforceInputModePolicy(checked->answer);
    applyAutomaticInputModeIfNeeded();
    if (checked->isFollowUpDue)
        co_await refreshCodexAvailability(true);
}

// Starts the check and returns at once. The outcome shows up in the stored availability, and a
// retry inside the spacing interval changes nothing.
void ChatViewModel::retryClaudeAvailabilityCheck()
{
    m_scheduler.start(refreshClaudeAvailability(true));
}

void ChatViewModel::retryCodexAvailabilityCheck()
{
    m_scheduler.start(refreshCodexAvailability(true));
}

// Before the first answer this reports the `probeFailed` code, so the text is never without a
// status.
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

// No answer yet counts as not healthy, in line with the status code above.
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
