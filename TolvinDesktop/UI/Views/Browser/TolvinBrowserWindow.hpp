// The application's own small browser window: the browser toolbar over one page, which
// starts on the home page. Back, forward, stop and reload act on the page itself; no
// error is shown and no new window opens.
#pragma once

#include "Model/ViewModels/BrowserCard/TolvinBrowserViewModel.hpp"
#include "UI/Kit/PageViewHost.hpp"
#include "UI/Views/Cards/BrowserToolbar.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class TolvinBrowserWindow final : public Gtk::Window {
public:
    // Throws WebError when the engine cannot make a page; `pageViews` null: the process's own.
    explicit TolvinBrowserWindow(PageViewFactory* pageViews = nullptr);
    ~TolvinBrowserWindow() override;

    TolvinBrowserViewModel& model() { return m_model; }
    BrowserToolbar& toolbar() { return m_toolbar; }

private:
    void refresh();

    TolvinBrowserViewModel m_model;
    Gtk::Box m_content { Gtk::Orientation::VERTICAL, 0 };
    BrowserToolbar m_toolbar;
    PageViewHost m_page;
    Connection m_changed;
};

} // namespace tolvin::desktop
