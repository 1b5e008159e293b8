// The floating toolbar over an edited image card: turns, flips, crop (with Reset Crop in
// crop mode), drawing (with the pen colour and Clear in pencil mode) and the filters
// button, whose popover holds the adjustment panel. It holds no card state: the host
// builds it from the card and the board, and every control calls one callback. The
// panel's sliders keep working values of their own while the popover is open and report a
// value when the slider is let go; an update refreshes the panel in place, so a host
// refresh after a report keeps the popover open.
#pragma once

#include "Model/Components/ImageCardToolbarValues.hpp"
#include "Model/Models/ImageCardContent.hpp"
#include "UI/Kit/AfterNextFrame.hpp"
#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <gtkmm.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

// The four sliders, their values and "Reset All".
class ImageAdjustmentPanel final : public Gtk::Box {
public:
    ImageAdjustmentPanel(ImageCardContent::Adjustments adjustments, std::function<void(const std::string&, double)> onSetAdjustment,
        std::function<void()> onReset);

    void setCallbacks(std::function<void(const std::string&, double)> onSetAdjustment, std::function<void()> onReset);
    // Starts the working values again from `adjustments` (the popover opening).
    void reset(const ImageCardContent::Adjustments& adjustments);

    double workingValue(size_t row) const { return m_values[row]; }
    std::string valueText(size_t row) const { return m_valueLabels[row]->get_text(); }
    Gtk::Scale& slider(size_t row) { return *m_sliders[row]; }
    Gtk::Button& resetButton() { return m_reset; }
    // The slider was let go: its working value is reported.
    void sliderReleased(size_t row);

private:
    void setWorkingValue(size_t row, double value);

    std::function<void(const std::string&, double)> m_onSetAdjustment;
    std::function<void()> m_onReset;
    Gtk::Label m_title;
    std::array<double, 4> m_values {};
    std::array<std::unique_ptr<Gtk::Scale>, 4> m_sliders;
    std::array<std::unique_ptr<Gtk::Label>, 4> m_valueLabels;
    std::vector<std::unique_ptr<Gtk::Widget>> m_rows;
    Gtk::Button m_reset;
    bool m_settingValue = false;
};

// "Filters": marked while the adjustments are not default; a click opens the panel below.
class ImageAdjustmentPopoverButton final : public CardToolbarControl {
public:
    ImageAdjustmentPopoverButton(const ImageCardContent::Adjustments& adjustments, std::function<void(const std::string&, double)> onSetAdjustment,
        std::function<void()> onReset);
    ~ImageAdjustmentPopoverButton() override;

    void update(const ImageCardContent::Adjustments& adjustments, std::function<void(const std::string&, double)> onSetAdjustment,
        std::function<void()> onReset);
    bool isPresented() const { return m_popover.get_visible(); }
    void setPresented(bool presented);
    ImageAdjustmentPanel& panel() { return m_panel; }
    bool isMarked() const { return !ImageCardToolbarValues::isDefault(m_adjustments); }

protected:
    Rgba backgroundColor() const override;
    void clicked(double x, double y) override;

private:
    ImageCardContent::Adjustments m_adjustments;
    SymbolView m_icon;
    Gtk::Label m_title;
    Gtk::Popover m_popover;
    ImageAdjustmentPanel m_panel;
};

class ImageCardToolbarView final : public Gtk::Box {
public:
    explicit ImageCardToolbarView(ImageCardToolbarContent content);
    ~ImageCardToolbarView() override;

    void update(ImageCardToolbarContent content);

    // The row's controls in order.
    std::vector<Gtk::Widget*> rowControls() const;
    ImageAdjustmentPopoverButton& filtersButton() { return *m_filters; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void rebuild();

    ImageCardToolbarContent m_content;
    std::vector<ImageToolbarItem> m_items;
    std::vector<std::unique_ptr<Gtk::Widget>> m_controls;
    std::unique_ptr<ImageAdjustmentPopoverButton> m_filters;
    // Controls replaced by an update, kept to the turn after the next frame: the update may
    // come from one of their own callbacks, and a menu of theirs that just closed is let go
    // in that frame.
    std::vector<std::unique_ptr<Gtk::Widget>> m_retired;
    AfterNextFrame m_retiring;
};

} // namespace tolvin::desktop
