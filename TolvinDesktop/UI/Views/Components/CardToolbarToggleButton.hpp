// A toolbar button that shows an on state: while active its label takes the selection
// colour and its background the selection colour at 0.12, hovered or not. Clicking runs
// the action; the toolbar flips its own state and passes the new `isActive` back in.
#pragma once

#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class CardToolbarToggleButton final : public CardToolbarControl {
public:
    CardToolbarToggleButton(std::string icon, std::string title, bool isActive, std::function<void()> action);

    void update(std::string icon, std::string title, bool isActive, std::function<void()> action);

    bool isActive() const { return m_isActive; }
    std::string title() const { return m_title.get_text(); }
    const std::string& icon() const { return m_icon.symbolName(); }

protected:
    Rgba backgroundColor() const override;
    void clicked(double x, double y) override;

private:
    SymbolView m_icon;
    Gtk::Label m_title;
    bool m_isActive = false;
    std::function<void()> m_action;
};

} // namespace tolvin::desktop
