// The canvas's one link to the HTML card runtime registry: it creates (preloads) and
// removes the runtimes the canvas retains, relays the registry's events about a card to
// the canvas, and takes pictures of HTML cards from their runtimes for code that needs an
// HTML card as an image (the group export).
//
// A picture of a card that had no runtime makes one; unless the canvas retains the card
// by the time the picture is taken, that runtime is removed again, so an export of cards
// far from the viewport leaves no pages (and their web process's memory) behind.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Live/HTMLRuntimeRetention.hpp"

#include "Platform/ImageCodec.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace tolvin::desktop {

class HTMLCardRuntimeRegistry;

class HTMLCardCanvasCoordinator final : public TaskOwner {
public:
    using CardCallback = std::function<void(const Uuid& cardId)>;

    HTMLCardCanvasCoordinator(HTMLCardRuntimeRegistry& registry, NotificationCenter& notifications);
    ~HTMLCardCanvasCoordinator();
    HTMLCardCanvasCoordinator(const HTMLCardCanvasCoordinator&) = delete;
    HTMLCardCanvasCoordinator& operator=(const HTMLCardCanvasCoordinator&) = delete;

    // "htmlCardRuntimeDidUpdate", "htmlCardReloadRequested" and
    // "htmlCardInlineEditStateChanged", each with the card's id under "cardId" (a
    // notification without one is ignored). A second call replaces the first.
    void observeRuntimeEvents(CardCallback onRuntimeUpdate, CardCallback onReloadRequest, CardCallback onInlineEditStateChanged);
    void removeObservers();

    // The card's page at its runtime size, once ready or after a second, drawn at `scale`;
    // none when no picture came back. `keepsRuntime` is asked when the picture is taken
    // whether the canvas retains the card.
    Task<std::optional<RasterImage>> snapshot(CanvasCard card, std::filesystem::path projectURL, double scale,
        std::function<bool(const Uuid&)> keepsRuntime);
    void removeRuntime(const Uuid& cardId);
    // Creates the card's runtime at its runtime size, or reloads it when its page changed.
    void preloadRuntime(const CanvasCard& card, const std::filesystem::path& projectURL);
    bool hasRuntime(const Uuid& cardId) const;

    // What the retention asks of the registry, through this coordinator.
    HTMLRuntimePort port();

private:
    HTMLCardRuntimeRegistry& m_registry;
    NotificationCenter& m_notifications;
    NotificationToken m_runtimeObserver;
    NotificationToken m_reloadObserver;
    NotificationToken m_inlineEditStateObserver;
};

} // namespace tolvin::desktop
