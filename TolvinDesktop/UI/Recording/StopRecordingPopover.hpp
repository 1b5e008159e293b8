// The stop control while the main window is recorded: a popover (no arrow, never hidden
// by a click elsewhere) at the top centre of the window, a bordered button "Stop
// Recording" that becomes a spinner and "Stopping…", disabled, while the recording is
// saved. The popover is a surface of its own, so it is never in the window's picture.
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingStopOverlay.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class StopRecordingPopover final : public ScreenRecordingStopOverlay {
public:
    // Floats over `anchor` (the window's content), which must outlive the control.
    explicit StopRecordingPopover(Gtk::Widget& anchor);
    ~StopRecordingPopover() override;
    StopRecordingPopover(const StopRecordingPopover&) = delete;
    StopRecordingPopover& operator=(const StopRecordingPopover&) = delete;

    // The screen is the anchor's: the control sits on the recorded window itself.
    void show(const CaptureScreen& screen, std::function<void()> stopAction) override;
    // A number for the mapped surface, the same for the popover's life.
    std::optional<std::uint32_t> windowID() const override;
    void setStopping(bool stopping) override;
    void hide() override;

    bool isStopping() const { return m_isStopping; }
    Gtk::Popover& popover() { return m_popover; }
    Gtk::Button& button() { return m_button; }

private:
    void place();
    void followWindowSize(bool follow);

    Gtk::Widget& m_anchor;
    Gtk::Popover m_popover;
    Gtk::Button m_button;
    Gtk::Box m_content { Gtk::Orientation::HORIZONTAL, 10 };
    Gtk::Image m_symbol;
    Gtk::Spinner m_spinner;
    Gtk::Label m_label;
    std::function<void()> m_stopAction;
    bool m_isStopping = false;
    Glib::RefPtr<Gdk::Surface> m_layoutSurface;
    gulong m_layoutHandler = 0;
    int m_placedWidth = -1;
};

} // namespace tolvin::desktop
