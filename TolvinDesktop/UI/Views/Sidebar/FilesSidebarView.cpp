/*
 * Shows the project's files as a filterable tree and turns clicks, keys, drags and menu choices
 * into calls on the tree state and the item actions. Changes in the model, the state or the board
 * lead to one refresh on an idle turn, which rebuilds the flat list of row states. That list is
 * copied into the GTK list model, whose factory binds each state to a reusable row widget. The
 * full row list is kept beside the list model, because the model may be filled later or in two
 * steps, and scrolling to a path is worked out from row positions in it.
 */
#include "UI/Views/Sidebar/FilesSidebarView.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include "Platform/Url.hpp"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

// One row of the list model: the state its row widget shows.
class FilesSidebarRowItem final : public Glib::Object {
public:
    // The new object already holds one reference; make_refptr_for_instance takes that one over
    // instead of adding another.
    static Glib::RefPtr<FilesSidebarRowItem> create(FilesSidebarRow::State state)
    {
        return Glib::make_refptr_for_instance(new FilesSidebarRowItem(std::move(state)));
    }
    FilesSidebarRow::State state;

private:
    // Passing the typeid makes glibmm register a GType for this class, which a Gio::ListStore
    // needs for its elements.
    explicit FilesSidebarRowItem(FilesSidebarRow::State value)
        : Glib::ObjectBase(typeid(FilesSidebarRowItem))
        , state(std::move(value))
    {
    }
};

namespace {

// g_bytes_new copies the data and the provider holds its own reference, so the local one is
// dropped and the caller's string may go away. The MIME type passes through a std::string because
// a string_view need not end in a null byte.
Glib::RefPtr<Gdk::ContentProvider> bytesProvider(std::string_view mime, const std::string& bytes)
{
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GdkContentProvider* provider = gdk_content_provider_new_for_bytes(std::string(mime).c_str(), data);
    g_bytes_unref(data);
    return Glib::wrap(provider);
}

} // namespace

// The state works on the model, and the actions work on the state and the board. The widgets are
// set up next, then the subscriptions, and last comes a first refresh, which only stores its rows
// if the view is not on screen yet.
FilesSidebarView::FilesSidebarView(CanvasViewModel& board, UserDefaults& defaults, TaskScheduler& scheduler, NotificationCenter& notifications,
    FilesSidebarItemActions::Services services)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_board(board)
    , m_model(defaults, scheduler)
    , m_state(m_model, notifications)
    , m_actions(m_state, board, std::move(services))
{
    SidebarAppearance::installStyles();
    add_css_class("tolvin-files-sidebar");
    set_hexpand(true);
    set_vexpand(true);

    // The filter field.
    m_filterBox.setCornerRadius(10);
    m_filterBox.set_size_request(-1, 36);
    m_filterBox.set_margin_start(12);
    m_filterBox.set_margin_end(12);
    m_filterBox.set_margin_bottom(8);
    SymbolIcons::show(m_magnifier, "magnifyingglass", 13);
    m_magnifier.add_css_class("secondary");
    m_magnifier.set_size_request(16, 16);
    m_magnifier.set_margin_start(12);
    m_filter.add_css_class("tolvin-plain-entry");
    m_filter.add_css_class("tolvin-files-filter-entry");
    m_filter.set_has_frame(false);
    m_filter.set_hexpand(true);
    m_filter.set_placeholder_text(Glib::ustring(FilesTreeState::filterPlaceholder.data(), FilesTreeState::filterPlaceholder.size()));
    m_filterSpinner.set_size_request(16, 16);
    m_clearFilter.add_css_class("tolvin-plain");
    m_clearFilter.set_has_frame(false);
    SymbolIcons::show(m_clearImage, "xmark.circle.fill", 12);
    m_clearImage.add_css_class("secondary");
    m_clearFilter.set_child(m_clearImage);
    m_clearFilter.set_size_request(16, 16);
    m_clearFilter.set_tooltip_text("Clear filter");
    m_clearFilter.set_margin_end(12);
    m_filterSpinner.set_margin_end(12);
    // The spinner and the clear button share the right end of the field; restyleFilterField()
    // shows or hides each according to the state.
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_magnifier, &m_filter, &m_filterSpinner, &m_clearFilter }) {
        child->set_valign(Gtk::Align::CENTER);
        m_filterBox.append(*child);
    }
    append(m_filterBox);
    m_filter.signal_changed().connect([this] {
        // refresh() also writes to this entry, and the flag keeps that text from going back to the
        // state as if it had been typed.
        if (!m_updatingFilter)
            m_state.setFilterText(m_filter.get_text());
        scheduleRefresh();
    });
    // Entering the filter field takes the focus mark away from the tree. Leaving it does not give
    // the mark back, as the focus may have gone somewhere else entirely.
    const auto filterFocus = Gtk::EventControllerFocus::create();
    filterFocus->signal_enter().connect([this] {
        m_state.filterFieldFocused = true;
        m_state.treeFocused = false;
        restyleFilterField();
    });
    filterFocus->signal_leave().connect([this] {
        m_state.filterFieldFocused = false;
        restyleFilterField();
    });
    m_filter.add_controller(filterFocus);
    const auto filterKeys = Gtk::EventControllerKey::create();
    filterKeys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // The state is asked only for Escape. If it has no use for the key, the event
            // continues to the other handlers.
            if (key != GDK_KEY_Escape || m_state.escapeInFilterField() != TolvinKeyPressResult::handled)
                return false;
            m_list->grab_focus();
            // Runs at once rather than on an idle turn, so the entry and the tree show the new
            // filter state straight away.
            refresh();
            return true;
        },
        false);
    m_filter.add_controller(filterKeys);
    m_clearFilter.signal_clicked().connect([this] {
        m_state.clearFilter();
        m_list->grab_focus();
        refresh();
    });

    // The tree.
    m_rows = Gio::ListStore<FilesSidebarRowItem>::create();
    // Setup makes a bare row and bind fills it in. GTK moves a small pool of rows over the entries
    // as the list scrolls, so nothing about an entry may be kept in the widget alone.
    const auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        item->set_child(*Gtk::make_managed<FilesSidebarRow>());
        // Selection lives in m_state and the row's own gestures handle taps, so GTK's activation
        // and selection stay off, here and through the NoSelection model.
        item->set_activatable(false);
        item->set_selectable(false);
    });
    factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = dynamic_cast<FilesSidebarRow*>(item->get_child());
        const auto data = std::dynamic_pointer_cast<FilesSidebarRowItem>(item->get_item());
        if (row && data)
            bindRow(*row, data->state);
    });
    m_list = Gtk::make_managed<Gtk::ListView>(Gtk::NoSelection::create(m_rows), factory);
    m_list->set_single_click_activate(false);
    m_list->set_margin_top(4);
    m_list->set_margin_bottom(4);
    m_list->set_margin_end(12);
    m_list->set_focusable(true);
    m_scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_scroller.set_child(*m_list);
    m_scroller.set_vexpand(true);
    append(m_scroller);

    const auto treeFocus = Gtk::EventControllerFocus::create();
    treeFocus->signal_enter().connect([this] { m_state.treeFocused = true; });
    m_list->add_controller(treeFocus);
    const auto keys = Gtk::EventControllerKey::create();
    // In the capture phase the scroller sees a key before the list inside it, so the arrows change
    // the tree's selection before GTK's list can use them to move its own focus.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType state) { return handleKey(key, state); }, false);
    m_scroller.add_controller(keys);
    // A click on the tree that no row takes clears the selection.
    const auto background = Gtk::GestureClick::create();
    background->signal_released().connect([this](int, double x, double y) {
        // pick() returns the innermost widget under the pointer, so the walk climbs its parents.
        // Meeting a row means that the row deals with the click; reaching the scroller, or finding
        // no widget, means empty background.
        for (Gtk::Widget* hit = m_scroller.pick(x, y); hit; hit = hit->get_parent()) {
            if (dynamic_cast<FilesSidebarRow*>(hit))
                return;
            if (hit == &m_scroller)
                break;
        }
        m_state.treeFocused = true;
        m_state.clearSelection();
        m_list->grab_focus();
        scheduleRefresh();
    });
    m_scroller.add_controller(background);

    // A popover attached with set_parent has to be detached by hand, which the destructor does.
    m_menu.set_parent(*this);
    m_menu.set_has_arrow(false);

    // These signals can arrive in bursts. Since scheduleRefresh() keeps a single pending call, a
    // burst costs one rebuild.
    m_connections.push_back(m_model.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(m_state.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(m_board.objectWillChange.connect([this] { scheduleRefresh(); }));
    m_connections.push_back(m_state.pendingKeyboardScrollRequest.publisher.connect([this](const auto& request) {
        if (request)
            centre(request->path);
    }));
    // Rows refreshed while the view was unmapped are handed over here: first enough to fill the
    // view, the rest on an idle turn, so that a large tree does not hold up its first appearance.
    signal_map().connect([this] {
        if (m_rowsAreStale)
            fillRows(rowsFillingView());
    });
    m_state.show(m_board.projectURL(), &m_board);
    refresh();
}

FilesSidebarView::~FilesSidebarView()
{
    // The idle and tick callbacks capture a plain pointer to the view, so they must be removed
    // before it goes.
    m_idleRefresh.disconnect();
    m_idleFill.disconnect();
    if (m_scrollTick)
        m_scroller.remove_tick_callback(m_scrollTick);
    m_menu.unparent();
}

// Rows get their colours when they are bound, so a new appearance needs a full refresh to reach
// them.
void FilesSidebarView::setAppearance(SidebarAppearance appearance)
{
    m_appearance = appearance;
    refresh();
}

// Keeps at most one refresh waiting; further requests before the idle turn join it. Returning
// false makes the idle source run once.
void FilesSidebarView::scheduleRefresh()
{
    if (m_idleRefresh.connected())
        return;
    m_idleRefresh = Glib::signal_idle().connect([this] {
        refresh();
        return false;
    });
}

// Sets the filter field's colours from the appearance and focus, and its spinner and clear button
// from the filter state. It is also called alone on focus changes, which need no rebuilding of the
// tree.
void FilesSidebarView::restyleFilterField()
{
    const bool dark = m_appearance.isDark;
    Gdk::RGBA field;
    field.set_rgba(dark ? 0.12 : 1, dark ? 0.12 : 1, dark ? 0.13 : 1, 0.68);
    m_filterBox.setFill(field);
    m_filterBox.setStroke(m_state.filterFieldFocused ? m_appearance.accent(0.28) : m_appearance.tint({ BrowserInboxRowValues::Tint::Colour::primary, 0.1 }));
    m_filterSpinner.set_visible(m_state.showsFilterActivity());
    m_filterSpinner.set_spinning(m_state.showsFilterActivity());
    m_clearFilter.set_visible(m_state.showsClearFilterButton());
}

// Returns a copy of the complete list, which can be ahead of the list model while the view is
// unmapped or the rest of a fill is waiting.
std::vector<FilesSidebarRow::State> FilesSidebarView::shownRows() const
{
    return m_shown;
}

// Rebuilds every row state from the current model, state and board. A direct call also cancels a
// waiting idle refresh, whose work it has just done.
void FilesSidebarView::refresh()
{
    m_idleRefresh.disconnect();
    m_state.show(m_board.projectURL(), &m_board);
    // Unchanged text is not set again, which would disturb the caret while the user types.
    if (m_filter.get_text().raw() != m_state.filterText()) {
        m_updatingFilter = true;
        m_filter.set_text(m_state.filterText());
        m_updatingFilter = false;
    }
    restyleFilterField();

    using Kind = FilesSidebarRow::State::Kind;
    const auto& selected = m_state.selectedPaths.get();
    const auto placed = m_board.filesystemPlacedRelativePaths();
    std::vector<FilesSidebarRow::State> rows;
    // Adds the row of one node and, if a new item is being named inside that folder, the naming
    // field directly below it. The field therefore comes before the folder's children.
    const auto nodeRow = [&](const FilesystemSidebarNode& node) {
        FilesSidebarRow::State row;
        row.node = node;
        row.depth = node.depth();
        row.isSelected = selected.contains(node.relativePath);
        row.isExpanded = node.relativePath.empty() ? m_state.isRootExpandedForDisplay() : m_state.isExpandedForDisplay(node);
        row.showsDisclosure = m_actions.showsDisclosure(node);
        row.isPlaced = placed.contains(node.relativePath);
        row.isEditing = m_state.editingPath == node.relativePath;
        // Copied into each row for simplicity of building, but a row displays it only while it
        // shows its field.
        row.editingName = m_state.editingName;
        row.focusesField = row.isEditing && m_state.renameFieldFocused;
        row.showsOpenFolder = node.relativePath.empty();
        rows.push_back(row);
        const auto& pending = m_state.pendingNewItem;
        if (pending && pending->parentPath == node.relativePath && node.isDirectory) {
            FilesSidebarRow::State field;
            field.kind = Kind::newItem;
            // Holds the parent's path, not one for the new item. bindRow() reads it from here to
            // know where to create the item.
            field.node.relativePath = node.relativePath;
            field.depth = node.depth() + 1;
            field.isDirectory = pending->isDirectory;
            field.editingName = m_state.editingName;
            field.focusesField = m_state.renameFieldFocused;
            rows.push_back(field);
        }
    };
    const auto nodes = m_state.orderedVisibleNodes();
    // Needs at least one node, since front() on an empty vector is undefined. The message goes
    // after this first node and its possible naming field, ahead of all other nodes.
    nodeRow(nodes.front());
    if (const auto message = m_state.treeMessage()) {
        FilesSidebarRow::State row;
        row.kind = Kind::message;
        row.message = std::string(*message);
        rows.push_back(row);
    }
    for (size_t i = 1; i < nodes.size(); ++i)
        nodeRow(nodes[i]);

    m_shown = std::move(rows);
    // Marked before the mapped test, so that an unmapped view remembers to fill its list when it
    // is next shown.
    m_rowsAreStale = true;
    if (get_mapped())
        fillRows(m_shown.size());
}

// Puts the first `count` rows into the list model at once and leaves the rest to an idle turn.
// With 500 rows and a count of 40, rows 0 to 39 go in now and 40 to 499 later. A count covering
// everything, as refresh() passes, needs no second step.
void FilesSidebarView::fillRows(size_t count)
{
    // A waiting second step belongs to an earlier split and would insert its rows at the wrong
    // place, so it is cancelled first.
    m_idleFill.disconnect();
    m_rowsAreStale = false;
    const auto items = [this](size_t from, size_t to) {
        std::vector<Glib::RefPtr<FilesSidebarRowItem>> made;
        made.reserve(to - from);
        for (size_t i = from; i < to; ++i)
            made.push_back(FilesSidebarRowItem::create(m_shown[i]));
        return made;
    };
    const size_t now = std::min(count, m_shown.size());
    // One splice swaps the whole content, so the list sees a single change instead of one for each
    // row.
    m_rows->splice(0, m_rows->get_n_items(), items(0, now));
    if (now == m_shown.size())
        return;
    // A refresh before then hands over every row itself.
    m_rowsAreStale = true;
    m_idleFill = Glib::signal_idle().connect([this, now, items] {
        m_rowsAreStale = false;
        m_rows->splice(now, m_rows->get_n_items() - now, items(now, m_shown.size()));
        return false;
    });
}

size_t FilesSidebarView::rowsFillingView() const
{
    // When the view is being mapped the scroller may not have a height yet, so the window's actual
    // and default heights are considered too and the largest wins.
    int height = m_scroller.get_height();
    if (const auto* window = dynamic_cast<const Gtk::Window*>(get_root())) {
        int width = 0;
        int defaultHeight = 0;
        window->get_default_size(width, defaultHeight);
        height = std::max({ height, window->get_height(), defaultHeight });
    }
    // A window of unknown size: a tall screen's worth.
    if (height <= 0)
        height = 1600;
    // The division rounds down, so the extra two cover the partly visible rows: a height of 700
    // gives 26 + 2 = 28.
    return size_t(height / FilesSidebarRow::rowHeight) + 2;
}

// Gives the row the actions that fit its kind and leaves the others empty, which the row checks
// before calling. A message line gets no action of any use to it.
void FilesSidebarView::bindRow(FilesSidebarRow& row, const FilesSidebarRow::State& state)
{
    using Kind = FilesSidebarRow::State::Kind;
    FilesSidebarRow::Actions actions;
    // The handlers keep their own copy of the node, because a refresh replaces the list item that
    // the state came from.
    const FilesystemSidebarNode node = state.node;
    if (state.kind == Kind::node) {
        actions.onTap = [this, node](uint32_t modifiers) {
            m_state.treeFocused = true;
            // handleKey() leaves keys alone while a text field has the focus, so a tap moves the
            // focus to the list for the arrows to work afterwards.
            m_list->grab_focus();
            m_actions.handleTap(node, modifiers);
            scheduleRefresh();
        };
        actions.onChevronTap = [this, node] {
            m_state.treeFocused = true;
            m_state.toggleDisplayExpansion(node);
            scheduleRefresh();
        };
        if (node.relativePath.empty())
            actions.onOpenFolder = [this] { m_actions.perform(FilesSidebarItemActions::MenuAction::openFolder, m_state.rootNode()); };
        actions.onCommitField = [this, node](const std::string& text) {
            // commitRename() is passed only the node, so the typed name has to be in the state
            // before the call.
            m_state.editingName = text;
            m_actions.commitRename(node);
            scheduleRefresh();
        };
        actions.onCancelField = [this] {
            m_actions.cancelRename();
            scheduleRefresh();
        };
        actions.onContextMenu = [this](FilesSidebarRow& target, double x, double y) { showContextMenu(target, x, y); };
        actions.onDragContent = [this, node] { return dragContent(node); };
    } else if (state.kind == Kind::newItem) {
        const std::string parent = node.relativePath;
        const bool isDirectory = state.isDirectory;
        actions.onCommitField = [this, parent, isDirectory](const std::string& text) {
            m_state.editingName = text;
            m_actions.commitNewItem(parent, isDirectory);
            scheduleRefresh();
        };
        actions.onCancelField = [this] {
            m_actions.cancelNewItem();
            scheduleRefresh();
        };
    }
    // Keeps the state level with the typing. Otherwise a refresh in the middle of an edit would
    // put the older text back into the field.
    actions.onFieldChanged = [this](const std::string& text) { m_state.editingName = text; };
    row.show(state, std::move(actions), m_appearance);
}

// Offers the same drag in two formats: the app's own payload, if there is one, and a plain URI
// list that other programs can read.
Glib::RefPtr<Gdk::ContentProvider> FilesSidebarView::dragContent(const FilesystemSidebarNode& node)
{
    std::string uriList;
    // The text/uri-list format ends each line with a carriage return and a line feed, including
    // the last.
    for (const auto& url : m_actions.draggedURLs(node))
        uriList += Url::fromFilePath(url).string() + "\r\n";
    std::vector<Glib::RefPtr<Gdk::ContentProvider>> providers;
    if (const auto payload = m_actions.dragPayload(node))
        providers.push_back(bytesProvider(ClipboardTypes::tolvinFilesystemSidebarFiles, *payload));
    providers.push_back(bytesProvider(ClipboardTypes::uriList, uriList));
    return Gdk::ContentProvider::create(providers);
}

// Builds the menu afresh for each right click. The node is copied first, as the row may be bound
// to another entry while the menu is open.
void FilesSidebarView::showContextMenu(FilesSidebarRow& row, double x, double y)
{
    const FilesystemSidebarNode node = row.state().node;
    const auto entries = m_actions.contextMenu(node);
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    auto group = Gio::SimpleActionGroup::create();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // An entry without an action is a separator: it closes the current section and starts a
        // new one. For two items, a separator and a third item, the action names are e0, e1 and
        // e3, since the index counts separators too.
        if (!entry.action) {
            menu->append_section(section);
            section = Gio::Menu::create();
            continue;
        }
        const std::string name = "e" + std::to_string(i);
        const auto action = *entry.action;
        group->add_action(name, [this, action, node] {
            m_actions.perform(action, node);
            scheduleRefresh();
        });
        section->append(entry.title, "files-row." + name);
    }
    menu->append_section(section);
    // Inserting a group under the same prefix replaces the one from the previous menu, so old
    // names cannot reach old nodes.
    m_menu.insert_action_group("files-row", group);
    m_menu.set_menu_model(menu);
    double px = 0, py = 0;
    // The click is given relative to the row, but the popover points to a place relative to its
    // parent, this view.
    row.translate_coordinates(*this, x, y, px, py);
    m_menu.set_pointing_to(Gdk::Rectangle(int(px), int(py), 1, 1));
    m_menu.popup();
}

double FilesSidebarView::centredScrollValue(size_t index) const
{
    const auto adjustment = m_scroller.get_vadjustment();
    // The 4 is the list's top margin. Row 20 has its centre at 4 + 20.5 * 26 = 537, so a page 400
    // high scrolls to 337.
    const double rowCentre = 4 + (double(index) + 0.5) * FilesSidebarRow::rowHeight;
    const double page = adjustment->get_page_size();
    // With content shorter than the page, upper minus page falls below lower. The inner max keeps
    // the bounds in order, which std::clamp requires.
    return std::clamp(rowCentre - page / 2, adjustment->get_lower(), std::max(adjustment->get_lower(), adjustment->get_upper() - page));
}

// Scrolls the row of `path` to the middle of the view, or does nothing if the tree does not show
// it. The refresh comes first so that a row which has just become visible is found.
void FilesSidebarView::centre(const std::string& path)
{
    refresh();
    // The kind must be tested as well, because a naming field carries its parent's path and would
    // otherwise match.
    const auto found = std::ranges::find_if(m_shown, [&](const auto& row) { return row.kind == FilesSidebarRow::State::Kind::node && row.node.relativePath == path; });
    if (found == m_shown.end())
        return;
    const auto adjustment = m_scroller.get_vadjustment();
    m_scrollTarget = centredScrollValue(size_t(found - m_shown.begin()));
    m_scrollStart = adjustment->get_value();
    // Zero means that the clock has not started; the first frame fills in its own time.
    m_scrollStartTime = 0;
    // A running animation is not doubled. Its callback reads the new target and start value and
    // continues from the current position.
    if (m_scrollTick)
        return;
    // GTK 4.8 has no scroll_to: the adjustment moves, ease-out, over 0.12 s of frames.
    m_scrollTick = m_scroller.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        const auto adjustment = m_scroller.get_vadjustment();
        if (!m_scrollTarget) {
            m_scrollTick = 0;
            return false;
        }
        const gint64 now = clock->get_frame_time();
        if (!m_scrollStartTime)
            m_scrollStartTime = now;
        // Frame times are in microseconds, hence the factor. Halfway through, progress 0.5 is
        // eased to 0.75, and at 1 the value lands exactly on the target.
        const double progress = std::min(1.0, double(now - m_scrollStartTime) / (centringDuration * 1e6));
        const double eased = 1 - (1 - progress) * (1 - progress);
        adjustment->set_value(m_scrollStart + (*m_scrollTarget - m_scrollStart) * eased);
        if (progress < 1)
            return true;
        m_scrollTarget.reset();
        // Returning false removes the callback, so its id is cleared for centre() to add a new one
        // and for the destructor not to remove it twice.
        m_scrollTick = 0;
        return false;
    });
}

bool FilesSidebarView::handleKey(guint key, Gdk::ModifierType state)
{
    // The focus inside a Gtk::Entry sits on its inner Gtk::Text, so the second test also covers
    // the rename and new-item fields, where the arrows should move the caret.
    if (m_filter.has_focus() || (get_root() && get_root()->get_focus() && dynamic_cast<Gtk::Text*>(get_root()->get_focus())))
        return false;
    const uint32_t modifiers = ModifierFlags::fromGdkState(static_cast<uint32_t>(state));
    TolvinKeyPressResult result = TolvinKeyPressResult::ignored;
    switch (key) {
    case GDK_KEY_Up:
        result = m_state.moveKeyboardSelection(-1, modifiers);
        break;
    case GDK_KEY_Down:
        result = m_state.moveKeyboardSelection(1, modifiers);
        break;
    case GDK_KEY_Left:
        result = m_state.collapseKeyboardSelection();
        break;
    case GDK_KEY_Right:
        result = m_state.expandKeyboardSelection();
        break;
    default:
        return false;
    }
    scheduleRefresh();
    // An arrow that the state did not use is passed on to GTK, although the refresh has been
    // scheduled either way.
    return result == TolvinKeyPressResult::handled;
}

} // namespace tolvin::desktop
