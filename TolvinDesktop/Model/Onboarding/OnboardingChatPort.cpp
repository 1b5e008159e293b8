/*
 * Passes the tour's chat calls on to a ChatViewModel that the adapter owns, so turns, errors and
 * change signals are the model's own. The adapter has no state besides that model; attach links a
 * board to it and the destructor takes the link away again.
 */
#include "Model/Onboarding/OnboardingChatPort.hpp"

#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

namespace tolvin::desktop {

ChatViewModelOnboardingChat::ChatViewModelOnboardingChat(std::unique_ptr<ChatViewModel> chat)
    : m_chat(std::move(chat))
{
}

ChatViewModelOnboardingChat::~ChatViewModelOnboardingChat()
{
    // The forwarding methods and this line use m_chat unchecked, so the constructor must be given
    // a model that is not null.
    m_chat->setCanvasViewModel(nullptr);
}

std::unique_ptr<ChatViewModelOnboardingChat> ChatViewModelOnboardingChat::makeStandard(UserDefaults& defaults, TaskScheduler& scheduler)
{
    auto claude = ClaudeAgentService::make(nullptr, std::make_shared<CoreCodexCLIProcessRunner>(), nullptr, std::make_shared<CoreClaudeFallbackKeyStore>());
    // The scheduler goes in by address and is not owned, so it has to outlive the returned chat.
    auto chat = std::make_unique<ChatViewModel>(nullptr, std::move(claude), defaults, ChatInputMode::claudeAgent, false, false,
        ChatViewModelServices { .scheduler = &scheduler });
    return std::make_unique<ChatViewModelOnboardingChat>(std::move(chat));
}

void ChatViewModelOnboardingChat::attach(CanvasViewModel* board)
{
    m_chat->setCanvasViewModel(board);
    // Unlinking ends here, as there is no project to report. For a board, the project id is read
    // once, after the link is set.
    if (board)
        m_chat->handleProjectDidChange(board->projectId.get());
}

void ChatViewModelOnboardingChat::selectClaudeAgent()
{
    m_chat->setInputMode(ChatInputMode::claudeAgent);
    m_chat->persistVisibleInputMode();
}

Task<void> ChatViewModelOnboardingChat::refreshClaudeAvailability(bool force)
{
    co_await m_chat->refreshClaudeAvailability(force);
}

Task<void> ChatViewModelOnboardingChat::sendQuickPrompt(std::string prompt)
{
    // The model belongs to this adapter, which therefore has to stay alive until the awaited turn
    // is over.
    co_await m_chat->sendQuickPrompt(std::move(prompt));
}

void ChatViewModelOnboardingChat::stopSending()
{
    m_chat->stopSending();
}

bool ChatViewModelOnboardingChat::isSending() const
{
    return m_chat->isSending();
}

std::optional<std::string> ChatViewModelOnboardingChat::errorMessage() const
{
    return m_chat->errorMessage();
}

std::string ChatViewModelOnboardingChat::streamingThinking() const
{
    return m_chat->streamingThinking();
}

Signal<>& ChatViewModelOnboardingChat::willChange()
{
    return m_chat->objectWillChange;
}

} // namespace tolvin::desktop
