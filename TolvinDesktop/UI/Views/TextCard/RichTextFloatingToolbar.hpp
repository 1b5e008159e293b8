// The formatting toolbar over a text card being edited: the heading control (its menu lists
// H1, H2, H3 and Body with the current one checked), a divider, eight formatting buttons,
// "Delete Table" while the selection is in a table, and the background colour button. It
// edits nothing itself: every control calls the card's editor controller, and it shows only
// the controller's heading option and table flag and the card's background colour.
#pragma once

#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"
#include "Model/ViewModels/TextCard/RichTextFloatingToolbarInputs.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/TextCard/RichTextToolbarControls.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class RichTextFloatingToolbar final : public Gtk::Box {
public:
    explicit RichTextFloatingToolbar(RichTextFloatingToolbarInputs inputs);
    ~RichTextFloatingToolbar() override;

    // The host builds the toolbar's values again after every change it makes.
    void update(RichTextFloatingToolbarInputs inputs);

    // The shown controls, left to right.
    std::vector<Gtk::Widget*> visibleControls() const;
    RichTextHeadingControl& headingControl() { return m_heading; }
    RichTextBackgroundColorButton& colorButton() { return m_color; }
    // The formatting button with this tooltip ("Bold" … "Delete Table").
    RichTextToolbarButton& button(std::string_view title);

    // The heading menu as it would open now: titles in order and whether each is checked.
    std::vector<std::pair<std::string, bool>> headingMenuItems() const;
    Gtk::PopoverMenu* headingMenu() const { return m_headingMenu.get(); }
    // A menu choice, as a click on its item makes it.
    void chooseHeading(RichTextHeadingOption option);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void presentHeadingMenu();
    void applyHeadingOption(RichTextHeadingOption option);
    void refreshFromController();
    void observeController();

    RichTextFloatingToolbarInputs m_inputs;
    // The controls, 3 points apart and 3 points inside the toolbar's surface.
    Gtk::Box m_row;
    RichTextHeadingControl m_heading;
    CardToolbarDivider m_divider;
    std::vector<std::unique_ptr<RichTextToolbarButton>> m_buttons;
    RichTextToolbarButton m_deleteTable;
    RichTextBackgroundColorButton m_color;
    Glib::RefPtr<Gio::SimpleActionGroup> m_actions;
    Glib::RefPtr<Gio::SimpleAction> m_selectHeading;
    std::unique_ptr<Gtk::PopoverMenu> m_headingMenu;
    MarkdownEditorController* m_observed = nullptr;
    Connection m_headingConnection;
    Connection m_tableConnection;
};

} // namespace tolvin::desktop
