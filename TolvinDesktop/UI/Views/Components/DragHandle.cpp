/*
 * Draws the grip and turns pointer events into a hover state and a tap. The motion controller
 * feeds setHovering, which queues a redraw on a change, and snapshot_vfunc passes the flag on to
 * RowControlPainter. DragHandleGeometry supplies the layout size, the hit area and the drawn
 * rectangle separately, so the three can differ.
 */
#include "UI/Views/Components/DragHandle.hpp"

#include "Model/Components/DragHandleGeometry.hpp"
#include "Render/Controls/RowControlPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

namespace tolvin::desktop {

DragHandle::DragHandle(std::function<void()> onTap)
    : Glib::ObjectBase("TolvinDragHandle")
    , m_onTap(std::move(onTap))
{
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::START);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovering(true); });
    motion->signal_leave().connect([this] { setHovering(false); });
    add_controller(motion);

    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_released().connect([this](int presses, double x, double y) {
        // The release can come outside the handle after a press on it, so the point is checked
        // again. The second release of a double click has presses == 2 and does not run the tap
        // again.
        if (presses == 1 && contains(x, y) && m_onTap)
            m_onTap();
    });
    add_controller(click);
}

Gtk::SizeRequestMode DragHandle::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void DragHandle::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    const Size size = DragHandleGeometry::layoutSize;
    minimum = natural = static_cast<int>(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height);
    minimumBaseline = naturalBaseline = -1;
}

bool DragHandle::contains_vfunc(double x, double y) const
{
    // GTK passes the point in the widget's own coordinates, so negative values, left of or above
    // the allocation, can still hit.
    return DragHandleGeometry::hitTest({ x, y });
}

void DragHandle::setHovering(bool isHovering)
{
    if (isHovering == m_isHovering)
        return;
    m_isHovering = isHovering;
    queue_draw();
}

void DragHandle::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    drawWithCairo(snapshot, DragHandleGeometry::hoverRect, [this](cairo_t* cr) { RowControlPainter::drawDragHandle(cr, m_isHovering); });
}

} // namespace tolvin::desktop
