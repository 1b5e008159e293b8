/*
 * Keeps one HTML card's page, edit mode and stored content in step. View hooks and notifications
 * lead to the registry, which supplies the page; each time a page is obtained, the inline edit
 * observer and edit state are applied again. Page events come back through registry callbacks and
 * reach the card through the input callbacks or the card binding. The source signature decides
 * whether a card change needs the page resolved again, and a one-time flag exempts changes that
 * came from the page itself.
 */
#include "Model/ViewModels/HTMLCard/HTMLCardViewModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

bool isForCard(const Notification& notification, const Uuid& cardId)
{
    const Uuid* id = notification.userInfo.get<Uuid>(CanvasNotifications::Key::cardId);
    return id && *id == cardId;
}

} // namespace

// The signature is read through m_inputs, so m_inputs must stay declared before m_sourceSignature:
// members initialise in declaration order.
HTMLCardViewModel::HTMLCardViewModel(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications, HTMLCardViewInputs inputs)
    : m_registry(registry)
    , m_notifications(notifications)
    , m_inputs(std::move(inputs))
    , m_sourceSignature(m_inputs.card().htmlRuntimeSourceSignature())
{
    m_toggleObserver = m_notifications.addObserver(CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr,
        [this](const Notification& notification) { handleToggleRequest(notification); });
    m_reloadObserver = m_notifications.addObserver(CanvasNotifications::htmlCardRuntimeReloadRequested, nullptr,
        [this](const Notification& notification) { handleReloadRequest(notification); });
}

HTMLCardViewModel::~HTMLCardViewModel() = default;

Size HTMLCardViewModel::preferredSize() const
{
    // Both sides must exceed 1 or the whole default is used: 300 by 1 gives 640 by 420, while
    // displaySize keeps 300 by 1.
    const auto& frame = m_inputs.frameSize;
    return frame && frame->width > 1 && frame->height > 1 ? *frame : defaultSize;
}

Size HTMLCardViewModel::displaySize() const
{
    const auto& frame = m_inputs.frameSize;
    return frame ? Size { std::max(frame->width, 1.0), std::max(frame->height, 1.0) } : defaultSize;
}

std::shared_ptr<PageView> HTMLCardViewModel::existingRuntimeWebView() const
{
    if (m_runtimeWebView)
        return m_runtimeWebView;
    return m_inputs.projectURL ? m_registry.existingWebView(m_inputs.cardId, *m_inputs.projectURL) : nullptr;
}

void HTMLCardViewModel::appear()
{
    // Runs before the page is resolved, because afterObtaining passes the preference set here on
    // to the registry.
    applyDefaultInlineTextEditIfNeeded();
    resolveRuntimeWebView();
}

void HTMLCardViewModel::disappear()
{
    // The preference is not touched, but clearing the session flag below makes the next appearance
    // in an editable state turn editing on again.
    setTextEditMode(false, false);
    m_hasAppliedDefaultInlineTextEditForEditSession = false;
    m_registry.clearPersistedStateObserver(m_inputs.cardId);
    m_registry.clearInlineTextEditObserver(m_inputs.cardId);
}

void HTMLCardViewModel::cardDidChange()
{
    const int64_t signature = m_inputs.card().htmlRuntimeSourceSignature();
    if (signature == m_sourceSignature)
        return;
    // Stored before the suppression check, so a skipped change is not taken for a new one on the
    // next call.
    m_sourceSignature = signature;
    if (std::exchange(m_suppressNextRuntimeResolve, false))
        return;
    resolveRuntimeWebView();
}

void HTMLCardViewModel::setFrameSize(std::optional<Size> frameSize)
{
    const Size old = m_inputs.frameSize.value_or(Size { 0, 0 });
    const Size wanted = frameSize.value_or(Size { 0, 0 });
    // Must be stored before resolving, since preferredSize reads it. A missing size compares as 0
    // by 0.
    m_inputs.frameSize = frameSize;
    if (old.width != wanted.width || old.height != wanted.height)
        resolveRuntimeWebView();
}

void HTMLCardViewModel::setEditable(bool isEditable)
{
    if (m_inputs.isEditable == isEditable)
        return;
    m_inputs.isEditable = isEditable;
    if (isEditable) {
        applyDefaultInlineTextEditIfNeeded();
    } else {
        m_hasAppliedDefaultInlineTextEditForEditSession = false;
        setTextEditMode(false, false);
    }
}

HTMLCardRuntimeRegistry::PersistedStateObserver HTMLCardViewModel::persistedStateHandler()
{
    // The registry may hold this callback longer than the view model lives; the weak pointer
    // expires with the object, so a late call does nothing.
    return [this, isAlive = std::weak_ptr(m_isAlive)](const std::optional<std::string>& state) {
        if (!isAlive.expired())
            handlePersistedStateUpdate(state);
    };
}

void HTMLCardViewModel::resolveRuntimeWebView()
{
    if (!m_inputs.projectURL) {
        m_runtimeWebView.reset();
        changed.emit();
        return;
    }
    m_runtimeWebView = m_registry.webView(m_inputs.cardId, m_inputs.card(), *m_inputs.projectURL, preferredSize(), persistedStateHandler());
    afterObtaining();
}

void HTMLCardViewModel::reloadRuntime()
{
    if (!m_inputs.projectURL)
        return;
    // The old runtime goes first, so that the next request does not find it again.
    m_registry.removeRuntime(m_inputs.cardId);
    m_runtimeWebView = m_registry.webView(m_inputs.cardId, m_inputs.card(), *m_inputs.projectURL, preferredSize(), persistedStateHandler());
    afterObtaining();
    // Posted once the new page is in place, under a different name from the reload request
    // observed in the constructor, so it does not call back into this method.
    m_notifications.post(CanvasNotifications::htmlCardReloadRequested, nullptr, { { CanvasNotifications::Key::cardId, m_inputs.cardId } });
}

void HTMLCardViewModel::afterObtaining()
{
    m_registry.setInlineTextEditObserver(
        [this, isAlive = std::weak_ptr(m_isAlive)](const HTMLInlineTextEditEvent& event) {
            if (!isAlive.expired())
                handleInlineTextEditEvent(event);
        },
        m_inputs.cardId);
    // The preference outlives an edit session, so it is combined with editability to keep a
    // read-only card's page from becoming editable.
    m_registry.setInlineTextEditEnabled(m_inputs.cardId, m_preferredInlineTextEditEnabled && m_inputs.isEditable);
    changed.emit();
}

void HTMLCardViewModel::applyDefaultInlineTextEditIfNeeded()
{
    if (!m_inputs.isEditable || m_hasAppliedDefaultInlineTextEditForEditSession)
        return;
    m_hasAppliedDefaultInlineTextEditForEditSession = true;
    setTextEditMode(true, true);
}

void HTMLCardViewModel::setTextEditMode(bool enabled, bool updatePreference)
{
    if (updatePreference)
        m_preferredInlineTextEditEnabled = enabled;
    m_isTextEditEnabled = enabled;
    m_registry.setInlineTextEditEnabled(m_inputs.cardId, enabled);
}

void HTMLCardViewModel::handleToggleRequest(const Notification& notification)
{
    if (!isForCard(notification, m_inputs.cardId) || !m_inputs.isEditable)
        return;
    const bool* enabled = notification.userInfo.get<bool>(CanvasNotifications::Key::enabled);
    // A request without an explicit value flips the current mode.
    setTextEditMode(enabled ? *enabled : !m_isTextEditEnabled, true);
}

void HTMLCardViewModel::handleReloadRequest(const Notification& notification)
{
    if (isForCard(notification, m_inputs.cardId) && m_inputs.isEditable)
        reloadRuntime();
}

void HTMLCardViewModel::handlePersistedStateUpdate(const std::optional<std::string>& state)
{
    // A callback takes over completely: neither the comparison nor the card write below happens.
    if (m_inputs.onPersistedStateChange)
        return m_inputs.onPersistedStateChange(state);
    CardData card = m_inputs.card();
    // Writing only real differences avoids needless card changes when the page reports the same
    // state again.
    if (card.htmlPersistedStateJSON() == state)
        return;
    card.setHtmlPersistedStateJSON(state);
    m_inputs.writeCard(card);
}

void HTMLCardViewModel::handleInlineTextEditEvent(const HTMLInlineTextEditEvent& event)
{
    if (event.cardId != m_inputs.cardId)
        return;
    if (event.eventType == HTMLInlineTextEditEventType::desyncError) {
        m_isTextEditEnabled = false;
        return;
    }
    if (event.eventType == HTMLInlineTextEditEventType::editCommitted && event.updatedHTML)
        applyInlineHTMLCommit(*event.updatedHTML, event.blockId);
}

void HTMLCardViewModel::applyInlineHTMLCommit(const std::string& html, const std::optional<std::string>& blockId)
{
    m_registry.synchronizeHTMLDescriptor(m_inputs.cardId, html);
    CardData card = m_inputs.card();
    // Compared before any callback or write, while the card still holds the old HTML.
    const bool isChange = html != card.htmlDocument();
    if (m_inputs.onHTMLSourceCommit) {
        // Set before the change is handed on, in case cardDidChange runs during that call. Setting
        // it for identical HTML would leave it waiting and swallow a later, unrelated change.
        if (isChange)
            m_suppressNextRuntimeResolve = true;
        return m_inputs.onHTMLSourceCommit(html, blockId);
    }
    if (!isChange)
        return;
    m_suppressNextRuntimeResolve = true;
    card.setHtmlDocument(html);
    m_inputs.writeCard(card);
}

std::optional<Size> HTMLCardBoundsReporter::sizeToReport(Size bounds, bool force)
{
    // Force does not bypass this check, and a rejected size leaves the last reported one as it
    // was.
    if (bounds.width <= 1 || bounds.height <= 1)
        return std::nullopt;
    // Measured from the last reported size, so small steps add up: after 400, a width of 400.3 is
    // held back but 400.6 is reported.
    if (!force && std::abs(bounds.width - m_lastReported.width) <= 0.5 && std::abs(bounds.height - m_lastReported.height) <= 0.5)
        return std::nullopt;
    m_lastReported = bounds;
    return bounds;
}

} // namespace tolvin::desktop
