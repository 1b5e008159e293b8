// The left column of the main window: the "Files" and "Inbox" tabs (the inbox one with a
// red badge counting every inbox item, in either mode) over the page of the current
// mode. The mode belongs to the shell model; the tabs only set it. The sidebar owns the
// inbox selection, so it survives switching pages.
#pragma once

#include "Model/Shell/AppShellModel.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxSelectionModel.hpp"
#include "UI/Views/Sidebar/BrowserInboxSidebarView.hpp"
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class LeftSidebarView final : public Gtk::Box {
public:
    static constexpr std::string_view filesTitle = "Files";
    static constexpr std::string_view inboxTitle = "Inbox";

    // Everything outlives the view. `filesPage` is the files tree (the sidebar holds it
    // without owning it); `dropboxItems` and `callbacks` go to the inbox page.
    LeftSidebarView(AppShellModel& shell, BrowserInboxStore& store, TaskScheduler& scheduler, Gtk::Widget& filesPage,
        std::function<std::vector<SidebarDropboxItem>()> dropboxItems, BrowserInboxSidebarView::Callbacks callbacks);
    ~LeftSidebarView() override;

    void setAppearance(SidebarAppearance appearance);
    void refresh();

    BrowserInboxSelectionModel& inboxSelection() { return m_selection; }
    BrowserInboxSidebarView& inboxPage() { return m_inboxPage; }
    Gtk::Button& tab(SidebarMode mode) { return mode == SidebarMode::files ? m_filesTab : m_inboxTab; }
    // Shown only with one or more inbox items.
    Gtk::Label& inboxBadge() { return m_badge; }
    Gtk::Stack& pages() { return m_pages; }

private:
    void scheduleRefresh();

    AppShellModel& m_shell;
    BrowserInboxStore& m_store;
    SidebarAppearance m_appearance;
    BrowserInboxSelectionModel m_selection;
    Gtk::Box m_header { Gtk::Orientation::VERTICAL, 0 };
    Gtk::Box m_tabs { Gtk::Orientation::HORIZONTAL, 22 };
    Gtk::Button m_filesTab;
    Gtk::Label m_filesTitle;
    Gtk::Button m_inboxTab;
    Gtk::Box m_inboxLabel { Gtk::Orientation::HORIZONTAL, 6 };
    Gtk::Label m_inboxTitle;
    Gtk::Label m_badge;
    Gtk::Separator m_divider { Gtk::Orientation::HORIZONTAL };
    Gtk::Stack m_pages;
    BrowserInboxSidebarView m_inboxPage;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
