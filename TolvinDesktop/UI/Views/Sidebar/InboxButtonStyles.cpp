/*
 * Builds a button around a rounded background box that holds either a symbol or a text label. The
 * constructor settles the sizes, padding and corner radius once; whatever depends on appearance,
 * pressing or sensitivity is worked out afresh in restyle, where the appearance setter and the
 * button's own state signals all end. The background takes its colours from the appearance's
 * tints, the label from style sheet classes.
 */
#include "UI/Views/Sidebar/InboxButtonStyles.hpp"

#include "UI/Kit/SymbolIcons.hpp"

namespace tolvin::desktop {

InboxStyledButton::InboxStyledButton(Style style, std::string_view symbolOrTitle)
    : m_style(style)
{
    add_css_class("tolvin-plain");
    set_has_frame(false);
    set_child(m_background);
    if (style == Style::rowIcon) {
        SymbolIcons::show(m_symbol, symbolOrTitle, 11);
        m_symbol.set_halign(Gtk::Align::CENTER);
        m_symbol.set_valign(Gtk::Align::CENTER);
        m_background.set_halign(Gtk::Align::CENTER);
        // A homogeneous box gives its single child the full width, so the symbol's centre
        // alignment has room to act; otherwise the symbol would sit at the start edge with its
        // natural width.
        m_background.set_homogeneous(true);
        m_background.append(m_symbol);
        m_background.set_size_request(24, 24);
        m_background.setCornerRadius(6);
    } else {
        m_label.set_text(Glib::ustring(symbolOrTitle.data(), symbolOrTitle.size()));
        m_label.add_css_class("tolvin-inbox-bulk");
        if (style == Style::ghost)
            m_label.add_css_class("ghost");
        const int horizontal = style == Style::action ? 10 : 8;
        m_label.set_margin_start(horizontal);
        m_label.set_margin_end(horizontal);
        m_label.set_margin_top(6);
        m_label.set_margin_bottom(6);
        m_background.append(m_label);
        m_background.setCornerRadius(10);
    }
    signal_state_flags_changed().connect([this](Gtk::StateFlags) { restyle(); });
    property_sensitive().signal_changed().connect([this] { restyle(); });
    restyle();
}

void InboxStyledButton::setAppearance(SidebarAppearance appearance)
{
    m_appearance = appearance;
    restyle();
}

// Shows no change on a row icon button, whose label is never put into the background.
void InboxStyledButton::setTitle(std::string_view title)
{
    m_label.set_text(Glib::ustring(title.data(), title.size()));
}

void InboxStyledButton::restyle()
{
    const bool pressed = (get_state_flags() & Gtk::StateFlags::ACTIVE) == Gtk::StateFlags::ACTIVE;
    const bool enabled = is_sensitive();
    using Colour = BrowserInboxRowValues::Tint::Colour;
    double fill = 0;
    switch (m_style) {
    case Style::rowIcon:
        fill = pressed ? 0.10 : 0.05;
        break;
    case Style::action:
        fill = pressed ? 0.10 : 0.06;
        break;
    case Style::ghost:
        fill = pressed ? 0.05 : 0.02;
        break;
    }
    m_background.setFill(m_appearance.tint({ Colour::primary, fill }));
    if (m_style == Style::action)
        m_background.setStroke(m_appearance.tint({ Colour::primary, 0.08 }));
    set_opacity(enabled ? 1 : 0.55);
    // Label colours: primary (0.72 for the icons), secondary for the ghost; disabled: secondary.
    Gtk::Widget& label = m_style == Style::rowIcon ? static_cast<Gtk::Widget&>(m_symbol) : m_label;
    const bool secondary = !enabled || m_style == Style::ghost;
    if (secondary)
        label.add_css_class("secondary");
    else
        label.remove_css_class("secondary");
    // With primary at 0.85 black in light mode, 0.72 / 0.85 (about 0.85) brings an enabled icon to
    // 0.72 in all. A disabled icon or ghost label gets 0.7 on top of the button's 0.55, about 0.39
    // together; a disabled action label keeps 1 here and fades with the button alone.
    label.set_opacity(m_style == Style::rowIcon && enabled ? 0.72 / 0.85 : (!enabled && m_style != Style::action ? 0.7 : 1));
}

} // namespace tolvin::desktop
