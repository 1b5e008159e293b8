/*
 * Shows a previous button, a counter and a next button on a rounded background. configure() is the
 * single entry for new values: it stores the two actions and lets the layout type derive the
 * counter text and which buttons are enabled. A click runs the stored action, which may call
 * configure() again.
 */
#include "UI/Views/Canvas/GroupSliderControlsView.hpp"

#include "Model/Components/GroupSliderControlsLayout.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

using Layout = GroupSliderControlsLayout;

constexpr double chevronPointSize = 11;

void setUpButton(Gtk::Button& button, SymbolView& symbol, const char* label)
{
    button.set_child(symbol);
    button.set_has_frame(false);
    button.set_focus_on_click(false);
    button.set_tooltip_text(label);
    // The button shows only a symbol, so the label gives assistive technology its name. The -1
    // ends the variadic property list.
    gtk_accessible_update_property(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label, -1);
    // A 20-point square: the theme's button padding would not fit.
    button.add_css_class("tolvin-slider-chevron");
}

// Rounds position and size separately to whole pixels, as GTK allocations are integers.
void allocate(Gtk::Widget& widget, const Rect& frame)
{
    widget.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())), int(std::lround(frame.width())),
                             int(std::lround(frame.height()))),
        -1);
}

void installStyle()
{
    DisplayStyle::install("button.tolvin-slider-chevron { padding: 0; margin: 0; min-width: 0; min-height: 0; border-radius: 10px; }");
}

} // namespace

GroupSliderControlsView::GroupSliderControlsView()
    : Glib::ObjectBase("TolvinGroupSliderControlsView")
    , m_previousSymbol("chevron.left", chevronPointSize, Layout::disabledTint)
    , m_nextSymbol("chevron.right", chevronPointSize, Layout::disabledTint)
{
    installStyle();
    setUpButton(m_previous, m_previousSymbol, "Previous");
    setUpButton(m_next, m_nextSymbol, "Next");
    m_previous.signal_clicked().connect([this] { handlePrevious(); });
    m_next.signal_clicked().connect([this] { handleNext(); });
    m_count.set_xalign(0.5);
    m_count.set_single_line_mode(true);
    auto attributes = textAttributes(TextFont::system(Layout::counterFontSize, TextFont::medium), Layout::counterColor);
    // Digits of one width, so the counter does not shift as it changes.
    auto tabularDigits = Pango::Attribute::create_attr_font_features("tnum");
    attributes.insert(tabularDigits);
    m_count.set_attributes(attributes);
    m_previous.set_parent(*this);
    m_next.set_parent(*this);
    m_count.set_parent(*this);
    // Starts without actions, so the view has a defined state before its owner configures it.
    configure({}, nullptr, nullptr);
}

// The children are members, so they are detached before the widget is finalised.
GroupSliderControlsView::~GroupSliderControlsView()
{
    m_previous.unparent();
    m_next.unparent();
    m_count.unparent();
}

// Whether an action is present is part of the state, so a null function can be passed for a
// direction that has none. Sensitivity and tint come from the same flags and stay in step.
void GroupSliderControlsView::configure(const GroupSliderStatus& status, std::function<void()> onPrevious, std::function<void()> onNext)
{
    m_onPrevious = std::move(onPrevious);
    m_onNext = std::move(onNext);
    const Layout::State state = Layout::state(status.currentIndex, status.totalCount, bool(m_onPrevious), bool(m_onNext));
    m_count.set_text(state.counter);
    m_previous.set_sensitive(state.previousEnabled);
    m_next.set_sensitive(state.nextEnabled);
    m_previousSymbol.setColor(Layout::tint(state.previousEnabled));
    m_nextSymbol.setColor(Layout::tint(state.nextEnabled));
}

// The action runs from a copy: it configures this view again before it returns.
void GroupSliderControlsView::handlePrevious()
{
    if (const auto action = m_onPrevious)
        action();
}

// Copied as in handlePrevious(): configure() replaces m_onNext, which would destroy the function
// while it runs.
void GroupSliderControlsView::handleNext()
{
    if (const auto action = m_onNext)
        action();
}

Gtk::SizeRequestMode GroupSliderControlsView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void GroupSliderControlsView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimum = natural = int(orientation == Gtk::Orientation::HORIZONTAL ? Layout::size.width : Layout::size.height);
    minimumBaseline = naturalBaseline = -1;
}

// The previous button keeps its fixed place while the next button follows the right edge and the
// counter takes up the change in width. At width 100 the next button starts at 74 and the counter
// is 44 wide; below 56 the counter stays at 0 instead of going negative.
void GroupSliderControlsView::size_allocate_vfunc(int width, int, int)
{
    allocate(m_previous, Layout::previousButton);
    allocate(m_next, Rect(width - 26, Layout::nextButton.minY(), Layout::nextButton.width(), Layout::nextButton.height()));
    allocate(m_count, Rect(Layout::counter.minX(), Layout::counter.minY(), std::max(width - 56, 0), Layout::counter.height()));
}

// Overriding this replaces GTK's own drawing of children, so each one is drawn here, after the
// background so that it lies on top.
void GroupSliderControlsView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, Layout::cornerRadius, Layout::background); });
    snapshot_child(m_previous, snapshot);
    snapshot_child(m_next, snapshot);
    snapshot_child(m_count, snapshot);
}

} // namespace tolvin::desktop
