#include "UI/Views/Markdown/SelectableBlockWrapper.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

SelectableBlockWrapper::SelectableBlockWrapper(std::unique_ptr<Gtk::Widget> content, std::string idText, double horizontalPadding,
    double verticalPadding)
    : Glib::ObjectBase("TolvinSelectableBlockWrapper")
    , m_content(std::move(content))
    , m_badge("ID: " + idText)
{
    set_layout_manager(Gtk::BinLayout::create());
    set_margin_bottom(int(blockGap));
    set_hexpand(true);
    m_content->set_halign(Gtk::Align::FILL);
    m_content->set_margin_start(int(std::lround(horizontalPadding)));
    m_content->set_margin_end(int(std::lround(horizontalPadding)));
    m_content->set_margin_top(int(std::lround(verticalPadding)));
    m_content->set_margin_bottom(int(std::lround(verticalPadding)));
    m_content->set_parent(*this);

    // White bold monospaced 9 points on an orange badge (drawn behind it), 2 points in.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_family_new("monospace"));
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(9 * PANGO_SCALE));
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_attr_list_insert(attributes, pango_attr_foreground_new(65535, 65535, 65535));
    Pango::AttrList list(attributes, false);
    m_badge.set_attributes(list);
    m_badge.set_halign(Gtk::Align::END);
    m_badge.set_valign(Gtk::Align::START);
    m_badge.set_margin_start(2 + 4);
    m_badge.set_margin_end(2 + 4);
    m_badge.set_margin_top(2 + 2);
    m_badge.set_margin_bottom(2 + 2);
    m_badge.set_can_target(false);
    m_badge.set_parent(*this);
    m_badge.set_visible(false);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { pointerEntered(); });
    motion->signal_leave().connect([this] { pointerLeft(); });
    add_controller(motion);
}

SelectableBlockWrapper::~SelectableBlockWrapper()
{
    if (m_flashTick)
        remove_tick_callback(m_flashTick);
    m_badge.unparent();
    m_content->unparent();
}

void SelectableBlockWrapper::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    queue_draw();
}

void SelectableBlockWrapper::setHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    updateDebugBadge();
    queue_draw();
}

void SelectableBlockWrapper::setShowsDebugChrome(bool shows)
{
    m_showsDebugChrome = shows;
    updateDebugBadge();
    queue_draw();
}

bool SelectableBlockWrapper::showsDebugBadge() const
{
    return m_showsDebugChrome && effectiveHover();
}

void SelectableBlockWrapper::updateDebugBadge()
{
    m_badge.set_visible(showsDebugBadge());
}

double SelectableBlockWrapper::flashOpacity(double secondsSinceEntered)
{
    if (!std::isfinite(secondsSinceEntered) || secondsSinceEntered < 0)
        return 0;
    if (secondsSinceEntered <= flashHoldSeconds)
        return hoveredHighlightOpacity;
    const double progress = std::min((secondsSinceEntered - flashHoldSeconds) / flashFadeSeconds, 1.0);
    // Ease-out: most of the fade happens early.
    const double eased = 1 - (1 - progress) * (1 - progress);
    return hoveredHighlightOpacity * (1 - eased);
}

double SelectableBlockWrapper::secondsSinceFlash() const
{
    return m_flashStart ? double(g_get_monotonic_time() - *m_flashStart) / 1e6 : -1;
}

double SelectableBlockWrapper::hoverOverlayOpacity() const
{
    return m_isSelected ? 0 : flashOpacity(secondsSinceFlash());
}

void SelectableBlockWrapper::pointerEntered()
{
    m_isPointerHovering = true;
    updateDebugBadge();
    queue_draw();
    if (m_isSelected)
        return;
    // Entering again restarts the flash and its hold.
    m_flashStart = g_get_monotonic_time();
    if (!m_flashTick) {
        m_flashTick = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
            queue_draw();
            if (secondsSinceFlash() <= flashHoldSeconds + flashFadeSeconds)
                return true;
            m_flashStart.reset();
            m_flashTick = 0;
            return false;
        });
    }
}

void SelectableBlockWrapper::pointerLeft()
{
    // A flash under way still fades.
    m_isPointerHovering = false;
    updateDebugBadge();
    queue_draw();
}

void SelectableBlockWrapper::on_unmap()
{
    if (m_flashTick)
        remove_tick_callback(m_flashTick);
    m_flashTick = 0;
    m_flashStart.reset();
    Gtk::Widget::on_unmap();
}

void SelectableBlockWrapper::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    const double selected = selectedBackgroundOpacity();
    if (selected > 0) {
        drawWithCairo(snapshot, bounds, [&](cairo_t* cr) {
            fillContinuousRoundedRect(cr, bounds, cornerRadius, selectionTintColor.withAlpha(selected));
        });
    }
    snapshot_child(*m_content, snapshot);
    const double hover = hoverOverlayOpacity();
    const bool border = m_showsDebugChrome && effectiveHover();
    if (hover > 0 || border) {
        drawWithCairo(snapshot, bounds, [&](cairo_t* cr) {
            if (hover > 0)
                fillContinuousRoundedRect(cr, bounds, cornerRadius, selectionTintColor.withAlpha(hover));
            if (border)
                strokeContinuousRoundedRectInside(cr, bounds, cornerRadius, 2, hoverBorderColor);
        });
    }
    if (m_badge.get_visible()) {
        // 4 points wider and 2 taller than the text on each side, 2 points in.
        const Gtk::Allocation badge = m_badge.get_allocation();
        const Rect area { double(badge.get_x()) - 4, double(badge.get_y()) - 2, double(badge.get_width()) + 8, double(badge.get_height()) + 4 };
        drawWithCairo(snapshot, area, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, area, 3, hoverBorderColor); });
        snapshot_child(m_badge, snapshot);
    }
}

} // namespace tolvin::desktop
