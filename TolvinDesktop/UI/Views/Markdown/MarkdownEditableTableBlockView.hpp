// A table block: the table's grid on the theme's surface, clipped to a rounded rectangle
// (radius 6) with a 1-point border. Editable, it has a row of controls above the grid
// ("+ Row", "- Row", "+ Col", "- Col"), cells typed into in place, and it hands the edited
// table to its commit handler on a later turn of the main loop: after a control, when a
// cell's editing ends, and when the view goes off screen with edits pending.
#pragma once

#include "Model/Markdown/MarkdownEditableTable.hpp"
#include "Model/Markdown/MarkdownTableOverlayModel.hpp"
#include "UI/Views/Markdown/MarkdownTableGridView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class MarkdownEditableTableBlockView final : public Gtk::Box {
public:
    using CommitHandler = std::function<void(const std::vector<std::string>& columns, const MarkdownEditableTable::Rows& rows)>;

    // The table's columns, rows, theme, typography and display policy come from `table`.
    MarkdownEditableTableBlockView(const MarkdownTableOverlayModel& table, bool isEditable, CommitHandler onCommit = {});
    ~MarkdownEditableTableBlockView() override;

    const MarkdownEditableTable& table() const { return m_table; }
    MarkdownTableGridView& grid() { return *m_grid; }
    // The controls, in order: "+ Row", "- Row", "+ Col", "- Col"; none when read-only.
    std::vector<Gtk::Button*> controls();

    void addRow();
    void removeLastRow();
    void addColumn();
    void removeLastColumn();
    void commitIfNeeded();

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_unmap() override;

private:
    void buildControls();
    // The grid again, for the working table's current shape.
    void rebuildGrid();
    void updateControls();
    // After a control: the grid and controls for the changed table, and its commit.
    void showChanged(const std::optional<MarkdownEditableTable::Content>& content);
    // Hands `content` to the handler on a later turn of the main loop.
    void scheduleCommit(const std::optional<MarkdownEditableTable::Content>& content);

    MarkdownTableOverlayModel m_model;
    MarkdownEditableTable m_table;
    CommitHandler m_onCommit;
    Glib::RefPtr<Gtk::CssProvider> m_css;
    std::unique_ptr<Gtk::Box> m_controls;
    std::unique_ptr<Gtk::Separator> m_controlsRule;
    std::vector<std::unique_ptr<Gtk::Widget>> m_controlWidgets;
    std::vector<Gtk::Button*> m_buttons;
    std::unique_ptr<MarkdownTableGridView> m_grid;
};

} // namespace tolvin::desktop
