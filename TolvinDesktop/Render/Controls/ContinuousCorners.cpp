#include "Render/Controls/ContinuousCorners.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Where the corner curve leaves each edge, as a multiple of the radius.
constexpr double curveStart = 1.52866483;

// One corner from the point `curveStart · r` before it on the incoming edge to the
// same distance along the outgoing edge. (cx, cy) is the corner; (ix, iy) points back
// along the incoming edge and (ox, oy) along the outgoing one.
void appendCorner(cairo_t* cr, double cx, double cy, double ix, double iy, double ox, double oy, double r)
{
    const auto point = [&](double alongIncoming, double alongOutgoing) {
        return std::pair { cx + (ix * alongIncoming + ox * alongOutgoing) * r, cy + (iy * alongIncoming + oy * alongOutgoing) * r };
    };
    const auto curve = [&](std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c) {
        cairo_curve_to(cr, a.first, a.second, b.first, b.second, c.first, c.second);
    };
    curve(point(1.08849323, 0), point(0.86840689, 0), point(0.63149399, 0.07491100));
    curve(point(0.37282392, 0.16905899), point(0.16905899, 0.37282392), point(0.07491100, 0.63149399));
    curve(point(0, 0.86840689), point(0, 1.08849323), point(0, curveStart));
}

} // namespace

void appendContinuousRoundedRect(cairo_t* cr, const Rect& rect, double radius)
{
    if (rect.isNull() || rect.isEmpty())
        return;
    const double x = rect.minX();
    const double y = rect.minY();
    const double width = rect.width();
    const double height = rect.height();
    const double r = std::clamp(radius, 0.0, std::min(width, height) / (2 * curveStart));
    if (r <= 0) {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + curveStart * r, y);
    cairo_line_to(cr, x + width - curveStart * r, y);
    appendCorner(cr, x + width, y, -1, 0, 0, 1, r);
    cairo_line_to(cr, x + width, y + height - curveStart * r);
    appendCorner(cr, x + width, y + height, 0, -1, -1, 0, r);
    cairo_line_to(cr, x + curveStart * r, y + height);
    appendCorner(cr, x, y + height, 1, 0, 0, -1, r);
    cairo_line_to(cr, x, y + curveStart * r);
    appendCorner(cr, x, y, 0, 1, 1, 0, r);
    cairo_close_path(cr);
}

void setSourceColor(cairo_t* cr, const Rgba& color)
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void fillContinuousRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Rgba& color)
{
    cairo_save(cr);
    cairo_new_path(cr);
    appendContinuousRoundedRect(cr, rect, radius);
    setSourceColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokeContinuousRoundedRectInside(cairo_t* cr, const Rect& rect, double radius, double lineWidth, const Rgba& color)
{
    const Rect inner = rect.insetBy(lineWidth / 2, lineWidth / 2);
    if (inner.isNull())
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    appendContinuousRoundedRect(cr, inner, std::max(0.0, radius - lineWidth / 2));
    setSourceColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace tolvin::desktop
