// What the tour's agent executor needs of a chat model: sending one prompt into the
// board's active chat with the Claude Code agent and watching that turn. The
// application's ChatViewModel is the one implementation (ChatViewModelOnboardingChat);
// tests give a fake.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/Signal.hpp"
#include "Platform/UserDefaults.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;
class ChatViewModel;

class OnboardingChatPort {
public:
    virtual ~OnboardingChatPort() = default;

    // Points the chat model at the board (null unlinks it) and tells it of the board's
    // project.
    virtual void attach(CanvasViewModel* board) = 0;
    // The next turn goes to the Claude Code agent.
    virtual void selectClaudeAgent() = 0;
    virtual Task<void> refreshClaudeAvailability(bool force) = 0;
    // Sends the prompt as a user turn into the board's active chat; returns once the
    // turn has ended.
    virtual Task<void> sendQuickPrompt(std::string prompt) = 0;
    virtual void stopSending() = 0;
    virtual bool isSending() const = 0;
    virtual std::optional<std::string> errorMessage() const = 0;
    virtual std::string streamingThinking() const = 0;
    // Fires before any of the above changes.
    virtual Signal<>& willChange() = 0;
};

// A chat model of the tour's own over the application's ChatViewModel: Claude Code as
// its agent, no preference of the input mode kept and none chosen automatically.
class ChatViewModelOnboardingChat final : public OnboardingChatPort {
public:
    explicit ChatViewModelOnboardingChat(std::unique_ptr<ChatViewModel> chat);
    // Over a Claude Code agent service of its own (the default resolver and installer, a
    // new fallback key store) and no Codex service.
    static std::unique_ptr<ChatViewModelOnboardingChat> makeStandard(UserDefaults& defaults, TaskScheduler& scheduler);
    ~ChatViewModelOnboardingChat() override;

    void attach(CanvasViewModel* board) override;
    void selectClaudeAgent() override;
    Task<void> refreshClaudeAvailability(bool force) override;
    Task<void> sendQuickPrompt(std::string prompt) override;
    void stopSending() override;
    bool isSending() const override;
    std::optional<std::string> errorMessage() const override;
    std::string streamingThinking() const override;
    Signal<>& willChange() override;

    ChatViewModel& chatViewModel() { return *m_chat; }

private:
    std::unique_ptr<ChatViewModel> m_chat;
};

} // namespace tolvin::desktop
