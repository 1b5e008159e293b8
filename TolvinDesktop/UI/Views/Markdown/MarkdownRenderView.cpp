/*
 * Draws styled markdown in a widget of its own and places table grids over it. A new render state
 * is styled, at once or through the styler, and `install` stores the result, drops the cached
 * layout and recreates the tables. Measuring, allocation, drawing and link lookup all go through
 * `layoutAt`, which lays the text out on demand and keeps the last result. Until a first state is
 * installed, the view measures 1 by 1 and draws nothing.
 */
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

MarkdownRenderView::MarkdownRenderView()
    : Glib::ObjectBase("TolvinMarkdownRenderView")
{
    set_overflow(Gtk::Overflow::HIDDEN);
    // A view owned by its parent is destroyed with it; its tables go before it is finalized.
    signal_destroy().connect([this] { removeTables(); });
    installLinkHandling();
}

void MarkdownRenderView::installLinkHandling()
{
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    // The handler holds the gesture as a plain pointer: a RefPtr stored in the gesture's own
    // signal would keep it alive forever.
    click->signal_pressed().connect([this, click = click.get()](int presses, double x, double y) {
        // Only the first press counts, so a double click opens a link once. The press is claimed
        // only when the link was handled; otherwise other gestures can still use it.
        if (presses == 1 && openLinkAt({ x, y }))
            click->set_state(Gtk::EventSequenceState::CLAIMED);
    });
    add_controller(click);
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_motion().connect([this](double x, double y) {
        const bool overLink = m_opener && linkAt({ x, y });
        // The cursor is touched only when the pointer enters or leaves a link, not on each motion
        // event.
        if (overLink != m_showsLinkCursor) {
            m_showsLinkCursor = overLink;
            if (overLink)
                set_cursor(Gdk::Cursor::create("pointer"));
            else
                set_cursor(Glib::RefPtr<Gdk::Cursor>());
        }
    });
    add_controller(motion);
}

std::optional<Url> MarkdownRenderView::linkAt(Point point) const
{
    if (!m_styled)
        return std::nullopt;
    return layoutAt(get_width()).linkAt(point);
}

bool MarkdownRenderView::openLinkAt(Point point)
{
    if (!m_opener)
        return false;
    const std::optional<Url> url = linkAt(point);
    return url && m_opener->open(*url, std::nullopt) != DesktopOpener::Verdict::refuse;
}

MarkdownRenderView::~MarkdownRenderView()
{
    removeTables();
}

void MarkdownRenderView::removeTables()
{
    // A child attached with `set_parent` has to be unparented before its owner destroys it. Both
    // the destroy signal and the destructor come here; the second call finds an empty list and
    // does nothing.
    for (auto& table : m_tables)
        table->unparent();
    m_tables.clear();
}

void MarkdownRenderView::applyRenderState(const MarkdownRenderState& state)
{
    if (!m_styler) {
        // Before the first state `m_appliedState` is empty and so differs from any state, which
        // makes the first call style the text.
        if (m_appliedState != state)
            install(state, std::make_shared<const StyledMarkdown>(MarkdownEditorStyler::apply(state.textViewState())));
        return;
    }
    // Compared with the state last requested, not the one applied, so asking again for the same
    // state while its styling is under way does not start it over.
    if (m_styler->requestedState() == state)
        return;
    m_styler->request(state, [this, state](std::shared_ptr<const StyledMarkdown> styled) { install(state, std::move(styled)); });
}

void MarkdownRenderView::install(const MarkdownRenderState& state, std::shared_ptr<const StyledMarkdown> styled)
{
    m_styled = std::move(styled);
    m_appliedState = state;
    ++m_restyleCount;
    // The cached layout was made from the previous styled text, and `layoutAt` compares only
    // widths, so it would go on returning the old text without this reset.
    m_rendered.reset();
    removeTables();
    for (const MarkdownTableOverlayModel& table : m_styled->tableOverlays) {
        m_tables.push_back(std::make_unique<MarkdownTableGridView>(table));
        m_tables.back()->set_parent(*this);
    }
    queue_resize();
}

void MarkdownRenderView::setLayoutLimit(std::optional<double> limit)
{
    if (limit == m_layoutLimit)
        return;
    m_layoutLimit = limit;
    // The limit is not part of the check in `layoutAt` either, so a new limit has to drop the
    // layout itself.
    m_rendered.reset();
    queue_resize();
}

// Keeps one layout, for one width. Measuring at 300 and then allocating at 280 lays out twice;
// drawing at 280 reuses the second. A call with another width replaces the object, so a returned
// reference must not be held across it. Widths below 1 count as 1.
const MarkdownRenderedText& MarkdownRenderView::layoutAt(double width) const
{
    width = std::max(width, 1.0);
    if (!m_rendered || m_rendered->layout().width() != width)
        m_rendered = std::make_unique<MarkdownRenderedText>(m_styled, width, m_layoutLimit.value_or(std::numeric_limits<double>::infinity()));
    return *m_rendered;
}

Gtk::SizeRequestMode MarkdownRenderView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void MarkdownRenderView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    // The width request is just 1, which leaves the width to the parent; the height then follows
    // from the width.
    if (orientation == Gtk::Orientation::HORIZONTAL || !m_styled) {
        minimum = natural = 1;
        return;
    }
    // Without a width yet, the allocated one (or a line's worth of text).
    const double width = forSize > 0 ? forSize : std::max(get_width(), 1);
    minimum = natural = int(layoutAt(width).measuredHeight());
}

void MarkdownRenderView::size_allocate_vfunc(int width, int height, int baseline)
{
    Gtk::Widget::size_allocate_vfunc(width, height, baseline);
    if (!m_styled)
        return;
    const MarkdownRenderedText& rendered = layoutAt(width);
    for (size_t index = 0; index < m_tables.size(); ++index) {
        const auto& frames = rendered.tableFrames();
        // Tables are matched to frames by id, not by position, since a table may have no frame in
        // this layout. Such a table is hidden instead of keeping an outdated place.
        const auto found = std::find_if(frames.begin(), frames.end(), [&](const auto& frame) { return frame.table->id == m_tables[index]->table().id; });
        if (found == frames.end()) {
            m_tables[index]->set_child_visible(false);
            continue;
        }
        m_tables[index]->set_child_visible(true);
        int minimumWidth = 0, naturalWidth = 0, ignored = 0;
        m_tables[index]->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, naturalWidth, ignored, ignored);
        // GTK expects a child to get at least its minimum width, so a frame 200 wide holding a
        // grid that needs 240 is allocated 240.
        const Gtk::Allocation allocation(int(found->frame.minX()), int(found->frame.minY()), std::max(int(found->frame.width()), minimumWidth),
            int(found->frame.height()));
        m_tables[index]->size_allocate(allocation, -1);
    }
}

void MarkdownRenderView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    if (!m_styled)
        return;
    const MarkdownRenderedText& rendered = layoutAt(get_width());
    // The text is drawn first and the tables after it, so each grid lies over the lines it stands
    // for.
    drawWithCairo(snapshot, { 0, 0, double(get_width()), double(get_height()) },
        [&](cairo_t* cr) { rendered.layout().draw(cr, { 0, 0 }); });
    for (auto& table : m_tables)
        snapshot_child(*table, snapshot);
}

} // namespace tolvin::desktop
