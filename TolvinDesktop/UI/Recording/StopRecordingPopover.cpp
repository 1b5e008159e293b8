/*
 * Floats a stop button near the top of an anchor widget and runs the current recording's action
 * when it is clicked. Showing stores the action, resets the button, places and pops up the
 * popover, then follows the layouts of the anchor's surface; hiding drops the action and stops
 * following. The stopping flag swaps symbol for spinner and blocks further clicks.
 */
#include "UI/Recording/StopRecordingPopover.hpp"

#include "UI/Recording/RecordingWindowNumbers.hpp"

namespace tolvin::desktop {

namespace {

// Below the anchor's top edge, as the control sits below the top of the screen.
constexpr int topInset = 16;

} // namespace

StopRecordingPopover::StopRecordingPopover(Gtk::Widget& anchor)
    : m_anchor(anchor)
{
    m_popover.set_autohide(false);
    m_popover.set_has_arrow(false);
    m_popover.set_position(Gtk::PositionType::BOTTOM);
    m_popover.set_can_focus(false);
    m_popover.add_css_class("recording-stop-overlay");

    m_symbol.set_from_icon_name("media-playback-stop-symbolic");
    m_symbol.set_pixel_size(11);
    m_label.set_text("Stop Recording");
    m_label.set_single_line_mode(true);
    auto attributes = Pango::AttrList();
    auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::MEDIUM);
    attributes.insert(weight);
    m_label.set_attributes(attributes);
    m_content.set_valign(Gtk::Align::CENTER);
    m_content.append(m_symbol);
    m_content.append(m_spinner);
    m_content.append(m_label);
    m_spinner.set_visible(false);
    m_button.set_child(m_content);
    m_button.set_margin(4);
    m_button.set_focus_on_click(false);
    m_button.signal_clicked().connect([this] {
        // Copied: the action may hide the control, which clears it.
        if (m_isStopping || !m_stopAction)
            return;
        const auto action = m_stopAction;
        action();
    });
    m_popover.set_child(m_button);
    // Parented by hand rather than added to a container, so the destructor has to unparent it
    // while the anchor still exists.
    m_popover.set_parent(m_anchor);
}

StopRecordingPopover::~StopRecordingPopover()
{
    // The layout handler holds a raw pointer to this object, so it must be gone before the members
    // are.
    followWindowSize(false);
    m_popover.unparent();
}

void StopRecordingPopover::followWindowSize(bool follow)
{
    // The old handler goes first even when following starts, so repeated calls leave one handler
    // at most; the zeroed id prevents a second disconnect.
    if (m_layoutHandler != 0 && m_layoutSurface)
        g_signal_handler_disconnect(m_layoutSurface->gobj(), std::exchange(m_layoutHandler, 0));
    m_layoutSurface.reset();
    Gtk::Native* native = m_anchor.get_native();
    if (!follow || !native || !native->get_surface())
        return;
    // After every resize of the window, once its content has its new size.
    m_layoutSurface = native->get_surface();
    m_layoutHandler = g_signal_connect_after(m_layoutSurface->gobj(), "layout",
        G_CALLBACK(+[](GdkSurface*, int, int, gpointer self) { static_cast<StopRecordingPopover*>(self)->place(); }), this);
}

void StopRecordingPopover::place()
{
    // Presenting lays the window out again: only a new width moves the control.
    if (m_popover.get_visible() && m_anchor.get_width() == m_placedWidth)
        return;
    m_placedWidth = m_anchor.get_width();
    // A 1×1 point at the middle of the anchor: at a width of 1280 it is (640, 16), and the popover
    // opens below it.
    const Gdk::Rectangle point(m_anchor.get_width() / 2, topInset, 1, 1);
    m_popover.set_pointing_to(point);
    // A hidden popover only gets its new pointing; show() pops it up afterwards.
    if (m_popover.get_visible())
        m_popover.present();
}

void StopRecordingPopover::show(const CaptureScreen&, std::function<void()> stopAction)
{
    m_stopAction = std::move(stopAction);
    setStopping(false);
    place();
    m_popover.popup();
    followWindowSize(true);
}

std::optional<std::uint32_t> StopRecordingPopover::windowID() const
{
    if (!m_popover.get_mapped() || !m_popover.get_surface())
        return std::nullopt;
    // The cast is needed because the number is stored on the widget at its first use.
    return recordingWindowNumber(const_cast<Gtk::Popover&>(m_popover));
}

void StopRecordingPopover::setStopping(bool stopping)
{
    m_isStopping = stopping;
    m_symbol.set_visible(!stopping);
    m_spinner.set_visible(stopping);
    m_spinner.set_spinning(stopping);
    m_label.set_text(stopping ? "Stopping…" : "Stop Recording");
    m_button.set_sensitive(!stopping);
}

void StopRecordingPopover::hide()
{
    // With the action gone, a late click finds nothing to run.
    m_stopAction = nullptr;
    setStopping(false);
    followWindowSize(false);
    m_popover.popdown();
}

} // namespace tolvin::desktop
