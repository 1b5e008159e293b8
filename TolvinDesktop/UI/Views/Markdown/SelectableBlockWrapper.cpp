#include "UI/Views/Markdown/SelectableBlockWrapper.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

double easeInOut(double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double easeOut(double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

} // namespace

SelectableBlockWrapper::SelectableBlockWrapper(std::unique_ptr<Gtk::Widget> content, std::string idText, double horizontalPadding,
    double verticalPadding, const Clock& clock)
    : Glib::ObjectBase("TolvinSelectableBlockWrapper")
    , m_clock(clock)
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
    if (m_tick)
        remove_tick_callback(m_tick);
    m_badge.unparent();
    m_content->unparent();
}

void SelectableBlockWrapper::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_selectedFadeFrom = selectedBackgroundOpacity();
    m_selectedFadeStart = m_clock.now();
    m_isSelected = selected;
    animate();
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

double SelectableBlockWrapper::flashOpacity(double secondsSinceEntered, double startOpacity)
{
    if (!std::isfinite(secondsSinceEntered) || secondsSinceEntered < 0)
        return 0;
    if (secondsSinceEntered < flashHoldSeconds)
        return startOpacity + (hoveredHighlightOpacity - startOpacity) * easeInOut(secondsSinceEntered / tintFadeSeconds);
    // Most of the fade happens early.
    return hoveredHighlightOpacity * (1 - easeOut((secondsSinceEntered - flashHoldSeconds) / flashFadeSeconds));
}

double SelectableBlockWrapper::secondsSince(Clock::TimePoint start) const
{
    return std::chrono::duration<double>(m_clock.now() - start).count();
}

double SelectableBlockWrapper::selectedBackgroundOpacity() const
{
    const double target = m_isSelected ? highlightOpacity : 0;
    if (!m_selectedFadeStart)
        return target;
    return m_selectedFadeFrom + (target - m_selectedFadeFrom) * easeInOut(secondsSince(*m_selectedFadeStart) / tintFadeSeconds);
}

double SelectableBlockWrapper::hoverOverlayOpacity() const
{
    return m_isSelected || !m_flashStart ? 0 : flashOpacity(secondsSince(*m_flashStart), m_flashFrom);
}

bool SelectableBlockWrapper::isFading() const
{
    return (m_selectedFadeStart && secondsSince(*m_selectedFadeStart) < tintFadeSeconds)
        || (m_flashStart && secondsSince(*m_flashStart) < flashHoldSeconds + flashFadeSeconds);
}

void SelectableBlockWrapper::animate()
{
    if (m_tick)
        return;
    m_tick = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        queue_draw();
        if (isFading())
            return true;
        m_tick = 0;
        return false;
    });
}

void SelectableBlockWrapper::pointerEntered()
{
    m_isPointerHovering = true;
    updateDebugBadge();
    queue_draw();
    if (m_isSelected)
        return;
    // Entering again restarts the flash and its hold, from what shows now.
    m_flashFrom = hoverOverlayOpacity();
    m_flashStart = m_clock.now();
    animate();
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
    // Off screen the flash is over and the selected tint shows as it ends.
    if (m_tick)
        remove_tick_callback(m_tick);
    m_tick = 0;
    m_flashStart.reset();
    m_selectedFadeStart.reset();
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
