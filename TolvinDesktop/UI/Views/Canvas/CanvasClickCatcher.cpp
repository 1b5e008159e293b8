/*
 * A box that fills its space, tinted by a CSS class, whose gesture claims each press and then runs
 * the given action.
 */
#include "UI/Views/Canvas/CanvasClickCatcher.hpp"

#include <mutex>

namespace tolvin::desktop {

namespace {

void installStyle()
{
    // The provider applies to the whole display, so one installation serves all catchers.
    static std::once_flag once;
    std::call_once(once, [] {
        const auto display = Gdk::Display::get_default();
        if (!display)
            return;
        const auto provider = Gtk::CssProvider::create();
        provider->load_from_data(".tolvin-click-catcher { background: rgba(0, 0, 0, 0.001); }"
                                 ".tolvin-click-catcher-dimmed { background: rgba(0, 0, 0, 0.3); }");
        Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    });
}

} // namespace

CanvasClickCatcher::CanvasClickCatcher(Tint tint, std::function<void()> onClick)
{
    installStyle();
    add_css_class(tint == Tint::dimmed ? "tolvin-click-catcher-dimmed" : "tolvin-click-catcher");
    set_hexpand(true);
    set_vexpand(true);
    set_halign(Gtk::Align::FILL);
    set_valign(Gtk::Align::FILL);
    set_can_target(true);
    auto click = Gtk::GestureClick::create();
    // Button 0 means any button, so right and middle clicks are caught too.
    click->set_button(0);
    // A raw pointer, because a counted reference held in the gesture's own signal would keep the
    // gesture alive for good.
    Gtk::GestureClick* gesture = click.get();
    click->signal_pressed().connect([gesture, onClick = std::move(onClick)](int, double, double) {
        // Claimed before the action runs, so other gestures lose the press whatever the action
        // does.
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        if (onClick)
            onClick();
    });
    add_controller(click);
}

} // namespace tolvin::desktop
