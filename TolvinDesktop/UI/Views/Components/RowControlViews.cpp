/*
 * Draws small controls through Cairo and passes clicks on to their owners. `RowControlView` fixes
 * the size and turns a primary-button release inside the control into `clicked`, which each
 * control answers by calling its action. A click does not itself change the value shown: the owner
 * hands a new value back through `update`, which redraws when it differs. The drop line stands
 * apart, with no value and no clicks.
 */
#include "UI/Views/Components/RowControlViews.hpp"

#include "Model/Components/DropIndicatorLineStyle.hpp"
#include "Render/Controls/RowControlPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <cmath>

namespace tolvin::desktop {

RowControlView::RowControlView(Size size)
    : m_size(size)
{
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::START);
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    // A press dragged off the control and released there is no click; `contains` asks
    // `contains_vfunc`, so a release in a gap between stars is dropped as well.
    click->signal_released().connect([this](int, double x, double y) {
        if (contains(x, y))
            clicked(x, y);
    });
    add_controller(click);
}

Gtk::SizeRequestMode RowControlView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void RowControlView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // Rounded up so that a fractional size is not cut off: 13.5 becomes 14.
    minimum = natural = static_cast<int>(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? m_size.width : m_size.height));
    minimumBaseline = naturalBaseline = -1;
}

TodoCheckbox::TodoCheckbox(bool isChecked, std::function<void()> onToggle, double size, const Rgba& checkedColor)
    : Glib::ObjectBase("TolvinTodoCheckbox")
    , RowControlView({ size, size })
    , m_isChecked(isChecked)
    , m_size(size)
    , m_checkedColor(checkedColor)
{
    // `m_isChecked` already holds the value, so this call only stores the action and sets whether
    // clicks are taken.
    update(isChecked, std::move(onToggle));
}

void TodoCheckbox::update(bool isChecked, std::function<void()> onToggle)
{
    // Stored every time, since two `std::function` values cannot be compared; a redraw is queued
    // only for a new value.
    m_onToggle = std::move(onToggle);
    setTakesClicks(static_cast<bool>(m_onToggle));
    if (isChecked != m_isChecked) {
        m_isChecked = isChecked;
        queue_draw();
    }
}

void TodoCheckbox::clicked(double, double)
{
    // The check is needed although a control without an action takes no pointer: `click` calls
    // this directly. The box keeps its state until `update` brings a new one.
    if (m_onToggle)
        m_onToggle();
}

void TodoCheckbox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    drawWithCairo(snapshot, { 0, 0, m_size, m_size },
        [this](cairo_t* cr) { RowControlPainter::drawTodoCheckbox(cr, m_size, m_isChecked, m_checkedColor); });
}

RatingView::RatingView(int rating, std::function<void(int)> onRatingChange, double starSize, const Rgba& filledColor,
    const Rgba& emptyColor)
    : Glib::ObjectBase("TolvinRatingView")
    , RowControlView(RatingStars::size(starSize))
    , m_rating(rating)
    , m_starSize(starSize)
    , m_filledColor(filledColor)
    , m_emptyColor(emptyColor)
{
    update(rating, std::move(onRatingChange));
}

void RatingView::update(int rating, std::function<void(int)> onRatingChange)
{
    m_onRatingChange = std::move(onRatingChange);
    setTakesClicks(static_cast<bool>(m_onRatingChange));
    if (rating != m_rating) {
        m_rating = rating;
        queue_draw();
    }
}

bool RatingView::contains_vfunc(double x, double y) const
{
    // GTK asks this when it looks for the widget under the pointer, so over a gap the search goes
    // on to what lies beneath.
    return RatingStars::starAt({ x, y }, m_starSize).has_value();
}

void RatingView::clicked(double x, double y)
{
    // Looked up again for the star's number, and because `click` may pass a point on no star;
    // `ratingAfterClick` then works from the rating shown now.
    const auto star = RatingStars::starAt({ x, y }, m_starSize);
    if (star && m_onRatingChange)
        m_onRatingChange(RatingStars::ratingAfterClick(m_rating, *star));
}

void RatingView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size size = RatingStars::size(m_starSize);
    drawWithCairo(snapshot, { 0, 0, size.width, size.height },
        [this](cairo_t* cr) { RowControlPainter::drawRatingStars(cr, m_rating, m_starSize, m_filledColor, m_emptyColor); });
}

ExpandArrow::ExpandArrow(bool isExpanded, std::function<void()> onToggle)
    : Glib::ObjectBase("TolvinExpandArrow")
    , RowControlView({ ExpandArrowStyle::size, ExpandArrowStyle::size })
    , m_isExpanded(isExpanded)
{
    update(isExpanded, std::move(onToggle));
}

void ExpandArrow::update(bool isExpanded, std::function<void()> onToggle)
{
    m_onToggle = std::move(onToggle);
    setTakesClicks(static_cast<bool>(m_onToggle));
    if (isExpanded != m_isExpanded) {
        m_isExpanded = isExpanded;
        queue_draw();
    }
}

void ExpandArrow::clicked(double, double)
{
    if (m_onToggle)
        m_onToggle();
}

void ExpandArrow::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    drawWithCairo(snapshot, { 0, 0, ExpandArrowStyle::size, ExpandArrowStyle::size },
        [this](cairo_t* cr) { RowControlPainter::drawExpandArrow(cr, m_isExpanded); });
}

DropIndicatorLine::DropIndicatorLine()
    : Glib::ObjectBase("TolvinDropIndicatorLine")
{
    set_hexpand(true);
    set_valign(Gtk::Align::CENTER);
    // Leaves the pointer to the widgets beneath, so a line shown during a drag does not become the
    // drop target itself.
    set_can_target(false);
}

void DropIndicatorLine::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // No width is asked for; the horizontal expansion set in the constructor lets the line take
    // the free space.
    minimum = natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(DropIndicatorLineStyle::lineHeight) : 0;
    minimumBaseline = naturalBaseline = -1;
}

void DropIndicatorLine::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const double width = get_width();
    drawWithCairo(snapshot, { 0, 0, width, DropIndicatorLineStyle::lineHeight },
        [width](cairo_t* cr) { RowControlPainter::drawDropIndicatorLine(cr, width); });
}

} // namespace tolvin::desktop
