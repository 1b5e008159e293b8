/*
 * Keeps one page view and copies of its state for a window to show. Construction makes the view,
 * becomes its delegate and loads the default address; after that, navigation events run syncState,
 * which reads the page again and emits `changed`.
 */
#include "Model/ViewModels/BrowserCard/TolvinBrowserViewModel.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

TolvinBrowserViewModel::TolvinBrowserViewModel(PageViewFactory* pageViews)
{
    PageViewFactory& pages = pageViews ? *pageViews : PageViewFactory::shared();
    m_webView = pages.makePageView({ .kind = PageViewKind::browser });
    m_webView->setDelegate(this);
    loadAddress();
}

TolvinBrowserViewModel::~TolvinBrowserViewModel()
{
    // Others may still hold the shared page, so it must let go of this delegate before the object
    // is gone.
    m_webView->stopLoading();
    m_webView->setDelegate(nullptr);
    m_webView->detach();
}

void TolvinBrowserViewModel::setAddressText(std::string text)
{
    if (m_addressText == text)
        return;
    m_addressText = std::move(text);
    changed.emit();
}

std::optional<Url> TolvinBrowserViewModel::normalizeURL(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    if (const auto parsed = Url::parse(trimmed)) {
        const std::string scheme = ascii::lowercased(parsed->scheme().value_or(""));
        if (scheme == "http" || scheme == "https")
            return parsed;
    }
    return Url::parse("https://" + trimmed);
}

void TolvinBrowserViewModel::loadAddress()
{
    const auto url = normalizeURL(m_addressText);
    if (!url)
        return;
    setAddressText(url->string());
    m_webView->loadURL(url->string());
}

PageNavigationPolicy TolvinBrowserViewModel::decidePolicyForNavigationAction(const PageNavigationAction& action)
{
    return action.opensNewWindow ? PageNavigationPolicy::cancel : PageNavigationPolicy::allow;
}

void TolvinBrowserViewModel::syncState()
{
    m_canGoBack = m_webView->canGoBack();
    m_canGoForward = m_webView->canGoForward();
    m_isLoading = m_webView->isLoading();
    if (const auto url = m_webView->url(); url && !url->empty())
        m_addressText = *url;
    changed.emit();
}

} // namespace tolvin::desktop
