// A chat view model on a fake board, a private main loop with a fake wall clock, fake
// availability checkers and model catalogues, and settings in a temporary file.
#pragma once

#include "Claude/CoreClaudeCLIHealthChecking.hpp"
#include "Codex/CoreCodexCLIHealthChecking.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "support/desktop/FakeCanvasDocument.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop::testing {

// Answers every check with `code`, checked at the wall clock's time less `age`.
template<typename Availability, typename Checking>
class FakeChecker final : public Checking {
public:
    using Code = decltype(Availability {}.code);

    explicit FakeChecker(const Date& wall) : m_wall(wall) { }

    Code code = Code::healthy;
    // How old an answer is: an answer from the checker's cache is older than now.
    std::chrono::seconds age { 0 };
    std::vector<bool> forcedChecks;
    std::vector<std::optional<std::filesystem::path>> projects;

    Availability check(const std::optional<std::filesystem::path>& projectURL, bool force) override
    {
        forcedChecks.push_back(force);
        projects.push_back(projectURL);
        Availability answer;
        answer.code = code;
        answer.checkedAt = m_wall - age;
        return answer;
    }

private:
    const Date& m_wall;
};

using FakeClaudeChecker = FakeChecker<CoreClaudeAgentAvailability, CoreClaudeCLIHealthChecking>;
using FakeCodexChecker = FakeChecker<CoreCodexAgentAvailability, CoreCodexCLIHealthChecking>;

class FakeCatalog final : public ClaudeAgentModelCataloging, public CodexAgentModelCataloging {
public:
    std::vector<DiscoveredAgentModel> models;
    int calls = 0;

    std::vector<DiscoveredAgentModel> availableModels(bool) override
    {
        ++calls;
        return models;
    }
};

inline std::vector<DiscoveredAgentModel> modelsNamed(std::initializer_list<const char*> identifiers)
{
    std::vector<DiscoveredAgentModel> models;
    for (const auto* identifier : identifiers)
        models.push_back({ identifier, std::string(identifier) + " title", std::string(identifier) + " subtitle" });
    return models;
}

class ChatHarness {
public:
    MainLoopPump pump;
    TemporaryDirectory folder { "chat-model" };
    UserDefaults defaults { folder.path() / "settings.json" };
    FakeCanvasDocument board;
    Date wall = DateTime::referenceDate + std::chrono::hours(240000);
    std::shared_ptr<FakeClaudeChecker> claudeChecker = std::make_shared<FakeClaudeChecker>(wall);
    std::shared_ptr<FakeCodexChecker> codexChecker = std::make_shared<FakeCodexChecker>(wall);
    std::shared_ptr<FakeCatalog> claudeCatalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<FakeCatalog> codexCatalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<ClaudeAgentService> claude
        = std::make_shared<ClaudeAgentService>(claudeChecker, nullptr, claudeCatalog, nullptr);
    std::shared_ptr<CodexAgentService> codex = std::make_shared<CodexAgentService>(codexChecker, nullptr, codexCatalog);
    NotificationCenter notifications { pump.executor() };
    std::unique_ptr<ChatViewModel> model;

    ChatViewModel& make(ChatInputMode initial = ChatInputMode::claudeAgent, bool persists = true, bool automatic = true)
    {
        model = std::make_unique<ChatViewModel>(codex, claude, defaults, initial, persists, automatic,
            ChatViewModelServices {
                .scheduler = &pump.scheduler(),
                .notificationCenter = &notifications,
                .now = [this] { return wall; },
                .agentWorker = &pump.worker(),
            });
        model->setCanvasViewModel(&board);
        return *model;
    }

    // Adds a chat card, its conversation shaped by `shape`.
    Uuid addChat(const std::function<void(node::ChatContent&)>& shape = {})
    {
        CardCreationParameters parameters;
        CardData data = CardData::create(CardKind::chat, "Chat", parameters);
        if (shape) {
            auto chat = *data.chat();
            shape(chat);
            data.setChat(chat);
        }
        auto cards = board.cards();
        cards.push_back(makeSharedCard(CanvasCard(std::move(data), Point {})));
        board.setCards(std::move(cards));
        return parameters.id;
    }

    const node::ChatContent chatOf(const Uuid& id) const { return *board.card(id)->card.chat(); }

    // Every step that is ready, on the main loop and the agents' worker.
    void settle() { pump.runWorkersAndPending(); }
};

} // namespace tolvin::desktop::testing
