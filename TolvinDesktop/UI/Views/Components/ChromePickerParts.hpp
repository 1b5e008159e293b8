// What the bottom row's two pickers share: the trigger (a leading element and a chevron
// on the chips' white), the options panel floating 4 points above the trigger with
// their trailing edges aligned, and the panel's rows.
#pragma once

#include "UI/Views/Components/CanvasChromeStyle.hpp"
#include "UI/Views/Components/ChromeFade.hpp"
#include "UI/Views/Components/ChromeMenuLayout.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <memory>
#include <vector>

namespace tolvin::desktop {

class ChromePicker : public ChromeMenuLayout {
public:
    ~ChromePicker() override;

    bool isExpanded() const { return m_isExpanded; }
    // Collapsing clears the hovered row.
    void setExpanded(bool isExpanded);
    std::function<void(bool isExpanded)> onExpandedChange;

    ChromeButtonBox& trigger() { return m_trigger; }
    const std::string& triggerChevron() const { return m_chevron.symbolName(); }
    ChromeSurfaceBox& optionsPanel() { return m_panel; }
    // The panel's rows in order.
    const std::vector<ChromeButtonBox*>& rows() const { return m_rows; }
    int dividerCount() const { return m_dividers; }

protected:
    // The most derived class names the GType.
    ChromePicker();

    // The trigger's first element, before the chevron; set once, in the constructor.
    void setLeading(Gtk::Widget& leading);
    // A panel row padded 10 by 8 points: the caller fills it.
    ChromeButtonBox& addRow(bool hasDividerAfter);
    // Keeps a part of a row alive as long as the picker.
    template<typename Widget>
    Widget& keep(std::unique_ptr<Widget> widget)
    {
        Widget& kept = *widget;
        m_parts.push_back(std::move(widget));
        return kept;
    }
    // The user's own change of the flag, which the host hears.
    void changeExpanded(bool isExpanded);
    virtual void clearHover() = 0;
    virtual void refreshRows() = 0;

private:
    ChromeButtonBox m_trigger;
    SymbolView m_chevron;
    ChromeSurfaceBox m_panel { Gtk::Orientation::VERTICAL };
    std::unique_ptr<ChromeFade> m_panelFade;
    std::vector<std::unique_ptr<Gtk::Widget>> m_parts;
    std::vector<ChromeButtonBox*> m_rows;
    int m_dividers = 0;
    bool m_isExpanded = false;
};

} // namespace tolvin::desktop
