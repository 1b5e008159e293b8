/*
 * Wires a toolbar and a page to one browser model: the toolbar's callbacks act on the model or its
 * web view, and each announced change comes back through `refresh()`.
 */
#include "UI/Views/Browser/TolvinBrowserWindow.hpp"

namespace tolvin::desktop {

TolvinBrowserWindow::TolvinBrowserWindow(PageViewFactory* pageViews)
    : m_model(pageViews)
    , m_toolbar({
          .goBack = [this] { m_model.webView()->goBack(); },
          .goForward = [this] { m_model.webView()->goForward(); },
          .stopOrReload =
              [this] {
                  // One button serves both uses, so the loading state at the moment of the click
                  // decides.
                  if (m_model.isLoading())
                      m_model.webView()->stopLoading();
                  else
                      m_model.webView()->reloadFromOrigin();
              },
          .go = [this] { m_model.loadAddress(); },
          .addressEdited = [this](const std::string& text) { m_model.setAddressText(text); },
      })
{
    set_title("Browser");
    set_default_size(1000, 700);
    m_page.set_hexpand(true);
    m_page.set_vexpand(true);
    m_content.append(m_toolbar);
    m_content.append(m_page);
    set_child(m_content);
    m_changed = m_model.changed.connect([this] { refresh(); });
    refresh();
    m_page.attach(m_model.webView());
}

TolvinBrowserWindow::~TolvinBrowserWindow()
{
    // Detached here because members are destroyed after this body: the model still exists while
    // the page host lets go of its view.
    m_changed.disconnect();
    m_page.detach();
}

void TolvinBrowserWindow::refresh()
{
    m_toolbar.show(m_model.canGoBack(), m_model.canGoForward(), m_model.isLoading(), m_model.addressText());
}

} // namespace tolvin::desktop
