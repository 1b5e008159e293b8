// The chat panel's input area without a display: when sending is allowed and what the
// send button, Return and Escape do in each state, the composer's height, images handed
// in by the composer or a drop, and the provider, model and effort drop-downs (which one
// is open, their rows and what a choice does). Opening a drop-down tells the shell (its
// input-mode-menu flag) and refreshes catalogues and availability without forcing; the
// shell clearing the flag, a chat switch or the panel leaving closes it.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatPanelModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

#include "Platform/Published.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

enum class InputSelectionPopover { provider, model, reasoning };

class ChatInputAreaModel final : public ObservableObject {
public:
    static constexpr double dropdownBottomPadding = 58;
    static constexpr double composerMinimumHeight = 80;

    // What the shell does for feedback drawing: turn it on, attach the drawing (and leave
    // the mode), leave the mode discarding it.
    struct FeedbackDrawingActions {
        std::function<void()> toggle {};
        std::function<void()> addToChat {};
        std::function<void()> close {};
    };

    // The panel model and the shell's state outlive the input area.
    ChatInputAreaModel(ChatPanelModel& panel, CanvasWorkspaceBindings& shellState, FeedbackDrawingActions feedback);
    ~ChatInputAreaModel();
    ChatInputAreaModel(const ChatInputAreaModel&) = delete;
    ChatInputAreaModel& operator=(const ChatInputAreaModel&) = delete;

    ChatPanelModel& panel() const { return m_panel; }
    bool isFeedbackDrawingMode() const { return m_shellState.isFeedbackDrawingMode.get(); }

    // Sending.
    bool canSend() const;
    bool isSteerSendActive() const;
    bool isSendButtonDisabled() const;
    enum class SendButtonState { steer, running, ready, empty };
    SendButtonState sendButtonState() const;
    // "arrow.up" or "stop.fill".
    std::string sendButtonIconName() const;
    // Black at this opacity fills the circle; the symbol is white, or black at 0.35 when empty.
    double sendButtonFillOpacity() const;
    void handleSendButtonTap();
    // Attaches the drawing while the mode is on, else turns the mode on.
    void handleFeedbackButtonTap();
    // Attaches a feedback drawing first when the mode is on, then sends the draft.
    void sendMessageWithFeedbackDrawingIfNeeded();
    // Leaves drawing mode, else closes a drop-down, else stops the turn.
    void handleEscape();
    // A held space bar hands the keyboard to the canvas.
    void handleSpaceHoldChange(bool active);
    // "0 cards selected", "1 card selected", "2 cards selected".
    std::string selectionCountText() const;

    // The composer's height: stored a turn later when it moved by more than half a point.
    Published<double> measuredInputTextHeight { *this, 24 };
    void scheduleMeasuredInputTextHeightUpdate(double height);
    double visibleInputTextHeight() const;

    // Images from the composer or a drop.
    void addImageURLs(const std::vector<std::string>& urls);
    // Bytes written into the project's resources, else the private temporary folder, then
    // added to the draft; nothing when both writes fail.
    void importImageData(std::string_view data, std::string_view suggestedBaseName, std::string_view pathExtension);

    // Drop-downs.
    Published<std::optional<InputSelectionPopover>> activeInputSelectionPopover { *this };
    bool isSelectionPopoverPresented() const { return activeInputSelectionPopover.get().has_value(); }
    void setActiveInputSelectionPopover(std::optional<InputSelectionPopover> popover);
    // A trigger's click: closes its own open drop-down, else opens it.
    void toggleInputSelectionPopover(InputSelectionPopover popover);
    void closeInputSelectionPopover();
    // From the panel's trailing edge: 149, 105, 61 (61 when none is open).
    static double selectionDropdownTrailingPadding(std::optional<InputSelectionPopover> popover);
    // 240, 280, 220.
    static double selectionDropdownWidth(InputSelectionPopover popover);

    enum class AvailabilityTint { checking, healthy, unavailable };
    AvailabilityTint codexAvailabilityTint() const;
    AvailabilityTint claudeAvailabilityTint() const;
    // The dot on the provider trigger: the current agent's.
    AvailabilityTint inputModeStatusTint() const;
    // "Provider: Codex", "Model: …", "Reasoning: Medium".
    std::string triggerLabel(InputSelectionPopover popover) const;

    struct DropdownRow {
        std::string id;
        std::string title;
        std::string subtitle;
        bool isSelected = false;

        bool operator==(const DropdownRow&) const = default;
    };
    // "PROVIDER", the current provider's title in capitals, "REASONING".
    std::string dropdownHeader(InputSelectionPopover popover) const;
    std::vector<DropdownRow> dropdownRows(InputSelectionPopover popover) const;
    // Hands the row's option to the chat model, then closes the drop-down.
    void chooseDropdownRow(InputSelectionPopover popover, size_t index);

private:
    ChatPanelModel& m_panel;
    CanvasWorkspaceBindings& m_shellState;
    FeedbackDrawingActions m_feedback;
    std::vector<Connection> m_connections;
    std::shared_ptr<ChatInputAreaModel*> m_self = std::make_shared<ChatInputAreaModel*>(this);
};

} // namespace tolvin::desktop
