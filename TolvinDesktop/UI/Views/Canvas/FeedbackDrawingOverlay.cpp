/*
 * Turns drags over the canvas into feedback strokes and paints them. Points go straight to the
 * bindings, which hold the strokes; the widget keeps no copy and reads them back on each draw. A
 * change in the bindings schedules one idle refresh that updates visibility and redraws.
 */
#include "UI/Views/Canvas/FeedbackDrawingOverlay.hpp"

#include <cairo.h>

namespace tolvin::desktop {

FeedbackDrawingOverlay::FeedbackDrawingOverlay(CanvasWorkspaceBindings& bindings)
    : Glib::ObjectBase("TolvinFeedbackDrawingOverlay")
    , m_bindings(bindings)
{
    set_name("feedback-drawing-overlay");
    set_hexpand(true);
    set_vexpand(true);
    auto drag = Gtk::GestureDrag::create();
    // The handlers capture a bare pointer, as a reference held in the gesture's own signals would
    // keep it alive forever.
    Gtk::GestureDrag* gesture = drag.get();
    drag->signal_drag_update().connect([this, gesture](double offsetX, double offsetY) {
        double startX = 0;
        double startY = 0;
        gesture->get_start_point(startX, startY);
        // GTK reports offsets from the drag's start: a start at (10, 20) with offset (5, 0)
        // appends (15, 20).
        m_bindings.appendFeedbackDrawingPoint(Point { startX + offsetX, startY + offsetY }, Point { startX, startY });
    });
    drag->signal_drag_end().connect([this, gesture](double offsetX, double offsetY) {
        // A click without movement still leaves a stroke of its two equal points.
        if (m_bindings.feedbackActiveStroke.get().empty()) {
            double startX = 0;
            double startY = 0;
            gesture->get_start_point(startX, startY);
            m_bindings.appendFeedbackDrawingPoint(Point { startX + offsetX, startY + offsetY }, Point { startX, startY });
        }
        m_bindings.commitFeedbackStroke();
    });
    add_controller(drag);
    set_visible(m_bindings.isFeedbackDrawingMode.get());
    m_connections.push_back(m_bindings.objectWillChange.connect([this] {
        // Several changes before the main loop is idle share one refresh, which reads the values
        // as they stand by then.
        if (m_idleRefresh.connected())
            return;
        m_idleRefresh = Glib::signal_idle().connect([this] {
            set_visible(m_bindings.isFeedbackDrawingMode.get());
            queue_draw();
            return false;
        });
    }));
}

FeedbackDrawingOverlay::~FeedbackDrawingOverlay()
{
    // A pending refresh would otherwise run on a destroyed widget.
    m_idleRefresh.disconnect();
}

void FeedbackDrawingOverlay::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const auto strokes = m_bindings.resolvedFeedbackDrawingStrokes();
    if (strokes.empty())
        return;
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(get_width()), static_cast<float>(get_height()));
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
    cairo_set_source_rgba(cr, 1, 0.231, 0.188, 0.92);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, 10);
    for (const auto& stroke : strokes) {
        // A single point has no segment to draw. Two equal points do show, as round caps turn them
        // into a dot.
        if (stroke.size() < 2)
            continue;
        cairo_move_to(cr, stroke.front().x, stroke.front().y);
        for (size_t index = 1; index < stroke.size(); ++index)
            cairo_line_to(cr, stroke[index].x, stroke[index].y);
        cairo_stroke(cr);
    }
    // Releases the context that the snapshot handed over, which completes the drawing.
    cairo_destroy(cr);
}

} // namespace tolvin::desktop
