#include "Model/ViewModels/BrowserCard/TolvinBrowserViewModel.hpp"

#include "Platform/AsciiCase.hpp"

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
    constexpr std::string_view space = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (const auto parsed = Url::parse(trimmed)) {
        const std::string scheme = ascii::lowercased(parsed->scheme().value_or(""));
        if (scheme == "http" || scheme == "https")
            return parsed;
    }
    return Url::parse("https://" + std::string(trimmed));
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
