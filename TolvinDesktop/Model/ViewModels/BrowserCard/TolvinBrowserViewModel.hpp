// The application's own small browser: one page in the persistent session, its address
// and navigation mirrors, starting on a web search page. No card, no error display, no
// new windows. Main thread only.
#pragma once

#include "Platform/PageView.hpp"
#include "Platform/Signal.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class TolvinBrowserViewModel final : public PageViewDelegate {
public:
    static constexpr std::string_view homePageAddress = "https://duckduckgo.com/";

    // Starts loading the home page. Throws WebError when the engine cannot make a view;
    // `pageViews` null: the process's own.
    explicit TolvinBrowserViewModel(PageViewFactory* pageViews = nullptr);
    ~TolvinBrowserViewModel() override;
    TolvinBrowserViewModel(const TolvinBrowserViewModel&) = delete;
    TolvinBrowserViewModel& operator=(const TolvinBrowserViewModel&) = delete;

    // Loads what the address holds; text that gives no URL is ignored.
    void loadAddress();

    // Typed text as a URL: http(s) as it is, anything else behind "https://"; absent
    // for blank text or text that does not parse even so.
    static std::optional<Url> normalizeURL(std::string_view text);

    const std::string& addressText() const { return m_addressText; }
    void setAddressText(std::string text);
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    bool isLoading() const { return m_isLoading; }
    // The window calls back, forward, stop and reload on the page itself.
    const std::shared_ptr<PageView>& webView() const { return m_webView; }
    // Fires after any of the mirrored fields changed.
    Signal<> changed;

    // PageViewDelegate: every navigation event refreshes the mirrors; no new windows.
    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override;
    void webViewDidStartProvisionalNavigation() override { syncState(); }
    void webViewDidCommit() override { syncState(); }
    void webViewDidFinish() override { syncState(); }
    void webViewDidFail(const WebError&) override { syncState(); }
    void webViewDidFailProvisionalNavigation(const WebError&) override { syncState(); }

private:
    void syncState();

    std::shared_ptr<PageView> m_webView;
    std::string m_addressText { homePageAddress };
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_isLoading = false;
};

} // namespace tolvin::desktop
