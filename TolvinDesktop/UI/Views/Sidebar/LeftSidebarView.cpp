/*
 * Builds a header with two tabs and a badge over a stack of two pages, and keeps them in line with
 * the shell's mode and the store's items. Data flows one way: a click only writes the mode, the
 * models' change signals schedule an idle pass, and refresh then reads both models and updates the
 * titles, badge and visible page. No widget holds a mode of its own, so a change made elsewhere
 * shows up in the same way as a click.
 */
#include "UI/Views/Sidebar/LeftSidebarView.hpp"

#include <gtk/gtk.h>

#include <string>

namespace tolvin::desktop {

namespace {

Glib::ustring text(std::string_view value)
{
    return Glib::ustring(value.data(), value.size());
}

} // namespace

// The inbox page is handed m_selection, so the selection has to stay declared before the page in
// the class: members are built in that order and destroyed in reverse.
LeftSidebarView::LeftSidebarView(AppShellModel& shell, BrowserInboxStore& store, TaskScheduler& scheduler, Gtk::Widget& filesPage,
    std::function<std::vector<SidebarDropboxItem>()> dropboxItems, BrowserInboxSidebarView::Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_shell(shell)
    , m_store(store)
    , m_inboxPage(store, m_selection, scheduler, std::move(dropboxItems), std::move(callbacks))
{
    SidebarAppearance::installStyles();
    add_css_class(SidebarAppearance::rootClass);
    set_hexpand(true);
    set_vexpand(true);

    m_filesTitle.set_text(text(filesTitle));
    m_inboxTitle.set_text(text(inboxTitle));
    for (Gtk::Label* title : { &m_filesTitle, &m_inboxTitle }) {
        title->add_css_class("tolvin-sidebar-tab-title");
        title->set_single_line_mode(true);
    }
    m_badge.add_css_class("tolvin-sidebar-badge");
    m_badge.set_valign(Gtk::Align::BASELINE);
    m_inboxLabel.set_valign(Gtk::Align::BASELINE);
    m_inboxLabel.append(m_inboxTitle);
    m_inboxLabel.append(m_badge);
    m_filesTab.set_child(m_filesTitle);
    m_inboxTab.set_child(m_inboxLabel);
    for (auto [button, mode] : { std::pair { &m_filesTab, SidebarMode::files }, std::pair { &m_inboxTab, SidebarMode::inbox } }) {
        button->add_css_class("tolvin-plain");
        button->set_has_frame(false);
        button->set_valign(Gtk::Align::BASELINE);
        // Clicking the tab of the current mode writes nothing, so observers of the shell are not
        // woken for a change that isn't one.
        button->signal_clicked().connect([this, mode] {
            if (m_shell.sidebarMode.get() != mode)
                m_shell.sidebarMode = mode;
        });
        m_tabs.append(*button);
    }
    m_filesTab.set_tooltip_text(text(filesTitle));
    m_inboxTab.set_tooltip_text(text(inboxTitle));
    m_tabs.set_margin_start(6);
    m_tabs.set_margin_bottom(18);
    m_header.append(m_tabs);
    m_header.append(m_divider);
    m_header.set_margin_top(56);
    m_header.set_margin_start(12);
    m_header.set_margin_end(12);
    m_header.set_margin_bottom(14);
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_header.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sidebar mode", -1);
    append(m_header);

    m_pages.add(filesPage, "files");
    m_pages.add(m_inboxPage, "inbox");
    m_pages.set_transition_type(Gtk::StackTransitionType::NONE);
    m_pages.set_vexpand(true);
    m_pages.set_hexpand(true);
    m_pages.set_overflow(Gtk::Overflow::HIDDEN);
    append(m_pages);

    m_connections.push_back(m_shell.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(m_store.objectWillChange.connect([this] { scheduleRefresh(); }));
    refresh();
}

LeftSidebarView::~LeftSidebarView()
{
    // The idle callback captures this, so a pass still waiting when the view goes away would run
    // on a destroyed object.
    m_idleRefresh.disconnect();
}

void LeftSidebarView::setAppearance(SidebarAppearance appearance)
{
    m_appearance = appearance;
    if (appearance.isDark)
        add_css_class("dark");
    else
        remove_css_class("dark");
    // Only the inbox page is passed the appearance here; the files page is known to this class as
    // a plain widget.
    m_inboxPage.setAppearance(appearance);
    refresh();
}

void LeftSidebarView::scheduleRefresh()
{
    // Several signals before the loop is idle share one pass: five changed items in a row lead to
    // a single refresh.
    if (m_idleRefresh.connected())
        return;
    m_idleRefresh = Glib::signal_idle().connect([this] {
        refresh();
        // Returning false removes the idle source, so it runs once and the next signal can
        // schedule a new one.
        return false;
    });
}

void LeftSidebarView::refresh()
{
    // A direct call reads the same state a waiting pass would, so that pass is dropped rather than
    // repeated.
    m_idleRefresh.disconnect();
    const SidebarMode mode = m_shell.sidebarMode.get();
    for (auto [title, tabMode] : { std::pair { &m_filesTitle, SidebarMode::files }, std::pair { &m_inboxTitle, SidebarMode::inbox } }) {
        const bool selected = tabMode == mode;
        if (selected) {
            title->add_css_class("selected");
            title->remove_css_class("secondary");
        } else {
            title->remove_css_class("selected");
            title->add_css_class("secondary");
        }
    }
    // With 0 items the badge is hidden, though its text still becomes "0"; from 1 item on it shows
    // the full count, without an upper limit.
    const size_t count = m_store.items.get().size();
    m_badge.set_visible(count >= 1);
    m_badge.set_text(std::to_string(count));
    // These names must match the ones given to the stack in the constructor.
    m_pages.set_visible_child(mode == SidebarMode::files ? "files" : "inbox");
    // The dropboxes may have changed while the files page showed.
    if (mode == SidebarMode::inbox)
        m_inboxPage.scheduleRefresh();
}

} // namespace tolvin::desktop
