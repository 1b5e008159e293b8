// The square chips of the board's bottom row: a 12-point symbol in a 14-point frame,
// padded 10 by 8 points (34 × 30), on white in a rounded rectangle with the chips'
// shadow, with a tooltip that also names it to assistive technology. The action menu button and the two status indicators are these.
#pragma once

#include "UI/Views/Components/CanvasChromeStyle.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <string>

namespace tolvin::desktop {

class CanvasChromeChip : public ChromeButtonBox {
public:
    const std::string& symbolName() const { return m_symbol.symbolName(); }
    const Rgba& symbolColor() const { return m_symbol.color(); }

protected:
    // The most derived class names the GType.
    CanvasChromeChip(std::string symbolName, const std::string& tooltip);

    void setLook(const Rgba& symbolColor, double fillOpacity);

private:
    SymbolView m_symbol;
};

// Opens the action composer for the selection; drawn darker on a brighter fill while the
// composer is shown (`isActive`).
class CanvasActionMenuButton final : public CanvasChromeChip {
public:
    CanvasActionMenuButton(bool isActive, std::function<void()> action);

    bool isActive() const { return m_isActive; }
    void setActive(bool isActive);

private:
    bool m_isActive = false;
};

// The board has an agent guide. Shows a state only; a click goes on to the parents.
class CanvasAgentGuideStatusIndicator final : public CanvasChromeChip {
public:
    CanvasAgentGuideStatusIndicator();
};

// The selected card is published to the web. The host wraps it in the button that opens
// the address; the chip has no click of its own.
class CanvasShareStatusIndicator final : public CanvasChromeChip {
public:
    CanvasShareStatusIndicator();
};

} // namespace tolvin::desktop
