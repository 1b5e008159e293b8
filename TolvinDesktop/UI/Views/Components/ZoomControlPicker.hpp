// The board zoom's pop-up picker: the zoom as a percentage on its trigger, and a panel of
// Zoom In, Zoom Out, Zoom to Actual Size and Focus Content above it, each with its
// shortcut hint. A row runs its one action, then collapses the panel.
#pragma once

#include "Model/ViewModels/CanvasScreen/ChromeHover.hpp"
#include "Model/ViewModels/CanvasScreen/ZoomControlMenu.hpp"
#include "UI/Views/Components/ChromePickerParts.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class ZoomControlPicker final : public ChromePicker {
public:
    struct Actions {
        std::function<void()> onZoomIn;
        std::function<void()> onZoomOut;
        std::function<void()> onZoomToActualSize;
        std::function<void()> onFocusContent;
    };

    ZoomControlPicker(double zoomLevel, Actions actions);

    // The host's zoom changed.
    void setZoomLevel(double zoomLevel);
    std::string zoomText() const { return m_zoomText.get_text(); }
    const std::optional<std::string>& hoveredItemID() const { return m_hover.value(); }

private:
    void clearHover() override;
    void refreshRows() override;
    void run(const std::function<void()>& action);

    Actions m_actions;
    Gtk::Label m_zoomText;
    ChromeHover<std::string> m_hover;
};

} // namespace tolvin::desktop
