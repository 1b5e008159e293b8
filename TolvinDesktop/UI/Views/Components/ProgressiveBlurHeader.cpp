/*
 * Draws a header that fades from blurred and washed at the top to clear at the bottom. Two small
 * tables of stops are interpolated into a mask and a wash opacity. Drawing uses the mask once per
 * strip for the blur and again at fixed positions for the gradient laid over it. Changes in the
 * backdrop's picture or in the window's active state queue a redraw, and the latter is watched
 * only while the header is mapped.
 */
#include "UI/Views/Components/ProgressiveBlurHeader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tolvin::desktop {

namespace {

using Stop = std::pair<double, double>;

// Pairs of position and opacity. Positions must ascend and end at 1, because the interpolation
// takes the first segment whose end reaches the fraction.
constexpr std::array maskStops { Stop { 0, 1 }, Stop { 0.18, 0.92 }, Stop { 0.52, 0.58 }, Stop { 0.82, 0.18 }, Stop { 1, 0 } };
constexpr std::array washStops { Stop { 0, 0.40 }, Stop { 0.28, 0.24 }, Stop { 0.66, 0.08 }, Stop { 1, 0 } };
// Where the combined wash changes slope: every stop of either gradient.
constexpr std::array washPositions { 0.0, 0.18, 0.28, 0.52, 0.66, 0.82, 1.0 };
// The window's inactive title-bar grey.
constexpr GdkRGBA inactiveWash { 0.93f, 0.93f, 0.93f, 0.85f };

// Linear between neighbouring stops, with the fraction clamped to 0 to 1. For the mask at 0.35,
// the segment from 0.18 to 0.52 is half crossed, so the result lies midway between 0.92 and 0.58,
// at 0.75. Two stops at the same position would yield the second one's value instead of a division
// by zero.
template<size_t count>
double interpolate(const std::array<Stop, count>& stops, double fraction)
{
    const double t = std::clamp(fraction, 0.0, 1.0);
    for (size_t index = 1; index < count; ++index) {
        const auto [x0, y0] = stops[index - 1];
        const auto [x1, y1] = stops[index];
        if (t <= x1)
            return y0 + (y1 - y0) * (x1 > x0 ? (t - x0) / (x1 - x0) : 1);
    }
    return stops.back().second;
}

} // namespace

ProgressiveBlurHeader::ProgressiveBlurHeader(double height)
    : Glib::ObjectBase("TolvinProgressiveBlurHeader")
    , m_height(height)
{
    set_can_target(false);
    set_can_focus(false);
    set_valign(Gtk::Align::START);
    set_hexpand(true);
}

ProgressiveBlurHeader::~ProgressiveBlurHeader()
{
    // Both handlers capture `this` in plain lambdas, which sigc++ doesn't track, so they are
    // disconnected by hand.
    m_backdropChanged.disconnect();
    m_windowActiveChanged.disconnect();
}

void ProgressiveBlurHeader::setHeight(double height)
{
    m_height = height;
    queue_resize();
}

void ProgressiveBlurHeader::setBackdrop(Gtk::Widget& backdrop)
{
    // The old picture's signal is dropped first, so a replaced backdrop no longer triggers
    // redraws. The widget is kept as a plain pointer and read while drawing, so it must outlive
    // its use here.
    m_backdropChanged.disconnect();
    m_backdrop = &backdrop;
    m_backdropPicture = Gtk::WidgetPaintable::create(backdrop);
    m_backdropChanged = m_backdropPicture->signal_invalidate_contents().connect([this] { queue_draw(); });
    queue_draw();
}

double ProgressiveBlurHeader::maskOpacity(double fraction)
{
    return interpolate(maskStops, fraction);
}

double ProgressiveBlurHeader::washOpacity(double fraction)
{
    return interpolate(washStops, fraction);
}

void ProgressiveBlurHeader::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimum = natural = orientation == Gtk::Orientation::VERTICAL ? int(std::ceil(m_height)) : 0;
    minimumBaseline = naturalBaseline = -1;
}

void ProgressiveBlurHeader::on_map()
{
    Gtk::Widget::on_map();
    // The window is looked up on each mapping, so a header moved to another window follows the new
    // one.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root()))
        m_windowActiveChanged = window->property_is_active().signal_changed().connect([this] { queue_draw(); });
}

void ProgressiveBlurHeader::on_unmap()
{
    m_windowActiveChanged.disconnect();
    Gtk::Widget::on_unmap();
}

bool ProgressiveBlurHeader::isWindowActive() const
{
    const auto* window = dynamic_cast<const Gtk::Window*>(get_root());
    // Outside a window the header counts as active.
    return !window || window->is_active();
}

void ProgressiveBlurHeader::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const float width = float(get_width());
    const float height = float(get_height());
    if (width <= 0 || height <= 0)
        return;
    GtkSnapshot* target = snapshot->gobj();
    const bool isActive = isWindowActive();

    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
    graphene_point_t offset;
    // `offset` is the header's top-left corner in the backdrop's coordinates. If it can't be
    // computed, the blur is left out and the wash is still drawn.
    if (isActive && m_backdropPicture && m_backdrop && gtk_widget_compute_point(gobj(), m_backdrop->gobj(), &origin, &offset)) {
        const float pictureWidth = float(m_backdrop->get_width());
        const float pictureHeight = float(m_backdrop->get_height());
        const float strip = height / float(stripCount);
        const float reach = float(blurRadius) * 3;
        for (int index = 0; index < stripCount; ++index) {
            const float top = strip * float(index);
            // The mask is sampled at the strip's centre. At a height of 56 a strip is 7 tall;
            // strip 2 starts at 14, its centre is at 17.5 / 56 = 0.3125, and its strength is
            // 0.7875.
            const double strength = maskOpacity((top + strip / 2) / height);
            if (strength <= 0)
                continue;
            const graphene_rect_t band = GRAPHENE_RECT_INIT(0, top, width, strip);
            // Only the band and what its blur reaches is drawn into the blur.
            const graphene_rect_t source = GRAPHENE_RECT_INIT(-reach, top - reach, width + 2 * reach, strip + 2 * reach);
            // The band clip is outermost because blurring spreads past the band; without it
            // neighbouring strips would overlap.
            gtk_snapshot_push_clip(target, &band);
            gtk_snapshot_push_opacity(target, strength);
            gtk_snapshot_push_blur(target, blurRadius);
            gtk_snapshot_push_clip(target, &source);
            gtk_snapshot_save(target);
            // Moves the picture so that the part beneath the header lands at the header's origin:
            // a header 200 to the right in the backdrop draws it 200 further left.
            const graphene_point_t shift = GRAPHENE_POINT_INIT(-offset.x, -offset.y);
            gtk_snapshot_translate(target, &shift);
            gdk_paintable_snapshot(GDK_PAINTABLE(m_backdropPicture->gobj()), GDK_SNAPSHOT(target), pictureWidth, pictureHeight);
            gtk_snapshot_restore(target);
            // Four pops match the four pushes, innermost first: source clip, blur, opacity, band
            // clip. The translation is restored before them, as it was saved inside the innermost
            // push.
            gtk_snapshot_pop(target);
            gtk_snapshot_pop(target);
            gtk_snapshot_pop(target);
            gtk_snapshot_pop(target);
        }
    }

    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, width, height);
    const graphene_point_t start = GRAPHENE_POINT_INIT(0, 0);
    const graphene_point_t end = GRAPHENE_POINT_INIT(0, height);
    std::array<GskColorStop, washPositions.size()> stops;
    for (size_t index = 0; index < washPositions.size(); ++index) {
        const double position = washPositions[index];
        const double mask = maskOpacity(position);
        // The wash is multiplied by the mask: at 0.28 it is 0.24 × 0.82, about 0.197. The inactive
        // grey has no table of its own, so its alpha follows the mask alone, from 0.85 at the top
        // to 0.
        GdkRGBA color = isActive ? GdkRGBA { 1, 1, 1, float(washOpacity(position) * mask) }
                                 : GdkRGBA { inactiveWash.red, inactiveWash.green, inactiveWash.blue, float(inactiveWash.alpha * mask) };
        stops[index] = GskColorStop { float(position), color };
    }
    gtk_snapshot_append_linear_gradient(target, &bounds, &start, &end, stops.data(), stops.size());
}

} // namespace tolvin::desktop
