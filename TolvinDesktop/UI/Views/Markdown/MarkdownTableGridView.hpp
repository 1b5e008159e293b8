// One markdown table shown read-only over its hidden source lines: a `Gtk::Grid` of
// labels (the header in its font and colour, body cells cut at their tails) on the
// table's surfaces, rules and rounded border, which it draws as the snapshot painter does.
#pragma once

#include "Model/Markdown/MarkdownTableOverlayModel.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class MarkdownTableGridView final : public Gtk::Grid {
public:
    explicit MarkdownTableGridView(MarkdownTableOverlayModel table);
    ~MarkdownTableGridView() override;

    const MarkdownTableOverlayModel& table() const { return m_table; }
    // The label of a cell: row 0 is the header, body rows follow.
    Gtk::Label* cell(int row, int column);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    MarkdownTableOverlayModel m_table;
    std::vector<std::vector<std::unique_ptr<Gtk::Label>>> m_cells;
};

} // namespace tolvin::desktop
