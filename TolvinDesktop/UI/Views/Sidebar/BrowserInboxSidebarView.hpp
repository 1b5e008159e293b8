// The inbox page of the left sidebar: the board's dropboxes, then the captured items with
// the bulk bar ("Add all"/"Add selected", "Discard all"/"Discard selected") above them,
// or a two-part explanation when there is neither. Every action goes to the callbacks;
// the list changes nothing itself but the shared selection's pruning.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxListValues.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxSelectionModel.hpp"
#include "Model/ViewModels/Sidebar/SidebarDropboxItems.hpp"
#include "UI/Views/Sidebar/BrowserInboxRowView.hpp"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxSidebarView final : public Gtk::Box {
public:
    struct Callbacks {
        std::function<void(const Uuid&)> onAddInboxItem {};
        std::function<void(const std::vector<Uuid>&)> onAddInboxItems {};
        std::function<void(const Uuid&)> onDiscardInboxItem {};
        std::function<void(const std::vector<Uuid>&)> onDiscardInboxItems {};
        std::function<void(const ProjectDropboxGroup&)> onOpenDropboxGroup {};
        std::function<void(const std::vector<Uuid>&)> onDragStarted {};
        std::function<void(const std::vector<Uuid>&)> onDragEnded {};
    };

    static constexpr std::string_view importHeading = "Import links from browser";
    static constexpr std::string_view importBody = "Links you save from the Tolvin browser extension appear here first.";
    static constexpr std::string_view dropboxHeading = "Sort links with Dropboxes";
    static constexpr std::string_view dropboxBody = "Right-click any group and choose Make a Dropbox. Give it a descriptive name, and Tolvin will try to "
                                                    "place new links there automatically. Unmatched links stay in Inbox.";

    // Everything outlives the view. `dropboxItems` is asked on every refresh.
    BrowserInboxSidebarView(BrowserInboxStore& store, BrowserInboxSelectionModel& selection, TaskScheduler& scheduler,
        std::function<std::vector<SidebarDropboxItem>()> dropboxItems, Callbacks callbacks);
    ~BrowserInboxSidebarView() override;

    void setAppearance(SidebarAppearance appearance);
    // Brings the list in line with the store and selection now (normally an idle refresh does).
    void refresh();
    // Asks for a refresh on the next idle turn (the board's cards changed, say).
    void scheduleRefresh();

    bool showsEmptyState() const { return m_emptyState.get_visible(); }
    InboxStyledButton& addBulkButton() { return m_addBulk; }
    InboxStyledButton& discardBulkButton() { return m_discardBulk; }
    // The rows in list order.
    std::vector<BrowserInboxRowView*> rows() const;
    std::vector<Gtk::Button*> dropboxRows() const { return m_dropboxButtons; }

private:
    Gtk::Widget& makeDropboxRow(const SidebarDropboxItem& item);

    BrowserInboxStore& m_store;
    BrowserInboxSelectionModel& m_selection;
    TaskScheduler& m_scheduler;
    std::function<std::vector<SidebarDropboxItem>()> m_dropboxItems;
    Callbacks m_callbacks;
    SidebarAppearance m_appearance;
    BrowserInboxListValues m_values;

    Gtk::Box m_emptyState { Gtk::Orientation::VERTICAL, 14 };
    Gtk::ScrolledWindow m_scroller;
    Gtk::Box m_content { Gtk::Orientation::VERTICAL, 0 };
    Gtk::Box m_dropboxSection { Gtk::Orientation::VERTICAL, 0 };
    Gtk::Label m_dropboxHeader;
    Gtk::Box m_dropboxStack { Gtk::Orientation::VERTICAL, 10 };
    Gtk::Separator m_leadingDivider { Gtk::Orientation::HORIZONTAL };
    Gtk::Box m_inboxSection { Gtk::Orientation::VERTICAL, 0 };
    Gtk::Box m_bulkBar { Gtk::Orientation::HORIZONTAL, 8 };
    InboxStyledButton m_discardBulk { InboxStyledButton::Style::ghost, BrowserInboxListValues::discardAllTitle };
    InboxStyledButton m_addBulk { InboxStyledButton::Style::action, BrowserInboxListValues::addAllTitle };
    Gtk::Separator m_bulkDivider { Gtk::Orientation::HORIZONTAL };
    Gtk::Box m_rowStack { Gtk::Orientation::VERTICAL, 14 };
    std::map<Uuid, std::unique_ptr<BrowserInboxRowView>> m_rows;
    std::vector<Uuid> m_rowOrder;
    std::vector<Gtk::Button*> m_dropboxButtons;
    std::vector<std::tuple<Uuid, std::string, size_t>> m_shownDropboxes;
    bool m_dropboxAppearance = false;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
