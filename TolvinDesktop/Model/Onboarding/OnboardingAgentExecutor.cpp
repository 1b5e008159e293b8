/*
 * Runs a prompt in an invisible chat card on the attached canvas and returns the assistant's reply
 * as text. A run finds or makes the project's chat card, watches the model's thinking text, starts
 * the send as a separate task and polls until it ends, is cancelled or runs out of time. `finish`
 * then picks the reply out of the card's messages. The card is remembered by project id and used
 * again by later runs until it is deleted, and a canvas has to be attached before a run can start.
 */
#include "Model/Onboarding/OnboardingAgentExecutor.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Onboarding/OnboardingModels.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

namespace {

// The kind is tested too, so a remembered id counts only while it still leads to a chat card.
const CanvasCard* chatCard(const CanvasViewModel& canvas, const Uuid& id)
{
    const CanvasCard* card = canvas.card(id);
    return card && card->card.kind == CardKind::chat ? card : nullptr;
}

size_t messageCount(const CanvasViewModel& canvas, const Uuid& chatId)
{
    const CanvasCard* card = canvas.card(chatId);
    if (!card)
        return 0;
    const auto chat = card->card.chat();
    return chat ? chat->messages.size() : 0;
}

} // namespace

// Hands the chat model's thinking text on while a run waits: each change is read on a
// later turn of the main loop, after the model has stored it.
struct OnboardingAgentExecutor::ThinkingWatch {
    std::function<void(std::string)> onThinking;
    // Not owned, like `main`; both have to outlive the watch.
    OnboardingChatPort* chat = nullptr;
    Executor* main = nullptr;
    Connection connection;
    // Also read by deliveries that were posted before the watch was stopped.
    bool stopped = false;
    std::optional<std::string> lastDelivered;

    // Passes on the whole trimmed text, not just what was added. Empty text is skipped, so
    // clearing the display is left to the end of the run.
    void deliver()
    {
        if (stopped)
            return;
        std::string text = trimmedOnboardingText(chat->streamingThinking());
        if (text.empty() || text == lastDelivered)
            return;
        lastDelivered = text;
        onThinking(std::move(text));
    }

    static std::shared_ptr<ThinkingWatch> start(OnboardingChatPort& chat, Executor& main, std::function<void(std::string)> onThinking)
    {
        auto watch = std::make_shared<ThinkingWatch>();
        watch->onThinking = std::move(onThinking);
        watch->chat = &chat;
        watch->main = &main;
        // The watch owns this connection, so a strong capture would make the watch keep itself
        // alive. The posted task is weak too, as the watch may be gone by its turn.
        watch->connection = chat.willChange().connect([weak = std::weak_ptr(watch)] {
            const auto watch = weak.lock();
            if (!watch || watch->stopped)
                return;
            watch->main->post([weak] {
                if (const auto watch = weak.lock())
                    watch->deliver();
            });
        });
        // Hands on thinking text that was already there before the connection was made.
        watch->deliver();
        return watch;
    }

    void stop()
    {
        // Disconnecting alone would not hold back a delivery already waiting in the main loop.
        stopped = true;
        connection.disconnect();
    }
};

std::string OnboardingAgentExecutor::RunError::description() const
{
    switch (kind) {
    case Kind::missingCanvas:
        return "No active canvas is available for agent execution.";
    case Kind::missingAgentChat:
        return "Could not prepare agent chat context.";
    case Kind::failed:
        break;
    }
    return message;
}

// The scheduler is required, as it is dereferenced unchecked; without a clock the shared system
// clock is used.
OnboardingAgentExecutor::OnboardingAgentExecutor(std::unique_ptr<OnboardingChatPort> chat, Services services)
    : m_chat(std::move(chat))
    , m_scheduler(*services.scheduler)
    , m_clock(services.clock ? *services.clock : SystemClock::shared())
{
}

OnboardingAgentExecutor::~OnboardingAgentExecutor()
{
    m_chat->attach(nullptr);
}

// Null is accepted: `run` then answers with missingCanvas, and deleting the chat card does
// nothing.
void OnboardingAgentExecutor::attach(CanvasViewModel* canvasViewModel)
{
    m_canvasViewModel = canvasViewModel;
    m_chat->attach(canvasViewModel);
}

std::optional<Uuid> OnboardingAgentExecutor::ensureOperationalChatCard(CanvasViewModel& canvas)
{
    const std::string projectId = canvas.projectId.get();
    if (const auto known = m_operationalChatIDByProjectID.find(projectId); known != m_operationalChatIDByProjectID.end()) {
        // If the remembered card is gone or is no longer a chat, a new one is made and its id
        // replaces the old entry below.
        if (chatCard(canvas, known->second))
            return known->second;
    }
    const Uuid id = canvas.addChatCard(canvas.currentViewportCenter(), false, false, false, true);
    CanvasCardList cards = canvas.cards();
    for (auto& shared : cards) {
        if (shared->id != id)
            continue;
        // Edits a copy and swaps it into the list, so whoever still shares the old card does not
        // see it change.
        CanvasCard card = *shared;
        card.card.title = std::string(operationalChatTitle);
        if (card.card.payload.kind() == CardKind::chat)
            card.card.setIsInvisibleChat(true);
        // Keeps the kind in line with the payload; chatCard tests it when a later run looks for
        // this card.
        card.card.kind = card.card.payload.kind();
        shared = makeSharedCard(std::move(card));
        // Moves away the list being looped over, so the `break` has to follow at once.
        canvas.setCards(std::move(cards));
        break;
    }
    m_operationalChatIDByProjectID[projectId] = id;
    return id;
}

Task<OnboardingAgentExecutor::RunOutcome> OnboardingAgentExecutor::run(std::string prompt, std::function<void(std::string)> onThinking)
{
    // Read once and used across the waits below, so the canvas has to live until the run ends,
    // even if another is attached meanwhile.
    CanvasViewModel* canvas = m_canvasViewModel;
    if (!canvas)
        co_return RunError { RunError::Kind::missingCanvas };
    m_chat->attach(canvas);
    m_chat->selectClaudeAgent();
    const auto chatId = ensureOperationalChatCard(*canvas);
    if (!chatId)
        co_return RunError { RunError::Kind::missingAgentChat };
    canvas->openChat(*chatId, false);
    // Has to be counted before the send, as `finish` treats messages from this index on as new.
    const size_t baseline = messageCount(*canvas, *chatId);
    const auto watch = ThinkingWatch::start(*m_chat, m_scheduler.mainExecutor(), onThinking);

    co_await m_chat->refreshClaudeAvailability(true);

    // The send runs as a task of its own, so that the wait below can give up on a turn
    // that never ends.
    const auto sent = std::make_shared<bool>(false);
    // Set after the availability refresh, so the time that takes is not counted against the limit.
    const auto deadline = m_clock.now() + runTimeLimit;
    Task<void> send = m_chat->sendQuickPrompt(std::move(prompt));
    // The flag is shared because the send may outlive this run. An exception only marks the send
    // as over; its content is dropped, and `finish` looks for failures in the chat's own error
    // message.
    m_scheduler.start(std::move(send), [sent] { *sent = true; }, [sent](std::exception_ptr) { *sent = true; });
    std::optional<std::string> abandoned;
    // Waits for both: the task to have ended and the chat to have stopped sending. Cancellation is
    // tested before the deadline, so it decides the message when both apply.
    while (!*sent || m_chat->isSending()) {
        if (Task<>::isCancelled()) {
            abandoned = std::string(cancelledMessage);
            break;
        }
        if (m_clock.now() >= deadline) {
            abandoned = std::string(timedOutMessage);
            break;
        }
        co_await after(sendingPollInterval);
    }
    // Comes before the empty text is sent below, so that no late thinking text can follow it.
    watch->stop();

    if (abandoned) {
        // Giving up on the wait does not end the send task, so the chat is told to stop.
        m_chat->stopSending();
        onThinking("");
        canvas->closeChat();
        co_return RunError { RunError::Kind::failed, *abandoned };
    }
    co_return finish(*canvas, *chatId, baseline, onThinking);
}

// An error message takes precedence over any reply; one that is blank after trimming is ignored.
OnboardingAgentExecutor::RunOutcome OnboardingAgentExecutor::finish(CanvasViewModel& canvas, const Uuid& chatId, size_t baseline,
    const std::function<void(std::string)>& onThinking)
{
    if (const auto error = m_chat->errorMessage()) {
        std::string message = trimmedOnboardingText(*error);
        if (!message.empty()) {
            onThinking("");
            canvas.closeChat();
            return RunError { RunError::Kind::failed, std::move(message) };
        }
    }
    const CanvasCard* card = canvas.card(chatId);
    const auto conversation = card ? card->card.chat() : std::nullopt;
    std::string reply;
    if (conversation) {
        const auto& messages = conversation->messages;
        const node::ChatMessage* selected = nullptr;
        // Runs to the end without a break, so the last new assistant message wins. With a baseline
        // of 3 and assistant messages at 4 and 5, the one at 5 is taken.
        for (size_t i = baseline; i < messages.size(); ++i) {
            if (messages[i].role == node::ChatMessage::Role::assistant)
                selected = &messages[i];
        }
        // Used only when no new assistant message was found. It searches back through the whole
        // conversation, so the reply can then be one from before this run.
        for (size_t i = messages.size(); !selected && i > 0; --i) {
            if (messages[i - 1].role == node::ChatMessage::Role::assistant)
                selected = &messages[i - 1];
        }
        if (selected)
            reply = selected->text;
    }
    onThinking("");
    canvas.closeChat();
    // The reply is empty if the card or an assistant message is missing; that still counts as a
    // result, not an error.
    return RunResult { std::move(reply) };
}

void OnboardingAgentExecutor::deleteOperationalChatCardIfPresent()
{
    CanvasViewModel* canvas = m_canvasViewModel;
    if (!canvas)
        return;
    const auto known = m_operationalChatIDByProjectID.find(canvas->projectId.get());
    if (known == m_operationalChatIDByProjectID.end())
        return;
    if (canvas->activeChatCardId.get() == known->second)
        canvas->closeChat();
    canvas->deleteChatPermanently(known->second);
    // Comes last because the calls above read the id through this iterator. With the entry gone,
    // the next run makes a new card.
    m_operationalChatIDByProjectID.erase(known);
}

} // namespace tolvin::desktop
