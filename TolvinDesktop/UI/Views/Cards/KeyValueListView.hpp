// The rows of a link card, one under the other 6 apart, each a `KeyValueRowView`. One row
// may be the selected row; while the card is selected a row is dragged to another place,
// only the dragged row following the pointer and a blue line marking where it will land
// (from the rows' cached heights, `KeyValueListReordering`). A release writes the whole
// reordered list once. Between rows of an unselected card lie thin dividers.
#pragma once

#include "Model/Models/CardRowItem.hpp"
#include "Platform/Uuid.hpp"
#include "UI/Views/Cards/KeyValueRowView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tolvin::desktop {

class KeyValueListView final : public Gtk::Widget {
public:
    struct Configuration {
        std::vector<CardRowItem> items;
        // One write of the whole list; none: the list changes nothing.
        std::function<void(const std::vector<CardRowItem>&)> onItemsChange;
        std::optional<Uuid> selectedRowId;
        std::function<void(std::optional<Uuid>)> onSelectedRowIdChange;
        bool isSelected = false;
        bool isInteractive = false;
        std::function<void(const Uuid& rowId, int index)> onRowMenuRequest;
        std::function<void(bool)> onEditingChange;
    };

    explicit KeyValueListView(Configuration configuration);
    ~KeyValueListView() override;

    void update(Configuration configuration);

    size_t rowCount() const { return m_rows.size(); }
    KeyValueRowView& row(size_t index) { return *m_rows.at(index); }
    std::optional<int> dropTargetIndex() const { return m_dropTargetIndex; }
    // The drag of row `index` moving `offset` points down, and its release (as the row's
    // drag gesture reports them).
    void dragChanged(int index, double offset);
    void dragEnded();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    KeyValueRowView::Configuration rowConfiguration(size_t index) const;
    void addDrag(KeyValueRowView& row);
    void resetDragState();

    Configuration m_configuration;
    std::vector<std::unique_ptr<KeyValueRowView>> m_rows;
    DropIndicatorLine m_dropLine;
    std::optional<Uuid> m_draggingItemId;
    std::optional<int> m_dropTargetIndex;
    double m_dragOffset = 0;
    std::unordered_map<Uuid, double> m_rowHeights;
};

} // namespace tolvin::desktop
