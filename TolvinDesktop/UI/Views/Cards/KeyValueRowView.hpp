// One row of a link card on the canvas: a key-value row's upper-case caption over its value
// (at most two lines, "—" under the missing-value placeholder), or an inline row's caption
// with its to-do box, stars or expand arrow, and an open list's items under it. Laid out
// where the link painter draws it. While interactive, a click on the caption or value of a
// selected card starts its editor in place; every edit is one write of the whole row
// (content and placeholder together), through `onItemChange`. While the card is selected
// the row shows its drag handle and a white rounded background; the selected row gets the
// blue outline. The controls report their zones ("todo-", "rating-", "expand-" + row id).
#pragma once

#include "Model/Models/CardRowItem.hpp"
#include "UI/Views/Components/DragHandle.hpp"
#include "UI/Views/Components/RowControlViews.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class KeyValueRowView final : public Gtk::Widget {
public:
    struct Configuration {
        CardRowItem item;
        // Writes of the whole row; none: the row changes nothing.
        std::function<void(const CardRowItem&)> onItemChange;
        bool isSelected = false;
        bool isRowSelected = false;
        bool isDragging = false;
        bool isInteractive = false;
        std::function<void()> onRowSelect;
        std::function<void()> onDragHandleTap;
        std::function<void(bool)> onEditingChange;
    };

    explicit KeyValueRowView(Configuration configuration);
    ~KeyValueRowView() override;

    // Changes the row in place; an editor keeps its focus and text.
    void update(Configuration configuration);
    const CardRowItem& item() const { return m_configuration.item; }

    Gtk::Label& caption() { return m_caption; }
    Gtk::Label& value() { return m_value; }
    Gtk::Text& captionEditor() { return m_captionEditor; }
    Gtk::Text& valueEditor() { return m_valueEditor; }
    Gtk::Widget* control() { return m_control.get(); }
    DragHandle& dragHandle() { return m_handle; }
    // Starts editing the caption or the value, as a click on it does.
    void focusLabelEditor();
    void focusValueEditor();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    bool isKeyValue() const;
    bool showSelectedStyling() const { return m_configuration.isInteractive && m_configuration.isSelected; }
    double horizontalPadding() const;
    void write(const CardRowItem& item);
    void rebuildControl();
    void rebuildItems();
    void refreshTexts();
    void setUpEditor(Gtk::Text& editor, Gtk::Label& display, bool isLabel);
    void editorFocusChanged(Gtk::Text& editor, Gtk::Label& display, bool focused);

    Configuration m_configuration;
    DragHandle m_handle;
    Gtk::Label m_caption;
    Gtk::Label m_value;
    Gtk::Text m_captionEditor;
    Gtk::Text m_valueEditor;
    std::unique_ptr<RowControlView> m_control;
    std::vector<std::unique_ptr<Gtk::Widget>> m_items;
    bool m_updating = false;
};

} // namespace tolvin::desktop
