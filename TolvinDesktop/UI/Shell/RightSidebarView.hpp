// The right column's content: the header (the chat switcher with its popover and
// "Rename Agent…" menu, then the place-on-canvas, delete and new-agent buttons) over a
// divider, and the chat panel with its input area and drop-down layer.
#pragma once

#include "Model/Shell/RightSidebarModel.hpp"
#include "UI/Views/Chat/ChatInputArea.hpp"
#include "UI/Views/Chat/ChatPanelView.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class RightSidebarView final : public Gtk::Box {
public:
    // Everything outlives the view; `launcher` and `modalRunner` may be null.
    RightSidebarView(RightSidebarModel& model, TaskScheduler& scheduler, DesktopLauncher* launcher, ModalRunner* modalRunner,
        NotificationCenter& center = NotificationCenter::defaultCenter());
    ~RightSidebarView() override;

    ChatPanelView& chatPanel() { return m_panel; }
    ChatInputArea& inputArea() { return *m_inputArea; }
    ChatInputSelectionLayer& selectionLayer() { return *m_selectionLayer; }
    ChatInputAreaModel& inputAreaModel() { return *m_inputAreaModel; }
    Gtk::Button& switcherButton() { return m_switcherButton; }
    Gtk::Popover& switcherPopover() { return m_switcherPopover; }
    Gtk::Button& addToCanvasButton() { return m_addButton; }
    Gtk::Button& deleteButton() { return m_deleteButton; }
    Gtk::Button& newAgentButton() { return m_newAgentButton; }
    void refresh();

private:
    void scheduleRefresh();
    void showSwitcherRows();
    void showContextMenu(double x, double y);

    RightSidebarModel& m_model;
    Gtk::Box m_header { Gtk::Orientation::HORIZONTAL, 12 };
    Gtk::Button m_switcherButton;
    Gtk::Label m_switcherTitle;
    Gtk::Popover m_switcherPopover;
    Gtk::ScrolledWindow m_switcherScroller;
    Gtk::Box m_switcherRows { Gtk::Orientation::VERTICAL, 2 };
    Gtk::Button m_addButton;
    Gtk::Button m_deleteButton;
    Gtk::Button m_newAgentButton;
    Gtk::Separator m_divider { Gtk::Orientation::HORIZONTAL };
    ChatPanelView m_panel;
    std::unique_ptr<ChatInputAreaModel> m_inputAreaModel;
    std::unique_ptr<ChatInputArea> m_inputArea;
    std::unique_ptr<ChatInputSelectionLayer> m_selectionLayer;
    Gtk::PopoverMenu m_contextMenu;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
