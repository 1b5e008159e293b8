/*
 * Keeps two records for a host to show, the composer's panel and the mini prompt, and emits a
 * signal when one of them changes. The centre is update(): it reads the model's visibility flag,
 * places or removes the panel and remembers the frame in m_fixedFrame, from which later updates
 * and card drags start. The actions that close or change the composer alter the model first and
 * call update() afterwards, so that the record follows the model. A submission is a coroutine and
 * looks the model up again after its wait.
 */
#include "Render/View/ActionInputOverlay.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Input/CanvasBoardActions.hpp"
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"
#include "Model/ViewModels/Input/FloatingOverlayPlacement.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/SelectionBoundingRect.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

constexpr auto pinned = FloatingOverlayPresentationMode::viewportPinned;

// When the range is empty (high below low) the result is low, so a panel too large for the
// viewport keeps its top-left corner inside. std::clamp would be undefined there.
double clampInto(double value, double low, double high) { return std::min(std::max(value, low), std::max(low, high)); }

} // namespace

ActionInputOverlay::ActionInputOverlay(CanvasDocumentController& document, NotificationCenter& notifications, TaskScheduler* scheduler)
    : m_document(document)
    , m_notifications(notifications)
    , m_scheduler(scheduler)
    , m_self(std::make_shared<ActionInputOverlay*>(this))
{
}

std::optional<Rect> ActionInputOverlay::selectionRect() const
{
    const CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return std::nullopt;
    // The selection wins over the board point, even when the composer was opened at a point.
    if (const auto selection = selectionBoundingRect(m_document, m_pointer, model->selectedCardIds()))
        return m_document.convertDocumentRect(*selection, pinned);
    const auto& context = model->actionInputContext.get();
    if (const auto* board = context ? std::get_if<ActionInputContext::Board>(&context->value) : nullptr)
        return m_document.convertDocumentRect(Rect(board->point, Size { 0, 0 }), pinned);
    return std::nullopt;
}

// In a viewport 600 wide the limit is 564; an anchor 500 wide prefers 536 and gets it, one 900
// wide prefers 936 and gets 564. A viewport 200 wide still gives 280, wider than itself.
double ActionInputOverlay::panelWidth(const std::optional<Rect>& anchor) const
{
    const double viewport = m_document.floatingOverlayBounds(pinned).width();
    const double widest = std::min(widestWidth, std::max(narrowestWidth, viewport - 2 * selectionMargin));
    const double preferred = anchor ? std::max(preferredWidth, anchor->width() + 2 * selectionMargin) : preferredWidth;
    return std::min(widest, preferred);
}

Rect ActionInputOverlay::anchoredFrame(Size size, double minimumWidth, double minimumHeight) const
{
    return FloatingOverlayPlacement::selectionAnchoredFrame(size, minimumWidth, minimumHeight, m_document.floatingOverlayBounds(pinned),
        selectionRect());
}

// An equal record emits nothing, so update() may be called as often as wanted without disturbing
// the host.
void ActionInputOverlay::setPanel(std::optional<ActionInputPanelSurface> panel)
{
    if (panel == m_panel)
        return;
    m_panel = std::move(panel);
    panelChanged.emit();
}

void ActionInputOverlay::update(const FittingSize& fittingSize)
{
    const CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    // Tested before visibility, so even a hidden composer keeps its panel until an update after
    // the transition.
    if (m_document.isEditTransition() && m_panel)
        return;
    if (!model->isActionInputVisible.get()) {
        // Forgetting the frame is what makes the next showing anchor afresh instead of reusing the
        // old place.
        m_fixedFrame.reset();
        setPanel(std::nullopt);
        return;
    }
    // The content is measured at the width the panel will really have, since its height depends on
    // the width.
    const double width = m_fixedFrame ? m_fixedFrame->width() : panelWidth(selectionRect());
    const Size fitting = fittingSize ? fittingSize(width) : Size { width, minimumHeight };
    Rect frame;
    if (!m_panel) {
        frame = m_fixedFrame ? *m_fixedFrame : anchoredFrame(fitting, minimumWidth, minimumHeight);
    } else if (!m_fixedFrame) {
        frame = anchoredFrame(fitting, minimumWidth, minimumHeight);
    } else {
        // Its own width, the content's height, the origin clamped back into the viewport.
        const Rect bounds = m_document.floatingOverlayBounds(pinned);
        const double inset = FloatingOverlayPlacement::margin;
        // With bounds from 0 to 600, an inset of 18 and a content height of 200, the y range is 18
        // to 382: a panel at 450 whose content grew to 200 moves up to 382.
        const double x = clampInto(m_fixedFrame->minX(), bounds.minX() + inset, bounds.maxX() - inset - m_fixedFrame->width());
        const double y = clampInto(m_fixedFrame->minY(), bounds.minY() + inset, bounds.maxY() - inset - fitting.height);
        frame = Rect(x, y, m_fixedFrame->width(), fitting.height);
    }
    m_fixedFrame = frame;
    // Starts from the present record, so viewId and zPosition survive an update.
    ActionInputPanelSurface surface = m_panel.value_or(ActionInputPanelSurface {});
    const bool isNew = !m_panel;
    if (isNew)
        surface.viewId = m_nextViewId++;
    surface.frame = frame;
    surface.contentsScale = m_document.floatingOverlayContentsScale(pinned);
    setPanel(surface);
    if (isNew) {
        // Once the toolkit has put the panel in the window.
        model->mainExecutor().post([weak = std::weak_ptr(m_self)] {
            // By this turn the overlay may be gone, which the weak handle shows, or the panel
            // hidden again, in which case nothing should take the keyboard.
            if (const auto self = weak.lock(); self && (*self)->m_panel)
                (*self)->panelWantsFocus.emit();
        });
    }
}

void ActionInputOverlay::setPointer(CanvasPointerInteraction* pointer)
{
    m_pointer = pointer;
    // A start frame taken from the previous pointer's drag would misplace the panel in the new
    // one's.
    m_dragStartFrame.reset();
    m_dragObserver = pointer ? pointer->cardDragChanged.connect([this] { followCardDrag(); }) : Connection {};
}

void ActionInputOverlay::followCardDrag()
{
    // No original frames means that the drag has ended; the next drag must record its own start.
    if (m_pointer->dragOriginalFrames().empty()) {
        m_dragStartFrame.reset();
        return;
    }
    if (!m_dragStartFrame) {
        // The first signal of a drag records the start and moves nothing. Without a placed panel
        // the start stays empty, and later signals come through here again.
        m_dragStartFrame = m_fixedFrame;
        // A prompt about to show stays away, and one shown fades out.
        if (const auto cancel = std::exchange(m_cancelMiniPromptShow, nullptr))
            cancel();
        if (m_miniPrompt) {
            MiniPromptSurface faded = *m_miniPrompt;
            faded.alpha = 0;
            setMiniPrompt(faded);
        }
        return;
    }
    if (!m_panel || !m_fixedFrame)
        return;
    // The offset in the overlay's points: the document offset at the zoom.
    const Size delta = m_pointer->liveCardDragDelta();
    // Converting a point also adds the viewport's offset; subtracting the converted origin leaves
    // the scaled distance. If the origin lands at -100 and a delta of 30 at zoom 2 lands at -40,
    // the panel moves by 60.
    const Rect zero = m_document.convertDocumentRect(Rect(0, 0, 0, 0), pinned);
    const Rect moved = m_document.convertDocumentRect(Rect(delta.width, delta.height, 0, 0), pinned);
    // Measured from the start frame with the whole delta, not from the last position, so rounding
    // does not add up over a long drag.
    m_fixedFrame = Rect(m_dragStartFrame->minX() + moved.minX() - zero.minX(), m_dragStartFrame->minY() + moved.minY() - zero.minY(),
        m_fixedFrame->width(), m_fixedFrame->height());
    ActionInputPanelSurface surface = *m_panel;
    surface.frame = *m_fixedFrame;
    setPanel(surface);
}

void ActionInputOverlay::setMiniPrompt(std::optional<MiniPromptSurface> prompt)
{
    if (prompt == m_miniPrompt)
        return;
    m_miniPrompt = std::move(prompt);
    miniPromptChanged.emit();
}

void ActionInputOverlay::showMiniPrompt(Size fitting)
{
    // The pending show is the one now running, so its cancel handle is dropped, not called.
    m_cancelMiniPromptShow = nullptr;
    const CanvasViewModel* model = m_document.viewModel();
    if (!model || model->isActionInputVisible.get())
        return;
    // The id comes from the panel's counter, so a prompt and a panel do not share one.
    setMiniPrompt(MiniPromptSurface { .viewId = m_nextViewId++, .frame = anchoredFrame(fitting, 0, 0) });
}

void ActionInputOverlay::clearMiniPrompt()
{
    // The handle is emptied before the call, so a cancel that comes back here finds nothing left
    // to cancel.
    if (const auto cancel = std::exchange(m_cancelMiniPromptShow, nullptr))
        cancel();
    setMiniPrompt(std::nullopt);
}

void ActionInputOverlay::updateMiniPromptFrame(Size fitting)
{
    const CanvasViewModel* model = m_document.viewModel();
    if (!m_miniPrompt || !model || model->isActionInputVisible.get())
        return;
    // The copy keeps viewId and alpha: a prompt faded by a drag stays faded when it is
    // re-anchored.
    MiniPromptSurface moved = *m_miniPrompt;
    moved.frame = anchoredFrame(fitting, 0, 0);
    setMiniPrompt(moved);
}

void ActionInputOverlay::clearDedicatedAgent(const FittingSize& fittingSize)
{
    CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    // The mode is reset before the analysis is scheduled, so that the analysis starts from the
    // cleared choice.
    model->actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::None {} };
    model->scheduleActionInputAnalysis(true);
    update(fittingSize);
    clearMiniPrompt();
}

void ActionInputOverlay::dismiss(const FittingSize& fittingSize)
{
    CanvasViewModel* model = m_document.viewModel();
    if (!model)
        return;
    // Must precede update(), which removes the panel because the model now says hidden.
    model->hideActionInput();
    update(fittingSize);
    clearMiniPrompt();
}

void ActionInputOverlay::submit(FittingSize fittingSize)
{
    if (m_scheduler)
        m_scheduler->start(performSubmission(std::move(fittingSize)));
}

// Takes the fitting function by value: the coroutine outlives the call that started it, and a
// reference could dangle across the wait.
Task<void> ActionInputOverlay::performSubmission(FittingSize fittingSize)
{
    CanvasViewModel* model = m_document.viewModel();
    if (!model)
        co_return;
    auto resolving = model->currentActionInputSubmission();
    const std::optional<ActionInputSubmission> submission = co_await std::move(resolving);
    // The model may have gone while the request was resolved.
    model = m_document.viewModel();
    if (!submission || !model)
        co_return;
    // Selection and routing are read before the actions run and the composer hides, either of
    // which may change them; the posted request describes the board as the user submitted it.
    const std::set<Uuid> selectionIds = model->selectedCardIds();
    const auto routing = model->actionInputDedicatedAgentRoutingRequest();

    if (const auto* board = std::get_if<ActionInputContext::Board>(&submission->scope.value)) {
        const auto actions = submission->localActions();
        if (!actions.empty()) {
            for (const CardAction& action : actions)
                CanvasBoardActions::execute(action.semanticKey, board->point, *model, m_notifications);
            m_document.onViewportChanged();
        }
    } else if (!submission->localInvocations.empty()) {
        model->executeActionInvocations(submission->localInvocations, false);
        // Uses the ids taken above, so the cards acted on are redrawn even if the actions changed
        // the selection.
        for (const Uuid& id : selectionIds)
            m_document.invalidateSnapshot(id);
        m_document.onViewportChanged();
    }

    model->hideActionInput();
    update(fittingSize);
    clearMiniPrompt();

    if (submission->delegatedText)
        m_notifications.post(CanvasNotifications::actionInputAnyTaskRequest, nullptr, anyTaskRequestUserInfo(*submission, selectionIds, routing));
}

// Builds the dictionary from its arguments alone. The point is present only for a board request,
// and a dedicated agent key only when routing names a chat or asks for a new agent.
UserInfo ActionInputOverlay::anyTaskRequestUserInfo(const ActionInputSubmission& submission, const std::set<Uuid>& selectionIds,
    const std::optional<DedicatedAgentRoutingRequest>& routing)
{
    UserInfo info;
    info.set("text", submission.delegatedText.value_or(""));
    info.set("original_text", submission.text);
    StringList names;
    for (const CardAction& action : submission.localActions())
        names.push_back(action.name);
    info.set("local_actions", std::move(names));
    StringList ids;
    for (const Uuid& id : selectionIds)
        ids.push_back(id.uppercaseString());
    info.set("selection_ids", std::move(ids));
    const auto* board = std::get_if<ActionInputContext::Board>(&submission.scope.value);
    info.set("source", std::string(board ? "board" : "selection"));
    if (board)
        info.set("point", board->point);
    if (routing) {
        if (const auto* chat = std::get_if<Uuid>(&*routing))
            info.set("dedicated_agent_chat_id", chat->uppercaseString());
        else if (const auto* create = std::get_if<DedicatedAgentCreateRequest>(&*routing))
            info.set("dedicated_agent_create_handle", create->handle);
    }
    return info;
}

} // namespace tolvin::desktop
