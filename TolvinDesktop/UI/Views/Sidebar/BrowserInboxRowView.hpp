// One captured item in the inbox list: thumbnail, title and subtitle on the left (where
// presses select and a drag of 4 points or more carries the item, or the selection, out
// as inbox ids), and on the right a spinner while the preview loads or the item is being
// placed, else the failure mark (when the preview failed) and the add and discard
// buttons. The row paints its own selected and hover tints.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxRowDrag.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxRowValues.hpp"
#include "UI/Views/Sidebar/BrowserInboxRowThumbnail.hpp"
#include "UI/Views/Sidebar/InboxButtonStyles.hpp"
#include "UI/Views/Sidebar/SidebarAppearance.hpp"

#include <cairomm/cairomm.h>
#include <gtkmm.h>

#include <functional>
#include <vector>

typedef struct _GdkDrag GdkDrag;

namespace tolvin::desktop {

class BrowserInboxRowView final : public RoundedBackgroundBox {
public:
    struct Actions {
        std::function<void()> onAdd {};
        std::function<void()> onDiscard {};
        std::function<void(const std::vector<Uuid>&)> onDragStarted {};
        std::function<void(const std::vector<Uuid>&)> onDragEnded {};
    };

    // Both outlive the row.
    BrowserInboxRowView(TaskScheduler& scheduler, BrowserInboxSelectionModel& selection);
    ~BrowserInboxRowView() override;

    // Everything the row shows, again on every refresh of the list.
    void update(const BrowserInboxItemRecord& item, std::vector<Uuid> orderedItemIDs, bool isActive, Actions actions, SidebarAppearance appearance);
    // The pointer entered or left (as the motion controller reports it).
    void setPointerInside(bool inside);

    const Uuid& itemID() const { return m_itemID; }
    bool isHovering() const { return m_isHovering; }
    BrowserInboxRowThumbnail& thumbnail() { return m_thumbnail; }
    Gtk::Label& titleLabel() { return m_title; }
    Gtk::Label& subtitleLabel() { return m_subtitle; }
    Gtk::Spinner& spinner() { return m_spinner; }
    Gtk::Image& failureMark() { return m_failureMark; }
    InboxStyledButton& addButton() { return m_addButton; }
    InboxStyledButton& discardButton() { return m_discardButton; }
    BrowserInboxRowDrag& dragState() { return m_drag; }

    // The drag's picture: a rounded plate in the window colour with the text, at `scale`
    // pixels per point.
    static Cairo::RefPtr<Cairo::ImageSurface> drawDragImage(const BrowserInboxRowDrag::Preview& preview, SidebarAppearance appearance, int scale);

private:
    void restyle();
    void restyle(bool selected);
    bool beginPlatformDrag(const BrowserInboxRowDrag::DragStart& start);
    void finishPlatformDrag();

    BrowserInboxSelectionModel& m_selection;
    BrowserInboxRowDrag m_drag;
    SidebarAppearance m_appearance;
    Uuid m_itemID {};
    bool m_isActive = true;
    bool m_isHovering = false;
    bool m_pointerInside = false;
    Actions m_actions;
    Gtk::Box m_leading { Gtk::Orientation::HORIZONTAL, 8 };
    BrowserInboxRowThumbnail m_thumbnail;
    Gtk::Box m_texts { Gtk::Orientation::VERTICAL, 2 };
    Gtk::Label m_title;
    Gtk::Label m_subtitle;
    Gtk::Box m_trailing { Gtk::Orientation::HORIZONTAL, 4 };
    Gtk::Spinner m_spinner;
    Gtk::Image m_failureMark;
    InboxStyledButton m_addButton { InboxStyledButton::Style::rowIcon, "plus" };
    InboxStyledButton m_discardButton { InboxStyledButton::Style::rowIcon, "trash" };
    Glib::RefPtr<Gtk::GestureDrag> m_gesture;
    GdkDrag* m_platformDrag = nullptr;
    Connection m_selectionChanged;
};

} // namespace tolvin::desktop
