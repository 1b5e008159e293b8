// The inbox's three button looks: the row's 24-point icon buttons, the list's add button
// (padded, outlined) and its discard button (a ghost). Each paints its own rounded
// background, deeper while pressed, and fades to 0.55 when disabled.
#pragma once

#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <gtkmm.h>

#include <string_view>

namespace tolvin::desktop {

class InboxStyledButton final : public Gtk::Button {
public:
    enum class Style { rowIcon, action, ghost };

    // A symbol for the row's icon buttons, a title for the others.
    InboxStyledButton(Style style, std::string_view symbolOrTitle);
    void setAppearance(SidebarAppearance appearance);
    void setTitle(std::string_view title);
    Gtk::Label& label() { return m_label; }

private:
    void restyle();

    Style m_style;
    SidebarAppearance m_appearance;
    RoundedBackgroundBox m_background;
    Gtk::Image m_symbol;
    Gtk::Label m_label;
};

} // namespace tolvin::desktop
