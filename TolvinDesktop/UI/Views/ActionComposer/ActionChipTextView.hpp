// A text view that draws chips behind runs of its text: one rounded rectangle per display
// line a run covers, 4 points wider on each side and 1.5 points taller above and below
// than the text, corner radius 4.5, under the text and the selection. The one chip
// drawing of the application: the action composer and the chat composer derive from it.
//
// gtkmm 4.8 does not wrap the text view's layer hook, so the class init of every subclass
// installs it (the ExtraClassInit base, listed before Gtk::TextView).
#pragma once

#include "Model/ViewModels/ActionInputPresentation.hpp"

#include "Platform/Geometry.hpp"

#include <glibmm/extraclassinit.h>
#include <gtkmm.h>

#include <vector>

namespace tolvin::desktop {

class ActionChipClassInit : public Glib::ExtraClassInit {
protected:
    ActionChipClassInit();
};

class ActionChipTextView : public ActionChipClassInit, public Gtk::TextView {
public:
    static constexpr double horizontalOutset = 4;
    static constexpr double verticalOutset = 1.5;
    static constexpr double cornerRadius = 4.5;

    // Runs in UTF-16 units of the current text; runs that do not fit are not drawn.
    void setActionChips(std::vector<ActionChip> chips);
    const std::vector<ActionChip>& actionChips() const { return m_chips; }
    // Each chip's rectangles in buffer coordinates, one per display line, grown as drawn.
    std::vector<std::vector<Rect>> actionChipRectangles();

    // Drawn below the text; called by the installed layer hook.
    void snapshotChips(GtkSnapshot* snapshot);

protected:
    ActionChipTextView() = default;

private:
    std::vector<ActionChip> m_chips;
};

} // namespace tolvin::desktop
