/*
 * Shows a folder card as a white bar with a symbol, a title and an optional item count. The
 * constructor picks an inline editor or a plain label for the title, and that choice holds for the
 * view's life. update() pushes texts and colours into the children and queues a resize; allocation
 * then measures the title and count and lets FolderCardLayout place them.
 */
#include "UI/Views/Cards/FolderCardView.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <cmath>
#include <string>

namespace tolvin::desktop {

namespace {

using Layout = FolderCardLayout;

// The height is measured for no particular width, which suits the single-line texts it is used
// for. The baselines are not needed, so both go into the same variable.
Size naturalSize(const Gtk::Widget& widget)
{
    int minimum = 0;
    int natural = 0;
    int ignored = 0;
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    const double width = natural;
    widget.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    return { width, double(natural) };
}

void allocate(Gtk::Widget& widget, const Rect& frame)
{
    widget.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
        std::max(0, int(std::lround(frame.width()))), std::max(0, int(std::lround(frame.height())))), -1);
}

} // namespace

// The children are only made and parented here; the closing update() fills in their texts, colours
// and visibility, so the first showing and later changes take the same path.
FolderCardView::FolderCardView(Configuration configuration, NotificationCenter& notifications)
    : Glib::ObjectBase("TolvinFolderCardView")
    , m_configuration(std::move(configuration))
    , m_isEditable(m_configuration.isEditable)
    , m_symbol(Layout::symbolName, Layout::symbolSize, m_configuration.card.folderColor().resolvedNSColor())
{
    m_symbol.set_parent(*this);
    if (m_isEditable) {
        m_titleField = std::make_unique<InlineTitleTextField>(titleConfiguration(), notifications);
        m_titleField->set_parent(*this);
    } else {
        m_titleLabel = std::make_unique<Gtk::Label>();
        m_titleLabel->set_single_line_mode(true);
        m_titleLabel->set_ellipsize(Pango::EllipsizeMode::END);
        m_titleLabel->set_xalign(0);
        m_titleLabel->set_parent(*this);
    }
    m_count.set_xalign(1);
    m_count.set_parent(*this);
    update(m_configuration);
}

FolderCardView::~FolderCardView()
{
    // The children are members parented by hand, so they are detached before they are destroyed.
    // Just one of the two title widgets exists.
    m_symbol.unparent();
    if (m_titleField)
        m_titleField->unparent();
    if (m_titleLabel)
        m_titleLabel->unparent();
    m_count.unparent();
}

// Built anew on each update. The focus callback holds copies of the host's callbacks and not the
// view, so new ones take effect when update() hands this configuration to the editor.
InlineTitleTextField::Configuration FolderCardView::titleConfiguration() const
{
    return {
        .text = m_configuration.card.title,
        .onTextChange = m_configuration.onTitleChange,
        .placeholder = Layout::placeholder,
        .font = Layout::titleFont(),
        .textColor = Layout::titleColor,
        .placeholderColor = Layout::placeholderColor,
        .tracking = Layout::tracking,
        .shouldAutoFocus = m_configuration.shouldAutoFocusTitle,
        .onFocusChange =
            [onEditingChange = m_configuration.onEditingChange, onTitleFocused = m_configuration.onTitleFocused](bool focused) {
                // Both gaining and losing the focus are reported as an editing change, while
                // onTitleFocused runs on a gain alone, after that report.
                if (onEditingChange)
                    onEditingChange(focused);
                if (focused && onTitleFocused)
                    onTitleFocused();
            },
        .onCommit = m_configuration.onCommit,
    };
}

void FolderCardView::update(Configuration configuration)
{
    // The caller's value is overridden because the title widget was chosen at construction; the
    // stored flag must go on matching the widget that exists.
    configuration.isEditable = m_isEditable;
    m_configuration = std::move(configuration);
    const Rgba accent = m_configuration.card.folderColor().resolvedNSColor();
    m_symbol.setColor(accent);
    if (m_titleField) {
        m_titleField->update(titleConfiguration());
    } else {
        m_titleLabel->set_text(Layout::labelText(m_configuration.card.title));
        {
            auto attributes = textAttributes(Layout::titleFont(), Layout::titleColor, Layout::tracking);
            m_titleLabel->set_attributes(attributes);
        }
    }
    // Without a count the label is hidden, and allocation and drawing go by that visibility. A
    // count of 0 is still a count and is shown as 0.
    m_count.set_visible(m_configuration.itemCount.has_value());
    if (m_configuration.itemCount) {
        m_count.set_text(std::to_string(*m_configuration.itemCount));
        {
            auto attributes = textAttributes(Layout::countFont(), accent);
            m_count.set_attributes(attributes);
        }
    }
    queue_resize();
    queue_draw();
}

Gtk::Widget& FolderCardView::title()
{
    // The cast gives both branches the common type Gtk::Widget&, so callers need not know which
    // title widget exists.
    return m_titleField ? static_cast<Gtk::Widget&>(*m_titleField) : *m_titleLabel;
}

Gtk::SizeRequestMode FolderCardView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void FolderCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // Minimum and natural are equal and ignore the title, so a long title never widens the card;
    // the label shortens it with an ellipsis.
    minimum = natural = int(orientation == Gtk::Orientation::HORIZONTAL ? Layout::minimumWidth : Layout::barHeight);
    minimumBaseline = naturalBaseline = -1;
}

void FolderCardView::size_allocate_vfunc(int width, int height, int)
{
    Gtk::Widget& titleWidget = title();
    // A hidden count is passed as no size, so the layout returns no frame for it and the
    // allocation below is skipped.
    const std::optional<Size> countSize = m_count.get_visible() ? std::optional(naturalSize(m_count)) : std::nullopt;
    Size titleSize = naturalSize(titleWidget);
    // The editor takes the whole line up to the count.
    if (m_titleField)
        titleSize.width = width;
    const Layout layout = Layout::make({ double(width), double(height) }, titleSize, countSize);
    allocate(m_symbol, layout.symbol);
    allocate(titleWidget, layout.title);
    if (layout.count)
        allocate(m_count, *layout.count);
}

void FolderCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    // Only the bar is read from this layout, so it is made with an empty title size and no count.
    // The bar is drawn before the children so that they lie on top of it.
    const Layout layout = Layout::make(bounds.size, {}, std::nullopt);
    drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, layout.bar, Layout::cornerRadius, { 1, 1, 1, 1 }); });
    snapshot_child(m_symbol, snapshot);
    snapshot_child(title(), snapshot);
    if (m_count.get_visible())
        snapshot_child(m_count, snapshot);
}

} // namespace tolvin::desktop
