/*
 * Draws the rounded surfaces of the canvas chrome and turns one into a button. The setters store a
 * value and queue a redraw; snapshot_vfunc then lays down shadow, fill and children in that order.
 * ChromeButtonBox adds controllers that read onHover and onClick at the time of the event, so both
 * can be set or changed after construction.
 */
#include "UI/Views/Components/CanvasChromeStyle.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <algorithm>

namespace tolvin::desktop {

ChromeSurfaceBox::ChromeSurfaceBox(Gtk::Orientation orientation, int spacing) : Gtk::Box(orientation, spacing) { }

void ChromeSurfaceBox::setFill(const Rgba& fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    queue_draw();
}

void ChromeSurfaceBox::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    queue_draw();
}

void ChromeSurfaceBox::setShadow(std::optional<ChromeShadow> shadow)
{
    m_shadow = shadow;
    queue_draw();
}

void ChromeSurfaceBox::setClipsChildren(bool clips)
{
    m_clipsChildren = clips;
    queue_draw();
}

void ChromeSurfaceBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const float width = float(get_width());
    const float height = float(get_height());
    GskRoundedRect shape;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, width, height);
    // Half the shorter side is the limit, so corners can't overlap: a radius of 20 on a 100 by 30
    // box becomes 15.
    const float radius = float(std::min<double>(m_cornerRadius, std::min(width, height) / 2));
    gsk_rounded_rect_init_from_rect(&shape, &bounds, radius);
    if (m_shadow) {
        const GdkRGBA color { float(m_shadow->color.red), float(m_shadow->color.green), float(m_shadow->color.blue), float(m_shadow->color.alpha) };
        // GSK's blur radius spreads twice as far as the interface's shadow radius.
        gtk_snapshot_append_outset_shadow(snapshot->gobj(), &shape, &color, 0, float(m_shadow->offsetY), 0, float(m_shadow->radius * 2));
    }
    // A fully transparent fill, such as an unhighlighted row's, skips the Cairo drawing.
    if (m_fill.alpha > 0) {
        const Rect rect { 0, 0, double(width), double(height) };
        drawWithCairo(snapshot, rect, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, rect, m_cornerRadius, m_fill); });
    }
    if (!m_clipsChildren) {
        Gtk::Box::snapshot_vfunc(snapshot);
        return;
    }
    // The pop below must match this push. The clip covers the children only: the shadow lies
    // outside the shape and has to be drawn before it.
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &shape);
    Gtk::Box::snapshot_vfunc(snapshot);
    gtk_snapshot_pop(snapshot->gobj());
}

ChromeButtonBox::ChromeButtonBox(Gtk::Orientation orientation, int spacing) : ChromeSurfaceBox(orientation, spacing)
{
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        if (onHover)
            onHover(true);
    });
    motion->signal_leave().connect([this] {
        if (onHover)
            onHover(false);
    });
    add_controller(motion);

    auto press = Gtk::GestureClick::create();
    press->set_button(GDK_BUTTON_PRIMARY);
    // The gesture is captured as a bare pointer: a RefPtr held by its own signal would be a cycle
    // that keeps it alive.
    press->signal_released().connect([this, gesture = press.get()](int, double x, double y) {
        // Dragging off the box before release cancels the click, and returning before the claim
        // leaves the event sequence to the parents.
        if (!onClick || !contains(x, y))
            return;
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        click();
    });
    add_controller(press);
}

void ChromeButtonBox::click()
{
    // The handler may take this button down (a menu collapsing); keep it for the call.
    if (auto action = onClick)
        action();
}

void styleChromeLabel(Gtk::Label& label, const TextFont& font, const Rgba& color)
{
    styleLabel(label, font, color);
    label.set_single_line_mode(true);
    label.set_ellipsize(Pango::EllipsizeMode::END);
}

} // namespace tolvin::desktop
