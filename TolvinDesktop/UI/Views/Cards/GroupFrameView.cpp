/*
 * Shows a group card by giving the group frame painter the stored configuration and, when
 * editable, laying a text field over the place of the title. `update` replaces the configuration,
 * passes the title settings on to the field and asks for a new size and drawing. Measuring answers
 * from the configured size, while allocation and drawing work from the size the widget was really
 * given. Whether the field exists is settled in the constructor, and that also decides who shows
 * the title: the field or the painter.
 */
#include "UI/Views/Cards/GroupFrameView.hpp"

#include "Model/Components/GroupFrameLayout.hpp"
#include "Render/Painters/GroupFramePainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

using Layout = GroupFrameLayout;

// The painter leaves the title out when a field shows it; otherwise the text would appear twice,
// once under the editor.
GroupFramePaintOptions paintOptions(const GroupFrameView::Configuration& configuration, bool titleIsField)
{
    return { .drawsBackground = configuration.drawsBackground, .isSelected = configuration.isSelected, .drawsTitle = !titleIsField };
}

// Text measures without a surface of the widget's own.
GroupFrameLayout measuredLayout(const GroupFrameView::Configuration& configuration, Size size, bool titleIsField)
{
    // One pixel is enough, since the context serves for measuring and its pixels are discarded.
    // The layout is returned by value and outlives the surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    GroupFrameLayout layout = measuredGroupFrameLayout(cr, configuration.card, size, paintOptions(configuration, titleIsField));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return layout;
}

} // namespace

InlineTitleTextField::Configuration GroupFrameView::titleFieldConfiguration(const CardData& group,
    std::function<void(const std::string&)> onTitleChange, bool shouldAutoFocus, std::function<void()> onTitleFocused)
{
    return {
        .text = group.title,
        .onTextChange = std::move(onTitleChange),
        .placeholder = Layout::placeholder,
        .font = Layout::titleFont(),
        .textColor = Layout::titleColor,
        .placeholderColor = Layout::placeholderColor,
        .tracking = 0,
        .shouldAutoFocus = shouldAutoFocus,
        .onFocusChange =
            [onTitleFocused = std::move(onTitleFocused)](bool focused) {
                // Losing the focus also arrives here, with `focused` false, and is dropped.
                if (focused && onTitleFocused)
                    onTitleFocused();
            },
        .onCommit = nullptr,
    };
}

GroupFrameView::GroupFrameView(Configuration configuration, NotificationCenter& notifications)
    : Glib::ObjectBase("TolvinGroupFrameView")
    , m_configuration(std::move(configuration))
    , m_isEditable(m_configuration.isEditable)
{
    if (m_isEditable) {
        m_titleField = std::make_unique<InlineTitleTextField>(
            titleFieldConfiguration(m_configuration.card, m_configuration.onTitleChange, m_configuration.shouldAutoFocusTitle,
                m_configuration.onTitleFocused),
            notifications);
        // Parented by hand, so this class must itself measure, allocate, snapshot and unparent the
        // field.
        m_titleField->set_parent(*this);
    }
    update(m_configuration);
}

GroupFrameView::~GroupFrameView()
{
    // Must come before the member is destroyed: GTK expects a widget's children to be detached by
    // the time it is finalized.
    if (m_titleField)
        m_titleField->unparent();
}

void GroupFrameView::update(Configuration configuration)
{
    // The field is never created or removed after construction, so the incoming flag is
    // overwritten to keep `configuration()` in step with it.
    configuration.isEditable = m_isEditable;
    m_configuration = std::move(configuration);
    if (m_titleField)
        m_titleField->update(titleFieldConfiguration(m_configuration.card, m_configuration.onTitleChange,
            m_configuration.shouldAutoFocusTitle, m_configuration.onTitleFocused));
    queue_resize();
    queue_draw();
}

Gtk::SizeRequestMode GroupFrameView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void GroupFrameView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    const Size size = Layout::make(m_configuration.card, m_configuration.size, true, false, std::nullopt, {}).size;
    // Fractions round up so that the card is not cut short: a width of 200.4 asks for 201.
    minimum = natural = int(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height));
    minimumBaseline = naturalBaseline = -1;
}

void GroupFrameView::size_allocate_vfunc(int width, int height, int)
{
    if (!m_titleField)
        return;
    int minimum = 0;
    int natural = 0;
    int ignored = 0;
    m_titleField->measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    // The frame is measured at the allocated size, which may differ from the configured one.
    const Layout layout = measuredLayout(m_configuration, { double(width), double(height) }, true);
    // The field takes the rest of the row, centred on the row like the drawn title.
    const Rect row = layout.titleFrame;
    const double fieldHeight = natural;
    // A row starting at 12 with height 24 and a field 18 high give 12 + (24 - 18) / 2 = 15.
    const double y = layout.row.minY() + (layout.row.height() - fieldHeight) / 2;
    m_titleField->size_allocate(Gtk::Allocation(int(std::lround(row.minX())), int(std::lround(y)),
                                    std::max(0, int(std::lround(row.width()))), std::max(0, int(std::lround(fieldHeight)))),
        -1);
}

void GroupFrameView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size size { double(get_width()), double(get_height()) };
    drawWithCairo(snapshot, Rect({ 0, 0 }, size), [&](cairo_t* cr) {
        paintGroupFrame(cr, m_configuration.card, size, paintOptions(m_configuration, m_titleField != nullptr));
    });
    // Drawn after the panel so that the field lies on top of it.
    if (m_titleField)
        snapshot_child(*m_titleField, snapshot);
}

} // namespace tolvin::desktop
