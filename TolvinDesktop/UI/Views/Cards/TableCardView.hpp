// The live table card: one custom-drawn widget that paints the card and its grid from the
// layout snapshot (the table painter's functions) and hit-tests clicks, drags and context
// menus against the same snapshot. Child widgets exist only where text is edited: the
// title field and one field per column title while the card is editable, and one text
// view for the cell being edited (Return submits, Shift+Return breaks the line). All
// logic is in `TableCardViewModel`; this widget routes events to it and refreshes from the
// card after each write.
#pragma once

#include "Model/Components/TableLayoutSnapshot.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/TableCard/TableCardViewModel.hpp"
#include "Render/Painters/TableCardPainter.hpp"
#include "UI/Views/Components/InlineTitleTextField.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class TableCardView final : public Gtk::Widget {
public:
    struct Inputs {
        TableCardBinding card;
        TableSelectionBinding selection;
        bool isEditable = false;
        std::optional<Size> frameSize;
        TableCardViewModel::Callbacks callbacks;
        bool shouldAutoFocusTitle = false;
    };

    // What lies under a point of the widget.
    struct Hit {
        enum class Kind { outside, card, title, corner, columnHeader, columnGrip, columnEdge, rowHeader, rowEdge, cell, viewport, resizeHandle };
        Kind kind = Kind::outside;
        int64_t row = -1;
        int64_t column = -1;
        bool operator==(const Hit&) const = default;
    };

    explicit TableCardView(Inputs inputs, NotificationCenter& notifications = NotificationCenter::defaultCenter());
    ~TableCardView() override;

    // A new evaluation: new inputs, the snapshot made again from the card.
    void update(Inputs inputs);
    // The snapshot made again from the card as the binding reads it now.
    void refresh();

    TableCardViewModel& model() { return *m_model; }
    const TableLayoutSnapshot& layout() const { return m_layout; }
    Hit hitTest(Point point) const;
    // The grid's origin in the widget, scrolled.
    Point gridOrigin() const;
    // A cell's rectangle in widget coordinates.
    Rect cellRect(int64_t row, int64_t column) const;

    InlineTitleTextField* titleField() { return m_titleField.get(); }
    Gtk::Text* columnTitleField(int64_t column);
    Gtk::TextView* cellEditor() { return m_cellEditor.get(); }

    // The items of the menu a right-click at `point` opens (built then); empty: none opens.
    std::vector<TableMenuItem> menuItems(Point point);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    enum class DragKind { none, corner, columnEdge, rowEdge, rowReorder, columnReorder, tap };

    // What the cached picture of the card and its cells was drawn from.
    struct CachedCard {
        uint64_t layoutGeneration = 0;
        TableGridDecorations decorations;
        std::string title;
        bool drawsTitle = true;
        Point scroll;
        bool showsHandle = false;
        bool sameDrawing(const CachedCard& other) const;
    };

    void drawCard(cairo_t* cr, const TableGridDecorations& decorations) const;

    void syncChildren();
    void syncTitleField();
    void syncColumnFields();
    void syncCellEditor();
    void clampScroll();
    void pressed(double x, double y);
    void dragUpdated(double dx, double dy);
    void dragEnded(double dx, double dy);
    void tapped(const Hit& hit);
    void openMenu(double x, double y);
    bool keyPressed(guint keyval, Gdk::ModifierType state);
    void motion(double x, double y);
    TableModifiers modifiers() const;

    NotificationCenter& m_notifications;
    Inputs m_inputs;
    std::unique_ptr<TableCardViewModel> m_model;
    TableLayoutSnapshot m_layout;
    uint64_t m_layoutGeneration = 0;
    std::optional<CachedCard> m_cachedCard;
    GskRenderNode* m_cachedCardNode = nullptr;
    Connection m_modelChanged;
    sigc::connection m_appearance;
    Point m_scroll;

    std::unique_ptr<InlineTitleTextField> m_titleField;
    std::vector<std::unique_ptr<Gtk::Text>> m_columnFields;
    std::unique_ptr<Gtk::TextView> m_cellEditor;
    std::unique_ptr<Gtk::TextView> m_retiredEditor;
    std::optional<CellCoordinate> m_editorCell;
    bool m_updatingChildren = false;

    Glib::RefPtr<Gtk::GestureDrag> m_drag;
    Hit m_pressHit;
    DragKind m_dragKind = DragKind::none;
    TableLayoutSnapshot m_dragLayout;
    Gdk::ModifierType m_pressModifiers {};

    Gtk::PopoverMenu* m_menu = nullptr;
    Glib::RefPtr<Gio::SimpleActionGroup> m_menuActions;
    std::vector<TableMenuItem> m_menuItems;
};

} // namespace tolvin::desktop
