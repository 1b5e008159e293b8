/*
 * Lays a crop rectangle over a picture and turns pointer drags and key presses into calls on
 * m_model, which works out the crop itself. The model reads and writes the card through the
 * callbacks in m_configuration, and each drag step, drag end or new configuration asks for a
 * redraw from currentCropRect. Keys are caught by a controller placed on the root widget, not on
 * the overlay, so its life follows mapping: on_map installs it, on_unmap and the destructor take
 * it away.
 */
#include "UI/Views/Cards/ImageCropOverlay.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <cmath>

namespace tolvin::desktop {

// The model's callbacks look into m_configuration when they are called instead of copying it, so
// update() can swap read, write and onCommit without rebuilding the model.
ImageCropOverlay::ImageCropOverlay(Configuration configuration)
    : Glib::ObjectBase("TolvinImageCropOverlay")
    , m_configuration(std::move(configuration))
    , m_model([this] { return m_configuration.read(); }, [this](const CardData& card) { m_configuration.write(card); },
          [this] {
              if (m_configuration.onCommit)
                  m_configuration.onCommit();
          })
{
    auto drag = Gtk::GestureDrag::create();
    // The raw pointer avoids a reference cycle: the gesture owns this slot, so a RefPtr held in it
    // would keep the gesture alive for good.
    drag->signal_drag_update().connect([this, drag = drag.get()](double dx, double dy) {
        // Offsets under one point don't begin a drag: (0.6, 0.6) is about 0.85 long and is
        // ignored. Once a drag runs, small offsets count too, so the pointer can come back to its
        // start.
        if (std::hypot(dx, dy) < 1 && !m_model.isDragging())
            return;
        double x = 0, y = 0;
        drag->get_start_point(x, y);
        dragChanged({ x, y }, { x + dx, y + dy });
    });
    drag->signal_drag_end().connect([this](double, double) {
        if (m_model.isDragging())
            dragEnded();
    });
    add_controller(drag);
}

ImageCropOverlay::~ImageCropOverlay()
{
    // The controller belongs to the root and its slot holds this, so it must not outlive the
    // overlay.
    removeKeyMonitor();
}

void ImageCropOverlay::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    queue_draw();
}

void ImageCropOverlay::dragChanged(Point start, Point current)
{
    m_model.dragChanged(start, current, size());
    queue_draw();
}

void ImageCropOverlay::dragEnded()
{
    m_model.dragEnded(size());
    queue_draw();
}

void ImageCropOverlay::on_map()
{
    Gtk::Widget::on_map();
    installKeyMonitor();
}

void ImageCropOverlay::on_unmap()
{
    removeKeyMonitor();
    Gtk::Widget::on_unmap();
}

void ImageCropOverlay::installKeyMonitor()
{
    if (m_keyMonitor)
        return;
    auto* root = dynamic_cast<Gtk::Widget*>(get_root());
    if (!root)
        return;
    // Seen before any widget of the window: Return and Escape typed into a text field are
    // taken too, as long as the overlay is shown. Key codes, not symbols, tell the keys
    // apart: the keypad's Enter is not Return, and modifiers are not looked at.
    m_keyMonitor = Gtk::EventControllerKey::create();
    m_keyMonitor->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_keyMonitor->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            using Key = ImageCropOverlayModel::Key;
            const Key key = keyval == GDK_KEY_Return ? Key::returnKey : keyval == GDK_KEY_Escape ? Key::escape : Key::other;
            return m_model.keyPressed(key);
        },
        false);
    root->add_controller(m_keyMonitor);
    // Kept so that removal reaches the widget the controller was added to, whatever get_root()
    // gives by then.
    m_keyMonitorHost = root;
}

void ImageCropOverlay::removeKeyMonitor()
{
    if (!m_keyMonitor)
        return;
    if (m_keyMonitorHost)
        m_keyMonitorHost->remove_controller(m_keyMonitor);
    m_keyMonitor.reset();
    m_keyMonitorHost = nullptr;
}

void ImageCropOverlay::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size overlay = size();
    if (overlay.width <= 0 || overlay.height <= 0)
        return;
    const Rect r = m_model.currentCropRect(overlay);
    drawWithCairo(snapshot, Rect(0, 0, overlay.width, overlay.height), [&](cairo_t* cr) {
        // Dimming outside the rectangle (even-odd).
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // With the even-odd rule a point inside both rectangles counts twice and stays unpainted,
        // so the crop area keeps its full brightness.
        cairo_rectangle(cr, 0, 0, overlay.width, overlay.height);
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        setSourceColor(cr, { 0, 0, 0, 0.45 });
        cairo_fill(cr);
        // The border straddles the rectangle's edge.
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        setSourceColor(cr, { 1, 1, 1, 1 });
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Thirds.
        for (int i = 1; i <= 2; ++i) {
            // A rectangle 90 wide from x = 10 gets its upright lines at 40 and 70.
            const double x = r.minX() + r.width() * i / 3;
            const double y = r.minY() + r.height() * i / 3;
            cairo_move_to(cr, x, r.minY());
            cairo_line_to(cr, x, r.maxY());
            cairo_move_to(cr, r.minX(), y);
            cairo_line_to(cr, r.maxX(), y);
        }
        setSourceColor(cr, { 1, 1, 1, 0.3 });
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        // Handles, each with a soft shadow (a wider translucent disc; Cairo has no blur).
        for (const auto& [name, point] : ImageCropOverlayModel::cornerHandles(r)) {
            setSourceColor(cr, { 0, 0, 0, 0.15 });
            cairo_arc(cr, point.x, point.y, ImageCropOverlayModel::handleSize / 2 + 2, 0, 2 * M_PI);
            cairo_fill(cr);
            setSourceColor(cr, { 1, 1, 1, 1 });
            cairo_arc(cr, point.x, point.y, ImageCropOverlayModel::handleSize / 2, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });
}

} // namespace tolvin::desktop
