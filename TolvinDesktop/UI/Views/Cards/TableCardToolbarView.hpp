// The floating toolbar above a table card: the row, column or default group for the table
// selection, the font size drop-down and the "Row #" switch, on the toolbar surface. A
// function of its values: it changes nothing itself, and each control reports through its
// callback; the host applies the edit and hands the toolbar fresh values.
#pragma once

#include "Model/Components/TableCardToolbarValues.hpp"
#include "UI/Kit/AfterNextFrame.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class TableCardToolbarView final : public Gtk::Box {
public:
    explicit TableCardToolbarView(TableCardToolbarValues values);
    ~TableCardToolbarView() override;

    void update(TableCardToolbarValues values);

    // The controls of the row, in order.
    std::vector<Gtk::Widget*> rowControls() const;

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void rebuild();

    TableCardToolbarValues m_values;
    Gtk::Box m_row;
    std::vector<std::unique_ptr<Gtk::Widget>> m_controls;
    // Controls replaced by an update, kept to the turn after the next frame: the update may
    // come from one of their own callbacks, and a menu of theirs that just closed is let go
    // in that frame.
    std::vector<std::unique_ptr<Gtk::Widget>> m_retired;
    AfterNextFrame m_retiring;
};

} // namespace tolvin::desktop
