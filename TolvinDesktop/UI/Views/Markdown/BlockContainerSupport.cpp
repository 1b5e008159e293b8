/*
 * Stateless helpers that work by walking the widget tree or by computing scroll distances. Link
 * opening and scroll targeting both pick the deepest widget under a point and climb towards the
 * container, stopping before it. For a scroll, the container checks the intent first, then finds a
 * target, then moves it.
 */
#include "UI/Views/Markdown/BlockContainerSupport.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

bool BlockContainerSupport::isInsideBlockContainer(const Gtk::Widget* widget)
{
    // Starts at the widget itself, so a container counts as inside; null gives false.
    for (; widget; widget = widget->get_parent()) {
        if (dynamic_cast<const BlockSelectionContainerIdentifying*>(widget))
            return true;
    }
    return false;
}

bool BlockContainerSupport::openLinkAt(Gtk::Widget& container, Point point)
{
    for (Gtk::Widget* widget = container.pick(point.x, point.y); widget && widget != &container; widget = widget->get_parent()) {
        auto* view = dynamic_cast<MarkdownRenderView*>(widget);
        if (!view)
            continue;
        double x = 0;
        double y = 0;
        if (!container.translate_coordinates(*view, point.x, point.y, x, y))
            return false;
        // The nearest markdown view decides: if it opens nothing, views further up are not asked.
        return view->openLinkAt({ x, y });
    }
    return false;
}

bool BlockContainerSupport::hasHorizontalScrollIntent(double deltaX, double deltaY, bool shift)
{
    if (shift && std::abs(deltaY) > 0.1)
        return true;
    // With a vertical delta of 6, a horizontal delta of 3 counts as sideways and 2 does not.
    return std::abs(deltaX) > 0.1 && std::abs(deltaX) >= 0.5 * std::abs(deltaY);
}

Gtk::ScrolledWindow* BlockContainerSupport::horizontalScrollTarget(Gtk::Widget& container, Point point)
{
    for (Gtk::Widget* widget = container.pick(point.x, point.y); widget && widget != &container; widget = widget->get_parent()) {
        auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(widget);
        if (!scrolled)
            continue;
        Gtk::PolicyType horizontal = Gtk::PolicyType::AUTOMATIC;
        Gtk::PolicyType vertical = Gtk::PolicyType::AUTOMATIC;
        scrolled->get_policy(horizontal, vertical);
        const auto adjustment = scrolled->get_hadjustment();
        // The half point absorbs rounding: a page of 300 with content 300.4 wide does not count as
        // scrollable, while 301 does.
        if (horizontal != Gtk::PolicyType::NEVER && adjustment
            && adjustment->get_page_size() + 0.5 < adjustment->get_upper() - adjustment->get_lower())
            return scrolled;
    }
    return nullptr;
}

void BlockContainerSupport::scrollSideways(Gtk::ScrolledWindow& target, double deltaX, double deltaY, bool shift, bool wheelSteps)
{
    const auto adjustment = target.get_hadjustment();
    // With Shift the larger delta wins, so a scroll that already arrives as horizontal still
    // works.
    const double delta = shift && std::abs(deltaY) > std::abs(deltaX) ? deltaY : deltaX;
    // A page 1000 wide moves 100 per wheel step; other deltas are taken as distances and used
    // unscaled.
    const double step = wheelSteps ? std::pow(adjustment->get_page_size(), 2.0 / 3.0) : 1.0;
    // Content narrower than the page would put the upper limit below the lower one, which
    // std::clamp does not allow: 200 wide in a page of 300 gives -100, raised here to 0.
    const double highest = std::max(adjustment->get_lower(), adjustment->get_upper() - adjustment->get_page_size());
    adjustment->set_value(std::clamp(adjustment->get_value() + delta * step, adjustment->get_lower(), highest));
}

Glib::RefPtr<Gdk::Paintable> BlockContainerSupport::dragIcon()
{
    const Rect bounds { 0, 0, 140, 32 };
    const auto snapshot = Gtk::Snapshot::create();
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, 6, Rgba { 0, 0, 0, 0.08 }); });
    const graphene_size_t size { float(bounds.width()), float(bounds.height()) };
    return Glib::wrap(gtk_snapshot_to_paintable(snapshot->gobj(), &size));
}

Glib::RefPtr<Gio::Menu> BlockContainerSupport::selectionMenu(const Glib::ustring& action)
{
    auto section = Gio::Menu::create();
    section->append("Copy", action);
    auto menu = Gio::Menu::create();
    menu->append_section("Selection", section);
    return menu;
}

} // namespace tolvin::desktop
