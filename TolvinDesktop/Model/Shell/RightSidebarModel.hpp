// The right column of the main window besides the chat panel itself: the header's chat
// switcher (the board's chats, newest first, a popover of the list as it was when it
// opened, "Rename Agent…" for a dedicated agent) and its buttons (place the chat on the
// canvas, delete it, start a new agent, shown as the shell says), and feedback drawing: strokes drawn over the
// canvas select the cards they point at, and a picture of the window cropped to the
// canvas joins the chat draft as "feedback-drawing".
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Shell/AppShellModel.hpp"
#include "Model/Shell/ScreenImage.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

#include "Platform/Published.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct SidebarChatOption {
    Uuid id {};
    std::string title {};
    int64_t messageCount = 0;
    Date updatedAt {};

    bool operator==(const SidebarChatOption&) const = default;
};

class RightSidebarModel final : public ObservableObject {
public:
    static constexpr std::string_view newAgentTitle = "New agent";
    static constexpr std::string_view feedbackDrawingBaseName = "feedback-drawing";
    static constexpr int feedbackDrawingMaxPixelSide = 1080;

    // Everything outlives the model. `modalRunner` may be null (no rename dialog).
    RightSidebarModel(CanvasViewModel& canvas, ChatViewModel& chat, AppShellModel& shell, CanvasWorkspaceBindings& bindings,
        TaskScheduler& scheduler, ModalRunner* modalRunner);
    ~RightSidebarModel();
    RightSidebarModel(const RightSidebarModel&) = delete;
    RightSidebarModel& operator=(const RightSidebarModel&) = delete;

    // Later `updatedAt` first, then more messages, then title by a localised,
    // case-insensitive comparison; equal rows keep their order.
    static std::vector<SidebarChatOption> sortedSidebarChats(std::vector<SidebarChatOption> chats);
    // Every chat card of the board, hidden ones too, sorted.
    std::vector<SidebarChatOption> recentSidebarChats() const;
    std::vector<node::ChatMessage> activeSidebarChatMessages() const;
    std::string activeSidebarChatTitle() const;
    // Trimmed; "New agent" when blank.
    std::string visibleSidebarChatTitle() const;
    bool canDraftNewSidebarChat() const;
    bool isNewAgentEnabled() const { return !activeSidebarChatMessages().empty() || canDraftNewSidebarChat(); }
    bool isAddToCanvasEnabled() const { return m_canvas.activeChatCardId.get().has_value(); }
    // The active chat's agent, when it is one: the switcher's "Rename Agent…".
    std::optional<DedicatedAgentDescriptor> renamableAgent() const;

    // The switcher's popover and the rows it shows (taken when it opened).
    Published<bool> isSidebarChatSwitcherPresented { *this, false };
    const std::vector<SidebarChatOption>& sidebarChatSwitcherSnapshot() const { return m_switcherSnapshot; }
    // Nothing without chats.
    void presentSidebarChatSwitcher();
    void dismissSidebarChatSwitcher();
    void selectSidebarChat(const Uuid& chatId);

    void openSidebarChat(const Uuid& chatId);
    void deleteCurrentSidebarChat();
    void materializeCurrentSidebarChatCard();
    void createNewSidebarChat();
    // "Rename Agent": the name as typed (a blank one clears it).
    void promptRenameSidebarAgent(const DedicatedAgentDescriptor& descriptor);
    // The agent's display name, trimmed; none when blank.
    void updateDedicatedAgentDisplayName(const Uuid& chatId, const std::string& displayName);

    // Feedback drawing.
    static bool shouldAttachFeedbackDrawingScreenshot(const std::vector<FeedbackStroke>& strokes);
    void toggleFeedbackDrawingMode();
    void closeFeedbackDrawingMode();
    // Selects the cards under the strokes, attaches the picture (when there is one) and
    // always leaves drawing mode. Strokes of a single point only leave the mode.
    void addFeedbackDrawingToChat();
    // The window's picture (cropped to the canvas by the model); none when there is no window.
    std::function<std::optional<ScreenImage>()> captureWindowImage {};
    // The picture of the window cropped to the canvas's width; the whole picture when the
    // canvas frame is unknown or cropping fails.
    std::optional<ScreenImage> captureFeedbackDrawingScreenshot() const;

    CanvasWorkspaceBindings& bindings() const { return m_bindings; }
    ChatViewModel& chat() const { return m_chat; }
    CanvasViewModel& canvas() const { return m_canvas; }
    const AppShellModel& shell() const { return m_shell; }

private:
    CanvasViewModel& m_canvas;
    ChatViewModel& m_chat;
    AppShellModel& m_shell;
    CanvasWorkspaceBindings& m_bindings;
    TaskScheduler& m_scheduler;
    ModalRunner* m_modalRunner;
    std::vector<SidebarChatOption> m_switcherSnapshot;
    Connection m_switcherObserver;
    std::vector<Connection> m_forwarders;
    std::shared_ptr<RightSidebarModel*> m_self = std::make_shared<RightSidebarModel*>(this);
};

} // namespace tolvin::desktop
