// One row of the files tree: indentation by depth, the disclosure chevron (or its blank
// slot), the symbol, the name (or the rename field), the "Open Folder" button on the
// project folder's row, and the dot of a file that is on the board. A selected row has a
// rounded accent background 4 points short of both edges. The same frame shows the
// field that names a new file or folder, and the tree's message line.
#pragma once

#include "Model/ViewModels/Sidebar/FilesystemSidebarNode.hpp"
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

namespace tolvin::desktop {

class FilesSidebarRow final : public RoundedBackgroundBox {
public:
    // Every row has this height, so the tree can be a list of fixed rows.
    static constexpr int rowHeight = 26;
    static constexpr int indentPerLevel = 12;

    struct State {
        enum class Kind { node, newItem, message };
        Kind kind = Kind::node;
        FilesystemSidebarNode node {};
        // A new item's depth (its parent's plus one), or the node's.
        size_t depth = 0;
        bool isSelected = false;
        bool isExpanded = false;
        bool showsDisclosure = false;
        bool isPlaced = false;
        bool isEditing = false;
        // A new item: a folder rather than a file.
        bool isDirectory = false;
        std::string editingName {};
        bool focusesField = false;
        std::string message {};
        bool showsOpenFolder = false;
    };
    struct Actions {
        std::function<void(uint32_t modifiers)> onTap {};
        std::function<void()> onChevronTap {};
        std::function<void()> onOpenFolder {};
        // The field's text on Return; Escape cancels.
        std::function<void(const std::string&)> onCommitField {};
        std::function<void()> onCancelField {};
        std::function<void(const std::string&)> onFieldChanged {};
        // A right click: the menu to show at (x, y) of the row.
        std::function<void(FilesSidebarRow&, double x, double y)> onContextMenu {};
        // The content a drag from the row carries; none: no drag.
        std::function<Glib::RefPtr<Gdk::ContentProvider>()> onDragContent {};
    };

    FilesSidebarRow();
    void show(const State& state, Actions actions, SidebarAppearance appearance);

    const State& state() const { return m_state; }
    Gtk::Label& nameLabel() { return m_name; }
    // The rename (or new item) field, made the first time a row needs one: most rows never
    // do, and a tree of many rows is built faster without.
    Gtk::Entry& field();
    Gtk::Image& icon() { return m_icon; }
    Gtk::Button& chevron() { return m_chevron; }
    Gtk::Button& openFolderButton() { return m_openFolder; }

private:
    State m_state;
    Actions m_actions;
    SidebarAppearance m_appearance;
    Gtk::Box m_indent;
    Gtk::Button m_chevron;
    Gtk::Image m_chevronImage;
    Gtk::Box m_chevronSlot;
    Gtk::Image m_icon;
    Gtk::Label m_name;
    std::unique_ptr<Gtk::Entry> m_field;
    Gtk::Box m_spacer;
    Gtk::Button m_openFolder;
    Gtk::Image m_openFolderImage;
    Gtk::DrawingArea m_dot;
    bool m_updatingField = false;
};

} // namespace tolvin::desktop
