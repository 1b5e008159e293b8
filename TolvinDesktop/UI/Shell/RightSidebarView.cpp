/*
 * Builds the right column once in the constructor, then keeps it in step with its model. Clicks
 * call the model and leave the widgets alone; the model's change signal queues one idle refresh,
 * which copies titles, enabled states, visibility and the switcher's presented flag back into the
 * widgets. The switcher's rows are built when its popover opens, and the context menu at each
 * secondary click. Both popovers are parented by hand to the switcher button, so the destructor
 * has to unparent them.
 */
#include "UI/Shell/RightSidebarView.hpp"

#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

namespace {

// The button shows an icon alone, so the same text serves as its tooltip and as the label that
// assistive technology reads.
void makeHeaderButton(Gtk::Button& button, std::string_view symbol, const std::string& text, const char* name)
{
    auto* image = Gtk::make_managed<Gtk::Image>();
    SymbolIcons::show(*image, symbol, 14);
    button.set_child(*image);
    button.set_has_frame(false);
    button.set_tooltip_text(text);
    button.set_name(name);
    // The property list is variadic, and the -1 ends it.
    gtk_accessible_update_property(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

} // namespace

// Wires the widgets to the model first and ends with a direct refresh, because the change signal
// reports later changes and not the state at construction.
RightSidebarView::RightSidebarView(RightSidebarModel& model, TaskScheduler& scheduler, DesktopLauncher* launcher, ModalRunner* modalRunner,
    NotificationCenter& center)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_model(model)
    , m_panel(model.canvas(), model.chat(), scheduler, launcher, center)
{
    set_name("right-sidebar");
    set_hexpand(true);
    set_vexpand(true);

    // The header: switcher, spacer, buttons.
    styleLabel(m_switcherTitle, TextFont::system(13, TextFont::semibold), Rgba { 0, 0, 0, 0.85 });
    m_switcherTitle.set_ellipsize(Pango::EllipsizeMode::END);
    m_switcherTitle.set_halign(Gtk::Align::START);
    m_switcherButton.set_child(m_switcherTitle);
    m_switcherButton.set_has_frame(false);
    m_switcherButton.set_hexpand(true);
    m_switcherButton.set_name("chat-switcher");
    m_switcherButton.set_tooltip_text("Switch Agent");
    m_switcherButton.signal_clicked().connect([this] { m_model.presentSidebarChatSwitcher(); });
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    // The coordinates are relative to the switcher button, which is also the context menu's
    // parent, so showContextMenu can point at them without conversion.
    secondary->signal_pressed().connect([this](int, double x, double y) { showContextMenu(x, y); });
    m_switcherButton.add_controller(secondary);
    m_switcherScroller.set_child(m_switcherRows);
    m_switcherScroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    // The popover grows with its rows up to a height of 320 and scrolls beyond that.
    m_switcherScroller.set_propagate_natural_height(true);
    m_switcherScroller.set_max_content_height(320);
    m_switcherScroller.set_size_request(260, -1);
    m_switcherRows.set_margin(6);
    m_switcherPopover.set_child(m_switcherScroller);
    m_switcherPopover.set_has_arrow(false);
    m_switcherPopover.set_parent(m_switcherButton);
    // A popover can also close by itself, on a click outside or Escape. The model has to hear of
    // it: with the presented flag still set and the popover hidden, the next refresh would open it
    // again.
    m_switcherPopover.signal_closed().connect([this] { m_model.dismissSidebarChatSwitcher(); });
    m_header.append(m_switcherButton);

    makeHeaderButton(m_addButton, "pad.header", "Add Agent to Canvas", "add-agent-to-canvas");
    m_addButton.signal_clicked().connect([this] { m_model.materializeCurrentSidebarChatCard(); });
    makeHeaderButton(m_deleteButton, "trash", "Delete Agent", "delete-agent");
    m_deleteButton.signal_clicked().connect([this] { m_model.deleteCurrentSidebarChat(); });
    makeHeaderButton(m_newAgentButton, "square.and.pencil", "New Agent", "new-agent");
    m_newAgentButton.signal_clicked().connect([this] { m_model.createNewSidebarChat(); });
    m_header.append(m_addButton);
    m_header.append(m_deleteButton);
    m_header.append(m_newAgentButton);
    m_header.set_margin_start(14);
    m_header.set_margin_end(14);
    m_header.set_margin_top(8);
    m_header.set_margin_bottom(8);
    m_header.set_size_request(-1, 34);
    append(m_header);
    append(m_divider);

    auto menu = Gio::Menu::create();
    // An empty placeholder; showContextMenu puts in a fresh menu before each popup.
    m_contextMenu.set_menu_model(menu);
    m_contextMenu.set_parent(m_switcherButton);
    m_contextMenu.set_has_arrow(false);
    auto actions = Gio::SimpleActionGroup::create();
    actions->add_action("rename-agent", [this] {
        // Asks again when the item is chosen, since the agent may have changed or gone since the
        // menu was built.
        if (const auto agent = m_model.renamableAgent())
            m_model.promptRenameSidebarAgent(*agent);
    });
    // The group name is the prefix in the menu item's action "sidebar.rename-agent". The menu
    // finds the group on this view, an ancestor of the button it is parented to.
    insert_action_group("sidebar", actions);

    // The chat panel with its input area and drop-down layer.
    CanvasWorkspaceBindings& shellState = m_model.bindings();
    // Has to exist before the input area and the selection layer, which are both built on it. It
    // is also declared before them, so it is destroyed after them.
    m_inputAreaModel = std::make_unique<ChatInputAreaModel>(m_panel.model(), shellState,
        ChatInputAreaModel::FeedbackDrawingActions {
            .toggle = [this] { m_model.toggleFeedbackDrawingMode(); },
            .addToChat = [this] { m_model.addFeedbackDrawingToChat(); },
            .close = [this] { m_model.closeFeedbackDrawingMode(); },
        });
    m_inputArea = std::make_unique<ChatInputArea>(*m_inputAreaModel, launcher, modalRunner);
    m_panel.inputAreaHost().append(*m_inputArea);
    m_selectionLayer = std::make_unique<ChatInputSelectionLayer>(*m_inputAreaModel);
    m_panel.overlay().add_overlay(*m_selectionLayer);
    append(m_panel);

    m_connections.push_back(m_model.objectWillChange.connect([this] { scheduleRefresh(); }));
    refresh();
}

RightSidebarView::~RightSidebarView()
{
    // The queued callback holds this view's pointer and must not run once the view is gone.
    m_idleRefresh.disconnect();
    m_switcherPopover.unparent();
    m_contextMenu.unparent();
    // These two are children of the panel but owned by this view's unique pointers, so they leave
    // the panel before the members are destroyed.
    m_panel.overlay().remove_overlay(*m_selectionLayer);
    m_panel.inputAreaHost().remove(*m_inputArea);
}

// Merges a burst of model changes into one refresh: while one is queued, further calls return at
// once.
void RightSidebarView::scheduleRefresh()
{
    if (m_idleRefresh.connected())
        return;
    // This priority runs before GTK's own resize and redraw work, so the next frame already shows
    // the new state. Returning false makes it a one-shot, which leaves the connection free for the
    // next change.
    m_idleRefresh = Glib::signal_idle().connect(
        [this] {
            refresh();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

// Can run at any time and repeatedly, as it writes the model's current state rather than a
// difference.
void RightSidebarView::refresh()
{
    m_switcherTitle.set_text(m_model.visibleSidebarChatTitle());
    m_switcherButton.set_sensitive(!m_model.recentSidebarChats().empty());
    m_addButton.set_sensitive(m_model.isAddToCanvasEnabled());
    m_newAgentButton.set_sensitive(m_model.isNewAgentEnabled());
    const bool chrome = m_model.shell().shouldShowRightInspectorToolbarChrome();
    m_addButton.set_visible(chrome);
    m_deleteButton.set_visible(chrome);
    m_newAgentButton.set_visible(m_model.shell().shouldShowNewAgentToolbarButton());
    const bool presented = m_model.isSidebarChatSwitcherPresented.get();
    // Compares the flag with what is on screen, so the popover opens or closes on a real
    // transition only. The rows are filled just before opening; a list that is already open keeps
    // its rows until the next time.
    if (presented && !m_switcherPopover.get_visible()) {
        showSwitcherRows();
        m_switcherPopover.popup();
    } else if (!presented && m_switcherPopover.get_visible())
        m_switcherPopover.popdown();
}

void RightSidebarView::showSwitcherRows()
{
    // Asks for the first child anew in each round, because removing a child changes the list being
    // walked.
    while (auto* child = m_switcherRows.get_first_child())
        m_switcherRows.remove(*child);
    const auto active = m_model.canvas().activeChatCardId.get();
    for (const auto& chat : m_model.sidebarChatSwitcherSnapshot()) {
        auto* row = Gtk::make_managed<Gtk::Button>();
        row->set_has_frame(false);
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        auto* check = Gtk::make_managed<Gtk::Image>();
        SymbolIcons::show(*check, "checkmark", 12);
        check->set_size_request(14, -1);
        // Made transparent rather than hidden, so the check mark keeps its width and the titles
        // line up in all rows.
        check->set_opacity(active == chat.id ? 1 : 0);
        content->append(*check);
        auto* title = Gtk::make_managed<Gtk::Label>();
        styleLabel(*title, TextFont::system(13, active == chat.id ? TextFont::semibold : TextFont::regular), Rgba { 0, 0, 0, 0.85 });
        title->set_text(chat.title);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        title->set_halign(Gtk::Align::START);
        title->set_hexpand(true);
        content->append(*title);
        row->set_child(*content);
        row->set_tooltip_text(chat.title);
        // Copied by value for the handler, which runs long after the loop's reference has ended.
        const Uuid id = chat.id;
        row->signal_clicked().connect([this, id] { m_model.selectSidebarChat(id); });
        m_switcherRows.append(*row);
    }
}

void RightSidebarView::showContextMenu(double x, double y)
{
    auto menu = Gio::Menu::create();
    if (m_model.renamableAgent())
        menu->append("Rename Agent\u2026", "sidebar.rename-agent");
    // With no agent to rename there is nothing to offer, and no empty popover appears.
    if (menu->get_n_items() == 0)
        return;
    m_contextMenu.set_menu_model(menu);
    // A one by one rectangle at the click, with fractions cut off: a click at 57.8, 12.3 points at
    // 57, 12.
    const Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
    m_contextMenu.set_pointing_to(at);
    m_contextMenu.popup();
}

} // namespace tolvin::desktop
