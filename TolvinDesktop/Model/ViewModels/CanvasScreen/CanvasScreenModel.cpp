/*
 * Joins the parts of the canvas screen: mutually exclusive pickers, zoom requests, Open Quickly,
 * requests that arrive as notifications, and files brought onto the board. Notifications are
 * parsed into typed requests first, then run through ports as scheduled tasks or passed to the
 * quick-add controller. Zoom changes are not applied here but posted for an observer to carry out.
 * The request observers are added in appear and dropped in disappear, whereas the picker rules and
 * the indexing connection are set up in the constructor.
 */
#include "Model/ViewModels/CanvasScreen/CanvasScreenModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include "Platform/Enum.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "InfiniteCanvasView" };
    return logger;
}

using Key = CanvasNotifications::Key;

std::optional<Point> pointIn(const UserInfo& info)
{
    const Point* point = info.get<Point>(Key::point);
    return point ? std::optional(*point) : std::nullopt;
}

} // namespace

// The text is the one required key. Other values that are missing or malformed leave their field
// at its default and do not fail the request.
std::optional<CanvasActionTaskRequest> CanvasActionTaskRequest::parse(const UserInfo& info)
{
    const std::string* text = info.get<std::string>(Key::text);
    if (!text)
        return std::nullopt;
    CanvasActionTaskRequest request { .text = *text };
    if (const StringList* actions = info.get<StringList>(Key::localActions))
        request.localActions = *actions;
    std::set<Uuid> ids;
    if (const StringList* texts = info.get<StringList>(Key::selectionIds)) {
        // Entries that do not parse as ids are dropped and duplicates merge in the set. If none
        // survive, selectionIds keeps its default and is not assigned an empty set.
        for (const std::string& entry : *texts) {
            if (const auto id = Uuid::fromString(entry))
                ids.insert(*id);
        }
    }
    if (!ids.empty())
        request.selectionIds = std::move(ids);
    // An existing chat wins over a create handle. An id that does not parse counts as absent, so
    // the handle is tried next; with an empty handle too, the routing keeps its default.
    const std::string* chatId = info.get<std::string>(Key::dedicatedAgentChatId);
    const std::optional<Uuid> existing = chatId ? Uuid::fromString(*chatId) : std::nullopt;
    const std::string* handle = info.get<std::string>(Key::dedicatedAgentCreateHandle);
    if (existing)
        request.routing = *existing;
    else if (handle && !handle->empty())
        request.routing = DedicatedAgentCreateRequest { *handle };
    const std::string* source = info.get<std::string>(Key::source);
    request.isBoardRequest = source && *source == "board";
    request.point = pointIn(info);
    return request;
}

std::optional<CanvasDocumentPromptRequest> CanvasDocumentPromptRequest::parse(const UserInfo& info)
{
    const std::string* prompt = info.get<std::string>(Key::prompt);
    if (!prompt)
        return std::nullopt;
    // The trimmed text is what the request carries: "  hi " is stored as "hi", and a prompt of
    // spaces gives no request.
    std::string trimmed = unicode::trimmingWhitespace(*prompt);
    if (trimmed.empty())
        return std::nullopt;
    return CanvasDocumentPromptRequest { .prompt = std::move(trimmed), .point = pointIn(info) };
}

CanvasScreenModel::CanvasScreenModel(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings,
    std::shared_ptr<OpenQuicklyViewModel> openQuickly, ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports)
    : m_viewModel(viewModel)
    , m_bindings(bindings)
    , m_openQuickly(std::move(openQuickly))
    , m_modalRunner(modalRunner)
    , m_scheduler(scheduler)
    , m_ports(std::move(ports))
{
    // The ports are copied so that file ingestion can be pointed at this model; an ingestFiles
    // supplied by the caller is replaced.
    CanvasQuickAddController::Ports quickAdd = m_ports.quickAdd;
    quickAdd.ingestFiles = [this](std::vector<std::filesystem::path> files, bool asAttachments) { ingestFiles(files, asAttachments); };
    m_quickAdd = std::make_unique<CanvasQuickAddController>(m_viewModel, m_modalRunner, m_scheduler, std::move(quickAdd));

    // The publishers speak before the value is stored: only a change to true closes the others.
    const auto exclusive = [this](Published<bool>& opened, Published<bool>& first, Published<bool>& second) {
        m_connections.push_back(opened.publisher.connect([&opened, &first, &second](const bool& open) {
            // get() still gives the old value here, so setting true over true does nothing.
            // Setting the other two to false makes their publishers speak with false, which
            // returns at this test and ends the chain.
            if (!open || opened.get())
                return;
            first = false;
            second = false;
        }));
    };
    exclusive(isQuickAddMenuExpanded, isBackgroundStylePickerExpanded, isZoomPickerExpanded);
    exclusive(isBackgroundStylePickerExpanded, isQuickAddMenuExpanded, isZoomPickerExpanded);
    exclusive(isZoomPickerExpanded, isQuickAddMenuExpanded, isBackgroundStylePickerExpanded);
    m_connections.push_back(m_viewModel.cardsVersionChanged.connect([this] { scheduleIndexing(); }));
}

CanvasScreenModel::~CanvasScreenModel() = default;

bool CanvasScreenModel::isMenuDismissLayerShown() const
{
    return !m_viewModel.isFocusMode.get()
        && (isQuickAddMenuExpanded.get() || isBackgroundStylePickerExpanded.get() || isZoomPickerExpanded.get());
}

void CanvasScreenModel::closePickers()
{
    isQuickAddMenuExpanded = false;
    isBackgroundStylePickerExpanded = false;
    isZoomPickerExpanded = false;
}

void CanvasScreenModel::requestCanvasZoom(double target)
{
    // NaN would slip through both std::max and std::min and fail the difference test below, and so
    // be posted as a target.
    if (std::isnan(target))
        return;
    const double clamped = std::min(std::max(target, CanvasViewModel::minZoom), CanvasViewModel::maxZoom);
    // At a zoom limit a further step clamps to the present level, so nothing is posted.
    if (std::abs(m_viewModel.zoomLevel.get() - clamped) <= 0.0001)
        return;
    m_viewModel.notificationCenter().post(CanvasNotifications::animateZoomToDefault, nullptr, { { Key::targetZoom, clamped } });
}

void CanvasScreenModel::zoomIn()
{
    // In multiplies and out divides by the same factor, so one undoes the other unless a limit cut
    // the step short.
    requestCanvasZoom(m_viewModel.zoomLevel.get() * zoomStep);
}

void CanvasScreenModel::zoomOut()
{
    requestCanvasZoom(m_viewModel.zoomLevel.get() / zoomStep);
}

void CanvasScreenModel::zoomToActualSize()
{
    requestCanvasZoom(CanvasViewModel::defaultZoom);
}

void CanvasScreenModel::focusVisibleContent()
{
    const Size size = m_ports.viewportSize ? m_ports.viewportSize() : Size {};
    const auto fit = m_viewModel.autoFitCurrentScopeViewport(size, fitPadding);
    if (!fit)
        return;
    // The same centre goes to the saved position and to the notification, so the two agree.
    m_viewModel.saveViewportPosition(fit->center);
    m_viewModel.notificationCenter().post(
        CanvasNotifications::animateZoomToDefault, nullptr, { { Key::point, fit->center }, { Key::targetZoom, fit->zoom } });
}

void CanvasScreenModel::performActionButton()
{
    // The pickers close even when the action input is already visible and nothing else happens.
    closePickers();
    if (!m_viewModel.isActionInputVisible.get())
        m_viewModel.showActionInput("", Point {});
}

// Finds the card, then either opens an invisible chat directly or brings the card into view,
// switching folder if needed, before selecting it. A visible chat is opened last, on top of being
// selected.
void CanvasScreenModel::selectOpenQuicklyResult(const Uuid& cardId)
{
    const std::string id = cardId.uppercaseString();
    log().debug("open_quickly_card_selected", { { "card", id } });
    const auto& cards = m_viewModel.cards();
    const auto found = std::ranges::find_if(cards, [&](const auto& card) { return card->id == cardId; });
    // Indexing trails the board by its debounce, so a result can name a card that is already gone;
    // that is logged and changes nothing.
    if (found == cards.end()) {
        log().error("open_quickly_card_missing", { { "card", id } });
        return;
    }
    // The card stays alive while the board changes below.
    const std::shared_ptr<const CanvasCard> card = *found;
    const bool isChat = card->card.kind == CardKind::chat;
    Analytics::capture("open_quickly_result_selected",
        { { "kind", std::string(rawValue(card->card.payloadKind())) }, { "is_chat_card", isChat } });
    log().debug("open_quickly_focus", { { "card", id }, { "x", int64_t(std::lround(card->position.x)) }, { "y", int64_t(std::lround(card->position.y)) } });
    // This path returns before the viewport, folder and selection steps, so an invisible chat is
    // only opened.
    if (isChat && card->card.isInvisibleChat()) {
        m_viewModel.openChat(cardId, true);
        return;
    }
    const Point center = CanvasViewModel::centerForCard(*card);
    const std::optional<Uuid> scope = m_viewModel.folderForCardVisibility(*card);
    if (scope == m_viewModel.currentFolderId.get()) {
        if (m_ports.setViewportCenter)
            m_ports.setViewportCenter(center);
    } else {
        // The centre has to be pending before the folder changes, so that it is already in place
        // when the switch happens.
        m_viewModel.setPendingViewportCenterOverride(center);
        m_viewModel.setCurrentFolder(scope);
    }
    // Comes after the folder change, so whatever the switch does to the selection has already
    // happened.
    m_viewModel.selectCard(cardId, false);
    if (isChat)
        m_viewModel.openChat(cardId, true);
}

// One call closes one thing, with feedback drawing ahead of the mode menu. False tells the caller
// that nothing was open to close.
bool CanvasScreenModel::handleEscape()
{
    if (m_bindings.isFeedbackDrawingMode.get()) {
        m_bindings.closeFeedbackDrawingMode();
        return true;
    }
    if (m_bindings.isChatInputModeMenuOpen.get()) {
        m_bindings.isChatInputModeMenuOpen = false;
        return true;
    }
    return false;
}

void CanvasScreenModel::appear()
{
    // A second call without a disappear between would add the observers again, and each request
    // would then be handled twice.
    if (m_isShown)
        return;
    m_isShown = true;
    m_viewModel.openQuicklyViewModel = m_openQuickly;
    // Indexes at once, so results need not wait for the first card change and its debounce.
    m_openQuickly->indexCards(m_viewModel.cards(), "canvas_task", false);
    NotificationCenter& center = m_viewModel.notificationCenter();
    m_notificationTokens.push_back(center.addObserver(
        CanvasNotifications::actionInputAnyTaskRequest, nullptr, [this](const Notification& note) { handleActionTaskRequest(note); }));
    m_notificationTokens.push_back(center.addObserver(
        CanvasNotifications::runRichTextCardPromptRequest, nullptr, [this](const Notification& note) { handleDocumentPromptRequest(note); }));
}

void CanvasScreenModel::disappear()
{
    // Lets the next appear index and observe again. The index timer is left alone, so a pass
    // already pending can still run.
    m_isShown = false;
    m_notificationTokens.clear();
}

void CanvasScreenModel::scheduleIndexing()
{
    // The cards as they are at this change; a later change replaces the pass.
    m_indexTimer = m_scheduler.mainExecutor().postDelayed(indexDebounce, [weak = std::weak_ptr(m_self), cards = m_viewModel.cards()] {
        // The timer holds only a weak reference, so a pass that outlives the model's handle finds
        // nothing to lock and does no work.
        if (const auto self = weak.lock())
            (*self)->m_openQuickly->indexCards(cards, "cards_version_change", false);
    });
}

void CanvasScreenModel::handleActionTaskRequest(const Notification& note)
{
    // Parsed before the task starts, and then moved into it, so the coroutine does not depend on
    // the notification staying alive.
    auto request = CanvasActionTaskRequest::parse(note.userInfo);
    if (request)
        m_scheduler.start(runActionTaskRequest(std::move(*request)));
}

// A board request carries a point and drops the local actions; a hidden one carries the local
// actions and drops the point. If the matching port is empty, the request ends without a task.
Task<void> CanvasScreenModel::runActionTaskRequest(CanvasActionTaskRequest request)
{
    if (request.isBoardRequest) {
        if (!m_ports.startBoardActionTask)
            co_return;
        // Without a point in the request, the viewport centre is taken when the task gets here,
        // not when the notification was posted.
        const Point point = request.point.value_or(m_viewModel.currentViewportCenter());
        Task<void> started = m_ports.startBoardActionTask(std::move(request.text), point, std::move(request.routing), std::move(request.selectionIds));
        co_await std::move(started);
        co_return;
    }
    if (!m_ports.startHiddenActionTask)
        co_return;
    Task<void> started = m_ports.startHiddenActionTask(
        std::move(request.text), std::move(request.localActions), std::move(request.selectionIds), std::move(request.routing));
    co_await std::move(started);
}

void CanvasScreenModel::handleDocumentPromptRequest(const Notification& note)
{
    const auto request = CanvasDocumentPromptRequest::parse(note.userInfo);
    if (!request)
        return;
    // The prompt is already trimmed and not blank, so the blank test in
    // createChatCardAndOpenSidebar lets it through.
    m_quickAdd->createChatCardAndOpenSidebar(request->point.value_or(m_viewModel.currentViewportCenter()), request->prompt);
}

void CanvasScreenModel::ingestFiles(const std::vector<std::filesystem::path>& files, bool asAttachments)
{
    if (files.empty())
        return;
    // Read once before the loop, so a viewport that moves while files are added cannot bend the
    // cascade.
    const Point base = m_viewModel.currentViewportCenter();
    std::set<Uuid> added;
    for (size_t index = 0; index < files.size(); ++index) {
        // The first file lies at the centre, the second one step right and down, the third two
        // steps. Near the canvas edge the clamp can put several at the same coordinate.
        const double offset = fileCascadeStep * double(index);
        // The cascade stays on the canvas.
        const Point point { std::clamp(base.x + offset, 0.0, CanvasViewModel::canvasSize.width),
            std::clamp(base.y + offset, 0.0, CanvasViewModel::canvasSize.height) };
        // Only the first file asks for focus, so a batch does not pull it from card to card.
        const bool focus = index == 0;
        const std::optional<Uuid> id = asAttachments ? m_viewModel.ingestLocalFileAsAttachment(files[index], point, focus, true)
                                                     : m_viewModel.ingestLocalFileURL(files[index], point, focus, true);
        // A file that yields no id is skipped. The alert below appears only if none was added; a
        // partial success stays silent and raises the new cards together.
        if (id)
            added.insert(*id);
    }
    if (!added.empty()) {
        m_viewModel.bringToFront(added);
        return;
    }
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = "No files were added";
    alert.informativeText = "The selected files could not be imported into this board.";
    // This function is not a coroutine and cannot wait for the answer, so the alert is moved into
    // a task of its own.
    m_scheduler.start(showAlert(std::move(alert)));
}

Task<void> CanvasScreenModel::showAlert(Alert alert)
{
    // Awaited only to keep the task alive until the alert closes; the answer changes nothing.
    const ModalResponse response = co_await m_modalRunner.run(std::move(alert));
    (void)response;
}

} // namespace tolvin::desktop
