/*
 * Decides which navigations a card's page may make and announces when its runtime is ready.
 * Without remote assets, or for a new window, the decision falls at the action; otherwise a web
 * address is let through there and decided at the response, which tells whether the main frame is
 * meant. The user gesture is remembered between these two steps.
 */
#include "Model/Services/HTMLCard/HTMLCardRuntimeNavigationDelegate.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include "Platform/AsciiCase.hpp"

namespace tolvin::desktop {

namespace {

// The lower-cased scheme of a URL text; empty when it has none.
std::string schemeOf(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    for (size_t index = 0; index < colon; ++index) {
        const char character = url[index];
        const bool isLetter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
        const bool isOther = (character >= '0' && character <= '9') || character == '+' || character == '-' || character == '.';
        if (!isLetter && !(index > 0 && isOther))
            return {};
    }
    return ascii::lowercased(url.substr(0, colon));
}

} // namespace

HTMLCardRuntimeNavigationDelegate::HTMLCardRuntimeNavigationDelegate(Uuid cardId, bool allowRemoteAssets, Callbacks callbacks,
    NotificationCenter& notifications)
    : m_cardId(cardId)
    , m_allowRemoteAssets(allowRemoteAssets)
    , m_callbacks(std::move(callbacks))
    , m_notifications(notifications)
{
}

bool HTMLCardRuntimeNavigationDelegate::isAllowedInternalScheme(std::string_view scheme)
{
    const std::string lowered = ascii::lowercased(scheme);
    // An address without a scheme counts as internal, which covers relative ones.
    return lowered.empty() || lowered == "about" || lowered == "data" || lowered == "blob" || lowered == "javascript"
        || lowered == pageResourceScheme;
}

bool HTMLCardRuntimeNavigationDelegate::shouldOpenExternally(std::string_view url)
{
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https";
}

PageNavigationPolicy HTMLCardRuntimeNavigationDelegate::decidePolicyForNavigationAction(const PageNavigationAction& action)
{
    if (!action.url)
        return PageNavigationPolicy::cancel;
    const std::string& url = *action.url;
    if (action.opensNewWindow || !m_allowRemoteAssets)
        return decideAsMainFrame(url, action.isUserGesture);
    const std::string scheme = schemeOf(url);
    if (isAllowedInternalScheme(scheme) || scheme == "file")
        return PageNavigationPolicy::allow;
    if (shouldOpenExternally(url)) {
        // Kept for the response step, where the gesture is needed to decide about opening the
        // address outside.
        m_lastNetworkNavigationWasUserGesture = action.isUserGesture;
        return PageNavigationPolicy::allow;
    }
    return PageNavigationPolicy::cancel;
}

PageNavigationPolicy HTMLCardRuntimeNavigationDelegate::decidePolicyForNavigationResponse(const PageNavigationResponse& response)
{
    if (!response.isMainFrame)
        return PageNavigationPolicy::allow;
    // Reading the flag also resets it, so one gesture serves one main-frame response.
    return decideAsMainFrame(response.url, std::exchange(m_lastNetworkNavigationWasUserGesture, false));
}

PageNavigationPolicy HTMLCardRuntimeNavigationDelegate::decideAsMainFrame(const std::string& url, bool isUserGesture)
{
    const std::string scheme = schemeOf(url);
    if (isAllowedInternalScheme(scheme))
        return PageNavigationPolicy::allow;
    // A web address never replaces the card's page: after a user gesture it is handed to the
    // callback, without one it is just cancelled.
    if (shouldOpenExternally(url) && isUserGesture && m_callbacks.openExternally) {
        if (const auto parsed = Url::parse(url))
            m_callbacks.openExternally(*parsed);
    }
    return PageNavigationPolicy::cancel;
}

void HTMLCardRuntimeNavigationDelegate::postRuntimeReady()
{
    // The direct callback runs before the notification's observers hear of it.
    if (m_callbacks.onRuntimeReady)
        m_callbacks.onRuntimeReady(m_cardId);
    m_notifications.post(CanvasNotifications::htmlCardRuntimeDidUpdate, nullptr, { { CanvasNotifications::Key::cardId, m_cardId } });
}

} // namespace tolvin::desktop
