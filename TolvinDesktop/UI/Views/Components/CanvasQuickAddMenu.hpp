// The plus-sign menu at the board's bottom-left corner: a trigger that expands upwards
// into a panel of rows; a submenu row ("Link") opens a second panel beside the first, when
// clicked or after the pointer rests on it. The second panel floats 6 points right of the
// first, level with its row, outside the menu's own bounds. Choosing an action collapses
// the menu and hands the action to `onSelect`.
//
// The host owns the expanded flag: it sets it with `setExpanded` (collapsing when the
// board is clicked elsewhere) and hears every change the menu makes through
// `onExpandedChange`. The menu knows nothing of cards.
#pragma once

#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuConfiguration.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuController.hpp"
#include "UI/Views/Components/CanvasChromeStyle.hpp"
#include "UI/Views/Components/ChromeFade.hpp"
#include "UI/Views/Components/ChromeMenuLayout.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasQuickAddMenu final : public ChromeMenuLayout {
public:
    using OnSelect = std::function<void(const CanvasQuickAddAction& action)>;

    // The delayed open runs on `mainExecutor` (the application's main executor by default).
    CanvasQuickAddMenu(CanvasQuickAddMenuConfiguration configuration, OnSelect onSelect);
    CanvasQuickAddMenu(CanvasQuickAddMenuConfiguration configuration, OnSelect onSelect, Executor& mainExecutor);
    ~CanvasQuickAddMenu() override;

    bool isExpanded() const { return m_isExpanded; }
    // Collapsing by any path resets the hover and the open submenu.
    void setExpanded(bool isExpanded);
    std::function<void(bool isExpanded)> onExpandedChange;

    const CanvasQuickAddMenuController& controller() const { return m_controller; }
    const CanvasQuickAddMenuConfiguration& configuration() const { return m_configuration; }

    // The parts, for the host's tests and keyboard access.
    ChromeButtonBox& trigger() { return m_trigger; }
    const std::string& triggerChevron() const { return m_chevron.symbolName(); }
    Gtk::Widget& topLevelPanel() { return m_topLevelPanel; }
    // Null for an id no submenu entry has.
    Gtk::Widget* submenuPanel(const std::string& submenuID);
    ChromeButtonBox* topLevelRow(const std::string& entryID);
    ChromeButtonBox* submenuRow(CanvasQuickAddActionID actionID);
    int dividerCount() const { return m_topLevelDividers; }

private:
    struct Panel {
        std::unique_ptr<ChromeSurfaceBox> box;
        std::vector<std::unique_ptr<Gtk::Widget>> parts;
        std::unique_ptr<ChromeFade> fade;
    };

    void build();
    ChromeButtonBox& addRow(Gtk::Box& box, std::vector<std::unique_ptr<Gtk::Widget>>& parts, const std::string& title, const std::string& iconName, bool showsChevron, bool isLast);
    void select(const CanvasQuickAddAction& action);
    void changeExpanded(bool isExpanded);
    void refresh();

    CanvasQuickAddMenuConfiguration m_configuration;
    OnSelect m_onSelect;
    CanvasQuickAddMenuController m_controller;
    Connection m_controllerChanged;
    bool m_isExpanded = false;

    ChromeButtonBox m_trigger;
    SymbolView m_plus;
    SymbolView m_chevron;
    ChromeSurfaceBox m_topLevelPanel { Gtk::Orientation::VERTICAL };
    ChromeFade m_topLevelFade { m_topLevelPanel, std::chrono::milliseconds(150) };
    std::vector<std::unique_ptr<Gtk::Widget>> m_topLevelParts;
    int m_topLevelDividers = 0;
    std::map<std::string, ChromeButtonBox*> m_topLevelRows;
    std::map<std::string, Panel> m_submenuPanels;
    std::map<CanvasQuickAddActionID, ChromeButtonBox*> m_submenuRows;
};

} // namespace tolvin::desktop
