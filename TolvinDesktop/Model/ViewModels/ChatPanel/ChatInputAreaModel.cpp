/*
 * Works out what the chat composer offers at any moment and passes the user's actions on to the
 * chat model, the canvas or the shell. Send state is kept nowhere here: it is computed on each
 * call from the chat model and the shell's drawing flag, and the tap handler, icon and fill all
 * read that one result. An open drop-down is held twice, as the popover value here and as the
 * shell's menu flag, and the two are changed together. Rows and choices both address options by
 * position in the chat model's lists.
 */
#include "Model/ViewModels/ChatPanel/ChatInputAreaModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Model/ViewModels/ChatPanel/ChatComposerKeyMap.hpp"

#include "Platform/Unicode.hpp"

#include <cmath>

namespace tolvin::desktop {

ChatInputAreaModel::ChatInputAreaModel(ChatPanelModel& panel, CanvasWorkspaceBindings& shellState, FeedbackDrawingActions feedback)
    : m_panel(panel)
    , m_shellState(shellState)
    , m_feedback(std::move(feedback))
{
    // The owner clearing its flag closes the drop-down.
    m_connections.push_back(m_shellState.isChatInputModeMenuOpen.publisher.connect([this](const bool& open) {
        if (!open)
            activeInputSelectionPopover = std::nullopt;
    }));
    // Closes the drop-down only when the published id differs from the stored one, so announcing
    // the same chat again leaves it open.
    m_connections.push_back(m_panel.canvas().activeChatCardId.publisher.connect([this](const std::optional<Uuid>& chatId) {
        if (chatId != m_panel.canvas().activeChatCardId.get() && isSelectionPopoverPresented())
            closeInputSelectionPopover();
    }));
    // The getters read the chat, the shell and the canvas at call time, so a change in one of
    // these has to be announced as a change of this model, or its observers would keep showing old
    // results.
    const auto forward = [this] { objectWillChange.emit(); };
    m_connections.push_back(m_panel.chat().objectWillChange.connect(forward));
    m_connections.push_back(m_shellState.objectWillChange.connect(forward));
    m_connections.push_back(m_panel.canvas().objectWillChange.connect(forward));
}

ChatInputAreaModel::~ChatInputAreaModel() = default;

bool ChatInputAreaModel::canSend() const
{
    const ChatViewModel& chat = m_panel.chat();
    // A draft of spaces and line breaks counts as empty, but one attached image is enough to send
    // without text.
    return !unicode::trimmingWhitespace(chat.draft()).empty() || !chat.draftImagePaths().empty();
}

bool ChatInputAreaModel::isSteerSendActive() const
{
    return m_panel.chat().isSending() && canSend() && m_panel.chat().canSendSteerForActiveChat();
}

bool ChatInputAreaModel::isSendButtonDisabled() const
{
    // Stays enabled during a turn even with an empty draft, because the button then stops the
    // turn. Drawing mode enables it too, since the drawing is attached on the way to sending.
    return !(m_panel.chat().isSending() || canSend() || isFeedbackDrawingMode());
}

ChatInputAreaModel::SendButtonState ChatInputAreaModel::sendButtonState() const
{
    // Steering has to be tested first: it also requires a running turn, so testing isSending()
    // earlier would hide it. With a turn running and "hi" in the draft the result is steer if the
    // chat accepts steering, else running.
    if (isSteerSendActive())
        return SendButtonState::steer;
    if (m_panel.chat().isSending())
        return SendButtonState::running;
    if (canSend() || isFeedbackDrawingMode())
        return SendButtonState::ready;
    return SendButtonState::empty;
}

std::string ChatInputAreaModel::sendButtonIconName() const
{
    return sendButtonState() == SendButtonState::running ? "stop.fill" : "arrow.up";
}

double ChatInputAreaModel::sendButtonFillOpacity() const
{
    switch (sendButtonState()) {
    case SendButtonState::steer:
        return 0.55;
    case SendButtonState::running:
    case SendButtonState::ready:
        return 0.75;
    case SendButtonState::empty:
        return 0.12;
    }
    return 0.12;
}

void ChatInputAreaModel::handleSendButtonTap()
{
    switch (sendButtonState()) {
    // Steer and ready share one path. A draft typed during a turn that can't be steered gives
    // running instead, so the tap stops the turn and does not send the draft.
    case SendButtonState::steer:
    case SendButtonState::ready:
        sendMessageWithFeedbackDrawingIfNeeded();
        break;
    case SendButtonState::running:
        m_panel.chat().stopSending();
        break;
    case SendButtonState::empty:
        break;
    }
}

void ChatInputAreaModel::handleFeedbackButtonTap()
{
    // The mode is read once, before the call, because the chosen action may itself change it. The
    // check below is needed since calling an empty std::function throws.
    const auto& action = isFeedbackDrawingMode() ? m_feedback.addToChat : m_feedback.toggle;
    if (action)
        action();
}

void ChatInputAreaModel::sendMessageWithFeedbackDrawingIfNeeded()
{
    // The drawing has to be attached before sendMessage() reads the draft, or it would miss this
    // message.
    if (isFeedbackDrawingMode() && m_feedback.addToChat)
        m_feedback.addToChat();
    // The chat model reads the draft itself; an empty draft sends nothing.
    m_panel.chat().sendMessage();
}

void ChatInputAreaModel::handleEscape()
{
    // One press undoes one layer. The return stands outside the inner check, so Escape in drawing
    // mode leaves a running turn alone even when no close action was supplied.
    if (isFeedbackDrawingMode()) {
        if (m_feedback.close)
            m_feedback.close();
        return;
    }
    if (isSelectionPopoverPresented()) {
        closeInputSelectionPopover();
        return;
    }
    m_panel.chat().stopSending();
}

void ChatInputAreaModel::handleSpaceHoldChange(bool active)
{
    // Only the start of the hold acts; releasing the bar does not bring focus back to the input.
    if (!active)
        return;
    // While the panel is in the chat layout, its handler for this value also clears the canvas's
    // isChatInputFocused, so that is done before the canvas is asked to take focus.
    m_panel.isInputFocused = false;
    m_panel.notificationCenter().post(CanvasNotifications::canvasReclaimFocus);
}

std::string ChatInputAreaModel::selectionCountText() const
{
    const size_t count = m_panel.canvas().selectedCardIds().size();
    return std::to_string(count) + (count == 1 ? " card" : " cards") + " selected";
}

void ChatInputAreaModel::scheduleMeasuredInputTextHeightUpdate(double height)
{
    // NaN has to be replaced before the steps below: std::max(NaN, minimum) returns NaN, and its
    // comparison with 0.5 is false, so it would be stored as the height.
    if (std::isnan(height))
        height = ChatComposerLayoutMetrics::minimumTextHeight;
    height = std::max(height, ChatComposerLayoutMetrics::minimumTextHeight);
    // With 40 stored, 40.5 is dropped and 41 goes through, which keeps tiny measuring differences
    // from causing another layout round.
    if (std::abs(height - measuredInputTextHeight.get()) <= 0.5)
        return;
    // The task may run after this model is gone. m_self dies with the model, so the lock then
    // fails and the height is dropped.
    m_panel.scheduler().mainExecutor().post([weak = std::weak_ptr(m_self), height] {
        if (const auto self = weak.lock())
            (*self)->measuredInputTextHeight = height;
    });
}

double ChatInputAreaModel::visibleInputTextHeight() const
{
    return ChatComposerLayoutMetrics::visibleTextHeight(measuredInputTextHeight.get());
}

void ChatInputAreaModel::addImageURLs(const std::vector<std::string>& urls)
{
    m_panel.chat().addDraftImageFiles(urls);
}

void ChatInputAreaModel::importImageData(std::string_view data, std::string_view suggestedBaseName, std::string_view pathExtension)
{
    ChatViewModel& chat = m_panel.chat();
    std::optional<std::filesystem::path> file;
    if (chat.canvasViewModel())
        file = m_panel.canvas().importResource(data, std::string(suggestedBaseName), std::string(pathExtension));
    // Covers both a chat without a canvas, where no import was tried, and an import that failed.
    if (!file)
        file = chat.writeDraftImageDataToTemp(data, suggestedBaseName, pathExtension);
    if (file)
        chat.addDraftImageFiles({ file->string() });
}

void ChatInputAreaModel::setActiveInputSelectionPopover(std::optional<InputSelectionPopover> popover)
{
    // The popover is set before the flag, so observers woken by the flag's change already find the
    // new drop-down here.
    activeInputSelectionPopover = popover;
    m_shellState.isChatInputModeMenuOpen = popover.has_value();
    // Moving straight from one drop-down to another also counts as opening and starts a refresh;
    // closing does not.
    if (popover)
        m_panel.startAvailabilityRefresh();
}

void ChatInputAreaModel::toggleInputSelectionPopover(InputSelectionPopover popover)
{
    // An empty optional equals no popover, so with nothing open this falls through to opening.
    if (activeInputSelectionPopover.get() == popover) {
        closeInputSelectionPopover();
        return;
    }
    setActiveInputSelectionPopover(popover);
}

void ChatInputAreaModel::closeInputSelectionPopover()
{
    activeInputSelectionPopover = std::nullopt;
    m_shellState.isChatInputModeMenuOpen = false;
}

double ChatInputAreaModel::selectionDropdownTrailingPadding(std::optional<InputSelectionPopover> popover)
{
    // The three offsets are 44 points apart: 149, 105, 61.
    if (popover == InputSelectionPopover::provider)
        return 149;
    if (popover == InputSelectionPopover::model)
        return 105;
    return 61;
}

double ChatInputAreaModel::selectionDropdownWidth(InputSelectionPopover popover)
{
    switch (popover) {
    case InputSelectionPopover::provider:
        return 240;
    case InputSelectionPopover::model:
        return 280;
    case InputSelectionPopover::reasoning:
        return 220;
    }
    return 220;
}

namespace {

ChatInputAreaModel::AvailabilityTint tint(bool isChecking, bool isHealthy)
{
    using Tint = ChatInputAreaModel::AvailabilityTint;
    // A check in progress wins over the last known health, so the tint can go from healthy to
    // checking and back.
    if (isChecking)
        return Tint::checking;
    return isHealthy ? Tint::healthy : Tint::unavailable;
}

} // namespace

ChatInputAreaModel::AvailabilityTint ChatInputAreaModel::codexAvailabilityTint() const
{
    const ChatViewModel& chat = m_panel.chat();
    return tint(chat.isCheckingCodexAvailability(), chat.codexAvailabilityIsHealthy());
}

ChatInputAreaModel::AvailabilityTint ChatInputAreaModel::claudeAvailabilityTint() const
{
    const ChatViewModel& chat = m_panel.chat();
    return tint(chat.isCheckingClaudeAvailability(), chat.claudeAvailabilityIsHealthy());
}

ChatInputAreaModel::AvailabilityTint ChatInputAreaModel::inputModeStatusTint() const
{
    // Any mode other than claudeAgent takes the Codex tint.
    return m_panel.chat().inputMode() == ChatInputMode::claudeAgent ? claudeAvailabilityTint() : codexAvailabilityTint();
}

std::string ChatInputAreaModel::triggerLabel(InputSelectionPopover popover) const
{
    const ChatViewModel& chat = m_panel.chat();
    switch (popover) {
    case InputSelectionPopover::provider:
        return "Provider: " + chat.currentProviderOption().title;
    case InputSelectionPopover::model:
        return "Model: " + chat.currentModelOption().title;
    case InputSelectionPopover::reasoning:
        return "Reasoning: " + chat.currentReasoningEffortOption().title;
    }
    return {};
}

std::string ChatInputAreaModel::dropdownHeader(InputSelectionPopover popover) const
{
    switch (popover) {
    case InputSelectionPopover::provider:
        return "PROVIDER";
    case InputSelectionPopover::model:
        return unicode::uppercased(m_panel.chat().currentProviderOption().title);
    case InputSelectionPopover::reasoning:
        return "REASONING";
    }
    return {};
}

namespace {

template<typename Option>
std::vector<ChatInputAreaModel::DropdownRow> rowsOf(const std::vector<Option>& options, const Option& current)
{
    std::vector<ChatInputAreaModel::DropdownRow> rows;
    // Rows keep the order of the options, which chooseDropdownRow() relies on for its index.
    // Selection is matched by id, so a current option that is not in the list leaves no row
    // selected.
    for (const auto& option : options)
        rows.push_back({ option.id(), option.title, option.subtitle, option.id() == current.id() });
    return rows;
}

} // namespace

std::vector<ChatInputAreaModel::DropdownRow> ChatInputAreaModel::dropdownRows(InputSelectionPopover popover) const
{
    const ChatViewModel& chat = m_panel.chat();
    switch (popover) {
    case InputSelectionPopover::provider:
        return rowsOf(chat.availableProviderOptions(), chat.currentProviderOption());
    case InputSelectionPopover::model:
        return rowsOf(chat.availableModelOptions(chat.inputMode()), chat.currentModelOption());
    case InputSelectionPopover::reasoning:
        return rowsOf(chat.availableReasoningEffortOptions(), chat.currentReasoningEffortOption());
    }
    return {};
}

void ChatInputAreaModel::chooseDropdownRow(InputSelectionPopover popover, size_t index)
{
    ChatViewModel& chat = m_panel.chat();
    switch (popover) {
    case InputSelectionPopover::provider:
        // The list is fetched again and may have become shorter since the rows were shown. With
        // three options, index 3 selects nothing, and the drop-down still closes below.
        if (const auto options = chat.availableProviderOptions(); index < options.size())
            chat.selectProviderOption(options[index]);
        break;
    case InputSelectionPopover::model:
        // The list must come from the same call as in dropdownRows(), input mode included, or the
        // index would point at a different model.
        if (const auto options = chat.availableModelOptions(chat.inputMode()); index < options.size())
            chat.selectModelOption(options[index]);
        break;
    case InputSelectionPopover::reasoning:
        if (const auto options = chat.availableReasoningEffortOptions(); index < options.size())
            chat.selectReasoningEffortOption(options[index]);
        break;
    }
    closeInputSelectionPopover();
}

} // namespace tolvin::desktop
