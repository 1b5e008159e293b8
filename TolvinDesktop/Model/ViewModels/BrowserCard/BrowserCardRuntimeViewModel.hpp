// The live page of one browser card, kept however often the card's view is rebuilt: the
// address field's text, the history and loading mirrors and the error banner's text for
// the view; the navigation state written back into the card; new cards for links that
// open a window; and a reload of a local development page when its sources change.
// Main thread only.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardNavigation.hpp"

#include "Platform/PageView.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin {
class Executor;
}

namespace tolvin::desktop {

struct BrowserCardRuntimeServices {
    // Null: the process's own.
    PageViewFactory* pageViews = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    Executor* mainExecutor = nullptr;
};

class BrowserCardRuntimeViewModel final : public PageViewDelegate {
public:
    using OnStateCommit = std::function<void(const BrowserCardNavigationState&)>;
    using OnOpenNewCard = std::function<void(const Url&)>;

    // A load still running this long is stopped and shown as timed out.
    static constexpr std::chrono::seconds requestTimeout { 60 };
    static constexpr std::string_view timeoutMessage = "The request timed out.";
    // How long after the last change of its sources a local page reloads.
    static constexpr std::chrono::milliseconds localDevelopmentReloadDelay { 250 };

    // Throws WebError when the engine cannot make a view (no display).
    BrowserCardRuntimeViewModel(Uuid cardId, std::string projectPath, BrowserCardRuntimeServices services = {});
    ~BrowserCardRuntimeViewModel() override;
    BrowserCardRuntimeViewModel(const BrowserCardRuntimeViewModel&) = delete;
    BrowserCardRuntimeViewModel& operator=(const BrowserCardRuntimeViewModel&) = delete;

    // Installs the callbacks and brings the page in line with the card's address: the
    // first call loads it; later ones only an address that is neither shown, typed nor
    // loading.
    void configure(const CardData& card, OnStateCommit onStateCommit, OnOpenNewCard onOpenNewCard);
    // Normalises typed text and loads it; bad text shows the normaliser's message.
    void load(std::string_view rawAddress);
    void loadAddressText();
    void goBack();
    void goForward();
    void stopOrReload();
    void reloadCurrentPageFromOrigin();
    void dismissError();
    void retryAfterError();
    // Retires the runtime for good: no more loads, commits, new cards or reloads.
    void invalidate();

    // What the view shows; `changed` fires after any of them changed.
    const std::string& addressText() const { return m_addressText; }
    void setAddressText(std::string text);
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<std::string>& errorText() const { return m_errorText; }
    Signal<> changed;

    const Uuid& cardId() const { return m_cardId; }
    const std::string& projectPath() const { return m_projectPath; }
    const std::shared_ptr<PageView>& webView() const { return m_webView; }
    const std::optional<BrowserCardNavigationState>& lastCommittedState() const { return m_committer.lastCommittedState(); }
    bool isInvalidated() const { return m_isInvalidated; }

    // The cancelled load of a new navigation or a stop: not an error.
    static bool shouldIgnoreNavigationError(const WebError& error);

    // PageViewDelegate
    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override;
    void webViewDidStartProvisionalNavigation() override;
    void webViewDidCommit() override;
    void webViewDidFinish() override;
    void webViewDidFail(const WebError& error) override;
    void webViewDidFailProvisionalNavigation(const WebError& error) override;

private:
    void startLoad(const Url& url);
    void syncState(const std::optional<std::string>& error, bool commit);
    void failed(const WebError& error);
    std::string currentURLStringForStateCommit() const;
    void commitState(std::string currentURL, std::optional<std::string> pageTitle, std::optional<std::string> lastError);
    void handleProjectFilesystemChanged(const Notification& notification);
    void scheduleLocalDevelopmentReloadIfNeeded(const std::set<std::string>& changedPaths);
    std::optional<Url> activeLocalDevelopmentURL() const;
    void requestTimedOut();

    Uuid m_cardId;
    std::string m_projectPath;
    NotificationCenter& m_notifications;
    Executor& m_mainExecutor;
    std::shared_ptr<PageView> m_webView;
    std::string m_addressText;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_isLoading = false;
    std::optional<std::string> m_errorText;
    OnStateCommit m_onStateCommit;
    OnOpenNewCard m_onOpenNewCard;
    BrowserCardStateCommitter m_committer;
    std::optional<std::string> m_configuredInitialURL;
    NotificationToken m_filesystemObserver;
    TimerHandle m_pendingLocalDevelopmentReload;
    TimerHandle m_requestTimeout;
    // The stop that ended a timed-out load reports a cancelled load: it keeps the banner.
    bool m_isStoppingForTimeout = false;
    bool m_isInvalidated = false;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

} // namespace tolvin::desktop
