/*
 * Builds the row of buttons and the address field, and passes clicks and typing to the owner's
 * callbacks. The owner answers through show(), which sets the buttons' state and the field's text.
 * A flag separates text set by show() from text typed by the user, so the owner's own updates are
 * not reported back as edits.
 */
#include "UI/Views/Cards/BrowserToolbar.hpp"

#include "UI/Kit/SymbolIcons.hpp"

namespace tolvin::desktop {

namespace {

constexpr int symbolSize = 14;

} // namespace

BrowserToolbar::BrowserToolbar(BrowserToolbarActions actions)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6)
    , m_actions(std::move(actions))
{
    add_css_class("tolvin-browser-toolbar");
    append(button(m_back, m_backImage, "chevron.left", "Back", m_actions.goBack));
    append(button(m_forward, m_forwardImage, "chevron.right", "Forward", m_actions.goForward));
    append(button(m_stopOrReload, m_stopOrReloadImage, "arrow.clockwise", "Reload", m_actions.stopOrReload));
    m_address.set_placeholder_text("Enter URL");
    m_address.set_hexpand(true);
    m_address.signal_changed().connect([this] {
        if (!m_isShowingAddress && m_actions.addressEdited)
            m_actions.addressEdited(m_address.get_text());
    });
    // Called without a check, so the owner must supply this action.
    m_address.signal_activate().connect([this] { m_actions.go(); });
    append(m_address);
    append(button(m_go, m_goImage, "arrow.right", "Go", m_actions.go));
}

Gtk::Button& BrowserToolbar::button(Gtk::Button& button, Gtk::Image& image, std::string_view symbol, const char* tooltip,
    std::function<void()> action)
{
    SymbolIcons::show(image, symbol, symbolSize);
    button.set_child(image);
    button.set_has_frame(false);
    button.set_tooltip_text(tooltip);
    button.set_valign(Gtk::Align::CENTER);
    button.signal_clicked().connect(std::move(action));
    return button;
}

void BrowserToolbar::show(bool canGoBack, bool canGoForward, bool isLoading, const std::string& addressText)
{
    m_back.set_sensitive(canGoBack);
    m_forward.set_sensitive(canGoForward);
    SymbolIcons::show(m_stopOrReloadImage, isLoading ? "xmark" : "arrow.clockwise", symbolSize);
    m_stopOrReload.set_tooltip_text(isLoading ? "Stop" : "Reload");
    // Typing "ab" reports it to the owner, whose show("ab") then finds equal text and leaves the
    // field, and with it the cursor, untouched.
    if (std::string(m_address.get_text()) != addressText) {
        // Setting the text emits the changed signal before the call returns, so the flag need only
        // be up around it.
        m_isShowingAddress = true;
        m_address.set_text(addressText);
        m_isShowingAddress = false;
    }
}

} // namespace tolvin::desktop
