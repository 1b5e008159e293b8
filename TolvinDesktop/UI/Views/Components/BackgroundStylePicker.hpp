// The board background's pop-up picker: the selected style's icon as its trigger, and a
// 160-point panel of Grid, Dots and Plain above it, the selected row checked and
// highlighted. Choosing a row (the selected one too) reports it and collapses the panel.
#pragma once

#include "Model/ViewModels/CanvasScreen/BackgroundStyleMenu.hpp"
#include "Model/ViewModels/CanvasScreen/ChromeHover.hpp"
#include "UI/Views/Components/ChromePickerParts.hpp"

#include <functional>
#include <map>

namespace tolvin::desktop {

class BackgroundStylePicker final : public ChromePicker {
public:
    BackgroundStylePicker(CanvasBackgroundStyle selectedStyle, std::function<void(CanvasBackgroundStyle)> onSelectedStyleChange);

    CanvasBackgroundStyle selectedStyle() const { return m_selectedStyle; }
    // The host's value changed.
    void setSelectedStyle(CanvasBackgroundStyle style);
    const std::optional<CanvasBackgroundStyle>& hoveredStyle() const { return m_hover.value(); }
    // Whether a row is drawn highlighted: the selected style's, and the hovered one's.
    bool isHighlighted(CanvasBackgroundStyle style) const;

private:
    void clearHover() override;
    void refreshRows() override;
    void choose(CanvasBackgroundStyle style);

    std::function<void(CanvasBackgroundStyle)> m_onSelectedStyleChange;
    CanvasBackgroundStyle m_selectedStyle;
    ChromeHover<CanvasBackgroundStyle> m_hover;
    SymbolView m_triggerIcon;
    std::map<CanvasBackgroundStyle, ChromeButtonBox*> m_rowsByStyle;
    std::map<CanvasBackgroundStyle, Gtk::Widget*> m_checkmarks;
};

} // namespace tolvin::desktop
