/*
 * Builds the chat model over one Codex service and one Claude service and moves both into it, with
 * Codex as the starting input mode.
 */
#include "Model/ViewModels/Chat/StandardChatViewModel.hpp"

#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Codex/CoreCodexCLIExecutableResolver.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

namespace tolvin::desktop {

std::unique_ptr<ChatViewModel> makeStandardChatViewModel(UserDefaults& defaults, TaskScheduler& scheduler)
{
    // Both services are handed this same runner, so a change to how it is set up reaches both
    // agents.
    const auto processes = std::make_shared<CoreCodexCLIProcessRunner>();
    auto codex = CodexAgentService::make(std::make_shared<CoreCodexCLIExecutableResolver>(), processes, CoreCodexJSONEventParser());
    auto claude = ClaudeAgentService::make(nullptr, processes, nullptr, std::make_shared<CoreClaudeFallbackKeyStore>());
    // Only the scheduler's address is passed on, so ownership stays with the caller.
    return std::make_unique<ChatViewModel>(std::move(codex), std::move(claude), defaults, ChatInputMode::codexAgent, true, true,
        ChatViewModelServices { .scheduler = &scheduler });
}

} // namespace tolvin::desktop
