/*
 * Keeps one entry per card id, holding the page view, its handlers and the descriptor it was
 * loaded from, and moves every entry through the same path. webView compares the wanted descriptor
 * with the stored one and reuses, reloads or replaces the page; makeEntry wires the callbacks, and
 * removeRuntime undoes that wiring. Messages from the page come back by card id and leave as an
 * observer call or a notification. The runtimeReady flag ties the halves together: a reload clears
 * it, handleRuntimeReady sets it, and the sizing scripts are withheld while it is false.
 */
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Services/HTMLCard/HTMLCardMessageHandlers.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeNavigationDelegate.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistryEntry.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Log.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/UrlOpener.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    // Initialised on first use, which the language makes thread-safe; that matters because the
    // link opener's worker thread logs here as well as the main thread.
    static const Logger log { "com.tolvin.desktop", "htmlCardRuntime" };
    return log;
}

// Hands addresses to the browser on a thread of its own: xdg-open may take seconds.
void openWithDesktop(const Url& url)
{
    // One executor serves the whole process. The task holds its own copy of the address, because
    // the caller's reference may be gone by the time it runs.
    static SerialExecutor opener;
    opener.post([url] {
        try {
            UrlOpener::system()->open(url);
        } catch (const Error& error) {
            // The failure ends here as a log entry; the caller has long returned and is not told.
            logger().error("html_card_link_open_failed", { { "url", url.string() }, { "reason", error.what() } });
        }
    });
}

// Both sides must exceed 1, so 1 x 1 counts as unusable, as do an absent size, NaN and infinity.
bool isUsableSize(const std::optional<Size>& size)
{
    return size && std::isfinite(size->width) && std::isfinite(size->height) && size->width > 1 && size->height > 1;
}

// A CSS length in whole pixels: 320.5 gives "321px" and 320.4 gives "320px". The clamp also keeps
// the cast to an integer in range.
std::string pixelText(double length)
{
    // Halves away from zero; far beyond any page's size the number is clamped.
    const double rounded = std::round(std::clamp(length, -1e9, 1e9));
    return std::to_string(static_cast<int64_t>(rounded)) + "px";
}

} // namespace

// Leaves projectPath out on purpose: webView tests it first, since another project needs a new
// view and not just a reload.
bool HTMLCardRuntimeRegistry::Descriptor::hasSameSources(const Descriptor& other) const
{
    return html == other.html && css == other.css && js == other.js && allowRemoteAssets == other.allowRemoteAssets;
}

// The page factory, notification centre and executor are kept as references, so any passed in must
// outlive the registry. Null pointers and an empty openExternally fall back to the process's own.
HTMLCardRuntimeRegistry::HTMLCardRuntimeRegistry(HTMLCardRuntimeServices services)
    : m_pageViews(services.pageViews ? *services.pageViews : PageViewFactory::shared())
    , m_notifications(services.notificationCenter ? *services.notificationCenter : NotificationCenter::defaultCenter())
    , m_openExternally(services.openExternally ? std::move(services.openExternally) : openWithDesktop)
    , m_showImageContextMenu(std::move(services.showImageContextMenu))
    , m_mainExecutor(services.mainExecutor ? *services.mainExecutor : Executor::main())
{
}

HTMLCardRuntimeRegistry::~HTMLCardRuntimeRegistry()
{
    while (!m_entries.empty()) {
        // A copy: the key goes with its entry.
        const Uuid cardId = m_entries.begin()->first;
        removeRuntime(cardId);
    }
}

HTMLCardRuntimeRegistry& HTMLCardRuntimeRegistry::shared()
{
    // Held through a pointer that is never deleted, so the destructor does not run during static
    // teardown, when other statics it relies on may already be gone.
    static HTMLCardRuntimeRegistry* const registry = new HTMLCardRuntimeRegistry();
    return *registry;
}

// The pointer stays valid while other cards come and go, because each entry has its own heap
// allocation; removing this card's runtime ends it.
HTMLCardRuntimeRegistry::Entry* HTMLCardRuntimeRegistry::entry(const Uuid& cardId) const
{
    const auto found = m_entries.find(cardId);
    return found == m_entries.end() ? nullptr : found->second.get();
}

bool HTMLCardRuntimeRegistry::isRuntimeReady(const Uuid& cardId) const
{
    const Entry* found = entry(cardId);
    return found && found->runtimeReady;
}

// The order matters: observer, project check, source check, creation, then size. The persisted
// state is not part of the descriptor, so a change in it alone never reloads the page; it is only
// handed to a load that happens anyway. For example, new CSS reloads the same view, while a new
// project folder yields a different view even if the sources are equal.
std::shared_ptr<PageView> HTMLCardRuntimeRegistry::webView(const Uuid& cardId, const CardData& card, const std::filesystem::path& projectURL,
    std::optional<Size> preferredSize, PersistedStateObserver onPersistedStateChange)
{
    // Noted before the move below, after which the function's content can no longer be relied on.
    const bool hasNewObserver = static_cast<bool>(onPersistedStateChange);
    if (hasNewObserver)
        setPersistedStateObserver(std::move(onPersistedStateChange), cardId);
    const Descriptor wanted {
        .html = card.htmlDocument(),
        .css = card.htmlCSS(),
        .js = card.htmlJS(),
        .allowRemoteAssets = card.htmlAllowRemoteAssets(),
        .projectPath = projectURL.string(),
    };
    Entry* current = entry(cardId);
    if (current && current->descriptor.projectPath != wanted.projectPath) {
        // An observer given with this call belongs to the new runtime.
        auto observer = m_persistedStateObservers.extract(cardId);
        removeRuntime(cardId);
        // Without a new observer the extracted one is discarded here, so an observer registered
        // for the previous project does not hear the new page. The inline edit observer is not
        // carried over in either case.
        if (hasNewObserver)
            m_persistedStateObservers.insert(std::move(observer));
        current = nullptr;
    }
    if (current && !current->descriptor.hasSameSources(wanted)) {
        // Everything tied to the old page is brought up to date before the load: the navigation
        // delegate must judge the new page by the new remote-asset setting, and a selection, error
        // or pending image replacement refers to elements that are about to disappear. Whether
        // editing is on survives the reload.
        current->descriptor = wanted;
        current->hasSizeLock = HTMLCardSizingContract::containsMarkedSizeLock(wanted.css);
        current->navigationDelegate->setAllowRemoteAssets(wanted.allowRemoteAssets);
        current->inlineTextEditState
            = current->inlineTextEditEnabled ? HTMLInlineTextEditState::selecting() : HTMLInlineTextEditState::disabled();
        current->inlineTextEditErrorMessage.reset();
        current->pendingImageReplacements.clear();
        // Cleared ahead of the load, so that a ready report from the new page cannot be
        // overwritten.
        current->runtimeReady = false;
        load(current->descriptor, card.htmlPersistedStateJSON(), *current->webView);
    }
    if (!current) {
        auto created = makeEntry(cardId, wanted, projectURL);
        // On failure no entry is stored, so a later call tries again. An observer given with this
        // call stays registered.
        if (!created)
            return nullptr;
        current = created.get();
        // Stored before loading, because the page's callbacks find their entry by card id.
        // `current` stays valid, as the move hands over ownership without relocating the entry.
        m_entries.emplace(cardId, std::move(created));
        load(current->descriptor, card.htmlPersistedStateJSON(), *current->webView);
    }
    // No refresh is published from here; a page still loading gets one when it reports ready.
    applyViewportSize(preferredSize, *current, false);
    return current->webView;
}

// Both of the card's observers go with the old runtime, so a caller that still wants persisted
// state must pass its observer again.
std::shared_ptr<PageView> HTMLCardRuntimeRegistry::reloadRuntime(const Uuid& cardId, const CardData& card, const std::filesystem::path& projectURL,
    std::optional<Size> preferredSize, PersistedStateObserver onPersistedStateChange)
{
    removeRuntime(cardId);
    return webView(cardId, card, projectURL, preferredSize, std::move(onPersistedStateChange));
}

// Builds and wires an entry but neither stores nor loads it; webView does both. The scheme handler
// comes first because the view is created with it, and it is bound to this project's folder, which
// is why another project needs a new view.
std::unique_ptr<HTMLCardRuntimeRegistry::Entry> HTMLCardRuntimeRegistry::makeEntry(const Uuid& cardId, const Descriptor& descriptor,
    const std::filesystem::path& projectURL)
{
    auto created = std::make_unique<Entry>();
    created->schemeHandler = std::make_shared<HTMLCardAssetSchemeHandler>(projectURL);
    try {
        created->webView = m_pageViews.makePageView({ .kind = PageViewKind::htmlCard, .resourceHandler = created->schemeHandler });
    } catch (const WebError& error) {
        logger().error("html_card_runtime_unavailable", { { "card_id", cardId.uppercaseString() }, { "reason", error.what() } });
        return nullptr;
    }
    // Messages that arrive after the registry is gone are dropped.
    const std::weak_ptr<const void> lifetime = taskLifetime();
    // The handlers capture `this` as a plain pointer, so each must test the lifetime token before
    // touching the registry.
    created->stateMessageHandler = std::make_shared<HTMLCardStateMessageHandler>(cardId,
        [this, lifetime](const Uuid& id, const std::optional<std::string>& state) {
            if (!lifetime.expired())
                handlePersistedStateUpdate(id, state);
        });
    created->sizeMessageHandler = std::make_shared<HTMLCardSizeMessageHandler>(cardId, [this, lifetime](const Uuid& id, double width, double height) {
        if (!lifetime.expired())
            handleContentSizeUpdate(id, width, height);
    });
    created->inlineTextEditMessageHandler = std::make_shared<HTMLCardInlineTextEditMessageHandler>(cardId,
        [this, lifetime](const Uuid& id, const HTMLInlineTextEditPayload& payload) {
            if (!lifetime.expired())
                handleInlineTextEditEvent(id, payload);
        });
    created->webView->addScriptMessageHandler(std::string(HTMLCardStateMessageHandler::channel), created->stateMessageHandler);
    created->webView->addScriptMessageHandler(std::string(HTMLCardSizeMessageHandler::channel), created->sizeMessageHandler);
    created->webView->addScriptMessageHandler(
        std::string(HTMLCardInlineTextEditMessageHandler::channel), created->inlineTextEditMessageHandler);
    created->navigationDelegate = std::make_unique<HTMLCardRuntimeNavigationDelegate>(cardId, descriptor.allowRemoteAssets,
        HTMLCardRuntimeNavigationDelegate::Callbacks {
            .onRuntimeReady =
                [this, lifetime](const Uuid& id) {
                    if (!lifetime.expired())
                        handleRuntimeReady(id);
                },
            .openExternally = m_openExternally,
        },
        m_notifications);
    // The view gets a plain pointer while the entry owns the delegate. Callers may keep the view
    // longer than the entry, so removeRuntime has to clear this pointer.
    created->webView->setDelegate(created->navigationDelegate.get());
    created->descriptor = descriptor;
    created->hasSizeLock = HTMLCardSizingContract::containsMarkedSizeLock(descriptor.css);
    return created;
}

// `cardId` must not refer to the key inside m_entries: it is still used after the entry has been
// erased.
void HTMLCardRuntimeRegistry::removeRuntime(const Uuid& cardId)
{
    auto found = m_entries.find(cardId);
    if (found == m_entries.end())
        return;
    // Taken out of the map first, so lookups made while the page shuts down already find no
    // runtime. The local keeps the view, delegate and handlers alive until they have been
    // detached.
    const std::unique_ptr<Entry> removed = std::move(found->second);
    m_entries.erase(found);
    m_persistedStateObservers.erase(cardId);
    m_inlineTextEditObservers.erase(cardId);
    PageView& view = *removed->webView;
    view.stopLoading();
    view.setDelegate(nullptr);
    view.removeScriptMessageHandler(std::string(HTMLCardStateMessageHandler::channel));
    view.removeScriptMessageHandler(std::string(HTMLCardSizeMessageHandler::channel));
    view.removeScriptMessageHandler(std::string(HTMLCardInlineTextEditMessageHandler::channel));
    view.detach();
}

std::shared_ptr<PageView> HTMLCardRuntimeRegistry::existingWebView(const Uuid& cardId, const std::filesystem::path& projectURL) const
{
    const Entry* found = entry(cardId);
    // The paths are compared as text, so "/work/a" and "/work/a/" count as different projects.
    if (!found || found->descriptor.projectPath != projectURL.string())
        return nullptr;
    return found->webView;
}

// The next webView call with this HTML then finds equal sources and keeps the page. Skipping this
// after an edit made in the page would reload it and lose the selection.
void HTMLCardRuntimeRegistry::synchronizeHTMLDescriptor(const Uuid& cardId, const std::string& html)
{
    if (Entry* found = entry(cardId))
        found->descriptor.html = html;
}

void HTMLCardRuntimeRegistry::updateLiveViewport(const Uuid& cardId, std::optional<Size> size)
{
    if (Entry* found = entry(cardId))
        applyViewportSize(size, *found, true);
}

void HTMLCardRuntimeRegistry::clearPersistedStateObserver(const Uuid& cardId)
{
    m_persistedStateObservers.erase(cardId);
}

void HTMLCardRuntimeRegistry::requestReload(const Uuid& cardId)
{
    m_notifications.post(CanvasNotifications::htmlCardRuntimeReloadRequested, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
}

// The function must not be empty, since handlePersistedStateUpdate calls it unchecked. It can be
// registered before the card has a runtime.
void HTMLCardRuntimeRegistry::setPersistedStateObserver(PersistedStateObserver observer, const Uuid& cardId)
{
    m_persistedStateObservers.insert_or_assign(cardId, std::move(observer));
}

// The limit counts bytes, not characters: 1,000,000 bytes pass, one more is dropped without a
// report and the observer keeps what it last received. An absent state passes, as it means the
// page cleared it.
void HTMLCardRuntimeRegistry::handlePersistedStateUpdate(const Uuid& cardId, const std::optional<std::string>& persistedState)
{
    if (persistedState && persistedState->size() > maximumPersistedStateBytes)
        return;
    const auto found = m_persistedStateObservers.find(cardId);
    if (found == m_persistedStateObservers.end())
        return;
    // A copy: the observer may replace itself.
    const PersistedStateObserver observer = found->second;
    observer(persistedState);
}

// Turns a size reported by the page into cardHeightChanged. A readable size lock in the CSS wins
// over the report: with a lock of 640 x 360, a reported 655 x 900 is posted as 640 x 360. If the
// lock's dimensions cannot be parsed, the reported size stands.
void HTMLCardRuntimeRegistry::handleContentSizeUpdate(const Uuid& cardId, double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    Size size { width, height };
    if (const Entry* found = entry(cardId)) {
        if (const auto section = HTMLCardSizingContract::markedSizeLockSection(found->descriptor.css)) {
            if (const auto locked = HTMLCardSizingContract::parseSizeLockDimensions(*section))
                size = *locked;
        }
    }
    size.width = std::max(size.width, 1.0);
    size.height = std::max(size.height, 1.0);
    // The signature is taken over tenths, so 120.01 and 120.04 both count as 1200 and hash alike,
    // while 120.2 counts as 1202. The cap of 9e18 keeps the cast within 64 bits.
    Hasher hasher;
    hasher.combine(static_cast<int64_t>(std::round(std::min(size.width * 10, 9e18))));
    hasher.combine(static_cast<int64_t>(std::round(std::min(size.height * 10, 9e18))));
    m_notifications.post(CanvasNotifications::cardHeightChanged, nullptr,
        {
            { CanvasNotifications::Key::cardId, cardId },
            { CanvasNotifications::Key::height, size.height },
            { CanvasNotifications::Key::width, size.width },
            { CanvasNotifications::Key::signature, static_cast<int64_t>(hasher.finalize()) },
        });
}

// Runs after failed loads as well as finished ones. The flag is set first because
// applyViewportSize publishes a refresh only to a ready page.
void HTMLCardRuntimeRegistry::handleRuntimeReady(const Uuid& cardId)
{
    Entry* found = entry(cardId);
    if (!found)
        return;
    found->runtimeReady = true;
    const std::string editing = found->inlineTextEditEnabled ? "true" : "false";
    // Sent after each load, as a fresh page does not know whether the card is being edited.
    evaluateInlineTextEditJavaScript("window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.enable(" + editing + ");", *found->webView);
    // The view's own size causes no resize; the call is made for the refresh that follows when
    // that size is usable.
    applyViewportSize(found->webView->frameSize(), *found, true);
}

// A non-finite size is treated as absent. An unusable one such as 0 x 0 leaves the view's frame
// alone and reaches only the size override.
void HTMLCardRuntimeRegistry::applyViewportSize(std::optional<Size> size, Entry& entry, bool publishRuntimeResize)
{
    if (size && (!std::isfinite(size->width) || !std::isfinite(size->height)))
        size.reset();
    if (!isUsableSize(size)) {
        updateRootSizeOverride(entry, size);
        return;
    }
    const Size wanted { std::max(size->width, 1.0), std::max(size->height, 1.0) };
    const auto frame = entry.webView->frameSize();
    // Differences of up to half a point are ignored: with a frame 400 wide, 400.3 keeps it and
    // 400.6 resizes it.
    if (!frame || std::abs(frame->width - wanted.width) > 0.5 || std::abs(frame->height - wanted.height) > 0.5)
        entry.webView->setFrameSize(wanted);
    updateRootSizeOverride(entry, wanted);
    if (publishRuntimeResize && entry.runtimeReady)
        publishRuntimeViewportRefresh(entry);
}

// An override exists only with both a size lock and a size, and neither side goes below 1, so 0 x
// 0 is recorded as 1 x 1. In other cases a recorded override is dropped.
void HTMLCardRuntimeRegistry::updateRootSizeOverride(Entry& entry, std::optional<Size> preferredSize)
{
    if (entry.hasSizeLock && preferredSize) {
        const Size wanted { std::max(preferredSize->width, 1.0), std::max(preferredSize->height, 1.0) };
        if (entry.rootSizeOverride == wanted)
            return;
        entry.rootSizeOverride = wanted;
        applyRootSizeOverrideIfReady(entry);
        return;
    }
    if (!entry.rootSizeOverride)
        return;
    entry.rootSizeOverride.reset();
    applyRootSizeOverrideIfReady(entry);
}

void HTMLCardRuntimeRegistry::applyRootSizeOverrideIfReady(Entry& entry)
{
    if (!entry.runtimeReady)
        return;
    std::string script = "(function () {\n  const root = document.documentElement;\n  const body = document.body;\n"
                         "  if (!root || !body) {\n    return;\n  }\n";
    if (!entry.rootSizeOverride) {
        script += "  for (const element of [root, body]) {\n"
                  "    for (const name of [\"width\", \"min-width\", \"max-width\", \"height\", \"min-height\", \"max-height\"]) {\n"
                  "      element.style.removeProperty(name);\n    }\n  }\n})();";
    } else {
        const std::string width = javaScriptStringLiteral(pixelText(entry.rootSizeOverride->width));
        const std::string height = javaScriptStringLiteral(pixelText(entry.rootSizeOverride->height));
        // The minimum and maximum are set along with the length itself, because in CSS they would
        // otherwise still limit it. As inline "important" declarations they also win over the
        // card's own style sheet.
        script += "  for (const element of [root, body]) {\n"
                  "    for (const name of [\"width\", \"min-width\", \"max-width\"]) {\n"
                  "      element.style.setProperty(name, "
            + width + ", \"important\");\n    }\n"
                      "    for (const name of [\"height\", \"min-height\", \"max-height\"]) {\n"
                      "      element.style.setProperty(name, "
            + height + ", \"important\");\n    }\n  }\n})();";
    }
    entry.webView->evaluateJavaScript(script, [](auto) { });
}

// Refreshes twice, at once and again on the next animation frame, when the page may have taken up
// its new size. The size bridge is used only if the page has one; the resize event is sent
// regardless, for scripts that listen to it.
void HTMLCardRuntimeRegistry::publishRuntimeViewportRefresh(Entry& entry)
{
    static constexpr std::string_view script = R"JS((function () {
  function refresh() {
    if (window.TolvinSizeBridge && typeof window.TolvinSizeBridge.schedulePublish === "function") {
      window.TolvinSizeBridge.schedulePublish(true);
    }
    window.dispatchEvent(new Event("resize"));
  }
  refresh();
  window.requestAnimationFrame(refresh);
})();)JS";
    entry.webView->evaluateJavaScript(std::string(script), [](auto) { });
}

} // namespace tolvin::desktop
