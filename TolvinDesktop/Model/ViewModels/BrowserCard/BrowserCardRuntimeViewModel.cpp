/*
 * Runs one page view for a card. Address text is normalised and loaded under a time limit; the
 * engine's delegate events come back through syncState, which copies the page's state into the
 * mirrors, emits `changed` and, for some events, passes a navigation state to the commit callback.
 * Until configure installs the callbacks, commits and new cards have nowhere to go. Delayed tasks
 * hold a weak pointer to m_isAlive, so they do nothing once the object is gone. invalidate ends
 * all of this, and the destructor relies on it.
 */
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeViewModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Unicode.hpp"

#include <set>

namespace tolvin::desktop {

BrowserCardRuntimeViewModel::BrowserCardRuntimeViewModel(Uuid cardId, std::string projectPath, BrowserCardRuntimeServices services)
    : m_cardId(cardId)
    , m_projectPath(std::move(projectPath))
    , m_notifications(services.notificationCenter ? *services.notificationCenter : NotificationCenter::defaultCenter())
    , m_mainExecutor(services.mainExecutor ? *services.mainExecutor : Executor::main())
{
    PageViewFactory& pages = services.pageViews ? *services.pageViews : PageViewFactory::shared();
    m_webView = pages.makePageView({ .kind = PageViewKind::browser });
    m_webView->setDelegate(this);
    // The handler is posted rather than run in place, so the task takes its own copy of the
    // notification and checks m_isAlive when it runs, because the runtime may have been destroyed
    // in between.
    m_filesystemObserver = m_notifications.addObserver(CanvasNotifications::projectFilesystemExternallyChanged, nullptr,
        [this, isAlive = std::weak_ptr(m_isAlive)](const Notification& notification) {
            m_mainExecutor.post([this, isAlive, notification] {
                if (!isAlive.expired())
                    handleProjectFilesystemChanged(notification);
            });
        });
}

BrowserCardRuntimeViewModel::~BrowserCardRuntimeViewModel()
{
    // After an earlier explicit invalidate this returns at once on the flag.
    invalidate();
}

void BrowserCardRuntimeViewModel::setAddressText(std::string text)
{
    // Equal text emits nothing, so a listener that writes the field back on `changed` does not
    // start a loop.
    if (m_addressText == text)
        return;
    m_addressText = std::move(text);
    changed.emit();
}

void BrowserCardRuntimeViewModel::configure(const CardData& card, OnStateCommit onStateCommit, OnOpenNewCard onOpenNewCard)
{
    if (m_isInvalidated)
        return;
    // The callbacks are replaced on every call, even when the address below needs no load.
    m_onStateCommit = std::move(onStateCommit);
    m_onOpenNewCard = std::move(onOpenNewCard);
    const std::string address = unicode::trimmingWhitespace(card.browserURL());
    // The optional records that the first call has happened, not that it had an address: an empty
    // address sets it too, and a card that starts blank gets its later address through the second
    // half.
    if (!m_configuredInitialURL) {
        m_configuredInitialURL = address;
        setAddressText(address);
        if (!address.empty())
            load(address);
        return;
    }
    // A committed address can come back here through the card. The comparisons with the page and
    // the address field keep that echo from loading the same page again.
    if (address.empty() || address == m_webView->url() || address == m_addressText || m_isLoading)
        return;
    setAddressText(address);
    load(address);
}

void BrowserCardRuntimeViewModel::load(std::string_view rawAddress)
{
    if (m_isInvalidated)
        return;
    try {
        // Normalising comes before any change, so bad text throws while the shown page, its timer
        // and the address field are still untouched; only the error is then set and committed,
        // with the raw text.
        const Url url = BrowserCardURLNormalizer::normalize(rawAddress);
        m_errorText.reset();
        // Called from loadAddressText, rawAddress is a view of m_addressText itself, which this
        // call may replace, so rawAddress must not be read after it.
        setAddressText(url.string());
        startLoad(url);
        // The address field already holds this URL, so a callback that configures the runtime with
        // it does not trigger a second load.
        commitState(url.string(), m_webView->title(), std::nullopt);
    } catch (const BrowserCardURLNormalizationError& error) {
        m_errorText = error.what();
        changed.emit();
        commitState(std::string(rawAddress), m_webView->title(), m_errorText);
    }
}

void BrowserCardRuntimeViewModel::startLoad(const Url& url)
{
    // A fresh load is not the one that timed out, so a later cancellation must no longer preserve
    // the old banner.
    m_isStoppingForTimeout = false;
    m_webView->loadURL(url.string());
    // The engine has no time limit per request: the runtime keeps its own.
    m_requestTimeout = m_mainExecutor.postDelayed(requestTimeout, [this, isAlive = std::weak_ptr(m_isAlive)] {
        if (!isAlive.expired())
            requestTimedOut();
    });
}

void BrowserCardRuntimeViewModel::requestTimedOut()
{
    // The load may have ended by the time the timer's task runs; then there is nothing to report.
    if (!m_webView->isLoading())
        return;
    // Set before the stop, so that it is in place whenever the engine reports the cancelled load
    // to failed().
    m_isStoppingForTimeout = true;
    m_webView->stopLoading();
    syncState(std::string(timeoutMessage), true);
}

void BrowserCardRuntimeViewModel::loadAddressText()
{
    load(m_addressText);
}

void BrowserCardRuntimeViewModel::goBack()
{
    if (!m_isInvalidated && m_webView->canGoBack())
        m_webView->goBack();
}

void BrowserCardRuntimeViewModel::goForward()
{
    if (!m_isInvalidated && m_webView->canGoForward())
        m_webView->goForward();
}

void BrowserCardRuntimeViewModel::stopOrReload()
{
    if (m_isInvalidated)
        return;
    // The page is asked directly, because the m_isLoading mirror is only as recent as the last
    // syncState.
    if (m_webView->isLoading()) {
        m_requestTimeout.cancel();
        m_webView->stopLoading();
        syncState(std::nullopt, false);
    } else if (m_webView->url()) {
        reloadCurrentPageFromOrigin();
    } else {
        loadAddressText();
    }
}

void BrowserCardRuntimeViewModel::reloadCurrentPageFromOrigin()
{
    if (m_isInvalidated)
        return;
    // The banner has to be cleared here: the syncState at the end leaves it standing while the
    // page is loading.
    if (m_errorText) {
        m_errorText.reset();
        changed.emit();
    }
    if (m_webView->isLoading())
        m_webView->stopLoading();
    // With no URL there is nothing to reload, so the typed address is loaded instead, and
    // startLoad sets the time limit for it.
    if (!m_webView->url())
        return loadAddressText();
    m_isStoppingForTimeout = false;
    m_webView->reloadFromOrigin();
    m_requestTimeout = m_mainExecutor.postDelayed(requestTimeout, [this, isAlive = std::weak_ptr(m_isAlive)] {
        if (!isAlive.expired())
            requestTimedOut();
    });
    // Nothing is committed yet; webViewDidCommit and webViewDidFinish do that once the page has
    // answered.
    syncState(std::nullopt, false);
}

void BrowserCardRuntimeViewModel::dismissError()
{
    if (!m_errorText)
        return;
    m_errorText.reset();
    changed.emit();
    // Committing without an error removes it from the stored card state as well as from the
    // banner.
    commitState(currentURLStringForStateCommit(), m_webView->title(), std::nullopt);
}

void BrowserCardRuntimeViewModel::retryAfterError()
{
    dismissError();
    if (m_webView->url())
        reloadCurrentPageFromOrigin();
    else
        loadAddressText();
}

void BrowserCardRuntimeViewModel::invalidate()
{
    if (m_isInvalidated)
        return;
    // Set first, so a load, configure or second invalidate reached during the steps below returns
    // at once. m_webView is detached but not reset, since the accessors and mirrors still use it.
    m_isInvalidated = true;
    m_pendingLocalDevelopmentReload.cancel();
    m_requestTimeout.cancel();
    m_filesystemObserver.disconnect();
    m_webView->stopLoading();
    m_webView->setDelegate(nullptr);
    m_webView->detach();
    // Clearing the callbacks also releases whatever they captured.
    m_onStateCommit = nullptr;
    m_onOpenNewCard = nullptr;
}

std::string BrowserCardRuntimeViewModel::currentURLStringForStateCommit() const
{
    // Before a first page has loaded there is no URL, and the typed text stands in, so an early
    // failure still commits the address.
    const auto url = m_webView->url();
    return url && !url->empty() ? *url : m_addressText;
}

void BrowserCardRuntimeViewModel::syncState(const std::optional<std::string>& error, bool commit)
{
    m_canGoBack = m_webView->canGoBack();
    m_canGoForward = m_webView->canGoForward();
    m_isLoading = m_webView->isLoading();
    // Assigned directly rather than through setAddressText, so that one `changed` below covers all
    // the mirrors. An empty URL leaves the typed text alone.
    if (const auto url = m_webView->url(); url && !url->empty())
        m_addressText = *url;
    // A given error replaces the banner. Without one, the old text is cleared only when the page
    // is idle, so it survives events that arrive during a load.
    if (error)
        m_errorText = error;
    else if (!m_isLoading)
        m_errorText.reset();
    changed.emit();
    if (commit)
        commitState(currentURLStringForStateCommit(), m_webView->title(), m_errorText);
}

void BrowserCardRuntimeViewModel::commitState(std::string currentURL, std::optional<std::string> pageTitle, std::optional<std::string> lastError)
{
    const auto state = BrowserCardNavigationState::make(std::move(currentURL), std::move(pageTitle), std::move(lastError));
    // The committer is asked first, so it sees the state even when no callback is installed.
    if (!m_committer.shouldCommit(state) || !m_onStateCommit)
        return;
    // A copy: the callback may configure the runtime anew.
    const OnStateCommit commit = m_onStateCommit;
    commit(state);
}

bool BrowserCardRuntimeViewModel::shouldIgnoreNavigationError(const WebError& error)
{
    // WebKit's cancelled load (WEBKIT_NETWORK_ERROR_CANCELLED).
    return error.domain() == "WebKitNetworkError" && error.code() == 302;
}

PageNavigationPolicy BrowserCardRuntimeViewModel::decidePolicyForNavigationAction(const PageNavigationAction& action)
{
    if (!action.opensNewWindow)
        return PageNavigationPolicy::allow;
    // A new card only for the user's own click: a page's script cannot fill the board.
    if (action.isUserGesture && action.url && m_onOpenNewCard) {
        if (const auto url = Url::parse(*action.url)) {
            // The callback may lead to configure or invalidate, which replace or clear the member
            // while it is running; the copy stays valid.
            const OnOpenNewCard open = m_onOpenNewCard;
            open(*url);
        }
    }
    // The window is refused whether or not a card was opened, so a script's popup or a URL that
    // does not parse simply has no effect.
    return PageNavigationPolicy::cancel;
}

void BrowserCardRuntimeViewModel::webViewDidStartProvisionalNavigation()
{
    // No commit here: a provisional address can still redirect or fail.
    syncState(std::nullopt, false);
}

void BrowserCardRuntimeViewModel::webViewDidCommit()
{
    syncState(std::nullopt, true);
}

void BrowserCardRuntimeViewModel::webViewDidFinish()
{
    // The limit is lifted here and not in webViewDidCommit, so it covers the whole load and not
    // just the first response.
    m_requestTimeout.cancel();
    syncState(std::nullopt, true);
}

void BrowserCardRuntimeViewModel::webViewDidFail(const WebError& error)
{
    failed(error);
}

void BrowserCardRuntimeViewModel::webViewDidFailProvisionalNavigation(const WebError& error)
{
    failed(error);
}

void BrowserCardRuntimeViewModel::failed(const WebError& error)
{
    m_requestTimeout.cancel();
    if (!shouldIgnoreNavigationError(error))
        return syncState(std::string(error.what()), true);
    // After a timeout the current banner text is passed back in, because a null error would clear
    // it on an idle page. The exchange spends the flag, so it shields one cancellation only.
    if (std::exchange(m_isStoppingForTimeout, false))
        return syncState(m_errorText, false);
    syncState(std::nullopt, false);
}

void BrowserCardRuntimeViewModel::handleProjectFilesystemChanged(const Notification& notification)
{
    if (m_isInvalidated || m_projectPath.empty())
        return;
    const Url* projectURL = notification.userInfo.get<Url>(CanvasNotifications::Key::projectURL);
    const auto path = projectURL ? projectURL->filePath() : std::nullopt;
    // The paths are compared as text, without resolving links.
    if (!path || path->string() != m_projectPath)
        return;
    const StringList* changedPaths = notification.userInfo.get<StringList>(CanvasNotifications::Key::changedPaths);
    // A notification without a list of paths is passed on as an empty set, and shouldAutoReload
    // decides what that means.
    scheduleLocalDevelopmentReloadIfNeeded(changedPaths ? std::set<std::string>(changedPaths->begin(), changedPaths->end()) : std::set<std::string> {});
}

void BrowserCardRuntimeViewModel::scheduleLocalDevelopmentReloadIfNeeded(const std::set<std::string>& changedPaths)
{
    if (!BrowserCardLocalDevelopment::shouldAutoReload(changedPaths))
        return;
    const auto url = activeLocalDevelopmentURL();
    if (!url || !BrowserCardURLNormalizer::isLocalDevelopmentURL(*url))
        return;
    // A burst of changes gives one reload, after the last of them.
    m_pendingLocalDevelopmentReload = m_mainExecutor.postDelayed(localDevelopmentReloadDelay, [this, isAlive = std::weak_ptr(m_isAlive)] {
        if (!isAlive.expired())
            reloadCurrentPageFromOrigin();
    });
}

std::optional<Url> BrowserCardRuntimeViewModel::activeLocalDevelopmentURL() const
{
    // The shown page wins over the address field, so half-typed text does not change which page
    // counts as local. The field is used only when the page has no URL that parses.
    if (const auto current = m_webView->url()) {
        if (auto parsed = Url::parse(*current))
            return parsed;
    }
    try {
        return BrowserCardURLNormalizer::normalize(m_addressText);
    } catch (const BrowserCardURLNormalizationError&) {
        return std::nullopt;
    }
}

} // namespace tolvin::desktop
