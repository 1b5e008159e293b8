/*
 * Builds one reusable row of the tree and redraws it from a state. The constructor creates the
 * widgets and gestures once; each later show() stores a new state, set of actions and appearance,
 * then updates the widgets from them. The handlers look up the stored state and actions when an
 * event arrives, so they follow the last show() and not the entry the row was first made for. The
 * text field is created on demand, and a flag keeps text set by the program apart from typing.
 */
#include "UI/Views/Sidebar/FilesSidebarRow.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>

namespace tolvin::desktop {

FilesSidebarRow::FilesSidebarRow()
    : RoundedBackgroundBox(Gtk::Orientation::HORIZONTAL, 6)
{
    add_css_class("tolvin-files-row");
    setCornerRadius(4);
    setHorizontalInset(4);
    set_size_request(-1, rowHeight);
    set_hexpand(true);
    // The append order is the order from left to right. field() later inserts the entry straight
    // after the name, so the name must already be a child.
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_indent, &m_chevronSlot, &m_icon, &m_name, &m_spacer, &m_openFolder, &m_dot }) {
        child->set_valign(Gtk::Align::CENTER);
        append(*child);
    }
    m_indent.set_margin_start(10);
    m_dot.set_margin_end(10);
    m_chevronSlot.set_size_request(13, 13);
    m_chevronSlot.append(m_chevron);
    m_chevron.add_css_class("tolvin-plain");
    m_chevron.set_has_frame(false);
    m_chevron.set_size_request(13, 13);
    SymbolIcons::show(m_chevronImage, "chevron.right", 10);
    m_chevronImage.add_css_class("secondary");
    m_chevron.set_child(m_chevronImage);
    // An action may be empty, since the caller fills in only those that suit the row's kind;
    // calling an empty std::function would throw.
    m_chevron.signal_clicked().connect([this] {
        if (m_actions.onChevronTap)
            m_actions.onChevronTap();
    });
    m_name.set_xalign(0);
    m_name.set_single_line_mode(true);
    m_name.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    m_name.add_css_class("tolvin-files-name");
    // The spacer takes part in the spare width, which keeps the button and the dot at the right
    // end with a gap of at least 4 points.
    m_spacer.set_hexpand(true);
    m_spacer.set_size_request(4, -1);
    m_openFolder.add_css_class("tolvin-plain");
    m_openFolder.set_has_frame(false);
    m_openFolder.set_size_request(18, 18);
    SymbolIcons::show(m_openFolderImage, "folder.badge.plus", 14);
    m_openFolderImage.add_css_class("secondary");
    m_openFolder.set_child(m_openFolderImage);
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_openFolder.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Open Folder", -1);
    m_openFolder.signal_clicked().connect([this] {
        if (m_actions.onOpenFolder)
            m_actions.onOpenFolder();
    });
    m_dot.set_content_width(5);
    m_dot.set_content_height(5);
    m_dot.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
        // An unplaced item leaves its dot blank but keeps the 5 points of width, so the right side
        // has the same layout in both cases.
        if (!m_state.isPlaced)
            return;
        const auto accent = m_appearance.accent();
        cr->arc(width / 2.0, height / 2.0, 2.5, 0, 2 * M_PI);
        cr->set_source_rgba(accent.get_red(), accent.get_green(), accent.get_blue(), 1);
        cr->fill();
    });

    // A click anywhere on the row but its buttons.
    const auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_pressed().connect([this, click](int, double, double) {
        // The field of a new item and the message line are not entries of the tree, so a tap on
        // them selects nothing.
        if (m_state.kind != State::Kind::node || !m_actions.onTap)
            return;
        m_actions.onTap(ModifierFlags::fromGdkState(static_cast<uint32_t>(click->get_current_event_state())));
    });
    add_controller(click);
    const auto menu = Gtk::GestureClick::create();
    menu->set_button(GDK_BUTTON_SECONDARY);
    menu->signal_pressed().connect([this](int, double x, double y) {
        if (m_state.kind == State::Kind::node && m_actions.onContextMenu)
            m_actions.onContextMenu(*this, x, y);
    });
    add_controller(menu);
    const auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::COPY);
    drag->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
            // An empty provider keeps the drag from starting, so dragging across a row during a
            // rename does not carry the file off.
            if (m_state.kind != State::Kind::node || m_state.isEditing || !m_actions.onDragContent)
                return {};
            return m_actions.onDragContent();
        },
        false);
    add_controller(drag);
}

// Creates the entry on the first call and returns the same one afterwards. It starts hidden;
// show() decides when it replaces the name.
Gtk::Entry& FilesSidebarRow::field()
{
    if (m_field)
        return *m_field;
    m_field = std::make_unique<Gtk::Entry>();
    Gtk::Entry& field = *m_field;
    field.set_visible(false);
    field.set_valign(Gtk::Align::CENTER);
    field.add_css_class("tolvin-plain-entry");
    field.add_css_class("tolvin-files-name");
    field.set_has_frame(false);
    field.set_hexpand(true);
    field.signal_activate().connect([this] {
        if (m_actions.onCommitField)
            m_actions.onCommitField(m_field->get_text());
    });
    // GTK emits this signal for set_text() as well as for typing, so the flag is needed to report
    // only the user's edits.
    field.signal_changed().connect([this] {
        if (!m_updatingField && m_actions.onFieldChanged)
            m_actions.onFieldChanged(m_field->get_text());
    });
    const auto escape = Gtk::EventControllerKey::create();
    escape->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // Returning false lets other keys continue to the entry's normal handling; true ends
            // the event here once the edit is cancelled.
            if (key != GDK_KEY_Escape || !m_actions.onCancelField)
                return false;
            m_actions.onCancelField();
            return true;
        },
        false);
    field.add_controller(escape);
    // In the name's place.
    insert_child_after(field, m_name);
    return field;
}

// The list reuses rows, so the widget may still carry the look of another entry. That is why most
// settings below are written in both directions, for instance adding one style class and removing
// its opposite.
void FilesSidebarRow::show(const State& state, Actions actions, SidebarAppearance appearance)
{
    m_state = state;
    m_actions = std::move(actions);
    m_appearance = appearance;
    // An empty relative path marks the project folder itself.
    const bool isRoot = state.kind == State::Kind::node && state.node.relativePath.empty();
    const bool isNode = state.kind == State::Kind::node;
    // The indentation grows by 12 points a level, so depth 3 gives 36, on top of the fixed start
    // margin of 10.
    m_indent.set_size_request(int(state.depth) * indentPerLevel, -1);
    // A blank slot keeps the icons of files and chevron-less folders in line.
    const bool showsChevron = isNode && state.node.isDirectory && state.showsDisclosure;
    // Opacity hides the chevron without giving up its space, but a transparent button would still
    // take clicks, so targeting and sensitivity are switched off with it.
    m_chevron.set_opacity(showsChevron ? 1 : 0);
    m_chevron.set_can_target(showsChevron);
    m_chevron.set_sensitive(showsChevron);
    SymbolIcons::show(m_chevronImage, state.isExpanded ? "chevron.down" : "chevron.right", 10);
    m_chevronSlot.set_visible(state.kind != State::Kind::message);

    // Stays empty for a message line, which then has no icon. A new item takes its folder or file
    // symbol from the state's own flag, as it has no node of its own yet.
    std::string symbol;
    if (state.kind == State::Kind::newItem)
        symbol = state.isDirectory ? "folder" : "doc";
    else if (isNode)
        symbol = state.node.isDirectory ? (state.isExpanded ? "folder.fill" : "folder") : std::string(filesSidebarSymbolName(state.node.url));
    m_icon.set_visible(!symbol.empty());
    if (!symbol.empty()) {
        SymbolIcons::show(m_icon, symbol, isRoot ? 14 : 13);
        m_icon.set_size_request(isRoot ? 16 : 15, isRoot ? 16 : 15);
        const bool folderTint = isNode && state.node.isDirectory;
        m_icon.remove_css_class(folderTint ? "secondary" : "accent");
        m_icon.add_css_class(folderTint ? "accent" : "secondary");
    }

    const bool showsField = state.kind == State::Kind::newItem || (isNode && state.isEditing);
    // The second test hides a field left over from an earlier edit; a row that has never had one
    // does not create it here.
    if (showsField || m_field)
        field().set_visible(showsField);
    m_name.set_visible(!showsField);
    if (state.kind == State::Kind::message) {
        m_name.set_text(state.message);
        m_name.add_css_class("secondary");
        m_name.remove_css_class("tolvin-files-name");
        m_name.add_css_class("tolvin-files-message");
        // Replaces the width computed from the depth above, as a message has no place in the
        // hierarchy.
        m_indent.set_size_request(26, -1);
    } else {
        m_name.set_text(state.node.name);
        m_name.remove_css_class("secondary");
        m_name.remove_css_class("tolvin-files-message");
        m_name.add_css_class("tolvin-files-name");
        if (isRoot)
            m_name.add_css_class("root");
        else
            m_name.remove_css_class("root");
    }
    if (showsField) {
        m_field->set_placeholder_text(state.kind == State::Kind::newItem ? (state.isDirectory ? "folder name" : "file name") : "");
        // After each keystroke a refresh can bind the same text again. Setting it anyway would
        // move the caret, so equal text is left alone.
        if (m_field->get_text().raw() != state.editingName) {
            m_updatingField = true;
            m_field->set_text(state.editingName);
            m_updatingField = false;
        }
        // Not while the list binds its rows: focusing scrolls the list, which binds again.
        if (state.focusesField && !m_field->has_focus())
            Glib::signal_idle().connect_once(sigc::track_obj(
                [this] {
                    // The row may have been bound to another entry before the idle turn comes, so
                    // visibility and focus are tested again. track_obj drops the call if the row
                    // is destroyed first.
                    if (m_field->get_visible() && !m_field->has_focus())
                        m_field->grab_focus();
                },
                *this));
    }
    m_openFolder.set_visible(isRoot && state.showsOpenFolder);
    // Only the project folder's row shows the button; setting a tooltip asks the display
    // where the pointer is, which a tree of many rows would do for each.
    if (m_openFolder.get_visible() && !m_openFolder.get_has_tooltip())
        m_openFolder.set_tooltip_text("Open Folder");
    m_dot.set_visible(state.kind != State::Kind::message);
    // The draw function reads the stored state and accent, and GTK cannot tell that these changed,
    // so the redraw is requested by hand.
    m_dot.queue_draw();
    setFill(state.isSelected ? appearance.accent(0.15) : Gdk::RGBA(0, 0, 0, 0));
}

} // namespace tolvin::desktop
