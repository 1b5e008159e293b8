/*
 * Stacks one row widget per item, places them by computed heights and lets a row be dragged to a
 * new place. update() matches items to existing rows by id and hands each row a configuration
 * whose callbacks turn an edit into a write of the whole list. During a drag, dragChanged sets the
 * dragged id, offset and drop target that allocation and drawing read; dragEnded clears them and
 * reports the new order. The list does not reorder its own items: rows change places when update()
 * brings the changed list. The heights cached at allocation serve both the drop target and the
 * dividers.
 */
#include "UI/Views/Cards/KeyValueListView.hpp"

#include "Model/Components/KeyValueListReordering.hpp"
#include "Model/Components/LinkCardLayout.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Reordering = KeyValueListReordering;
constexpr Rgba dividerColor { 212 / 255.0, 212 / 255.0, 212 / 255.0, 0.45 };
constexpr double minimumDragDistance = 2;

} // namespace

KeyValueListView::KeyValueListView(Configuration configuration)
    : Glib::ObjectBase("TolvinKeyValueListView")
    , m_configuration(std::move(configuration))
{
    // The line has to be a child first, since update() inserts new rows before it. Not being a
    // target, it takes no pointer events from the rows.
    m_dropLine.set_parent(*this);
    m_dropLine.set_visible(false);
    m_dropLine.set_can_target(false);
    update(m_configuration);
}

KeyValueListView::~KeyValueListView()
{
    // GTK expects a widget's children to be unparented before the widget is finalized.
    for (auto& row : m_rows)
        row->unparent();
    m_dropLine.unparent();
}

KeyValueRowView::Configuration KeyValueListView::rowConfiguration(size_t index) const
{
    const CardRowItem& item = m_configuration.items[index];
    const bool interactive = m_configuration.isInteractive;
    KeyValueRowView::Configuration row {
        .item = item,
        .isSelected = m_configuration.isSelected,
        .isRowSelected = m_configuration.selectedRowId == item.id,
        .isDragging = m_draggingItemId == item.id,
        .isInteractive = interactive,
        .onEditingChange = m_configuration.onEditingChange,
    };
    if (interactive && m_configuration.onItemsChange) {
        // The row is looked up by id in the list as it stands at the time of the edit, and an edit
        // for an id no longer listed is dropped. Without onItemsChange the row gets no callback,
        // which also keeps its editors closed.
        row.onItemChange = [this, id = item.id](const CardRowItem& changed) {
            std::vector<CardRowItem> items = m_configuration.items;
            const auto found = std::find_if(items.begin(), items.end(), [&](const CardRowItem& each) { return each.id == id; });
            if (found == items.end())
                return;
            *found = changed;
            m_configuration.onItemsChange(items);
        };
    }
    if (interactive) {
        row.onRowSelect = [this, id = item.id] {
            if (m_configuration.onSelectedRowIdChange)
                m_configuration.onSelectedRowIdChange(id);
        };
        // The index is the one from the latest update(), which builds this callback anew for each
        // row.
        row.onDragHandleTap = [this, id = item.id, index] {
            if (m_configuration.onRowMenuRequest)
                m_configuration.onRowMenuRequest(id, int(index));
        };
    }
    return row;
}

void KeyValueListView::update(Configuration configuration)
{
    m_configuration = std::move(configuration);
    // Rows are kept by id, so an editor in a row keeps its focus across updates.
    std::vector<std::unique_ptr<KeyValueRowView>> rows;
    for (size_t index = 0; index < m_configuration.items.size(); ++index) {
        const Uuid& id = m_configuration.items[index].id;
        // Rows already moved out are null here, so a second item with the same id gets a row of
        // its own.
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row && row->item().id == id; });
        if (found != m_rows.end()) {
            (*found)->update(rowConfiguration(index));
            rows.push_back(std::move(*found));
        } else {
            auto row = std::make_unique<KeyValueRowView>(rowConfiguration(index));
            row->insert_before(*this, m_dropLine);
            addDrag(*row);
            rows.push_back(std::move(row));
        }
    }
    for (auto& left : m_rows) {
        if (left)
            left->unparent();
    }
    m_rows = std::move(rows);
    queue_resize();
    queue_draw();
}

void KeyValueListView::addDrag(KeyValueRowView& row)
{
    auto drag = Gtk::GestureDrag::create();
    // The gesture belongs to the row, so the reference holds as long as the slot does. The row's
    // index is looked up at each step because update() can shift it.
    drag->signal_drag_update().connect([this, &row, drag = drag.get()](double, double offsetY) {
        if (!m_configuration.isInteractive || !m_configuration.isSelected || !m_configuration.onItemsChange)
            return;
        // An offset of 1.5 starts nothing; after the start any offset counts, 0 included.
        if (!m_draggingItemId && std::abs(offsetY) < minimumDragDistance)
            return;
        // Claiming makes GTK cancel the other gestures that share this press.
        drag->set_state(Gtk::EventSequenceState::CLAIMED);
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& each) { return each.get() == &row; });
        if (found != m_rows.end())
            dragChanged(int(found - m_rows.begin()), offsetY);
    });
    drag->signal_drag_end().connect([this](double, double) {
        if (m_draggingItemId)
            dragEnded();
    });
    row.add_controller(drag);
}

void KeyValueListView::dragChanged(int index, double offset)
{
    if (index < 0 || size_t(index) >= m_configuration.items.size())
        return;
    if (!m_draggingItemId) {
        m_draggingItemId = m_configuration.items[size_t(index)].id;
        m_rows[size_t(index)]->update(rowConfiguration(size_t(index)));
    }
    m_dragOffset = offset;
    m_dropTargetIndex = Reordering::dropTargetIndex(Reordering::rowFrames(m_configuration.items, m_rowHeights), index, offset);
    queue_allocate();
    queue_draw();
}

void KeyValueListView::dragEnded()
{
    // Copied first because resetDragState() clears them. The reset comes before the write so that
    // an update() made from inside the callback no longer finds a dragged row.
    const auto target = m_dropTargetIndex;
    const auto dragging = m_draggingItemId;
    resetDragState();
    if (!target || !dragging || !m_configuration.onItemsChange)
        return;
    const auto& items = m_configuration.items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const CardRowItem& item) { return item.id == *dragging; });
    if (found == items.end())
        return;
    m_configuration.onItemsChange(Reordering::moved(items, int(found - items.begin()), *target));
}

void KeyValueListView::resetDragState()
{
    m_draggingItemId.reset();
    m_dropTargetIndex.reset();
    m_dragOffset = 0;
    for (size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index]->update(rowConfiguration(index));
    queue_allocate();
    queue_draw();
}

Gtk::SizeRequestMode KeyValueListView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void KeyValueListView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = 0;
        natural = 336;
        return;
    }
    // GTK passes -1 when no width is fixed; the natural 336 is used then.
    const double width = forSize < 0 ? 336 : forSize;
    minimum = natural = int(std::ceil(linkCardRowListHeight(m_configuration.items, width + 2 * LinkCardLayout::padding)));
}

void KeyValueListView::size_allocate_vfunc(int width, int, int)
{
    double y = 0;
    m_rowHeights.clear();
    std::optional<double> lineY;
    for (size_t index = 0; index < m_rows.size(); ++index) {
        KeyValueRowView& row = *m_rows[index];
        // Heights add up unrounded and only the frames are rounded, so errors don't pile up: rows
        // 20.4 high with a spacing of 6 start at 0, 26.4 and 52.8, placed at 0, 26 and 53, each 21
        // high.
        const double height = linkCardRowHeight(row.item(), width + 2 * LinkCardLayout::padding);
        m_rowHeights[row.item().id] = height;
        // The shift goes into the frame but not into y, so the other rows keep their places while
        // one is dragged.
        const double shift = m_draggingItemId == row.item().id ? m_dragOffset : 0;
        row.size_allocate(Gtk::Allocation(0, int(std::lround(y + shift)), width, int(std::ceil(height))), -1);
        // Centres the 2-point line in the gap above the target row: after a first row 40 high the
        // next starts at 46, and the line covers 42 to 44.
        if (m_dropTargetIndex == int(index))
            lineY = y - Reordering::spacing / 2 - 1;
        y += height + Reordering::spacing;
    }
    // A target equal to the row count means below the last row, which the loop does not reach.
    if (m_dropTargetIndex && size_t(*m_dropTargetIndex) == m_rows.size())
        lineY = y - Reordering::spacing / 2 - 1;
    m_dropLine.set_visible(lineY.has_value());
    if (lineY)
        m_dropLine.size_allocate(Gtk::Allocation(0, int(std::lround(*lineY)), width, 2), -1);
}

void KeyValueListView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    if (!m_configuration.isSelected && m_rows.size() > 1) {
        const double width = get_width();
        drawWithCairo(snapshot, { 0, 0, width, double(get_height()) }, [&](cairo_t* cr) {
            cairo_set_source_rgba(cr, dividerColor.red, dividerColor.green, dividerColor.blue, dividerColor.alpha);
            double y = 0;
            for (size_t index = 0; index + 1 < m_rows.size(); ++index) {
                // A row not yet allocated counts with the fallback height. After a first row 40
                // high the divider covers 42.5 to 43.5, the middle of the gap.
                y += m_rowHeights.contains(m_rows[index]->item().id) ? m_rowHeights.at(m_rows[index]->item().id) : Reordering::fallbackRowHeight;
                cairo_rectangle(cr, 0, y + Reordering::spacing / 2 - 0.5, width, 1);
                y += Reordering::spacing;
            }
            cairo_fill(cr);
        });
    }
    // Every row above the rows after it, the dragged one above all.
    KeyValueRowView* dragged = nullptr;
    for (const auto& row : m_rows) {
        if (m_draggingItemId == row->item().id)
            dragged = row.get();
    }
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (it->get() != dragged)
            snapshot_child(**it, snapshot);
    }
    if (dragged)
        snapshot_child(*dragged, snapshot);
    if (m_dropLine.get_visible())
        snapshot_child(m_dropLine, snapshot);
}

} // namespace tolvin::desktop
