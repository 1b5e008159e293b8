/*
 * Gives toolbar controls their shared frame: the padded content row, hover tracking, press
 * feedback and the background. Pointer events arrive at the controllers set up in the constructor,
 * which end in a redraw or in the subclass's `clicked`. Drawing asks the virtual
 * `backgroundColor`, so a subclass can keep its fill for reasons other than hover.
 */
#include "UI/Views/Components/CardToolbarControl.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

namespace tolvin::desktop {

namespace {

// The platform's pressed-state feedback of a plain button: the label dims.
constexpr double pressedOpacity = 0.6;

} // namespace

CardToolbarControl::CardToolbarControl(double horizontalPadding, int spacing)
    : m_content(Gtk::Orientation::HORIZONTAL, spacing)
{
    g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_BUTTON, nullptr);
    set_size_request(-1, static_cast<int>(CardToolbarMetrics::controlMinimumHeight));
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::CENTER);
    set_hexpand(false);
    m_content.set_valign(Gtk::Align::CENTER);
    m_content.set_margin_start(static_cast<int>(horizontalPadding));
    m_content.set_margin_end(static_cast<int>(horizontalPadding));
    // The pointer then picks the control itself, not the label or symbol inside it.
    m_content.set_can_target(false);
    append(m_content);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovered(true); });
    motion->signal_leave().connect([this] { setHovered(false); });
    add_controller(motion);

    // The control's press is its own: claimed, so that nothing under the toolbar (the
    // canvas) acts on it. A click may take the toolbar down; the handlers end with the
    // control.
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_pressed().connect(sigc::track_object(
        [this, gesture = click.get()](int, double, double) {
            gesture->set_state(Gtk::EventSequenceState::CLAIMED);
            m_content.set_opacity(pressedOpacity);
        },
        *this));
    click->signal_stopped().connect(sigc::track_object([this] { m_content.set_opacity(1); }, *this));
    click->signal_released().connect(sigc::track_object(
        [this](int, double x, double y) {
            // Full opacity returns before `clicked` runs, because that call may destroy the
            // control and `m_content` with it. A release outside the bounds counts as no click.
            m_content.set_opacity(1);
            if (contains(x, y))
                clicked(x, y);
        },
        *this));
    add_controller(click);
}

CardToolbarControl::~CardToolbarControl() = default;

// A `string_view` need not end in a null character, which the C call requires, hence the copy. The
// -1 ends the property list.
void CardToolbarControl::setAccessibleName(std::string_view name)
{
    const std::string text(name);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

Rgba CardToolbarControl::backgroundColor() const
{
    return m_isHovered ? CardToolbarMetrics::hoverFill : CardToolbarMetrics::clear;
}

// Redraws on a real change alone, as the hover state affects nothing but the fill.
void CardToolbarControl::setHovered(bool isHovered)
{
    if (isHovered == m_isHovered)
        return;
    m_isHovered = isHovered;
    queue_draw();
}

void CardToolbarControl::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    // The fill is added first so that the content lies over it; a fully transparent one is
    // skipped.
    const Rgba background = backgroundColor();
    if (background.alpha > 0) {
        const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
        drawWithCairo(snapshot, bounds,
            [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, CardToolbarMetrics::hoverCornerRadius, background); });
    }
    Gtk::Box::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
