// A chat panel's models on a temporary project: the real canvas and chat models on a
// private main loop with a fake clock and fake agents, and the panel model over them.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ChatPanel/ChatPanelModel.hpp"
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "TolvinDesktop/Model/Chat/ChatTestSupport.hpp"

#include <functional>
#include <memory>

namespace tolvin::desktop::testing {

class ChatPanelHarness {
public:
    ChatPanelHarness()
    {
        chat.setCanvasViewModel(&canvas);
        chatId = canvas.addChatCard(Point { 100, 100 }, false, false, false, false);
        canvas.openChat(chatId, false);
        chat.handleActiveChatDidChange(false);
        settle();
    }
    ~ChatPanelHarness()
    {
        panel.reset();
        chat.setCanvasViewModel(nullptr);
    }

    void settle() { harness.settle(); }

    // Rewrites the active chat's messages.
    void setMessages(const Uuid& id, std::vector<node::ChatMessage> messages)
    {
        canvas.updateCard(id, [&](CardData& data) {
            auto content = *data.chat();
            content.messages = messages;
            data.setChat(content);
        });
    }

    ChatHarness harness;
    TemporaryDirectory project { "chat-panel-project" };
    FakeWatchControl watch;
    CanvasViewModel canvas { project.path(), false,
        CanvasViewModelServices { .clock = &harness.pump.clock(),
            .mainExecutor = &harness.pump.executor(),
            .notificationCenter = &harness.notifications,
            .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } } };
    ChatViewModel chat { harness.codex, harness.claude, harness.defaults, ChatInputMode::claudeAgent, false, false,
        ChatViewModelServices {
            .scheduler = &harness.pump.scheduler(),
            .notificationCenter = &harness.notifications,
            .now = [this] { return harness.wall; },
            .agentWorker = &harness.pump.worker(),
        } };
    Uuid chatId;
    std::unique_ptr<ChatPanelModel> panel
        = std::make_unique<ChatPanelModel>(canvas, chat, harness.pump.scheduler(), harness.notifications);
};

} // namespace tolvin::desktop::testing
