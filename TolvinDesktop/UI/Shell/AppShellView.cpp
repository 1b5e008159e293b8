/*
 * Lays out a left column, a canvas and a right column, and keeps them and the header bar's buttons
 * in step with the model. Button clicks only call the model; its change signal schedules an idle
 * refresh that reads the state back and sets visibility, labels and the right column's width.
 * Dragging the right edge also resizes that column directly, and a flag keeps a refresh from
 * overriding it meanwhile. The hosts start empty, and the canvas and right column each take one
 * replaceable widget.
 */
#include "UI/Shell/AppShellView.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

void prepareHost(Gtk::Box& host, const char* name, const char* cssClass)
{
    host.set_name(name);
    host.add_css_class(cssClass);
    host.set_vexpand(true);
}

} // namespace

AppShellView::AppShellView(AppShellModel& model)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , m_model(model)
{
    set_name("app-shell");
    set_size_request(static_cast<int>(AppShellModel::minimumWidth), static_cast<int>(AppShellModel::minimumHeight));

    prepareHost(m_leftSidebarHost, "left-sidebar-host", "sidebar");
    m_leftSidebarHost.set_size_request(static_cast<int>(AppShellModel::leftColumnMinimumWidth), -1);
    prepareHost(m_canvasHost, "canvas-workspace-host", "view");
    // The canvas takes whatever width the right column and its edge leave over.
    m_canvasHost.set_hexpand(true);
    prepareHost(m_rightSidebarHost, "right-sidebar-host", "sidebar");
    m_rightSidebarHost.set_size_request(static_cast<int>(AppShellModel::rightColumnMinimumWidth), -1);

    m_innerBox.append(m_canvasHost);
    m_innerBox.append(m_rightEdge);
    m_innerBox.append(m_rightSidebarHost);
    // Set explicitly, because otherwise the expand flag that setRightSidebarContent() puts on its
    // content would spread to this host and make the column compete with the canvas for width.
    m_rightSidebarHost.set_hexpand(false);
    m_rightEdge.set_name("right-sidebar-edge");
    m_rightEdge.set_cursor(Gdk::Cursor::create("col-resize"));
    // Dragging the edge resizes the column at once; the board learns the width when the
    // drag rests.
    auto edgeDrag = Gtk::GestureDrag::create();
    edgeDrag->signal_drag_begin().connect([this](double, double) {
        // While this is set, refresh() leaves the width alone; the model may still hold the one
        // from before the drag.
        m_isDraggingRightEdge = true;
        m_dragStartWidth = m_rightSidebarHost.get_width();
    });
    edgeDrag->signal_drag_update().connect([this](double offsetX, double) {
        // The edge is on the column's left, so moving left widens it: a start width of 300 and an
        // offset of -40 give 340, before clamping.
        const double width = std::clamp(m_dragStartWidth - offsetX, AppShellModel::rightColumnMinimumWidth, AppShellModel::rightColumnMaximumWidth);
        m_rightSidebarHost.set_size_request(static_cast<int>(std::lround(width)), -1);
        m_model.scheduleRightColumnWidth(width);
    });
    edgeDrag->signal_drag_end().connect([this](double, double) { m_isDraggingRightEdge = false; });
    m_rightEdge.add_controller(edgeDrag);
    m_outerPaned.set_start_child(m_leftSidebarHost);
    m_outerPaned.set_end_child(m_innerBox);
    // Resizing the window changes the canvas side while the left column keeps its width; without
    // shrinking, neither side goes below its minimum.
    m_outerPaned.set_resize_start_child(false);
    m_outerPaned.set_shrink_start_child(false);
    m_outerPaned.set_shrink_end_child(false);
    m_outerPaned.set_position(static_cast<int>(AppShellModel::leftColumnIdealWidth));
    m_outerPaned.set_vexpand(true);
    append(m_outerPaned);

    // The left column stays within its bounds however its edge is dragged.
    m_outerPaned.property_position().signal_changed().connect([this] {
        const int maximum = static_cast<int>(AppShellModel::leftColumnMaximumWidth);
        // A paned has no maximum of its own, so the position is pushed back. That signals again,
        // but the position then equals the maximum and the handler stops there.
        if (m_outerPaned.get_position() > maximum)
            m_outerPaned.set_position(maximum);
    });

    m_leftToggle.set_icon_name("sidebar-show-symbolic");
    m_leftToggle.set_name("left-sidebar-toggle");
    m_leftToggle.signal_clicked().connect([this] { m_model.toggleLeftSidebar(); });
    m_navigationButton.set_name("navigation-button");
    m_navigationButton.signal_clicked().connect([this] { m_model.performNavigationAction(); });
    m_rightToggle.set_icon_name("sidebar-show-right-symbolic");
    m_rightToggle.set_name("right-sidebar-toggle");
    m_rightToggle.signal_clicked().connect([this] { m_model.toggleRightSidebar(); });
    m_headerBar.pack_start(m_leftToggle);
    m_headerBar.pack_start(m_navigationButton);
    m_headerBar.pack_end(m_rightToggle);

    m_connections.push_back(m_model.objectWillChange.connect([this] { scheduleRefresh(); }));
    // The first state is applied directly, without waiting for the model to change.
    refresh();
}

AppShellView::~AppShellView()
{
    // A pending idle refresh would otherwise run on a destroyed view.
    m_idleRefresh.disconnect();
}

void AppShellView::setCanvasWorkspace(Gtk::Widget* workspace)
{
    // The pointer is kept to remove the widget later, so it must stay valid until it is replaced
    // or cleared. A new widget must not have another parent when it is appended.
    if (m_canvasWorkspace)
        m_canvasHost.remove(*m_canvasWorkspace);
    m_canvasWorkspace = workspace;
    if (workspace) {
        workspace->set_hexpand(true);
        workspace->set_vexpand(true);
        m_canvasHost.append(*workspace);
    }
}

void AppShellView::setRightSidebarContent(Gtk::Widget* content)
{
    if (m_rightSidebarContent)
        m_rightSidebarHost.remove(*m_rightSidebarContent);
    m_rightSidebarContent = content;
    if (content) {
        content->set_hexpand(true);
        content->set_vexpand(true);
        m_rightSidebarHost.append(*content);
    }
}

void AppShellView::scheduleRefresh()
{
    // Several model changes before the idle runs share one refresh, which reads the state they end
    // in.
    if (m_isRefreshScheduled)
        return;
    m_isRefreshScheduled = true;
    // Before the frame's layout, so a change shows in the next frame.
    m_idleRefresh = Glib::signal_idle().connect(
        [this] {
            refresh();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void AppShellView::setToolbarVisible(bool visible)
{
    if (m_isToolbarVisible == visible)
        return;
    m_isToolbarVisible = visible;
    // Applied at once rather than through the idle refresh.
    refresh();
}

void AppShellView::refresh()
{
    m_isRefreshScheduled = false;
    m_leftToggle.set_visible(m_isToolbarVisible);
    m_leftSidebarHost.set_visible(m_model.isLeftSidebarVisible());
    m_leftToggle.set_sensitive(m_model.canPresentSidebarContent());
    m_leftToggle.set_tooltip_text(m_model.isLeftSidebarVisible() ? "Hide Left Sidebar" : "Left Sidebar");

    const bool showRight = m_model.isRightSidebarVisible();
    m_rightSidebarHost.set_visible(showRight);
    const std::string label = m_model.rightSidebarToggleLabel();
    m_rightToggle.set_tooltip_text(label);
    // The button shows only an icon, so the label is also given to assistive technology; -1 ends
    // the argument list.
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_rightToggle.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
    m_rightToggle.set_sensitive(m_model.canPresentSidebarContent());
    // Without sidebar content to present, this button disappears, whereas the left one stays
    // visible but insensitive.
    m_rightToggle.set_visible(m_isToolbarVisible && m_model.canPresentSidebarContent());
    m_rightEdge.set_visible(showRight);
    if (!m_isDraggingRightEdge) {
        // The column opens at the board's width.
        const double width = std::clamp(m_model.chatSidebarWidth(), AppShellModel::rightColumnMinimumWidth, AppShellModel::rightColumnMaximumWidth);
        // The model's width is clamped to the same bounds as a drag, then rounded to whole pixels:
        // 320.6 becomes 321 if it lies within them.
        m_rightSidebarHost.set_size_request(static_cast<int>(std::lround(width)), -1);
    }

    using Action = AppShellModel::NavigationAction;
    // An icon button: its words are its tooltip, and what a screen reader announces.
    const auto name = [this](const char* words) {
        m_navigationButton.set_tooltip_text(words);
        gtk_accessible_update_property(GTK_ACCESSIBLE(m_navigationButton.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, words, -1);
    };
    // Both actions show the button only while the toolbar is visible; with no action it is hidden,
    // keeping its last icon and words until the next one sets them.
    switch (m_model.navigationAction()) {
    case Action::exitFullscreen:
        m_navigationButton.set_icon_name("window-close-symbolic");
        name("Exit Fullscreen");
        m_navigationButton.set_visible(m_isToolbarVisible);
        break;
    case Action::goUpOneLevel:
        m_navigationButton.set_icon_name("go-previous-symbolic");
        name("Go Up One Level");
        m_navigationButton.set_visible(m_isToolbarVisible);
        break;
    case Action::none:
        m_navigationButton.set_visible(false);
        break;
    }
}

} // namespace tolvin::desktop
