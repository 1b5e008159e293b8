/*
 * Lists the board's chats, switches, creates and deletes them, renames agents and turns feedback
 * strokes into a draft image. Chat rows are rebuilt from the canvas's cards on each request; only
 * the switcher keeps a copy while it is up. Selecting, creating and deleting all lead to
 * openSidebarChat when there is a chat to show, which makes it active, asks the shell to reveal
 * the column and ends drawing mode. The strokes and the input mode menu's state live in the shared
 * workspace bindings, not in this model.
 */
#include "Model/Shell/RightSidebarModel.hpp"

#include "Model/ViewModels/FeedbackDrawingSelection.hpp"

#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The descriptor is taken by value because the coroutine outlives the call that starts it; a
// reference could dangle by the time the dialog is answered.
Task<void> renameAgent(ModalRunner* runner, std::weak_ptr<RightSidebarModel*> model, DedicatedAgentDescriptor descriptor)
{
    Alert alert { .style = Alert::Style::informational,
        .messageText = "Rename Agent",
        .informativeText = "Choose a display name for " + descriptor.handle + ".",
        .buttons = { "Rename", "Cancel" } };
    AlertTextField field { .text = descriptor.title(), .placeholder = {} };
    const AlertTextAnswer answer = co_await runner->run(alert, field);
    // The model may be destroyed while the dialog is up. Its m_self then goes too, the lock fails
    // and the answer is dropped. The lock guards only the pointer, not the model's lifetime, so it
    // has to come after the wait.
    const auto alive = model.lock();
    if (alive && answer.response == ModalResponse::firstButton())
        (*alive)->updateDedicatedAgentDisplayName(descriptor.chatId, answer.text);
}

} // namespace

RightSidebarModel::RightSidebarModel(CanvasViewModel& canvas, ChatViewModel& chat, AppShellModel& shell, CanvasWorkspaceBindings& bindings,
    TaskScheduler& scheduler, ModalRunner* modalRunner)
    : m_canvas(canvas)
    , m_chat(chat)
    , m_shell(shell)
    , m_bindings(bindings)
    , m_scheduler(scheduler)
    , m_modalRunner(modalRunner)
{
    // Watching the flag itself covers closings that bypass dismissSidebarChatSwitcher, such as a
    // view writing false into it.
    m_switcherObserver = isSidebarChatSwitcherPresented.publisher.connect([this](bool presented) {
        if (!presented)
            m_switcherSnapshot.clear();
    });
    // The header follows the shell (which forwards the board's changes), the chat model and
    // the drawing mode.
    const auto forward = [this] { objectWillChange.emit(); };
    m_forwarders.push_back(m_shell.objectWillChange.connect(forward));
    m_forwarders.push_back(m_chat.objectWillChange.connect(forward));
    m_forwarders.push_back(m_bindings.objectWillChange.connect(forward));
}

RightSidebarModel::~RightSidebarModel() = default;

std::vector<SidebarChatOption> RightSidebarModel::sortedSidebarChats(std::vector<SidebarChatOption> chats)
{
    std::ranges::stable_sort(chats, [](const SidebarChatOption& a, const SidebarChatOption& b) {
        // A later key counts only when the earlier ones tie: rows with time 10 and 3 messages,
        // time 10 and 5 messages, time 12 and 1 message come out as 12/1, 10/5, 10/3.
        if (a.updatedAt != b.updatedAt)
            return a.updatedAt > b.updatedAt;
        if (a.messageCount != b.messageCount)
            return a.messageCount > b.messageCount;
        return localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
    return chats;
}

std::vector<SidebarChatOption> RightSidebarModel::recentSidebarChats() const
{
    std::vector<SidebarChatOption> chats;
    for (const auto& card : m_canvas.cards()) {
        if (!card->card.isChat())
            continue;
        const auto conversation = card->card.chat();
        // A chat card without a conversation is still listed, with a count of 0.
        chats.push_back(SidebarChatOption { .id = card->id,
            .title = card->card.chatDisplayTitle(),
            .messageCount = conversation ? static_cast<int64_t>(conversation->messages.size()) : 0,
            .updatedAt = card->card.chatUpdatedAt() });
    }
    return sortedSidebarChats(std::move(chats));
}

std::vector<node::ChatMessage> RightSidebarModel::activeSidebarChatMessages() const
{
    const auto& active = m_canvas.activeChatCardId.get();
    const CanvasCard* card = active ? m_canvas.card(*active) : nullptr;
    if (!card)
        return {};
    const auto conversation = card->card.chat();
    return conversation ? conversation->messages : std::vector<node::ChatMessage> {};
}

std::string RightSidebarModel::activeSidebarChatTitle() const
{
    const auto& active = m_canvas.activeChatCardId.get();
    if (!active)
        return std::string(newAgentTitle);
    // The title is looked up among the chat cards, so an active id whose card is gone or is no
    // chat falls back to the default title.
    for (const auto& chat : recentSidebarChats())
        if (chat.id == *active)
            return chat.title;
    return std::string(newAgentTitle);
}

std::string RightSidebarModel::visibleSidebarChatTitle() const
{
    const auto title = unicode::trimmingWhitespace(activeSidebarChatTitle());
    return title.empty() ? std::string(newAgentTitle) : title;
}

bool RightSidebarModel::canDraftNewSidebarChat() const
{
    // Either text beyond whitespace or an attached image counts as a draft.
    return !unicode::trimmingWhitespace(m_chat.draft()).empty() || !m_chat.draftImagePaths().empty();
}

std::optional<DedicatedAgentDescriptor> RightSidebarModel::renamableAgent() const
{
    const auto& active = m_canvas.activeChatCardId.get();
    const CanvasCard* card = active ? m_canvas.card(*active) : nullptr;
    const auto agent = card && card->card.isChat() ? card->card.chatDedicatedAgent() : std::nullopt;
    if (!agent)
        return std::nullopt;
    return DedicatedAgentDescriptor { .chatId = card->id,
        .handle = agent->handle,
        .displayName = agent->displayName,
        .accentID = agent->accentID,
        .inputModeRawValue = agent->inputModeRawValue,
        .isInvisible = card->card.isInvisibleChat() };
}

void RightSidebarModel::presentSidebarChatSwitcher()
{
    auto chats = recentSidebarChats();
    if (chats.empty())
        return;
    // The rows are stored before the flag is raised, so a view that reacts to the flag finds them
    // in place.
    m_switcherSnapshot = std::move(chats);
    isSidebarChatSwitcherPresented = true;
}

void RightSidebarModel::dismissSidebarChatSwitcher()
{
    isSidebarChatSwitcherPresented = false;
}

void RightSidebarModel::selectSidebarChat(const Uuid& chatId)
{
    isSidebarChatSwitcherPresented = false;
    m_switcherSnapshot.clear();
    openSidebarChat(chatId);
}

void RightSidebarModel::openSidebarChat(const Uuid& chatId)
{
    const CanvasCard* card = m_canvas.card(chatId);
    // Ids can come from the switcher's older copy of the list, so a chat deleted since then is
    // ignored and the current one stays.
    if (!card || !card->card.isChat())
        return;
    // The chat must become active first, because the shell reveals the column for whichever chat
    // is active.
    m_canvas.openChat(chatId, false);
    m_shell.revealRightSidebarForActiveChat();
    m_bindings.isChatInputModeMenuOpen = false;
    closeFeedbackDrawingMode();
}

void RightSidebarModel::deleteCurrentSidebarChat()
{
    // Copied, not referenced: the deletion below may change the active id, which is still needed
    // until then.
    const auto active = m_canvas.activeChatCardId.get();
    if (!active)
        return;
    // The successor is chosen before the deletion, from the sorted list: with chats A, B, C and A
    // active it is B; with B active it is A.
    std::optional<Uuid> next;
    for (const auto& chat : recentSidebarChats()) {
        if (chat.id != *active) {
            next = chat.id;
            break;
        }
    }
    m_canvas.deleteChatPermanently(*active);
    if (next) {
        openSidebarChat(*next);
        return;
    }
    // No chat is left to show, so the column closes and the board's preference is set to match,
    // keeping a later restore from reopening it.
    m_shell.isRightSidebarOpen = false;
    m_canvas.setChatSidebarOpenPreference(false);
    m_bindings.isChatInputModeMenuOpen = false;
    closeFeedbackDrawingMode();
}

void RightSidebarModel::materializeCurrentSidebarChatCard()
{
    const auto active = m_canvas.activeChatCardId.get();
    if (!active)
        return;
    m_canvas.materializeChatCard(*active, m_canvas.currentViewportCenter(), true, true, true);
    m_bindings.isChatInputModeMenuOpen = false;
    closeFeedbackDrawingMode();
}

void RightSidebarModel::createNewSidebarChat()
{
    ChatDedicatedAgentPort* agents = m_canvas.dedicatedAgents();
    if (!agents)
        return;
    // Any input mode other than claudeAgent starts a codex_agent chat.
    const std::string mode = m_chat.inputMode() == ChatInputMode::claudeAgent ? "claude_agent" : "codex_agent";
    // When no chat is created, the current one stays open and the column is left as it was.
    if (const auto chatId = agents->createAutomaticDedicatedAgentChat(mode, m_canvas.currentViewportCenter(), false, false, true, false))
        openSidebarChat(*chatId);
}

void RightSidebarModel::promptRenameSidebarAgent(const DedicatedAgentDescriptor& descriptor)
{
    if (!m_modalRunner)
        return;
    m_scheduler.start(renameAgent(m_modalRunner, m_self, descriptor));
}

void RightSidebarModel::updateDedicatedAgentDisplayName(const Uuid& chatId, const std::string& displayName)
{
    const CanvasCard* card = m_canvas.card(chatId);
    // Checked again here because the card can disappear or lose its agent between the prompt and
    // the answer.
    if (!card || !card->card.chatDedicatedAgent())
        return;
    const auto trimmed = unicode::trimmingWhitespace(displayName);
    m_canvas.updateCard(chatId, [&](CardData& data) {
        // Starts from the agent as stored now, not from the prompt's descriptor, so the other
        // fields keep their current values.
        auto agent = *data.chatDedicatedAgent();
        agent.displayName = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
        data.setChatDedicatedAgent(agent);
    });
}

bool RightSidebarModel::shouldAttachFeedbackDrawingScreenshot(const std::vector<FeedbackStroke>& strokes)
{
    // One stroke of two points is enough: lengths 1 and 1 give false, 1 and 2 give true.
    return std::ranges::any_of(strokes, [](const FeedbackStroke& stroke) { return stroke.size() >= 2; });
}

void RightSidebarModel::toggleFeedbackDrawingMode()
{
    if (m_bindings.isFeedbackDrawingMode.get()) {
        closeFeedbackDrawingMode();
        return;
    }
    m_bindings.isFeedbackDrawingMode = true;
    // Each session starts empty, so strokes from an earlier one cannot end up in the next picture.
    m_bindings.feedbackStrokes = {};
    m_bindings.feedbackActiveStroke = {};
}

void RightSidebarModel::closeFeedbackDrawingMode()
{
    m_bindings.closeFeedbackDrawingMode();
}

void RightSidebarModel::addFeedbackDrawingToChat()
{
    // The strokes are taken before drawing mode closes; they are needed for both the check and the
    // selection.
    const auto strokes = m_bindings.resolvedFeedbackDrawingStrokes();
    if (!shouldAttachFeedbackDrawingScreenshot(strokes)) {
        closeFeedbackDrawingMode();
        return;
    }
    const Size viewport = m_canvas.liveViewportSize;
    // A viewport not yet laid out gives no usable area, so selection is skipped, while the picture
    // is still attempted.
    if (viewport.width > 1 && viewport.height > 1) {
        const Point center = m_canvas.currentViewportCenter();
        // The centre is turned into a corner by half the size: centre (500, 400) with an 800 by
        // 600 viewport starts at (100, 100).
        const Rect visible(center.x - viewport.width / 2, center.y - viewport.height / 2, viewport.width, viewport.height);
        FeedbackDrawingSelection::applyFeedbackDrawingSelection(m_canvas, strokes, visible, m_canvas.zoomLevel.get());
    }
    // Capture, encoding and writing can each fail; the draft then gains no image, but the
    // selection stands and the mode still closes.
    if (const auto screenshot = captureFeedbackDrawingScreenshot()) {
        if (const auto png = screenshot->llmReadyPNGData(feedbackDrawingMaxPixelSide)) {
            if (const auto file = m_chat.writeDraftImageDataToTemp(*png, feedbackDrawingBaseName, "png"))
                m_chat.addDraftImageFiles({ file->string() });
        }
    }
    closeFeedbackDrawingMode();
}

std::optional<ScreenImage> RightSidebarModel::captureFeedbackDrawingScreenshot() const
{
    if (!captureWindowImage)
        return std::nullopt;
    auto image = captureWindowImage();
    if (!image)
        return std::nullopt;
    const Rect canvasFrame = m_bindings.canvasFrameInWindow.get();
    // Measured in points, not pixels: a 1440-point picture with a 1100-point canvas is cropped to
    // 1100, and an unknown frame asks for the full 1440.
    const double width = canvasFrame.isNull() ? image->pointSize().width : canvasFrame.width();
    if (auto cropped = image->cropImage(width))
        return cropped;
    return image;
}

} // namespace tolvin::desktop
