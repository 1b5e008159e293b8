// The files page of the left sidebar: the filter field over the tree of the board's
// project folder. The tree is a list of fixed-height rows (the project folder's row
// first); the arrow keys walk it, and a row the keyboard moves to is centred with a
// short ease-out animation of the scroll position. Everything the rows do goes through
// FilesTreeState and FilesSidebarItemActions.
#pragma once

#include "Model/ViewModels/Sidebar/FilesSidebarItemActions.hpp"
#include "Model/ViewModels/Sidebar/FilesTreeState.hpp"
#include "UI/Views/Sidebar/FilesSidebarRow.hpp"
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <gtkmm.h>

#include <chrono>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class FilesSidebarRowItem;

class FilesSidebarView final : public Gtk::Box {
public:
    static constexpr double centringDuration = 0.12;

    // Everything outlives the view. The view binds its tree to the board's folder.
    FilesSidebarView(CanvasViewModel& board, UserDefaults& defaults, TaskScheduler& scheduler, NotificationCenter& notifications,
        FilesSidebarItemActions::Services services);
    ~FilesSidebarView() override;

    void setAppearance(SidebarAppearance appearance);
    // Brings the rows in line with the tree now (normally an idle refresh does). Rows are
    // widgets: while the view is off screen (its sidebar hidden) only their states are
    // kept, and the rows are built when it shows, those that fill the view at once and the
    // rest at the next idle.
    void refresh();

    FilesTreeState& state() { return m_state; }
    FilesystemSidebarModel& model() { return m_model; }
    FilesSidebarItemActions& actions() { return m_actions; }
    Gtk::Entry& filterField() { return m_filter; }
    Gtk::ListView& list() { return *m_list; }
    Gtk::ScrolledWindow& scroller() { return m_scroller; }
    // The row states shown, top to bottom.
    std::vector<FilesSidebarRow::State> shownRows() const;
    // Where a centring animation ends; none while none runs.
    std::optional<double> scrollTarget() const { return m_scrollTarget; }
    // The scroll position that centres the row at `index`.
    double centredScrollValue(size_t index) const;
    // What a drag from the node's row carries: the sidebar-files payload of
    // FilesSidebarItemActions::draggedURLs and the same items as "text/uri-list".
    Glib::RefPtr<Gdk::ContentProvider> dragContent(const FilesystemSidebarNode& node);
    // The menu the row's right click opens (built then).
    Gtk::PopoverMenu& contextMenu() { return m_menu; }

private:
    void scheduleRefresh();
    // Hands the shown states to the list, the first `count` now and the rest at idle.
    void fillRows(size_t count);
    // How many rows fill the tree's part of the window.
    size_t rowsFillingView() const;
    void restyleFilterField();
    void bindRow(FilesSidebarRow& row, const FilesSidebarRow::State& state);
    void showContextMenu(FilesSidebarRow& row, double x, double y);
    void centre(const std::string& path);
    bool handleKey(guint key, Gdk::ModifierType state);

    CanvasViewModel& m_board;
    FilesystemSidebarModel m_model;
    FilesTreeState m_state;
    FilesSidebarItemActions m_actions;
    SidebarAppearance m_appearance;
    RoundedBackgroundBox m_filterBox { Gtk::Orientation::HORIZONTAL, 8 };
    Gtk::Image m_magnifier;
    Gtk::Entry m_filter;
    Gtk::Spinner m_filterSpinner;
    Gtk::Button m_clearFilter;
    Gtk::Image m_clearImage;
    Gtk::ScrolledWindow m_scroller;
    Glib::RefPtr<Gio::ListStore<FilesSidebarRowItem>> m_rows;
    Gtk::ListView* m_list = nullptr;
    Gtk::PopoverMenu m_menu;
    std::vector<FilesSidebarRow::State> m_shown;
    std::optional<double> m_scrollTarget;
    double m_scrollStart = 0;
    gint64 m_scrollStartTime = 0;
    guint m_scrollTick = 0;
    bool m_updatingFilter = false;
    sigc::connection m_idleRefresh;
    sigc::connection m_idleFill;
    // The list shows older states than m_shown (refreshed while off screen).
    bool m_rowsAreStale = false;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
