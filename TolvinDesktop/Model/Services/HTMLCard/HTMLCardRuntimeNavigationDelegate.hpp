// Confines an HTML card's page: navigations to the application's own schemes go ahead,
// a web link the user followed opens in the browser, and everything else is refused,
// so a card never navigates away. Reports the page ready when a load finishes or fails.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"

#include "Platform/PageView.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class HTMLCardRuntimeNavigationDelegate final : public PageViewDelegate {
public:
    struct Callbacks {
        // The registry marks the runtime ready.
        std::function<void(const Uuid& cardId)> onRuntimeReady;
        // Shows an http or https address in the user's browser.
        std::function<void(const Url& url)> openExternally;
    };

    HTMLCardRuntimeNavigationDelegate(Uuid cardId, bool allowRemoteAssets, Callbacks callbacks, NotificationCenter& notifications);

    bool allowRemoteAssets() const { return m_allowRemoteAssets; }
    void setAllowRemoteAssets(bool allow) { m_allowRemoteAssets = allow; }

    // The empty scheme, "about", "data", "blob", "javascript" and "tolvin-resource", in
    // any letter case.
    static bool isAllowedInternalScheme(std::string_view scheme);
    // Whether `url` is an http or https address.
    static bool shouldOpenExternally(std::string_view url);

    // Which frame a navigation targets is not known. Without remote assets the page's
    // policy allows no frames, so every navigation counts as the main frame's; with
    // them, network navigations go ahead and the main frame's are stopped at their
    // response. A web address opens in the browser only after a user gesture.
    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override;
    PageNavigationPolicy decidePolicyForNavigationResponse(const PageNavigationResponse& response) override;

    void webViewDidFinish() override { postRuntimeReady(); }
    void webViewDidFail(const WebError&) override { postRuntimeReady(); }
    void webViewDidFailProvisionalNavigation(const WebError&) override { postRuntimeReady(); }

private:
    PageNavigationPolicy decideAsMainFrame(const std::string& url, bool isUserGesture);
    void postRuntimeReady();

    Uuid m_cardId;
    bool m_allowRemoteAssets;
    Callbacks m_callbacks;
    NotificationCenter& m_notifications;
    // Whether the last network navigation let through came from a user gesture; the
    // engine does not say at the response.
    bool m_lastNetworkNavigationWasUserGesture = false;
};

} // namespace tolvin::desktop
