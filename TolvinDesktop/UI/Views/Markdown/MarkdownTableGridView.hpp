// One markdown table as a grid: the header in its font and colour, body cells cut at their
// tails, on the table's surfaces, rules and rounded border, drawn as the snapshot painter
// draws them. Read-only it shows labels; editable, a cell whose binding the owner hands
// out is a text field that writes every change through the binding and calls the commit
// action once when its editing ends (Enter, or the focus leaving it).
#pragma once

#include "Model/Markdown/MarkdownTableOverlayModel.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class MarkdownTableGridView final : public Gtk::Grid {
public:
    enum class Mode { editableOverlay, readOnlyOverlay };

    // A text owned elsewhere, read and written in place.
    struct StringBinding {
        std::function<std::string()> get;
        std::function<void(std::string)> set;
    };
    struct Editing {
        Mode mode = Mode::readOnlyOverlay;
        // Editable header cells; asked only in editable mode.
        std::function<StringBinding(int column)> headerBinding;
        // Editable body cells; asked only in editable mode.
        std::function<StringBinding(int row, int column)> cellBinding;
        std::function<void()> onCommit;
    };

    // Read-only.
    explicit MarkdownTableGridView(MarkdownTableOverlayModel table);
    MarkdownTableGridView(MarkdownTableOverlayModel table, Editing editing);
    ~MarkdownTableGridView() override;

    const MarkdownTableOverlayModel& table() const { return m_table; }
    // The widget of a cell (a label, or a text field when editable): row 0 is the header,
    // body rows follow.
    Gtk::Widget* cell(int row, int column);
    std::string cellText(int row, int column);
    bool isCellEditable(int row, int column);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    // A field bound to `binding`, committing through `onCommit` when its editing ends.
    std::unique_ptr<Gtk::Widget> makeField(StringBinding binding, const std::function<void()>& onCommit);

    MarkdownTableOverlayModel m_table;
    std::vector<std::vector<std::unique_ptr<Gtk::Widget>>> m_cells;
};

} // namespace tolvin::desktop
