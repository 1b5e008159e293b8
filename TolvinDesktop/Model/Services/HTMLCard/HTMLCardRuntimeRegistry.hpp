// The live pages of HTML cards: one web view per card id, handed to whoever shows,
// snapshots, prints or scripts the card. It loads the page the card's sources make,
// reuses it while they stay the same, reloads it in place when they change and rebuilds
// it for another project; it relays what the page reports (persisted state, content
// size, readiness) and pins the page to the card's size while the card's CSS carries a
// size lock. Main thread only.
#pragma once

#include "Model/Kit/KeyTable.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/Services/HTMLCard/HTMLCardPublicFunctionInvocation.hpp"
#include "Model/Services/HTMLCard/HTMLInlineTextEdit.hpp"
#include "Model/Models/CardKind.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/PageView.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {
class Executor;
}

namespace tolvin::desktop {

class HTMLCardAssetSchemeHandler;
class HTMLCardRuntimeNavigationDelegate;

// A secondary click on an image block of a card's page, for the user interface to offer
// "Replace Image…" at the click (in the view's own coordinates; absent: its centre).
struct HTMLCardImageMenuRequest {
    Uuid cardId;
    std::string blockId;
    std::optional<Point> clickPointInWebView;
    std::shared_ptr<PageView> webView;
    std::string projectPath;
};

struct HTMLCardRuntimeServices {
    // Null: the process's own (the web engine's pages, the default centre).
    PageViewFactory* pageViews = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    // Shows an http or https address in the user's browser; by default `xdg-open` on a
    // worker thread of the registry's own.
    std::function<void(const Url&)> openExternally {};
    // Shows the image menu of a page; by default nothing (the user interface installs one).
    std::function<void(const HTMLCardImageMenuRequest&)> showImageContextMenu {};
    // Where work for a later turn of the main loop goes; null: the main executor.
    Executor* mainExecutor = nullptr;
};

// A key the canvas did not handle, for the card being edited.
struct HTMLCardShortcut {
    KeyCode key;
    // ModifierFlags; only command is looked at.
    uint32_t modifiers = 0;
    std::optional<Uuid> editableCardId;
    std::optional<CardKind> editableCardKind;
    bool isEditingCanvas = false;
    bool isActionInputVisible = false;
    bool isTextFieldFocused = false;
};

// What composedDocument puts around the card's sources besides its policy, the public
// functions' registry and the style blocks.
struct HTMLCardDocumentParts {
    bool includeStateBridge = true;
    bool includeSizeBridge = true;
    // The inline editor's style block in the head and its script after the card's HTML.
    bool includeInlineTextEditBridge = true;
    // Appended to the head in order (empty texts are dropped).
    std::vector<std::string> additionalHeadContent {};
    // Before the closing body tag of a wrapped fragment; whole documents get none.
    std::vector<std::string> additionalBodyScripts {};
};

class HTMLCardRuntimeRegistry final : public TaskOwner {
public:
    // Receives the page's persisted state (JSON text), or absent when the page cleared it.
    using PersistedStateObserver = std::function<void(const std::optional<std::string>&)>;
    using InlineTextEditObserver = std::function<void(const HTMLInlineTextEditEvent&)>;

    static constexpr std::string_view baseURL = "tolvin-resource://resources/";
    // A state whose UTF-8 text is longer is dropped.
    static constexpr size_t maximumPersistedStateBytes = 1'000'000;
    // How often waitForRuntimeReadyIfNeeded looks again, and how long callers wait.
    static constexpr std::chrono::milliseconds readinessPollInterval { 25 };
    static constexpr std::chrono::nanoseconds defaultReadinessTimeout = std::chrono::seconds(1);

    explicit HTMLCardRuntimeRegistry(HTMLCardRuntimeServices services = {});
    ~HTMLCardRuntimeRegistry();
    HTMLCardRuntimeRegistry(const HTMLCardRuntimeRegistry&) = delete;
    HTMLCardRuntimeRegistry& operator=(const HTMLCardRuntimeRegistry&) = delete;

    // The application's registry, on the process's own services; created on first use,
    // never released.
    static HTMLCardRuntimeRegistry& shared();
    // The user interface's image menu, for a registry made before the interface was.
    void setImageContextMenuHandler(std::function<void(const HTMLCardImageMenuRequest&)> handler)
    {
        m_showImageContextMenu = std::move(handler);
    }

    // MARK: Runtime lifetime

    // The card's page, created, reloaded in place or reused: an unchanged card keeps its
    // page; changed sources reload it in the same view; another project folder gets a new
    // view. A card that is not HTML gets a page of empty sources. `observer`, when given,
    // replaces the card's persisted-state observer. `preferredSize` sizes the view (and
    // the pinned page under a size lock); without one the view keeps its size. Null only
    // when the web engine cannot make a view (no display).
    std::shared_ptr<PageView> webView(const Uuid& cardId, const CardData& card, const std::filesystem::path& projectURL,
        std::optional<Size> preferredSize = std::nullopt, PersistedStateObserver onPersistedStateChange = {});
    // removeRuntime, then webView: always a new view and a fresh page.
    std::shared_ptr<PageView> reloadRuntime(const Uuid& cardId, const CardData& card, const std::filesystem::path& projectURL,
        std::optional<Size> preferredSize = std::nullopt, PersistedStateObserver onPersistedStateChange = {});
    // Stops the page, detaches its delegate and message handlers and takes it out of its
    // window; forgets the card's observers. Nothing for a card without a runtime (its
    // observers then stay).
    void removeRuntime(const Uuid& cardId);
    // The card's view when it runs for this project folder; never creates one.
    std::shared_ptr<PageView> existingWebView(const Uuid& cardId, const std::filesystem::path& projectURL) const;
    // After an edit the page made itself: records the card's new HTML without a reload.
    void synchronizeHTMLDescriptor(const Uuid& cardId, const std::string& html);
    // The card's on-screen size changed: resizes a running page and refreshes its size.
    void updateLiveViewport(const Uuid& cardId, std::optional<Size> size);
    void clearPersistedStateObserver(const Uuid& cardId);
    // Posts htmlCardRuntimeReloadRequested for the card's view to act on.
    void requestReload(const Uuid& cardId);

    bool hasRuntime(const Uuid& cardId) const { return m_entries.contains(cardId); }
    // Whether the card's current page has finished or failed loading.
    bool isRuntimeReady(const Uuid& cardId) const;

    // MARK: Inline editing
    //
    // Every operation does nothing for a card without a runtime; the queries then give
    // their defaults (disabled, false, absent). Scripts go to the page's editor guarded,
    // so a page without one ignores them.

    // Switches the page's editing on or off and posts htmlCardInlineEditStateChanged.
    void setInlineTextEditEnabled(const Uuid& cardId, bool enabled);
    // Abandons the page's text edit; the state goes back to selecting (disabled while
    // editing is off).
    void cancelInlineTextEdit(const Uuid& cardId);
    // These three and applyStyleChange act only while editing is on.
    void deleteInlineSelection(const Uuid& cardId);
    void hideInlineSelection(const Uuid& cardId);
    void beginInlineSelectionEdit(const Uuid& cardId);
    // `property` in the camel-case form of the page's style objects ("fontSize"),
    // `value` a CSS value ("18px").
    void applyStyleChange(const Uuid& cardId, std::string_view property, std::string_view value);
    // Also while editing is off; the page's commit for the block may then rewrite the
    // card's HTML once.
    void replaceImageSrc(const Uuid& cardId, std::string_view blockId, std::string_view newSrc);
    // The chosen file as the block's new image: a file inside the project's resources
    // folder as it is, any other copied in under a new name (never over a file). False
    // when nothing was replaced (no project, a failed copy, a path outside resources).
    bool replaceImageWithFile(const Uuid& cardId, const std::string& blockId, const std::string& projectPath,
        const std::filesystem::path& chosenFile);

    bool hasInlineSelection(const Uuid& cardId) const;
    HTMLInlineTextEditState inlineTextEditState(const Uuid& cardId) const;
    bool isInlineTextEditEnabled(const Uuid& cardId) const;
    std::optional<std::string> selectedElementTag(const Uuid& cardId) const;
    std::optional<HTMLElementStyles> selectedElementStyles(const Uuid& cardId) const;
    std::optional<std::string> inlineTextEditErrorMessage(const Uuid& cardId) const;
    // One observer per card; a new one replaces the old. removeRuntime drops it too.
    void setInlineTextEditObserver(InlineTextEditObserver observer, const Uuid& cardId);
    void clearInlineTextEditObserver(const Uuid& cardId);

    // Return, Delete and Ctrl+H for the HTML card being edited; true when handled.
    bool handleCanvasShortcut(const HTMLCardShortcut& shortcut);

    // MARK: Using a page

    // Returns once the card's runtime is ready, has none at the start, or `timeout` has
    // passed, looking every readinessPollInterval on the scheduler's clock.
    Task<void> waitForRuntimeReadyIfNeeded(Uuid cardId, std::chrono::nanoseconds timeout);
    // The script's value (undefined as null); throws the engine's WebError.
    static Task<AnyCodableValue> evaluateJavaScriptAsync(std::string script, std::shared_ptr<PageView> webView);
    // The value of a script that is one expression statement, a promise it yields awaited
    // (so a rejection is the error, with the thrown error's message).
    static Task<AnyCodableValue> evaluateJavaScriptAwaitingPromise(std::string script, std::shared_ptr<PageView> webView);
    // window.TolvinState.get() as JSON text; absent without a state or a state bridge.
    static Task<std::optional<std::string>> currentPersistedStateJSON(std::shared_ptr<PageView> webView);
    // The page at max(size, 1) points, drawn at `scale` (below 1 counts as 1).
    static Task<std::optional<RasterImage>> takeSnapshot(std::shared_ptr<PageView> webView, Size size, double scale);
    static Task<std::optional<std::string>> createPDF(std::shared_ptr<PageView> webView, Size size);
    // The card's page (built off screen when it has none) at `size` once ready or after a
    // second; absent unless both sides exceed 1. The runtime stays afterwards.
    Task<std::optional<RasterImage>> snapshot(Uuid cardId, CardData card, std::filesystem::path projectURL, Size size, double scale);
    Task<std::optional<std::string>> pdf(Uuid cardId, CardData card, std::filesystem::path projectURL, Size size);
    // Awaits window.TolvinPublicFunctions[function.jsFunction](arguments) in the card's page
    // and reads the persisted state back. Throws HTMLCardPublicFunctionInvocationError
    // (or the state read's WebError).
    Task<HTMLCardPublicFunctionInvocationResult> invokePublicFunction(Uuid cardId, CardData card,
        std::optional<std::filesystem::path> projectURL, std::optional<Size> preferredSize, HTMLCardPublicFunction function,
        JsonObject arguments);

    // MARK: The page document

    // The whole page of a card: the sources wrapped in a document when they are a
    // fragment, or the bridges put into the head and body of a whole document.
    static std::string composedDocument(std::string_view html, std::string_view css, std::string_view js, bool allowRemoteAssets,
        const std::optional<std::string>& persistedStateJSON, const HTMLCardDocumentParts& parts);
    // The content security policy element; empty when remote assets are allowed.
    static std::string cspMetaTag(bool allowRemoteAssets);
    // `text` as a JavaScript string literal, quotes included: its JSON form with "/"
    // escaped too, so "</script>" cannot end an element; "\"\"" for text that is not UTF-8.
    static std::string javaScriptStringLiteral(std::string_view text);
    static std::string stateBridgeScriptTag(const std::optional<std::string>& persistedStateJSON);
    static std::string sizeBridgeScriptTag();
    static std::string publicFunctionsBridgeScriptTag();
    static std::string baseStyleBlock();
    // The style block of the inline editor's outlines, handles and guide lines.
    static std::string inlineTextEditStyleTag();
    // The inline editor's script element for a card's own HTML: the constants it reads
    // (message name, source text, whether that is a whole document), then the editor.
    static std::string inlineTextEditBridgeScriptTag(std::string_view sourceHTML);
    // The editor itself, as shipped in the application's resources: from the ";" that
    // ends the constants to the closing "})();".
    static const std::string& inlineTextEditorBody();
    // Whether the HTML is a whole document: it has a doctype, or an html, head or body tag
    // (whole tag names: "<header>" is not a head).
    static bool looksLikeFullDocument(std::string_view html);
    // `content` after the head's opening tag, else before "</head>", else in a new head
    // before the body, else in a new head at the start.
    static std::string injectHeadContent(std::string_view content, std::string_view document);
    // `script` before the last "</body>", else at the end.
    static std::string injectScript(std::string_view script, std::string_view document);

private:
    struct Descriptor {
        std::string html;
        std::string css;
        std::string js;
        bool allowRemoteAssets = true;
        std::string projectPath;

        bool operator==(const Descriptor&) const = default;
        bool hasSameSources(const Descriptor& other) const;
    };

    struct Entry;

    // The card's view at `preferredSize` once ready, or after a second; null without an engine.
    Task<std::shared_ptr<PageView>> readyWebView(Uuid cardId, CardData card, std::filesystem::path projectURL, std::optional<Size> preferredSize);
    std::unique_ptr<Entry> makeEntry(const Uuid& cardId, const Descriptor& descriptor, const std::filesystem::path& projectURL);
    void load(const Descriptor& descriptor, const std::optional<std::string>& persistedStateJSON, PageView& webView);
    void setPersistedStateObserver(PersistedStateObserver observer, const Uuid& cardId);
    void handlePersistedStateUpdate(const Uuid& cardId, const std::optional<std::string>& persistedState);
    void handleContentSizeUpdate(const Uuid& cardId, double width, double height);
    void handleRuntimeReady(const Uuid& cardId);
    void handleInlineTextEditEvent(const Uuid& cardId, const HTMLInlineTextEditPayload& payload);
    void evaluateInlineTextEditJavaScript(const std::string& script, PageView& webView) const;
    void postInlineEditStateChanged(const Uuid& cardId);
    void applyViewportSize(std::optional<Size> size, Entry& entry, bool publishRuntimeResize);
    void updateRootSizeOverride(Entry& entry, std::optional<Size> preferredSize);
    void applyRootSizeOverrideIfReady(Entry& entry);
    void publishRuntimeViewportRefresh(Entry& entry);
    Entry* entry(const Uuid& cardId) const;

    PageViewFactory& m_pageViews;
    NotificationCenter& m_notifications;
    std::function<void(const Url&)> m_openExternally;
    std::function<void(const HTMLCardImageMenuRequest&)> m_showImageContextMenu;
    Executor& m_mainExecutor;
    std::map<Uuid, std::unique_ptr<Entry>> m_entries;
    std::map<Uuid, PersistedStateObserver> m_persistedStateObservers;
    std::map<Uuid, InlineTextEditObserver> m_inlineTextEditObservers;
};

} // namespace tolvin::desktop
