// The main window's content: the left sidebar column, the canvas workspace and the right
// chat column, each an empty host that its own part of the application fills, and the
// titlebar's buttons. It shows what its AppShellModel says and hands the user's clicks and
// column drags back to it.
#pragma once

#include "Model/Shell/AppShellModel.hpp"

#include <gtkmm.h>

#include <vector>

namespace tolvin::desktop {

class AppShellView final : public Gtk::Box {
public:
    // `model` outlives the view.
    explicit AppShellView(AppShellModel& model);
    ~AppShellView() override;

    // The buttons that go into the window's titlebar.
    Gtk::HeaderBar& headerBar() { return m_headerBar; }

    // The canvas workspace pane: one widget, placed by the canvas; replaces any earlier
    // one (null empties the pane).
    void setCanvasWorkspace(Gtk::Widget* workspace);
    Gtk::Widget* canvasWorkspace() const { return m_canvasWorkspace; }
    // The right column's content (the chat): one widget, replacing any earlier one.
    void setRightSidebarContent(Gtk::Widget* content);
    Gtk::Widget* rightSidebarContent() const { return m_rightSidebarContent; }
    Gtk::Separator& rightSidebarEdge() { return m_rightEdge; }
    // The hosts that the file sidebar, the inbox and the chat column fill.
    Gtk::Box& leftSidebarHost() { return m_leftSidebarHost; }
    Gtk::Box& rightSidebarHost() { return m_rightSidebarHost; }
    Gtk::Box& canvasWorkspaceHost() { return m_canvasHost; }

    Gtk::Button& leftSidebarToggle() { return m_leftToggle; }
    Gtk::Button& rightSidebarToggle() { return m_rightToggle; }
    Gtk::Button& navigationButton() { return m_navigationButton; }

    // The titlebar's buttons; hidden while onboarding holds the window.
    void setToolbarVisible(bool visible);
    bool isToolbarVisible() const { return m_isToolbarVisible; }

    // Brings every widget in line with the model now (normally an idle refresh does).
    void refresh();

private:
    void scheduleRefresh();

    AppShellModel& m_model;
    Gtk::HeaderBar m_headerBar;
    Gtk::Button m_leftToggle;
    Gtk::Button m_navigationButton;
    Gtk::Button m_rightToggle;
    Gtk::Paned m_outerPaned { Gtk::Orientation::HORIZONTAL };
    Gtk::Box m_innerBox { Gtk::Orientation::HORIZONTAL };
    // The right column's draggable edge.
    Gtk::Separator m_rightEdge { Gtk::Orientation::VERTICAL };
    Gtk::Box m_leftSidebarHost { Gtk::Orientation::VERTICAL };
    Gtk::Box m_canvasHost { Gtk::Orientation::VERTICAL };
    Gtk::Box m_rightSidebarHost { Gtk::Orientation::VERTICAL };
    Gtk::Widget* m_canvasWorkspace = nullptr;
    Gtk::Widget* m_rightSidebarContent = nullptr;
    bool m_isRefreshScheduled = false;
    bool m_isToolbarVisible = true;
    bool m_isDraggingRightEdge = false;
    double m_dragStartWidth = 0;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
