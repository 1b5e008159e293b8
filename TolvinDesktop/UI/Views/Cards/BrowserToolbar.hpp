// The row above a browser page: back, forward, stop or reload, the address field and go,
// borderless symbols with their tooltips. It shows the page's mirrors it is given and
// hands the user's actions and typing to its owner.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tolvin::desktop {

struct BrowserToolbarActions {
    std::function<void()> goBack;
    std::function<void()> goForward;
    std::function<void()> stopOrReload;
    // Return in the field and the Go button.
    std::function<void()> go;
    std::function<void(const std::string&)> addressEdited;
};

class BrowserToolbar final : public Gtk::Box {
public:
    explicit BrowserToolbar(BrowserToolbarActions actions);

    void show(bool canGoBack, bool canGoForward, bool isLoading, const std::string& addressText);
    Gtk::Entry& addressField() { return m_address; }

private:
    Gtk::Button& button(Gtk::Button& button, Gtk::Image& image, std::string_view symbol, const char* tooltip, std::function<void()> action);

    BrowserToolbarActions m_actions;
    bool m_isShowingAddress = false;
    Gtk::Button m_back, m_forward, m_stopOrReload, m_go;
    Gtk::Image m_backImage, m_forwardImage, m_stopOrReloadImage, m_goImage;
    Gtk::Entry m_address;
};

} // namespace tolvin::desktop
