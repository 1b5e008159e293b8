// Whether Claude Code and Codex can run, for the agent set-up gate: one detection state
// per agent, from the same availability checkers the chat's agent services use (which
// never install an agent). The two checks run at once, each on its own worker; both
// states are published together when the slower one is done. Main thread.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"

#include "Claude/CoreClaudeCLIHealthChecking.hpp"
#include "Codex/CoreCodexCLIHealthChecking.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Published.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

struct AgentDetectionState {
    enum class Kind { missing, checking, detected };
    Kind kind = Kind::checking;
    // missing: a sentence for the user.
    std::optional<std::string> reason {};

    static AgentDetectionState missing(std::string reason) { return { Kind::missing, std::move(reason) }; }
    static AgentDetectionState checking() { return {}; }
    static AgentDetectionState detected() { return { Kind::detected }; }
    bool operator==(const AgentDetectionState&) const = default;
};

class AgentSetupViewModel final : public ObservableObject {
public:
    // Posted by the user interface when the application's window becomes active again
    // (back from a terminal in which the user installed or signed in to an agent).
    static inline const NotificationName applicationDidBecomeActive { "applicationDidBecomeActive" };

    struct Services {
        std::shared_ptr<CoreClaudeCLIHealthChecking> claudeChecker;
        std::shared_ptr<CoreCodexCLIHealthChecking> codexChecker;
        // One worker per check, so that both run at once; the main executor publishes.
        Executor* claudeWorker = nullptr;
        Executor* codexWorker = nullptr;
        Executor* mainExecutor = nullptr;
        NotificationCenter* notificationCenter = nullptr;
    };

    explicit AgentSetupViewModel(Services services);
    ~AgentSetupViewModel();
    AgentSetupViewModel(const AgentSetupViewModel&) = delete;
    AgentSetupViewModel& operator=(const AgentSetupViewModel&) = delete;

    Published<AgentDetectionState> claudeState { *this };
    Published<AgentDetectionState> codexState { *this };

    // Each time the gate comes on screen: from the first call on, every activation of the
    // application checks again; every call starts a forced check.
    void start();
    // Checks both agents (without any project) and publishes both states; the last
    // refresh to finish wins. `done` runs after publishing.
    void refresh(bool force, std::function<void()> done = {});

    static AgentDetectionState mapClaude(const CoreClaudeAgentAvailability& availability);
    static AgentDetectionState mapCodex(const CoreCodexAgentAvailability& availability);

private:
    Services m_services;
    std::optional<NotificationToken> m_becomeActiveObserver;
    std::shared_ptr<AgentSetupViewModel*> m_self;
};

} // namespace tolvin::desktop
