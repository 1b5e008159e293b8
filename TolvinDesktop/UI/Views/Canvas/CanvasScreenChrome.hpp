// The canvas screen's own controls, put into the workspace pane's slots: the quick-add menu
// (bottom left), the action button (while cards are selected), the agent-guide and
// share-status chips and the background and zoom pickers (bottom right) and the search
// panel (top centre). They follow the screen model's pop-over flags, the board's
// background and the canvas's zoom, and send what the user picks to the screen model.
#pragma once

#include "Platform/Signal.hpp"
#include "UI/Views/Components/BackgroundStylePicker.hpp"
#include "UI/Views/Components/CanvasChromeChip.hpp"
#include "UI/Views/Components/CanvasQuickAddMenu.hpp"
#include "UI/Views/Components/ZoomControlPicker.hpp"
#include "UI/Views/OpenQuickly/OpenQuicklyView.hpp"

#include <gtkmm.h>

#include <vector>

namespace tolvin::desktop {

class CanvasScreenModel;
class CanvasScrollModel;
class CanvasShareStatus;
class CanvasViewModel;

class CanvasScreenChrome {
public:
    struct Slots {
        Gtk::Box& quickAdd;
        Gtk::Box& trailingToolbar;
        Gtk::Box& openQuicklyPanel;
    };

    CanvasScreenChrome(CanvasScreenModel& screen, CanvasViewModel& viewModel, CanvasScrollModel& scroll, Slots slots);
    ~CanvasScreenChrome();
    CanvasScreenChrome(const CanvasScreenChrome&) = delete;
    CanvasScreenChrome& operator=(const CanvasScreenChrome&) = delete;

    // Brings the controls to the screen model's and the board's values (after they are stored).
    void sync();

    CanvasQuickAddMenu& quickAddMenu() { return m_quickAdd; }
    CanvasActionMenuButton& actionButton() { return m_actionButton; }
    CanvasAgentGuideStatusIndicator& agentGuideIndicator() { return m_agentGuide; }
    CanvasShareStatusIndicator& shareStatusIndicator() { return m_shareStatus; }
    // The published links of the board's cards, for the share chip; none: the chip stays
    // hidden.
    void setShareStatus(CanvasShareStatus* status);
    BackgroundStylePicker& backgroundStylePicker() { return m_backgroundPicker; }
    ZoomControlPicker& zoomPicker() { return m_zoomPicker; }
    OpenQuicklyView& openQuicklyView() { return m_openQuickly; }

private:
    CanvasScreenModel& m_screen;
    CanvasViewModel& m_viewModel;
    CanvasScrollModel& m_scroll;
    Slots m_slots;
    CanvasQuickAddMenu m_quickAdd;
    CanvasActionMenuButton m_actionButton;
    CanvasAgentGuideStatusIndicator m_agentGuide;
    CanvasShareStatusIndicator m_shareStatus;
    CanvasShareStatus* m_shareLinks = nullptr;
    BackgroundStylePicker m_backgroundPicker;
    ZoomControlPicker m_zoomPicker;
    OpenQuicklyView m_openQuickly;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
