/*
 * Runs the two availability checks on their own workers and turns the answers into detection
 * states. refresh() posts both checks; each answer comes back through the main executor into a
 * shared round, and the second to arrive publishes both states. start() registers for window
 * activation and then refreshes, so the checkers and all three executors must be set before either
 * is called. Callbacks reach the view model through a weak pointer to m_self, which expires with
 * the object.
 */
#include "Model/ViewModels/AgentSetup/AgentSetupViewModel.hpp"

#include <mutex>

namespace tolvin::desktop {

AgentDetectionState AgentSetupViewModel::mapClaude(const CoreClaudeAgentAvailability& availability)
{
    using Code = CoreClaudeAgentAvailabilityCode;
    switch (availability.code) {
    case Code::healthy:
    case Code::tolvinMissing:
        return AgentDetectionState::detected();
    case Code::claudeMissing:
    case Code::installFailed:
        return AgentDetectionState::missing("Claude Code is not installed.");
    case Code::claudeNotLoggedIn:
    case Code::companyKeyMissing:
        return AgentDetectionState::missing("Claude Code is installed but not signed in.");
    case Code::probeFailed:
        // A failed probe still counts as detected when the answer carries an executable; the user
        // sees the message only when it carries none.
        return availability.claudeExecutable ? AgentDetectionState::detected() : AgentDetectionState::missing("Could not verify Claude Code.");
    }
    // Reached only by a value outside the listed codes. The switch has no default label, so the
    // compiler can warn when a new code is not handled.
    return AgentDetectionState::missing("Could not verify Claude Code.");
}

AgentDetectionState AgentSetupViewModel::mapCodex(const CoreCodexAgentAvailability& availability)
{
    using Code = CoreCodexAgentAvailabilityCode;
    switch (availability.code) {
    case Code::healthy:
    case Code::tolvinMissing:
        return AgentDetectionState::detected();
    case Code::codexMissing:
        return AgentDetectionState::missing("Codex CLI is not installed.");
    case Code::codexNotLoggedIn:
        return AgentDetectionState::missing("Codex is installed but not signed in.");
    case Code::probeFailed:
        return availability.codexExecutable ? AgentDetectionState::detected() : AgentDetectionState::missing("Could not verify Codex.");
    }
    return AgentDetectionState::missing("Could not verify Codex.");
}

AgentSetupViewModel::AgentSetupViewModel(Services services)
    : m_services(std::move(services))
    , m_self(std::make_shared<AgentSetupViewModel*>(this))
{
}

AgentSetupViewModel::~AgentSetupViewModel() = default;

void AgentSetupViewModel::start()
{
    // The observer is added once, however often start() runs; without a notification center only
    // direct calls refresh the states.
    if (!m_becomeActiveObserver && m_services.notificationCenter) {
        m_becomeActiveObserver = m_services.notificationCenter->addObserver(applicationDidBecomeActive, nullptr,
            [weak = std::weak_ptr<AgentSetupViewModel*>(m_self)](const Notification&) {
                if (const auto self = weak.lock())
                    (*self)->refresh(true);
            });
    }
    refresh(true);
}

void AgentSetupViewModel::refresh(bool force, std::function<void()> done)
{
    // Both answers meet here; the second to arrive publishes.
    struct Round {
        std::optional<CoreClaudeAgentAvailability> claude;
        std::optional<CoreCodexAgentAvailability> codex;
        std::function<void()> done;
    };
    // Each refresh has its own round, so answers of overlapping refreshes never mix. The tasks
    // share ownership of it, and both answers are written and read only on the main executor,
    // which makes a lock unnecessary as long as that executor runs one task at a time.
    auto round = std::make_shared<Round>();
    round->done = std::move(done);
    const std::weak_ptr<AgentSetupViewModel*> weak = m_self;
    const auto publishIfComplete = [weak, round] {
        if (!round->claude || !round->codex)
            return;
        // When the view model is gone the round ends here, and `done` is not called either.
        const auto self = weak.lock();
        if (!self)
            return;
        (*self)->claudeState = mapClaude(*round->claude);
        (*self)->codexState = mapCodex(*round->codex);
        if (round->done)
            round->done();
    };
    Executor* main = m_services.mainExecutor;
    // The task holds the checker and the executor pointer instead of `this`, so a slow check may
    // outlive the view model; the main executor must still exist when the check ends.
    m_services.claudeWorker->post([checker = m_services.claudeChecker, force, main, round, publishIfComplete] {
        CoreClaudeAgentAvailability answer = checker->check(std::nullopt, force);
        main->post([round, answer = std::move(answer), publishIfComplete] {
            round->claude = answer;
            publishIfComplete();
        });
    });
    m_services.codexWorker->post([checker = m_services.codexChecker, force, main, round, publishIfComplete] {
        CoreCodexAgentAvailability answer = checker->check(std::nullopt, force);
        main->post([round, answer = std::move(answer), publishIfComplete] {
            round->codex = answer;
            publishIfComplete();
        });
    });
}

} // namespace tolvin::desktop
