// Runs one research prompt of the tour through the outside Claude Code agent: as an
// ordinary chat turn of a chat model of its own, sent into an invisible chat card on the
// board (the operational chat card, "Claude Code"), passing the agent's thinking on while
// the turn runs and answering the agent's last reply or an error. A run that has not
// ended after `runTimeLimit` is stopped and fails, so a hung agent never holds the tour.
// Main thread only.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Onboarding/OnboardingChatPort.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tolvin::desktop {

class CanvasViewModel;

class OnboardingAgentExecutor final : public TaskOwner {
public:
    struct RunResult {
        // The agent's reply as stored; may be empty.
        std::string responseText {};
        bool operator==(const RunResult&) const = default;
    };

    struct RunError {
        enum class Kind { failed, missingCanvas, missingAgentChat };
        Kind kind = Kind::failed;
        std::string message {};
        // The message itself for `failed`.
        std::string description() const;
        bool operator==(const RunError&) const = default;
    };

    using RunOutcome = std::variant<RunResult, RunError>;

    static constexpr std::string_view operationalChatTitle = "Claude Code";
    static constexpr std::chrono::minutes runTimeLimit { 10 };
    static constexpr std::chrono::milliseconds sendingPollInterval { 200 };
    static constexpr std::string_view timedOutMessage = "The agent did not finish within 10 minutes.";
    static constexpr std::string_view cancelledMessage = "The agent run was stopped.";

    struct Services {
        // Required: runs the prompt's send beside the wait.
        TaskScheduler* scheduler = nullptr;
        // Measures the time limit; null: the system's.
        const Clock* clock = nullptr;
    };

    OnboardingAgentExecutor(std::unique_ptr<OnboardingChatPort> chat, Services services);
    ~OnboardingAgentExecutor();
    OnboardingAgentExecutor(const OnboardingAgentExecutor&) = delete;
    OnboardingAgentExecutor& operator=(const OnboardingAgentExecutor&) = delete;

    // The board runs act on; null unlinks it. Its owner unlinks it before it goes.
    void attach(CanvasViewModel* canvasViewModel);
    CanvasViewModel* canvasViewModel() const { return m_canvasViewModel; }

    // Never throws. `onThinking` is called with each non-blank thinking text, trimmed,
    // and, on every path that reached the send, once with the empty string at the end.
    Task<RunOutcome> run(std::string prompt, std::function<void(std::string)> onThinking);

    // Removes the current board's operational chat card, if this executor made one.
    void deleteOperationalChatCardIfPresent();

    const std::map<std::string, Uuid>& operationalChatIDByProjectID() const { return m_operationalChatIDByProjectID; }
    OnboardingChatPort& chat() { return *m_chat; }

private:
    struct ThinkingWatch;

    std::optional<Uuid> ensureOperationalChatCard(CanvasViewModel& canvas);
    RunOutcome finish(CanvasViewModel& canvas, const Uuid& chatId, size_t baseline, const std::function<void(std::string)>& onThinking);

    std::unique_ptr<OnboardingChatPort> m_chat;
    TaskScheduler& m_scheduler;
    const Clock& m_clock;
    CanvasViewModel* m_canvasViewModel = nullptr;
    std::map<std::string, Uuid> m_operationalChatIDByProjectID;
};

} // namespace tolvin::desktop
