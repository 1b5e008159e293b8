// The control in a slider group's top-right corner: a white panel at 90 % with 14-point
// corners holding the previous chevron, the counter ("2/5", medium 11-point digits in
// black at 55 %) and the next chevron. A chevron is enabled only while there is a member
// that way and an action to run, and is drawn in black at 72 % when enabled, 28 % when
// not. Laid out at 104 × 28 canvas points; the canvas scales it with the zoom.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class GroupSliderControlsView final : public Gtk::Widget {
public:
    GroupSliderControlsView();
    ~GroupSliderControlsView() override;

    // Stores the actions (replacing the old ones) and shows the status.
    void configure(const GroupSliderStatus& status, std::function<void()> onPrevious, std::function<void()> onNext);

    Gtk::Button& previousButton() { return m_previous; }
    Gtk::Button& nextButton() { return m_next; }
    Gtk::Label& countLabel() { return m_count; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void handlePrevious();
    void handleNext();

    Gtk::Button m_previous;
    Gtk::Button m_next;
    SymbolView m_previousSymbol;
    SymbolView m_nextSymbol;
    Gtk::Label m_count;
    std::function<void()> m_onPrevious;
    std::function<void()> m_onNext;
};

} // namespace tolvin::desktop
