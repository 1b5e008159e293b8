// A toolbar push button: a symbol and a title, icon first, in 12-point medium type;
// clicking runs the action.
#pragma once

#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class CardToolbarButton final : public CardToolbarControl {
public:
    CardToolbarButton(std::string icon, std::string title, std::function<void()> action);

    void update(std::string icon, std::string title, std::function<void()> action);

    std::string title() const { return m_title.get_text(); }
    const std::string& icon() const { return m_icon.symbolName(); }

protected:
    void clicked(double x, double y) override;

private:
    SymbolView m_icon;
    Gtk::Label m_title;
    std::function<void()> m_action;
};

} // namespace tolvin::desktop
