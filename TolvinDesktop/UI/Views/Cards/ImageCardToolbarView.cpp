/*
 * Builds the row of buttons over an image card and the popover with its adjustment sliders.
 * ImageCardToolbarView::rebuild() derives the list of items from the modes and adjustments in
 * m_content and turns them into widgets, reusing the leading ones whose kind is unchanged.
 * Callbacks are looked up in m_content when a control is used, so the latest update decides where
 * a click goes. Moving a slider changes only the panel's working value; releasing it passes the
 * value through the popover button's callbacks to the host's.
 */
#include "UI/Views/Cards/ImageCardToolbarView.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/ToolkitColor.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/Components/CardToolbarPanel.hpp"
#include "UI/Views/Components/CardToolbarToggleButton.hpp"

#include <gtkmm/eventcontrollerlegacy.h>

#include <algorithm>
#include <utility>

namespace tolvin::desktop {

namespace {

constexpr int padding = 4;
constexpr int rowSpacing = 2;
constexpr Rgba tertiaryForeground { 0, 0, 0, 0.45 };

} // namespace

// MARK: Adjustment panel

ImageAdjustmentPanel::ImageAdjustmentPanel(ImageCardContent::Adjustments adjustments,
    std::function<void(const std::string&, double)> onSetAdjustment, std::function<void()> onReset)
    : Glib::ObjectBase("TolvinImageAdjustmentPanel")
    , Gtk::Box(Gtk::Orientation::VERTICAL, 10)
    , m_onSetAdjustment(std::move(onSetAdjustment))
    , m_onReset(std::move(onReset))
    , m_title("Image Adjustments")
    , m_reset("Reset All")
{
    set_margin(12);
    // With the margins of 12 on both sides the panel comes to 220 in all: 196 + 12 + 12.
    set_size_request(220 - 24, -1);
    styleLabel(m_title, TextFont::system(12, TextFont::semibold), CardToolbarMetrics::secondaryForegroundColor);
    m_title.set_xalign(0);
    append(m_title);
    // There must be exactly four rows: the values, labels and sliders are arrays of 4 indexed by
    // row, and Reset All runs through all four values and looks up a row for each.
    const auto& rows = ImageCardToolbarValues::adjustmentRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto row = std::make_unique<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        auto line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
        auto* title = Gtk::make_managed<Gtk::Label>(std::string(rows[i].title));
        styleLabel(*title, TextFont::system(11, TextFont::medium), CardToolbarMetrics::primaryForegroundColor);
        title->set_hexpand(true);
        title->set_xalign(0);
        m_valueLabels[i] = std::make_unique<Gtk::Label>();
        styleLabel(*m_valueLabels[i], TextFont::monospaced(10), tertiaryForeground);
        line->append(*title);
        line->append(*m_valueLabels[i]);
        m_sliders[i] = std::make_unique<Gtk::Scale>(Gtk::Orientation::HORIZONTAL);
        // The range is set before the handler below is connected, so a value it forces on the
        // slider does not reach setWorkingValue().
        m_sliders[i]->set_range(rows[i].minimum, rows[i].maximum);
        m_sliders[i]->set_draw_value(false);
        m_sliders[i]->set_digits(-1);
        m_sliders[i]->set_increments(0.01, 0.1);
        gtk_accessible_update_property(GTK_ACCESSIBLE(m_sliders[i]->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, std::string(rows[i].title).c_str(), -1);
        m_sliders[i]->signal_value_changed().connect([this, i] {
            // Skipped while setWorkingValue() itself moves the slider, as the value is already
            // stored then.
            if (!m_settingValue)
                setWorkingValue(i, m_sliders[i]->get_value());
        });
        // GTK's scale says nothing when its drag ends, and its own gesture claims the
        // press, which takes the press from any other gesture of the scale: a legacy
        // controller, no gesture, sees the release first and reports the working value.
        auto release = Gtk::EventControllerLegacy::create();
        release->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        release->signal_event().connect(
            [this, i](const Glib::RefPtr<const Gdk::Event>& event) {
                if (event->get_event_type() == Gdk::Event::Type::BUTTON_RELEASE)
                    sliderReleased(i);
                // False lets the event go on to the scale, which still needs the release to end
                // its drag.
                return false;
            },
            false);
        m_sliders[i]->add_controller(release);
        row->append(*line);
        row->append(*m_sliders[i]);
        append(*row);
        m_rows.push_back(std::move(row));
    }
    auto* resetLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    m_reset.set_has_frame(false);
    m_reset.set_halign(Gtk::Align::END);
    m_reset.set_hexpand(true);
    if (auto* label = dynamic_cast<Gtk::Label*>(m_reset.get_child()))
        styleLabel(*label, TextFont::system(11, TextFont::medium), CardToolbarMetrics::secondaryForegroundColor);
    m_reset.signal_clicked().connect([this] {
        // Setting working values reports nothing, so the host gets one onReset call instead of
        // four separate adjustments.
        for (size_t i = 0; i < m_values.size(); ++i)
            setWorkingValue(i, 0);
        if (m_onReset)
            m_onReset();
    });
    resetLine->append(m_reset);
    append(*resetLine);
    reset(adjustments);
}

void ImageAdjustmentPanel::setCallbacks(std::function<void(const std::string&, double)> onSetAdjustment, std::function<void()> onReset)
{
    m_onSetAdjustment = std::move(onSetAdjustment);
    m_onReset = std::move(onReset);
}

void ImageAdjustmentPanel::reset(const ImageCardContent::Adjustments& adjustments)
{
    const auto& rows = ImageCardToolbarValues::adjustmentRows();
    for (size_t i = 0; i < rows.size(); ++i)
        setWorkingValue(i, ImageCardToolbarValues::value(adjustments, rows[i].key));
}

// Keeps the three places that hold a row's value in step: the stored number, its text and the
// slider. It runs both when the user moves the slider and when code sets a value, so the slider is
// written only when it differs. An input beyond the row's range ends at the nearer limit.
void ImageAdjustmentPanel::setWorkingValue(size_t row, double value)
{
    const auto& rows = ImageCardToolbarValues::adjustmentRows();
    value = std::clamp(value, rows[row].minimum, rows[row].maximum);
    m_values[row] = value;
    m_valueLabels[row]->set_text(ImageCardToolbarValues::formattedValue(value));
    if (m_sliders[row]->get_value() != value) {
        // set_value() emits value_changed before it returns, and that handler would call back into
        // this method; the flag is up for just that call.
        m_settingValue = true;
        m_sliders[row]->set_value(value);
        m_settingValue = false;
    }
}

void ImageAdjustmentPanel::sliderReleased(size_t row)
{
    // Reports the stored value and not the slider's, so the host gets the clamped number that the
    // label was made from. Without a callback nothing is sent and the working value stays.
    if (m_onSetAdjustment)
        m_onSetAdjustment(std::string(ImageCardToolbarValues::adjustmentRows()[row].key), m_values[row]);
}

// MARK: Filters button

ImageAdjustmentPopoverButton::ImageAdjustmentPopoverButton(const ImageCardContent::Adjustments& adjustments,
    std::function<void(const std::string&, double)> onSetAdjustment, std::function<void()> onReset)
    : Glib::ObjectBase("TolvinImageAdjustmentPopoverButton")
    , CardToolbarControl(CardToolbarMetrics::buttonHorizontalPadding, 4)
    , m_adjustments(adjustments)
    , m_icon("slider.horizontal.3", 12, CardToolbarMetrics::primaryForegroundColor)
    , m_title("Filters")
    , m_panel(adjustments, onSetAdjustment, onReset)
{
    content().append(m_icon);
    content().append(m_title);
    setAccessibleName("Filters");
    m_popover.set_child(m_panel);
    m_popover.set_position(Gtk::PositionType::BOTTOM);
    m_popover.set_autohide(true);
    // The popover is parented to the button by hand, which ties its position to the button and
    // obliges the destructor to unparent it.
    m_popover.set_parent(*this);
    update(adjustments, std::move(onSetAdjustment), std::move(onReset));
}

ImageAdjustmentPopoverButton::~ImageAdjustmentPopoverButton()
{
    m_popover.unparent();
}

void ImageAdjustmentPopoverButton::update(const ImageCardContent::Adjustments& adjustments,
    std::function<void(const std::string&, double)> onSetAdjustment, std::function<void()> onReset)
{
    // Stored before anything else, as isMarked() reads it for the colours below. The panel gets
    // only the new callbacks; its sliders keep their working values until setPresented() next
    // opens the popover, so an update does not move them under the user's hand.
    m_adjustments = adjustments;
    m_panel.setCallbacks(std::move(onSetAdjustment), std::move(onReset));
    const Rgba foreground = isMarked() ? CardToolbarMetrics::selectionRingColor : CardToolbarMetrics::primaryForegroundColor;
    m_icon.setColor(foreground);
    styleLabel(m_title, TextFont::system(11, TextFont::medium), foreground);
    queue_draw();
}

void ImageAdjustmentPopoverButton::setPresented(bool presented)
{
    // isPresented() asks the popover itself, so one that autohide has closed counts as closed and
    // the next click opens it again.
    if (presented == isPresented())
        return;
    if (presented) {
        // The panel's working values start from the card's adjustments as it opens.
        m_panel.reset(m_adjustments);
        m_popover.popup();
    } else {
        m_popover.popdown();
    }
}

Rgba ImageAdjustmentPopoverButton::backgroundColor() const
{
    if (isMarked())
        return CardToolbarMetrics::selectionRingColor.withAlpha(0.12);
    return CardToolbarControl::backgroundColor();
}

void ImageAdjustmentPopoverButton::clicked(double, double)
{
    setPresented(!isPresented());
}

// MARK: Toolbar

ImageCardToolbarView::ImageCardToolbarView(ImageCardToolbarContent content)
    : Glib::ObjectBase("TolvinImageCardToolbarView")
    , Gtk::Box(Gtk::Orientation::HORIZONTAL, rowSpacing)
    , m_content(std::move(content))
{
    set_margin(0);
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);
    set_hexpand(false);
    set_vexpand(false);
    // The padding is the row's own, inside the drawn surface.
    set_margin_start(0);
    rebuild();
}

ImageCardToolbarView::~ImageCardToolbarView()
{
    // The scheduled callback clears m_retired through this view, so it must not run once the view
    // is gone.
    m_retiring.cancel();
}

void ImageCardToolbarView::update(ImageCardToolbarContent content)
{
    m_content = std::move(content);
    rebuild();
}

void ImageCardToolbarView::rebuild()
{
    using Action = ImageToolbarItem::Action;
    // Makes a handler that carries only the action and finds the matching callback at the click.
    // An action whose callback is empty, or one without a case here, does nothing.
    const auto call = [this](Action action) {
        return [this, action] {
            const ImageCardToolbarContent& c = m_content;
            const std::function<void()>* target = nullptr;
            switch (action) {
            case Action::rotateLeft: target = &c.onRotateLeft; break;
            case Action::rotateRight: target = &c.onRotateRight; break;
            case Action::flipHorizontal: target = &c.onFlipHorizontal; break;
            case Action::flipVertical: target = &c.onFlipVertical; break;
            case Action::toggleCrop: target = &c.onToggleCropMode; break;
            case Action::resetCrop: target = &c.onResetCrop; break;
            case Action::toggleDraw: target = &c.onTogglePencilMode; break;
            case Action::clearDrawings: target = &c.onClearDrawings; break;
            default: break;
            }
            if (target && *target)
                (*target)();
        };
    };
    const auto setAdjustment = [this](const std::string& key, double value) {
        if (m_content.onSetAdjustment)
            m_content.onSetAdjustment(key, value);
    };
    const auto resetAdjustments = [this] {
        if (m_content.onResetAdjustments)
            m_content.onResetAdjustments();
    };
    const auto setPencilColor = [this](const std::string& color) {
        if (m_content.onSetPencilColor)
            m_content.onSetPencilColor(color);
    };

    // The controls ahead of the first item whose kind changed are updated in place: the
    // control just clicked stays under the pointer (GTK keeps crossing events for the
    // widget under the pointer, and a widget taken out of the window spoils them). The
    // rest are made again; those taken down go on the turn after the next frame, as the
    // update may come from one of their own callbacks and a menu of theirs that just
    // closed is let go in that frame.
    const std::vector<ImageToolbarItem> previous = std::exchange(m_items,
        ImageCardToolbarValues::items(m_content.isCropMode, m_content.isPencilMode, m_content.adjustments));
    // For example, if the kinds go from button, toggle, filters to button, toggle, button,
    // filters, the third pair differs and kept is 2: two controls are updated, one button is made
    // and the filters button is appended again behind it.
    size_t kept = 0;
    while (kept < m_items.size() && kept < previous.size() && kept < m_controls.size() && m_items[kept].kind == previous[kept].kind)
        ++kept;
    // remove() only takes the widget out of the row; the unique_ptr moved to m_retired keeps it
    // alive until the scheduled clear. Null entries stand for the filters button, which m_filters
    // owns.
    for (size_t i = kept; i < m_controls.size(); ++i) {
        if (m_controls[i]) {
            remove(*m_controls[i]);
            m_retired.push_back(std::move(m_controls[i]));
        }
    }
    // From here m_controls grows by one entry for each new item, null for filters, so that
    // m_controls[i] belongs to m_items[i]; the next rebuild compares on that basis.
    m_controls.resize(kept);
    // The filters button is taken out so that new controls are not appended behind it; its case
    // below puts the same button back. This counts on the filters item coming after the items
    // whose kind varies.
    if (m_filters && m_filters->get_parent() && kept < m_items.size())
        remove(*m_filters);
    if (!m_retired.empty() && !m_retiring.isScheduled())
        m_retiring.schedule(*this, [this] { m_retired.clear(); });

    for (size_t i = 0; i < m_items.size(); ++i) {
        const ImageToolbarItem& item = m_items[i];
        if (i < kept) {
            // Null at the filters place: the casts then give null too, and the last branch handles
            // it. A divider matches no branch, as it has nothing to update.
            Gtk::Widget* control = m_controls[i].get();
            if (auto* button = dynamic_cast<CardToolbarButton*>(control))
                button->update(std::string(item.icon), std::string(item.title), call(item.action));
            else if (auto* toggle = dynamic_cast<CardToolbarToggleButton*>(control))
                toggle->update(std::string(item.icon), std::string(item.title), item.isActive, call(item.action));
            else if (auto* palette = dynamic_cast<CardToolbarColorPaletteButton*>(control))
                palette->update(std::string(item.title), m_content.pencilColor, setPencilColor);
            else if (item.kind == ImageToolbarItem::Kind::filters && m_filters)
                m_filters->update(m_content.adjustments, setAdjustment, resetAdjustments);
            continue;
        }
        std::unique_ptr<Gtk::Widget> control;
        switch (item.kind) {
        case ImageToolbarItem::Kind::divider:
            control = std::make_unique<CardToolbarDivider>();
            break;
        case ImageToolbarItem::Kind::button:
            control = std::make_unique<CardToolbarButton>(std::string(item.icon), std::string(item.title), call(item.action));
            break;
        case ImageToolbarItem::Kind::toggle:
            control = std::make_unique<CardToolbarToggleButton>(std::string(item.icon), std::string(item.title), item.isActive, call(item.action));
            break;
        case ImageToolbarItem::Kind::colorPalette:
            control = std::make_unique<CardToolbarColorPaletteButton>(std::string(item.title), m_content.pencilColor, setPencilColor);
            break;
        case ImageToolbarItem::Kind::filters:
            // Kept across updates, so an open panel stays open and keeps its values.
            if (m_filters)
                m_filters->update(m_content.adjustments, setAdjustment, resetAdjustments);
            else
                m_filters = std::make_unique<ImageAdjustmentPopoverButton>(m_content.adjustments, setAdjustment, resetAdjustments);
            append(*m_filters);
            m_controls.push_back(nullptr);
            continue;
        }
        append(*control);
        m_controls.push_back(std::move(control));
    }
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
        child->set_valign(Gtk::Align::CENTER);
    // The padding sits on the children and not on the row, because a widget's own margin lies
    // outside the area it draws in. If the tallest control is 24 high, the row and its panel are
    // 24 + 4 + 4 = 32 high.
    if (Gtk::Widget* first = get_first_child())
        first->set_margin_start(padding);
    if (Gtk::Widget* last = get_last_child())
        last->set_margin_end(padding);
    set_margin_top(0);
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling()) {
        child->set_margin_top(padding);
        child->set_margin_bottom(padding);
    }
}

std::vector<Gtk::Widget*> ImageCardToolbarView::rowControls() const
{
    std::vector<Gtk::Widget*> controls;
    // Walks the row's real children, because m_controls has null where the filters button stands.
    for (Gtk::Widget* child = const_cast<ImageCardToolbarView*>(this)->get_first_child(); child; child = child->get_next_sibling())
        controls.push_back(child);
    return controls;
}

void ImageCardToolbarView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    CardToolbarPanel::append(snapshot, get_width(), get_height());
    Gtk::Box::snapshot_vfunc(snapshot);
}

} // namespace tolvin::desktop
