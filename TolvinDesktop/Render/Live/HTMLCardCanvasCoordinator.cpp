/*
 * Passes the canvas's requests on to the runtime registry and turns the registry's notifications
 * into callbacks that carry a card id. The port wraps the same methods, so preloads and removals
 * made through it take the same route.
 */
#include "Render/Live/HTMLCardCanvasCoordinator.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

namespace tolvin::desktop {

namespace {

NotificationToken observeCard(NotificationCenter& center, const NotificationName& name, HTMLCardCanvasCoordinator::CardCallback callback)
{
    return center.addObserver(name, nullptr, [callback = std::move(callback)](const Notification& note) {
        if (const Uuid* cardId = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId); cardId && callback)
            callback(*cardId);
    });
}

} // namespace

HTMLCardCanvasCoordinator::HTMLCardCanvasCoordinator(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications)
    : m_registry(registry)
    , m_notifications(notifications)
{
}

HTMLCardCanvasCoordinator::~HTMLCardCanvasCoordinator() = default;

void HTMLCardCanvasCoordinator::observeRuntimeEvents(CardCallback onRuntimeUpdate, CardCallback onReloadRequest, CardCallback onInlineEditStateChanged)
{
    // Drops the earlier tokens first, so old and new callbacks are not registered side by side.
    removeObservers();
    m_runtimeObserver = observeCard(m_notifications, CanvasNotifications::htmlCardRuntimeDidUpdate, std::move(onRuntimeUpdate));
    m_reloadObserver = observeCard(m_notifications, CanvasNotifications::htmlCardReloadRequested, std::move(onReloadRequest));
    m_inlineEditStateObserver = observeCard(m_notifications, CanvasNotifications::htmlCardInlineEditStateChanged, std::move(onInlineEditStateChanged));
}

void HTMLCardCanvasCoordinator::removeObservers()
{
    m_runtimeObserver = {};
    m_reloadObserver = {};
    m_inlineEditStateObserver = {};
}

// The parameters are taken by value because the coroutine suspends: its frame then owns them,
// where references could dangle by the time it resumes.
Task<std::optional<RasterImage>> HTMLCardCanvasCoordinator::snapshot(CanvasCard card, std::filesystem::path projectURL, double scale,
    std::function<bool(const Uuid&)> keepsRuntime)
{
    // Read before the snapshot is requested, since that request may itself create the runtime.
    const bool hadRuntime = m_registry.hasRuntime(card.id);
    auto taking = m_registry.snapshot(card.id, card.card, projectURL, HTMLRuntimeRetention::runtimeSize(card), scale);
    auto image = co_await std::move(taking);
    // Made for this picture and wanted by nobody: its page goes with the export.
    const bool kept = keepsRuntime && keepsRuntime(card.id);
    // A runtime that existed before the call stays even if the canvas does not retain the card,
    // and a new one stays if keepsRuntime says so. Without a keepsRuntime function, a runtime made
    // here goes.
    if (!hadRuntime && !kept)
        m_registry.removeRuntime(card.id);
    co_return image;
}

void HTMLCardCanvasCoordinator::removeRuntime(const Uuid& cardId)
{
    m_registry.removeRuntime(cardId);
}

void HTMLCardCanvasCoordinator::preloadRuntime(const CanvasCard& card, const std::filesystem::path& projectURL)
{
    (void)m_registry.webView(card.id, card.card, projectURL, HTMLRuntimeRetention::runtimeSize(card));
}

bool HTMLCardCanvasCoordinator::hasRuntime(const Uuid& cardId) const
{
    return m_registry.hasRuntime(cardId);
}

HTMLRuntimePort HTMLCardCanvasCoordinator::port()
{
    // Both functions capture this, so the port must not be called after the coordinator is gone.
    // The size argument is ignored because preloadRuntime derives the runtime size from the card.
    return {
        .preload = [this](const CanvasCard& card, const std::filesystem::path& projectURL, Size) { preloadRuntime(card, projectURL); },
        .remove = [this](const Uuid& cardId) { removeRuntime(cardId); },
    };
}

} // namespace tolvin::desktop
