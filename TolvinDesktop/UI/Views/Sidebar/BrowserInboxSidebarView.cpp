/*
 * Keeps the inbox sidebar in step with the store, the selection and the dropboxes. Changes in the
 * two models go through scheduleRefresh(), which gathers them into one refresh() when the main
 * loop is idle; setAppearance() and the bulk buttons call refresh() at once. refresh() derives
 * m_values, the titles, order and target ids behind the widgets, then rebuilds the dropbox rows if
 * they changed and reuses the item rows by id. m_rows owns those rows and m_rowOrder holds their
 * order, so the two must be replaced together. Clicks go out through m_callbacks, where an empty
 * one is skipped.
 */
#include "UI/Views/Sidebar/BrowserInboxSidebarView.hpp"

#include <algorithm>
#include <tuple>

namespace tolvin::desktop {

namespace {

Glib::ustring text(std::string_view value)
{
    return Glib::ustring(value.data(), value.size());
}

// Makes a managed label, which the container it is appended to then owns, so the reference must
// not be used after that container has gone. A wrapping label may also break inside a long word;
// the other sort stays on one line and ends in an ellipsis.
Gtk::Label& label(std::string_view value, const char* cssClass, bool secondary = false, bool wraps = false)
{
    auto* made = Gtk::make_managed<Gtk::Label>(text(value));
    made->set_xalign(0);
    made->add_css_class(cssClass);
    if (secondary)
        made->add_css_class("secondary");
    if (wraps) {
        made->set_wrap(true);
        made->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    } else {
        made->set_single_line_mode(true);
        made->set_ellipsize(Pango::EllipsizeMode::END);
    }
    return *made;
}

void pad(Gtk::Widget& widget, int horizontal, int top, int bottom)
{
    widget.set_margin_start(horizontal);
    widget.set_margin_end(horizontal);
    widget.set_margin_top(top);
    widget.set_margin_bottom(bottom);
}

} // namespace

BrowserInboxSidebarView::BrowserInboxSidebarView(BrowserInboxStore& store, BrowserInboxSelectionModel& selection, TaskScheduler& scheduler,
    std::function<std::vector<SidebarDropboxItem>()> dropboxItems, Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_store(store)
    , m_selection(selection)
    , m_scheduler(scheduler)
    , m_dropboxItems(std::move(dropboxItems))
    , m_callbacks(std::move(callbacks))
{
    add_css_class("tolvin-inbox-list");
    set_hexpand(true);
    set_vexpand(true);

    pad(m_emptyState, 18, 18, 18);
    m_emptyState.set_vexpand(true);
    for (const auto& [heading, body] : { std::pair { importHeading, importBody }, std::pair { dropboxHeading, dropboxBody } }) {
        auto* block = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        block->append(label(heading, "tolvin-inbox-heading"));
        block->append(label(body, "tolvin-inbox-body", true, true));
        m_emptyState.append(*block);
    }
    append(m_emptyState);

    m_dropboxHeader.set_text(text(BrowserInboxListValues::dropboxesHeader));
    m_dropboxHeader.set_xalign(0);
    m_dropboxHeader.add_css_class("tolvin-inbox-header");
    m_dropboxHeader.add_css_class("secondary");
    pad(m_dropboxHeader, 14, 12, 10);
    m_dropboxSection.append(m_dropboxHeader);
    m_dropboxStack.set_margin_start(14);
    m_dropboxStack.set_margin_end(14);
    m_dropboxSection.append(m_dropboxStack);
    m_content.append(m_dropboxSection);
    m_content.append(m_leadingDivider);

    pad(m_bulkBar, 14, 12, 10);
    m_bulkBar.append(m_discardBulk);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    m_bulkBar.append(*spacer);
    m_bulkBar.append(m_addBulk);
    m_inboxSection.append(m_bulkBar);
    m_inboxSection.append(m_bulkDivider);
    pad(m_rowStack, 14, 14, 14);
    m_inboxSection.append(m_rowStack);
    m_content.append(m_inboxSection);

    m_scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_scroller.set_child(m_content);
    m_scroller.set_vexpand(true);
    append(m_scroller);

    // The targets are taken at the moment of the click.
    m_addBulk.signal_clicked().connect([this] {
        // A change may still be waiting for the idle refresh, which would leave m_values behind
        // the models; the target list is therefore tested only after this.
        refresh();
        if (m_callbacks.onAddInboxItems && !m_values.addTargetIDs.empty())
            m_callbacks.onAddInboxItems(m_values.addTargetIDs);
    });
    m_discardBulk.signal_clicked().connect([this] {
        refresh();
        if (m_callbacks.onDiscardInboxItems && !m_values.discardTargetIDs.empty())
            m_callbacks.onDiscardInboxItems(m_values.discardTargetIDs);
    });

    // An announcement may come before the new value is stored, so the refresh waits for the idle
    // loop rather than reading at once.
    m_connections.push_back(m_store.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(m_selection.objectWillChange.connect([this] { scheduleRefresh(); }));
    refresh();
}

BrowserInboxSidebarView::~BrowserInboxSidebarView()
{
    // The idle handler holds a raw `this` and would otherwise run on a view that is gone.
    m_idleRefresh.disconnect();
}

void BrowserInboxSidebarView::setAppearance(SidebarAppearance appearance)
{
    m_appearance = appearance;
    refresh();
}

void BrowserInboxSidebarView::scheduleRefresh()
{
    if (m_idleRefresh.connected())
        return;
    m_idleRefresh = Glib::signal_idle().connect([this] {
        refresh();
        return false;
    });
}

// The pointers belong to m_rows and last until a refresh() drops their item. at() relies on each
// id in m_rowOrder having a row, and throws otherwise.
std::vector<BrowserInboxRowView*> BrowserInboxSidebarView::rows() const
{
    std::vector<BrowserInboxRowView*> shown;
    for (const auto& id : m_rowOrder)
        shown.push_back(m_rows.at(id).get());
    return shown;
}

Gtk::Widget& BrowserInboxSidebarView::makeDropboxRow(const SidebarDropboxItem& item)
{
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("tolvin-plain");
    button->set_has_frame(false);
    auto* row = Gtk::make_managed<RoundedBackgroundBox>(Gtk::Orientation::HORIZONTAL, 10);
    row->setCornerRadius(5);
    row->setFill(m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, 0.04 }));
    auto* glyph = Gtk::make_managed<Gtk::Label>("\u2193");
    glyph->add_css_class("tolvin-dropbox-glyph");
    glyph->add_css_class("accent");
    glyph->set_size_request(18, -1);
    row->append(*glyph);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    texts->append(label(item.group.groupTitle, "tolvin-inbox-title"));
    texts->append(label(dropboxItemCountText(item.itemCount), "tolvin-dropbox-count", true));
    texts->set_hexpand(true);
    row->append(*texts);
    for (Gtk::Widget* child : { static_cast<Gtk::Widget*>(glyph), static_cast<Gtk::Widget*>(texts) })
        child->set_valign(Gtk::Align::CENTER);
    glyph->set_margin_start(12);
    texts->set_margin_end(12);
    texts->set_margin_top(10);
    texts->set_margin_bottom(10);
    button->set_child(*row);
    const auto hover = Gtk::EventControllerMotion::create();
    // The tint is worked out at each crossing, from the appearance of that moment. The raw row
    // pointer holds because the controller goes with the button that contains the row.
    hover->signal_enter().connect([this, row](double, double) { row->setFill(m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, 0.07 })); });
    hover->signal_leave().connect([this, row] { row->setFill(m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, 0.04 })); });
    button->add_controller(hover);
    // Copied, because `item` refers to a list that lives only as long as the refresh() that builds
    // the row.
    const ProjectDropboxGroup group = item.group;
    button->signal_clicked().connect([this, group] {
        if (m_callbacks.onOpenDropboxGroup)
            m_callbacks.onOpenDropboxGroup(group);
    });
    m_dropboxButtons.push_back(button);
    return *button;
}

void BrowserInboxSidebarView::refresh()
{
    // Takes over a waiting idle refresh, and frees m_idleRefresh so that a change announced from
    // here on, such as the pruning below, can schedule another.
    m_idleRefresh.disconnect();
    const auto& items = m_store.items.get();
    const auto dropboxes = m_dropboxItems ? m_dropboxItems() : std::vector<SidebarDropboxItem> {};
    m_values = BrowserInboxListValues::derive(items, m_selection.selectedIDs.get(), !dropboxes.empty());
    // Pruning publishes only when something went, so this settles.
    m_selection.syncAvailableIDs(m_values.orderedItemIDs);
    // Derived again, since pruning may have changed the selection that the first derivation was
    // given; the first was needed to supply the ids.
    m_values = BrowserInboxListValues::derive(items, m_selection.selectedIDs.get(), !dropboxes.empty());

    m_emptyState.set_visible(!m_values.hasAnyInboxContent);
    m_scroller.set_visible(m_values.hasAnyInboxContent);

    // Rebuilt only when a dropbox changed: the board's every change asks for a refresh.
    std::vector<std::tuple<Uuid, std::string, size_t>> shownDropboxes;
    for (const auto& dropbox : dropboxes)
        shownDropboxes.emplace_back(dropbox.group.groupID, dropbox.group.groupTitle, dropbox.itemCount);
    // The id, title and count of each dropbox are compared in order, so a count going from 3 to 4
    // rebuilds the rows. The dark flag counts as well, as a row's resting tint is set when it is
    // built.
    if (shownDropboxes != m_shownDropboxes || m_dropboxAppearance != m_appearance.isDark) {
        m_shownDropboxes = std::move(shownDropboxes);
        m_dropboxAppearance = m_appearance.isDark;
        while (Gtk::Widget* child = m_dropboxStack.get_first_child())
            m_dropboxStack.remove(*child);
        // Removing the managed buttons from the stack has destroyed them, so these pointers are
        // stale.
        m_dropboxButtons.clear();
        for (const auto& dropbox : dropboxes)
            m_dropboxStack.append(makeDropboxRow(dropbox));
    }
    m_dropboxSection.set_visible(!dropboxes.empty());
    m_dropboxStack.set_margin_bottom(items.empty() ? 14 : 12);
    m_leadingDivider.set_visible(!dropboxes.empty() && !items.empty());
    m_inboxSection.set_visible(!items.empty());

    m_addBulk.setTitle(m_values.addBulkButtonTitle);
    m_discardBulk.setTitle(m_values.discardBulkButtonTitle);
    m_addBulk.set_sensitive(!m_values.addTargetIDs.empty());
    m_discardBulk.set_sensitive(!m_values.discardTargetIDs.empty());
    m_addBulk.setAppearance(m_appearance);
    m_discardBulk.setAppearance(m_appearance);

    // Rows are kept by id, so a row that is being dragged survives the refresh; they are
    // put in place again only when the order changed.
    const bool reorders = m_rowOrder != m_values.orderedItemIDs;
    if (reorders) {
        // Only takes the rows out of the box; m_rows still owns them. A new or missing id changes
        // the order too: from [A, B] to [A, B, C] the stack is emptied and all three are appended
        // below.
        while (Gtk::Widget* child = m_rowStack.get_first_child())
            m_rowStack.remove(*child);
    }
    std::map<Uuid, std::unique_ptr<BrowserInboxRowView>> kept;
    for (const auto& item : items) {
        auto found = m_rows.find(item.id);
        // Moves the row out, leaving an empty pointer in m_rows, so item ids must be unique within
        // the list. An item not seen before gets a new row.
        auto row = found != m_rows.end() ? std::move(found->second) : std::make_unique<BrowserInboxRowView>(m_scheduler, m_selection);
        const Uuid id = item.id;
        row->update(item, m_values.orderedItemIDs, true,
            { .onAdd = [this, id] { if (m_callbacks.onAddInboxItem) m_callbacks.onAddInboxItem(id); },
                .onDiscard = [this, id] { if (m_callbacks.onDiscardInboxItem) m_callbacks.onDiscardInboxItem(id); },
                .onDragStarted = m_callbacks.onDragStarted,
                .onDragEnded = m_callbacks.onDragEnded },
            m_appearance);
        if (reorders)
            m_rowStack.append(*row);
        kept.emplace(id, std::move(row));
    }
    // What is left in the old map belongs to items that are gone. Replacing it destroys those
    // rows, and a platform drag still running from one is ended by its destructor.
    m_rows = std::move(kept);
    m_rowOrder = m_values.orderedItemIDs;
}

} // namespace tolvin::desktop
