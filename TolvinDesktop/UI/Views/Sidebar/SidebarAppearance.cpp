/*
 * Supplies the sidebar's colours twice, as values for custom drawing and as a style sheet for
 * GTK's own widgets, together with a box that paints a rounded fill and outline. Callers turn a
 * tint into a colour with the appearance and hand it to the box, whose setters store it and queue
 * a redraw; the painting itself happens in the snapshot. The colour methods depend only on the
 * dark flag and the opacity passed in, so after a switch of appearance the callers must set the
 * box's colours again.
 */
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/DisplayStyle.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

Gdk::RGBA rgba(double r, double g, double b, double a)
{
    Gdk::RGBA colour;
    colour.set_rgba(r, g, b, a);
    return colour;
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Half the shorter side is the largest radius that fits: a 100 by 16 box with radius 10 is
    // drawn with 8, which gives round ends instead of overlapping arcs.
    radius = std::min(radius, std::min(width, height) / 2);
    // Starts without a current point; otherwise cairo would draw a line from the previous one to
    // the first arc. The arcs run clockwise from the top right, and cairo joins them with the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setSource(cairo_t* cr, const Gdk::RGBA& colour)
{
    cairo_set_source_rgba(cr, colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
}

} // namespace

Gdk::RGBA SidebarAppearance::accent(double opacity) const
{
    // The same in light and dark. It equals the rgb(53,132,228) of the accent class in the style
    // sheet, so the two have to change together.
    return rgba(0x35 / 255.0, 0x84 / 255.0, 0xe4 / 255.0, opacity);
}

// The opacity scales the base strength of the text colour rather than replacing it: 0.5 gives
// 0.425 black in light mode and 0.46 white in dark.
Gdk::RGBA SidebarAppearance::primary(double opacity) const
{
    return isDark ? rgba(1, 1, 1, 0.92 * opacity) : rgba(0, 0, 0, 0.85 * opacity);
}

Gdk::RGBA SidebarAppearance::secondary(double opacity) const
{
    return isDark ? rgba(1, 1, 1, 0.55 * opacity) : rgba(0, 0, 0, 0.5 * opacity);
}

Gdk::RGBA SidebarAppearance::windowBackground(double opacity) const
{
    return isDark ? rgba(0.14, 0.14, 0.15, opacity) : rgba(0.96, 0.96, 0.96, opacity);
}

Gdk::RGBA SidebarAppearance::tint(const BrowserInboxRowValues::Tint& tint) const
{
    using Colour = BrowserInboxRowValues::Tint::Colour;
    switch (tint.colour) {
    case Colour::accent:
        return accent(tint.opacity);
    case Colour::primary:
        // Here the opacity is used as it is, unlike in primary(): a tint of 0.10 gives exactly
        // 0.10 black or white, not 0.085 or 0.092.
        return isDark ? rgba(1, 1, 1, tint.opacity) : rgba(0, 0, 0, tint.opacity);
    case Colour::clear:
        break;
    }
    // A clear tint ends up fully transparent, which the box takes as nothing to paint.
    return rgba(0, 0, 0, 0);
}

void SidebarAppearance::installStyles()
{
    // The text colours repeat the alphas of primary() and secondary(), and the dark background is
    // windowBackground()'s 0.14, 0.14, 0.15 in 255ths, rounded to 36, 36, 38. A change on one side
    // needs the same change on the other, or drawn and styled parts drift apart.
    DisplayStyle::install(R"css(
.tolvin-left-sidebar { color: rgba(0,0,0,0.85); }
.tolvin-left-sidebar.dark { background-color: rgb(36,36,38); color: rgba(255,255,255,0.92); }
.tolvin-left-sidebar .secondary { color: rgba(0,0,0,0.5); }
.tolvin-left-sidebar.dark .secondary { color: rgba(255,255,255,0.55); }
.tolvin-left-sidebar .accent { color: rgb(53,132,228); }
button.tolvin-plain { background: none; border: none; box-shadow: none; outline: none; padding: 0; min-height: 0; min-width: 0;
    color: inherit; }
entry.tolvin-plain-entry, entry.tolvin-plain-entry > text { color: inherit; caret-color: currentColor; }
.tolvin-left-sidebar .tolvin-sidebar-tab-title { font-size: 19px; font-weight: normal; }
.tolvin-left-sidebar .tolvin-sidebar-tab-title.selected { font-weight: 600; }
.tolvin-left-sidebar .tolvin-sidebar-badge { background-color: rgb(255,59,48); color: white; font-size: 11px; font-weight: 600;
    padding: 2px 6px; border-radius: 999px; }
.tolvin-left-sidebar .tolvin-inbox-title { font-size: 13px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-inbox-subtitle { font-size: 11px; }
.tolvin-left-sidebar .tolvin-inbox-header { font-size: 12px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-inbox-heading { font-size: 13px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-inbox-body { font-size: 12px; }
.tolvin-left-sidebar .tolvin-inbox-bulk { font-size: 11px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-inbox-bulk.ghost { font-weight: 500; }
.tolvin-left-sidebar .tolvin-dropbox-glyph { font-size: 15px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-dropbox-count { font-size: 11px; }
.tolvin-left-sidebar .tolvin-files-name { font-size: 13px; font-weight: 500; }
.tolvin-left-sidebar .tolvin-files-name.root { font-size: 14px; font-weight: 600; }
.tolvin-left-sidebar .tolvin-files-message { font-size: 13px; }
entry.tolvin-plain-entry, text.tolvin-plain-entry { background: none; border: none; box-shadow: none;
    outline: none; min-height: 0; padding: 0; }
.tolvin-left-sidebar .tolvin-files-filter-entry { font-size: 13.5px; }
.tolvin-files-sidebar listview, .tolvin-files-sidebar listview > row, .tolvin-files-sidebar scrolledwindow { background: none; color: inherit; }
.tolvin-files-sidebar listview > row { padding: 0; min-height: 0; }
.tolvin-files-sidebar listview > row:selected { background: none; }
)css");
}

RoundedBackgroundBox::RoundedBackgroundBox(Gtk::Orientation orientation, int spacing)
    : Gtk::Box(orientation, spacing)
{
}

void RoundedBackgroundBox::setFill(const Gdk::RGBA& fill)
{
    // Callers such as the inbox buttons set their fill again on each change of state flags, so an
    // unchanged colour must not cost a redraw.
    if (fill == m_fill)
        return;
    m_fill = fill;
    queue_draw();
}

void RoundedBackgroundBox::setStroke(const Gdk::RGBA& stroke, double lineWidth)
{
    if (stroke == m_stroke && lineWidth == m_lineWidth)
        return;
    m_stroke = stroke;
    m_lineWidth = lineWidth;
    queue_draw();
}

void RoundedBackgroundBox::setCornerRadius(double radius)
{
    m_radius = radius;
    queue_draw();
}

void RoundedBackgroundBox::setHorizontalInset(double inset)
{
    m_inset = inset;
    queue_draw();
}

// Paints in three layers: the fill, then the children through the base class, then the outline,
// which therefore lies over the children's edges. Without the base call the children would not
// appear.
void RoundedBackgroundBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const double width = get_width(), height = get_height();
    // The inset narrows both sides but not the height: a width of 200 with an inset of 8 paints
    // from 8 to 192. An inset above half the width gives 0 instead of a negative width, and the
    // checks below then skip the painting.
    const Rect bounds { Point { m_inset, 0 }, Size { std::max(0.0, width - 2 * m_inset), height } };
    if (m_fill.get_alpha() > 0 && bounds.size.width > 0 && height > 0) {
        drawWithCairo(snapshot, bounds, [&](cairo_t* cr) {
            roundedRectangle(cr, bounds.origin.x, 0, bounds.size.width, height, m_radius);
            setSource(cr, m_fill);
            cairo_fill(cr);
        });
    }
    Gtk::Box::snapshot_vfunc(snapshot);
    if (m_stroke.get_alpha() > 0 && bounds.size.width > 0 && height > 0) {
        drawWithCairo(snapshot, bounds, [&](cairo_t* cr) {
            // A stroke is centred on its path, so the path moves in by half the line width to keep
            // the line within the bounds. On a 24 by 24 box with a line of 1, it starts at 0.5 and
            // measures 23 by 23, and the line covers 0 to 1 at the left edge.
            const double half = m_lineWidth / 2;
            roundedRectangle(cr, bounds.origin.x + half, half, bounds.size.width - m_lineWidth, height - m_lineWidth, m_radius);
            setSource(cr, m_stroke);
            cairo_set_line_width(cr, m_lineWidth);
            cairo_stroke(cr);
        });
    }
}

} // namespace tolvin::desktop
