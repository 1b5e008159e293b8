/*
 * Shows a table card as one widget that draws its own grid and uses real text widgets just for the
 * title, the column titles and the cell being edited. `refresh` takes a layout snapshot from the
 * view model, and drawing, child placement and hit testing read that same snapshot, so they agree
 * on where each row and column lies. Presses, drags and keys become calls on the model, followed
 * by `refresh` when they may have changed the table. The model's own change signal does less: it
 * syncs the cell editor and redraws.
 */
#include "UI/Views/Cards/TableCardView.hpp"

#include "Render/Painters/TableCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Metrics = TableCardMetrics;
using Colors = TableCardColors;
// Size and inset together place the handle: on a card 400 wide it covers x from 376 up to 394.
// Drawing and hit testing both use these two values.
constexpr double resizeHandleSize = 18;
constexpr double resizeHandleInset = 6;
// The reorder drags start once the pointer has moved this far.
constexpr double reorderMinimumDistance = 2;

void installStyles()
{
    DisplayStyle::install("textview.tolvin-table-cell-editor, textview.tolvin-table-cell-editor text { background: transparent; color: rgba(0,0,0,0.82); }"
            "text.tolvin-table-column-title { background: transparent; min-height: 0; padding: 0; }");
}

// Rounds up so that a fraction is not cut off: 120.2 gives 121. Negative values give 0, and so do
// NaN and infinity, whose conversion to int would be undefined.
int ceilPoints(double value)
{
    return std::isfinite(value) ? std::max(0, int(std::ceil(value))) : 0;
}

// Measures the child before allocating it, as GTK expects, and takes the height for the width just
// chosen. The size is rounded down (99.7 gives 99) but not below the child's minimum, so a child
// can end up larger than `rect`; the clip in `snapshot_vfunc` hides the excess of the column
// fields and the cell editor.
void allocateChild(Gtk::Widget& child, const Rect& rect)
{
    int minimum = 0, natural = 0, minimumBaseline = -1, naturalBaseline = -1;
    child.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
    const int width = std::max(int(std::floor(rect.width())), minimum);
    child.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, minimumBaseline, naturalBaseline);
    const int height = std::max(int(std::floor(rect.height())), minimum);
    child.size_allocate(Gtk::Allocation(int(std::round(rect.origin.x)), int(std::round(rect.origin.y)), width, height), -1);
}

// Both cases of a letter are listed because Shift or Caps Lock changes the key value. A key with
// no match gives nullopt, and `keyPressed` then lets it travel on.
std::optional<TableCardKey> tableKey(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return TableCardKey::returnKey;
    case GDK_KEY_Escape:
        return TableCardKey::escape;
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return TableCardKey::deleteKey;
    case GDK_KEY_a:
    case GDK_KEY_A:
        return TableCardKey::a;
    case GDK_KEY_b:
    case GDK_KEY_B:
        return TableCardKey::b;
    case GDK_KEY_i:
    case GDK_KEY_I:
        return TableCardKey::i;
    case GDK_KEY_plus:
    case GDK_KEY_KP_Add:
        return TableCardKey::plus;
    case GDK_KEY_equal:
        return TableCardKey::equals;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
        return TableCardKey::minus;
    case GDK_KEY_Up:
        return TableCardKey::up;
    case GDK_KEY_Down:
        return TableCardKey::down;
    case GDK_KEY_Left:
        return TableCardKey::left;
    case GDK_KEY_Right:
        return TableCardKey::right;
    default:
        return std::nullopt;
    }
}

// The index of the band [offsets[i], offsets[i] + sizes[i]) holding `position`.
std::optional<size_t> bandAt(const std::vector<double>& offsets, const std::vector<double>& sizes, double position)
{
    // Each band includes its start and excludes its end, so a shared border belongs to the later
    // band. With offsets 0 and 50 and sizes 50 and 70, position 50 gives index 1 and position 120
    // gives nullopt.
    for (size_t index = 0; index < offsets.size() && index < sizes.size(); ++index)
        if (position >= offsets[index] && position < offsets[index] + sizes[index])
            return index;
    return std::nullopt;
}

} // namespace

// The model is built from `m_inputs`, not from the parameter, which has been moved from by then;
// `m_inputs` must therefore be initialised before `m_model`.
TableCardView::TableCardView(Inputs inputs, NotificationCenter& notifications)
    : Glib::ObjectBase("TolvinTableCardView")
    , m_notifications(notifications)
    , m_inputs(std::move(inputs))
    , m_model(std::make_unique<TableCardViewModel>(m_inputs.card, m_inputs.selection, m_inputs.isEditable, m_inputs.frameSize, m_inputs.callbacks))
{
    installStyles();
    add_css_class("tolvin-table-card");
    set_focusable(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Table", -1);
    // View state changes (hover, drags, the editing cell) touch only the cell editor among
    // the children; the card's own changes come through `refresh`.
    m_modelChanged = m_model->didChange.connect([this] {
        // The old cell is remembered to see whether the editor opened, closed or moved, since a
        // new editor needs an allocation before it can be drawn. The flag stops the text set
        // during the sync from being written back to the model.
        const std::optional<CellCoordinate> editing = m_editorCell;
        m_updatingChildren = true;
        syncCellEditor();
        m_updatingChildren = false;
        if (editing != m_editorCell)
            queue_allocate();
        queue_draw();
    });

    // Clicks and drags are seen before the children, so header clicks win over the title
    // fields; presses inside the open cell editor are left to it.
    m_drag = Gtk::GestureDrag::create();
    // The gesture is held in a member because `pressed` reads the modifier keys from it and claims
    // or denies its event sequence.
    m_drag->set_button(GDK_BUTTON_PRIMARY);
    m_drag->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_drag->signal_drag_begin().connect([this](double x, double y) { pressed(x, y); });
    m_drag->signal_drag_update().connect([this](double dx, double dy) { dragUpdated(dx, dy); });
    m_drag->signal_drag_end().connect([this](double dx, double dy) { dragEnded(dx, dy); });
    add_controller(m_drag);

    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) { openMenu(x, y); });
    add_controller(secondary);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_motion().connect([this](double x, double y) { this->motion(x, y); });
    // Leaving is handled as a move to a point outside the card, which clears a hovered edge and
    // restores the cursor.
    motion->signal_leave().connect([this] { this->motion(-1, -1); });
    add_controller(motion);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect([this](guint keyval, guint, Gdk::ModifierType state) { return keyPressed(keyval, state); }, false);
    add_controller(keys);

    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    scroll->signal_scroll().connect(
        [this](double dx, double dy) {
            // Returning false passes the scroll on to the widgets around the card when the whole
            // table already fits.
            if (!m_layout.needsScroll)
                return false;
            // A scroll delta of 1 moves the grid by 20. The layout itself stays the same, so no
            // `refresh` is needed: the allocation moves the text widgets, and the changed scroll
            // position makes the cached drawing out of date.
            m_scroll.x += dx * 20;
            m_scroll.y += dy * 20;
            clampScroll();
            queue_allocate();
            queue_draw();
            return true;
        },
        false);
    add_controller(scroll);

    // Each time the card comes on screen its table is normalised and written back: on the
    // next main-loop turn, so the write never lands inside the canvas's own update.
    signal_map().connect([this] {
        // Dropping an earlier idle call leaves one pending even when the card is hidden and shown
        // again quickly. The callback returns false so that it runs once per appearance.
        m_appearance.disconnect();
        m_appearance = Glib::signal_idle().connect([this] {
            m_model->viewDidAppear();
            refresh();
            return false;
        });
    });
    // The first layout has to exist before GTK measures the card or an event is hit tested.
    refresh();
}

TableCardView::~TableCardView()
{
    // Both callbacks capture `this`, so they are disconnected before anything is taken apart.
    m_modelChanged.disconnect();
    m_appearance.disconnect();
    if (m_cachedCardNode)
        gsk_render_node_unref(m_cachedCardNode);
    // Children attached with `set_parent` are not released by the base class, so each one still
    // attached is unparented here. A retired editor was already unparented when it was replaced.
    if (m_menu)
        m_menu->unparent();
    if (m_titleField)
        m_titleField->unparent();
    for (auto& field : m_columnFields)
        field->unparent();
    if (m_cellEditor)
        m_cellEditor->unparent();
}

void TableCardView::update(Inputs inputs)
{
    m_inputs = std::move(inputs);
    // The three setters come before `refresh`, so one layout snapshot takes in all the new values.
    m_model->setCallbacks(m_inputs.callbacks);
    m_model->setFrameSize(m_inputs.frameSize);
    m_model->setEditable(m_inputs.isEditable);
    refresh();
}

void TableCardView::refresh()
{
    // The order matters: the scroll limits and the children are both worked out from the new
    // layout. Raising the generation marks the cached card drawing as stale, even if the new
    // layout happens to equal the old one.
    m_layout = m_model->makeLayoutSnapshot();
    ++m_layoutGeneration;
    clampScroll();
    syncChildren();
    queue_resize();
    queue_draw();
}

void TableCardView::clampScroll()
{
    // The limit is the part of the table that does not fit: content 500 wide in a viewport of 300
    // can scroll from 0 to 200. The limit is held at 0 or more because `std::clamp` needs a lower
    // bound that does not exceed the upper one. A table that no longer needs scrolling goes back
    // to its start.
    const double maxX = std::max(m_layout.contentWidth - m_layout.tableViewportSize.width, 0.0);
    const double maxY = std::max(m_layout.tableHeight - m_layout.tableViewportSize.height, 0.0);
    m_scroll.x = m_layout.needsScroll ? std::clamp(m_scroll.x, 0.0, maxX) : 0;
    m_scroll.y = m_layout.needsScroll ? std::clamp(m_scroll.y, 0.0, maxY) : 0;
}

Point TableCardView::gridOrigin() const
{
    // Scrolling right by 30 puts the grid's origin 30 to the left of the viewport. Layout offsets
    // are added to this point to get widget coordinates, and `hitTest` subtracts it to go back.
    const Point viewport = TableCardPainting::viewportOrigin();
    return { viewport.x - m_scroll.x, viewport.y - m_scroll.y };
}

Rect TableCardView::cellRect(int64_t row, int64_t column) const
{
    // `at` throws for an index outside the layout, and a negative index becomes a huge `size_t`
    // that throws as well. Callers must pass a cell of the current layout.
    const Point origin = gridOrigin();
    return { origin.x + m_layout.columnOffsets.at(size_t(column)), origin.y + m_layout.rowOffsets.at(size_t(row)),
        m_layout.columnWidths.at(size_t(column)), m_layout.rowHeights.at(size_t(row)) };
}

Gtk::Text* TableCardView::columnTitleField(int64_t column)
{
    // A read-only card has no column fields, so the result there is null for every column.
    if (column < 0 || column >= int64_t(m_columnFields.size()))
        return nullptr;
    return m_columnFields[size_t(column)].get();
}

// MARK: Children.

void TableCardView::syncChildren()
{
    // Setting a field's text emits its change signal just as typing does. While this flag is set
    // the handlers ignore the signal; otherwise a sync would write to the model and start another
    // `refresh` from inside this one.
    m_updatingChildren = true;
    syncTitleField();
    syncColumnFields();
    syncCellEditor();
    m_updatingChildren = false;
    queue_allocate();
}

void TableCardView::syncTitleField()
{
    // The title field exists just while the card is editable. Without it, `drawCard` is told to
    // paint the title itself, so the title is shown by one of the two and not by both.
    if (!m_model->isEditable()) {
        if (m_titleField)
            m_titleField->unparent();
        m_titleField.reset();
        return;
    }
    InlineTitleTextField::Configuration configuration;
    configuration.text = m_model->card().title;
    configuration.onTextChange = [this](const std::string& title) {
        if (!m_updatingChildren)
            m_model->updateTitle(title);
    };
    configuration.placeholder = "Table";
    configuration.font = TextFont::system(15, TextFont::semibold);
    configuration.textColor = Colors::titleText;
    configuration.placeholderColor = Colors::titlePlaceholder;
    configuration.shouldAutoFocus = m_inputs.shouldAutoFocusTitle;
    configuration.onFocusChange = [this](bool focused) {
        if (focused)
            m_model->titleFocused();
    };
    // An existing field is updated in place, so it stays the same widget while the user is typing
    // in it.
    if (m_titleField) {
        m_titleField->update(std::move(configuration));
        return;
    }
    m_titleField = std::make_unique<InlineTitleTextField>(std::move(configuration), m_notifications);
    m_titleField->set_parent(*this);
}

void TableCardView::syncColumnFields()
{
    // Fields are added and removed at the end alone, so the column index captured by each handler
    // keeps matching the field's position. If the first of three columns is deleted, the third
    // field goes and the remaining two receive new texts below.
    const size_t wanted = m_model->isEditable() ? m_layout.columns.size() : 0;
    while (m_columnFields.size() > wanted) {
        m_columnFields.back()->unparent();
        m_columnFields.pop_back();
    }
    while (m_columnFields.size() < wanted) {
        auto field = std::make_unique<Gtk::Text>();
        field->add_css_class("tolvin-table-column-title");
        const int64_t column = int64_t(m_columnFields.size());
        field->signal_changed().connect([this, column, raw = field.get()] {
            if (!m_updatingChildren) {
                // The `refresh` comes back through `syncColumnFields` while this signal is still
                // running. The model is written first so that the new layout already holds the
                // typed title.
                m_model->updateColumnTitle(column, std::string(raw->get_text()));
                refresh();
            }
        });
        field->set_parent(*this);
        m_columnFields.push_back(std::move(field));
    }
    // The header font size comes from the layout, so the attributes are applied again on each sync
    // to follow a change of scale.
    const Pango::AttrList attributes = textAttributes(TextFont::system(m_layout.headerFontSize, TextFont::semibold), Colors::cellText.withAlpha(0.85));
    for (size_t column = 0; column < m_columnFields.size(); ++column) {
        Gtk::Text& field = *m_columnFields[column];
        // The text is replaced only when it differs, because setting it would disturb the caret of
        // a field that is being typed in.
        if (std::string(field.get_text()) != m_layout.columns[column])
            field.set_text(m_layout.columns[column]);
        field.set_attributes(const_cast<Pango::AttrList&>(attributes));
    }
}

void TableCardView::syncCellEditor()
{
    // The cell is checked against the layout that is indexed below, not against the model. When
    // the model's change signal leads here, the layout may still be the one from before the
    // change, and an edited row or column may also have been deleted.
    const std::optional<CellCoordinate> cell = m_model->isEditable() ? m_model->state().editingCell : std::nullopt;
    const bool valid = cell && cell->row >= 0 && cell->row < int64_t(m_layout.rows.size()) && cell->column >= 0
        && cell->column < int64_t(m_layout.columns.size());
    if (!valid) {
        if (m_cellEditor) {
            // Focus is read before unparenting, since a widget outside the window's tree no longer
            // has it.
            const bool hadFocus = m_cellEditor->has_focus();
            m_cellEditor->unparent();
            // Kept until the next editor: this may run inside the editor's own key handler.
            m_retiredEditor = std::move(m_cellEditor);
            // The keyboard goes back to the card, for its arrows and Return.
            if (hadFocus)
                grab_focus();
        }
        m_editorCell.reset();
        return;
    }
    // Another cell gets a new editor instead of a reused one, so the cell captured by the editor's
    // handlers stays right for as long as that editor lives.
    if (!m_cellEditor || m_editorCell != cell) {
        if (m_cellEditor)
            m_cellEditor->unparent();
        // The old editor may be the one whose signal is running now, so it is kept alive here. The
        // assignment also destroys the editor retired before it.
        m_retiredEditor = std::move(m_cellEditor);
        m_cellEditor = std::make_unique<Gtk::TextView>();
        m_cellEditor->add_css_class("tolvin-table-cell-editor");
        m_cellEditor->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
        m_cellEditor->set_accepts_tab(false);
        m_editorCell = cell;
        const auto buffer = m_cellEditor->get_buffer();
        // The tag carries the cell's font. It has to exist before the first text is set, because
        // the change handler below applies it by name.
        buffer->create_tag("cell");
        buffer->signal_changed().connect([this, at = *cell, changed = buffer.get()] {
            // Text typed at the end of the buffer falls outside the tagged range, so the tag is
            // spread over the whole buffer again. Applying a tag does not emit the change signal,
            // so this does not call itself.
            changed->apply_tag_by_name("cell", changed->begin(), changed->end());
            // Two kinds of change are not written to the model: text set by a sync, and text from
            // an editor whose cell is no longer the one being edited.
            if (m_updatingChildren || m_editorCell != at)
                return;
            m_model->updateCell(at.row, at.column, std::string(changed->get_text()));
            refresh();
        });
        // Return submits; Shift+Return breaks the line; Escape closes the editor.
        auto keys = Gtk::EventControllerKey::create();
        // The capture phase lets this handler see Return before the text view would insert a line
        // break.
        keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType state) {
                const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
                if ((keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) && !shift) {
                    m_model->submitEditing();
                    return true;
                }
                // The model's answer decides whether Escape is used up here or travels on to the
                // card and beyond.
                if (keyval == GDK_KEY_Escape)
                    return m_model->handleKey(TableCardKey::escape, {});
                return false;
            },
            false);
        m_cellEditor->add_controller(keys);
        m_cellEditor->set_parent(*this);
        // Both callers hold `m_updatingChildren` while this runs, so loading the cell's text is
        // not taken for an edit. The cursor goes to the end so that further typing is added after
        // the existing text.
        buffer->set_text(m_layout.rows[size_t(cell->row)][size_t(cell->column)]);
        buffer->place_cursor(buffer->end());
    }
    const auto tag = m_cellEditor->get_buffer()->get_tag_table()->lookup("cell");
    // The size is set again on each sync, since the layout's cell font size can change while the
    // editor is open.
    tag->property_font_desc() = fontDescription(TextFont::system(m_layout.cellFontSize));
    const auto buffer = m_cellEditor->get_buffer();
    const std::string& text = m_layout.rows[size_t(cell->row)][size_t(cell->column)];
    // While the user types, the model already holds the same text and the buffer is left alone;
    // replacing it would move the cursor. A difference means the cell was changed from elsewhere.
    if (std::string(buffer->get_text()) != text)
        buffer->set_text(text);
    buffer->apply_tag_by_name("cell", buffer->begin(), buffer->end());
    const int padH = int(std::round(m_layout.scaledCellPaddingH));
    const int padV = int(std::round(m_layout.scaledCellPaddingV));
    m_cellEditor->set_left_margin(padH);
    m_cellEditor->set_right_margin(padH);
    m_cellEditor->set_top_margin(padV);
    m_cellEditor->set_bottom_margin(padV);
    // The editor takes the keyboard just when the model names this cell as focused, so opening an
    // editor and focusing it remain separate decisions of the model.
    if (m_model->state().focusedCell == cell && !m_cellEditor->has_focus())
        m_cellEditor->grab_focus();
}

// MARK: Layout and drawing.

Gtk::SizeRequestMode TableCardView::get_request_mode_vfunc() const
{
    // The size comes from the layout alone, so width and height do not depend on each other.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void TableCardView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // Minimum and natural size are equal, which asks the parent for exactly the layout's size
    // rounded up: a width of 200.4 is requested as 201.
    const Size size = m_layout.effectiveSize;
    minimum = natural = ceilPoints(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height);
    minimumBaseline = naturalBaseline = -1;
}

void TableCardView::size_allocate_vfunc(int width, int, int)
{
    // The field is 20 high and centred in the title row. The lower bound of 1 keeps its width
    // positive on a card narrower than its padding.
    if (m_titleField)
        allocateChild(*m_titleField, { Metrics::cardPadding, Metrics::cardPadding + (Metrics::titleRowHeight - 20) / 2,
                                         std::max(width - 2 * Metrics::cardPadding, 1.0), 20 });
    const Point origin = gridOrigin();
    for (size_t column = 0; column < m_columnFields.size() && column < m_layout.columnWidths.size(); ++column) {
        // The field leaves room for the grip at the column's start and the resize strip at its
        // end. For a column 120 wide with padding 8, grip 16 and strip 6, the field starts 24 in
        // and is 120 - 24 - 8 - 6 = 82 wide.
        const double leading = m_layout.scaledCellPaddingH + m_layout.scaledColumnHandleWidth;
        const double x = origin.x + m_layout.columnOffsets[column] + leading;
        const double available = m_layout.columnWidths[column] - leading - m_layout.scaledCellPaddingH - Colors::resizeHitThickness;
        allocateChild(*m_columnFields[column], { x, origin.y + 4, std::max(available, 1.0), std::max(m_layout.scaledHeaderHeight - 8, 1.0) });
    }
    // The inset of 1 keeps the editor off the cell's borders.
    if (m_cellEditor && m_editorCell)
        allocateChild(*m_cellEditor, cellRect(m_editorCell->row, m_editorCell->column).insetBy(1, 1));
}

void TableCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Size size = m_layout.effectiveSize;
    const TableGridDecorations decorations = TableGridDecorations::of(*m_model, m_layout, !m_columnFields.empty());
    // The card and its cells are drawn again only when they change; hovering an edge or a
    // reorder step redraws the overlays alone.
    CachedCard key { m_layoutGeneration, decorations, m_model->card().title, !m_titleField, m_scroll, m_model->showsResizeHandle() };
    if (!m_cachedCardNode || !m_cachedCard || !m_cachedCard->sameDrawing(key)) {
        // The card is recorded into a snapshot of its own, whose render node can be appended again
        // in later frames without running the Cairo code.
        GtkSnapshot* cardSnapshot = gtk_snapshot_new();
        const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, float(size.width), float(size.height));
        cairo_t* cr = gtk_snapshot_append_cairo(cardSnapshot, &bounds);
        drawCard(cr, decorations);
        // The Cairo context has to be finished before the snapshot is turned into a node, or its
        // drawing may be missing.
        cairo_destroy(cr);
        if (m_cachedCardNode)
            gsk_render_node_unref(m_cachedCardNode);
        // This call consumes the snapshot and returns a reference owned by this class, or null
        // when nothing was recorded. The reference is dropped on the next redraw or in the
        // destructor.
        m_cachedCardNode = gtk_snapshot_free_to_node(cardSnapshot);
        m_cachedCard = std::move(key);
    }
    if (m_cachedCardNode)
        gtk_snapshot_append_node(snapshot->gobj(), m_cachedCardNode);
    if (decorations.hasOverlays()) {
        const Point viewport = TableCardPainting::viewportOrigin();
        drawWithCairo(snapshot, { viewport.x, viewport.y, m_layout.tableViewportSize.width, m_layout.tableViewportSize.height }, [&](cairo_t* cr) {
            // After the translation the overlays are painted in the layout's own coordinates, so
            // they scroll with the grid.
            const Point origin = gridOrigin();
            cairo_translate(cr, origin.x, origin.y);
            TableCardPainting::paintOverlays(cr, m_layout, decorations);
        });
    }
    // The title lies outside the viewport, so it is drawn before the clip is pushed.
    if (m_titleField)
        snapshot_child(*m_titleField, snapshot);
    // The title fields and the editor are clipped to the viewport.
    const Point viewport = TableCardPainting::viewportOrigin();
    const graphene_rect_t clip = GRAPHENE_RECT_INIT(float(viewport.x), float(viewport.y), float(m_layout.tableViewportSize.width),
        float(m_layout.tableViewportSize.height));
    // The clip stays in force until the `pop` at the end, and the two have to stay paired.
    gtk_snapshot_push_clip(snapshot->gobj(), &clip);
    for (auto& field : m_columnFields)
        snapshot_child(*field, snapshot);
    if (m_cellEditor)
        snapshot_child(*m_cellEditor, snapshot);
    snapshot->pop();
}

bool TableCardView::CachedCard::sameDrawing(const CachedCard& other) const
{
    // Whatever `drawCard` depends on has to be compared here, or a change to it would leave the
    // old picture on screen. The generation stands for the whole layout, which spares comparing it
    // field by field.
    return layoutGeneration == other.layoutGeneration && decorations.sameCells(other.decorations) && title == other.title
        && drawsTitle == other.drawsTitle && scroll == other.scroll && showsHandle == other.showsHandle;
}

void TableCardView::drawCard(cairo_t* cr, const TableGridDecorations& decorations) const
{
    const Size size = m_layout.effectiveSize;
    TableCardPainting::paintCard(cr, m_layout, m_model->card().title, decorations, !m_titleField, m_scroll, false);
    if (m_layout.needsScroll) {
        // Scroll indicators along the viewport's bottom and right edges.
        const Point viewport = TableCardPainting::viewportOrigin();
        const double vw = m_layout.tableViewportSize.width, vh = m_layout.tableViewportSize.height;
        // The indicators scale the viewport down to its share of the content. With a viewport of
        // 300, content of 600 and a scroll of 150, the bar starts at 150 * 300 / 600 = 75 and is
        // 300 * 300 / 600 = 150 long; at the full scroll of 300 it ends exactly at the viewport's
        // edge. The margin of 0.5 keeps rounding differences from showing a bar.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        if (m_layout.contentWidth > vw + 0.5)
            cairo_rectangle(cr, viewport.x + m_scroll.x * vw / m_layout.contentWidth, viewport.y + vh - 4, vw * vw / m_layout.contentWidth, 3);
        if (m_layout.tableHeight > vh + 0.5)
            cairo_rectangle(cr, viewport.x + vw - 4, viewport.y + m_scroll.y * vh / m_layout.tableHeight, 3, vh * vh / m_layout.tableHeight);
        cairo_fill(cr);
    }
    if (m_model->showsResizeHandle()) {
        // This rectangle has to match the one in `hitTest`, or the handle would react beside the
        // place where it is drawn.
        const Rect handle { size.width - resizeHandleInset - resizeHandleSize, size.height - resizeHandleInset - resizeHandleSize, resizeHandleSize,
            resizeHandleSize };
        cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
        cairo_rectangle(cr, handle.origin.x, handle.origin.y, handle.width(), handle.height());
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                // Without a new sub-path Cairo would join each dot to the previous one with a
                // line. The four centres lie 2.25 to either side of the handle's middle, so
                // neighbours are 4.5 apart.
                cairo_new_sub_path(cr);
                cairo_arc(cr, handle.midX() - 2.25 + column * 4.5, handle.midY() - 2.25 + row * 4.5, 1.25, 0, 2 * M_PI);
            }
        cairo_fill(cr);
    }
}

// MARK: Hit testing.

TableCardView::Hit TableCardView::hitTest(Point point) const
{
    using Kind = Hit::Kind;
    const Size size = m_layout.effectiveSize;
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return {};
    // The handle is tested before the grid, so it wins where it overlaps cells.
    if (m_model->showsResizeHandle()) {
        const double left = size.width - resizeHandleInset - resizeHandleSize;
        const double top = size.height - resizeHandleInset - resizeHandleSize;
        if (point.x >= left && point.x < left + resizeHandleSize && point.y >= top && point.y < top + resizeHandleSize)
            return { Kind::resizeHandle };
    }
    const Point viewport = TableCardPainting::viewportOrigin();
    const Size viewportSize = m_layout.tableViewportSize;
    // Title and card hits exist just outside the viewport; inside it, a point that meets no row or
    // column counts as the viewport. The title row is matched across the card's full width.
    if (point.x < viewport.x || point.y < viewport.y || point.x >= viewport.x + viewportSize.width || point.y >= viewport.y + viewportSize.height) {
        if (point.y >= Metrics::cardPadding && point.y < Metrics::cardPadding + Metrics::titleRowHeight)
            return { Kind::title };
        return { Kind::card };
    }
    const Point origin = gridOrigin();
    const double x = point.x - origin.x;
    const double y = point.y - origin.y;
    const bool editable = m_model->isEditable();
    const double leading = m_layout.scaledRowHeaderColumnWidth;
    // `y` is measured from the scrolled origin, so the header band scrolls out of reach together
    // with the cells. Column edges are found in this band and row edges in the row header, while a
    // point over the cells is reported as a cell even next to a border.
    if (y < m_layout.scaledHeaderHeight) {
        if (x < leading)
            return { Kind::corner };
        const auto column = bandAt(m_layout.columnOffsets, m_layout.columnWidths, x);
        if (!column)
            return { Kind::viewport };
        const int64_t c = int64_t(*column);
        const double left = m_layout.columnOffsets[*column];
        // The edge is tested before the grip, so in a very narrow column resizing wins over
        // reordering. The strip lies wholly inside the column: with an offset of 200, a width of
        // 100 and a thickness of 6 it runs from 294 to 300. On a read-only card edges and grips
        // count as plain header.
        if (editable && x >= left + m_layout.columnWidths[*column] - Colors::resizeHitThickness)
            return { Kind::columnEdge, -1, c };
        if (editable && x < left + m_layout.scaledColumnHandleWidth)
            return { Kind::columnGrip, -1, c };
        return { Kind::columnHeader, -1, c };
    }
    const auto row = bandAt(m_layout.rowOffsets, m_layout.rowHeights, y);
    if (!row)
        return { Kind::viewport };
    const int64_t r = int64_t(*row);
    if (x < leading) {
        if (editable && y >= m_layout.rowOffsets[*row] + m_layout.rowHeights[*row] - Colors::resizeHitThickness)
            return { Kind::rowEdge, r };
        return { Kind::rowHeader, r };
    }
    const auto column = bandAt(m_layout.columnOffsets, m_layout.columnWidths, x);
    if (!column)
        return { Kind::viewport };
    return { Kind::cell, r, int64_t(*column) };
}

// MARK: Events.

TableModifiers TableCardView::modifiers() const
{
    // These are the keys held at the press, so releasing Shift during a drag does not change what
    // the drag or its final click does.
    const auto has = [&](Gdk::ModifierType mask) { return (m_pressModifiers & mask) == mask; };
    return { has(Gdk::ModifierType::SHIFT_MASK), has(Gdk::ModifierType::CONTROL_MASK) };
}

void TableCardView::pressed(double x, double y)
{
    using Kind = Hit::Kind;
    // What was pressed is stored for the whole gesture, so later updates act on that row or column
    // wherever the pointer goes.
    m_pressHit = hitTest({ x, y });
    m_pressModifiers = m_drag->get_current_event_state();
    // Each drag step replaces `m_layout`, so the layout at the press is kept as the fixed base for
    // resizing by the corner.
    m_dragLayout = m_layout;
    m_dragKind = DragKind::tap;
    const auto& state = m_model->state();
    // The open editor and the title field keep their own presses.
    if ((m_pressHit.kind == Kind::cell && state.editingCell == CellCoordinate { m_pressHit.row, m_pressHit.column } && m_model->isEditable())
        || (m_pressHit.kind == Kind::title && m_titleField)) {
        // Denying the sequence leaves the press to the child, and the kind `none` makes the later
        // update and end calls do nothing.
        m_dragKind = DragKind::none;
        m_drag->set_state(Gtk::EventSequenceState::DENIED);
        return;
    }
    switch (m_pressHit.kind) {
    case Kind::resizeHandle:
        m_dragKind = DragKind::corner;
        break;
    case Kind::columnEdge:
        m_dragKind = DragKind::columnEdge;
        // The model hears of the click on an edge at the press itself; the resize begins with the
        // first drag update.
        m_model->columnEdgeClicked(m_pressHit.column);
        break;
    case Kind::rowEdge:
        m_dragKind = DragKind::rowEdge;
        m_model->rowEdgeClicked(m_pressHit.row);
        break;
    case Kind::rowHeader:
        // Reordering is provisional at this point: if the pointer does not move far enough,
        // `dragEnded` treats the gesture as a click.
        m_dragKind = DragKind::rowReorder;
        break;
    case Kind::columnGrip:
        m_dragKind = DragKind::columnReorder;
        break;
    default:
        break;
    }
    // A press on a column header's title field selects the column at once and goes on to
    // the field, to edit the title.
    if (m_pressHit.kind == Kind::columnHeader && !m_columnFields.empty()) {
        // The sequence is not claimed, and the return skips `grab_focus`, which would take the
        // keyboard away from the field. Since `dragEnded` ignores this kind, the refresh has to
        // happen here and the column is not selected a second time.
        m_dragKind = DragKind::none;
        m_model->selectColumn(m_pressHit.column, modifiers());
        refresh();
        return;
    }
    // Claiming the sequence keeps the children from reacting to the same press, and the focus
    // brings the arrow keys to the card.
    m_drag->set_state(Gtk::EventSequenceState::CLAIMED);
    grab_focus();
}

void TableCardView::dragUpdated(double dx, double dy)
{
    // The offsets are totals from the press point, not steps since the last update. An offset of 1
    // by 1 is about 1.41 long and still counts as a click, while 2 by 0 starts a reorder.
    const bool moved = std::hypot(dx, dy) >= reorderMinimumDistance;
    switch (m_dragKind) {
    case DragKind::corner:
        m_model->cornerDragChanged(m_dragLayout, { dx, dy });
        break;
    case DragKind::columnEdge:
        m_model->columnResizeChanged(m_pressHit.column, dx);
        break;
    case DragKind::rowEdge:
        m_model->rowResizeChanged(m_pressHit.row, dy);
        break;
    case DragKind::rowReorder:
        // Once the model has a source row the drag carries on, even when the pointer comes back
        // within the starting distance.
        if (moved || m_model->state().dragRowSource)
            m_model->rowDragChanged(m_pressHit.row, dy, modifiers());
        break;
    case DragKind::columnReorder:
        if (moved || m_model->state().dragColumnSource)
            m_model->columnDragChanged(m_pressHit.column, dx, modifiers());
        break;
    case DragKind::tap:
    case DragKind::none:
        return;
    }
    refresh();
}

void TableCardView::dragEnded(double, double)
{
    // The kind is reset before it is handled, so a further end call finds nothing to finish.
    const DragKind kind = std::exchange(m_dragKind, DragKind::none);
    switch (kind) {
    case DragKind::corner:
        m_model->cornerDragEnded();
        break;
    case DragKind::columnEdge:
        // A click on an edge without movement starts no resize, so there is none to end.
        if (m_model->state().activeColumnResize)
            m_model->columnResizeEnded();
        break;
    case DragKind::rowEdge:
        if (m_model->state().activeRowResize)
            m_model->rowResizeEnded();
        break;
    case DragKind::rowReorder:
        // A source row in the model means the reorder really began; without one the gesture was a
        // click, which selects the row.
        if (m_model->state().dragRowSource)
            m_model->rowDragEnded();
        else
            tapped(m_pressHit);
        break;
    case DragKind::columnReorder:
        if (m_model->state().dragColumnSource)
            m_model->columnDragEnded();
        else
            tapped(m_pressHit);
        break;
    case DragKind::tap:
        tapped(m_pressHit);
        break;
    case DragKind::none:
        return;
    }
    refresh();
}

void TableCardView::tapped(const Hit& hit)
{
    using Kind = Hit::Kind;
    if (!m_model->isEditable())
        return;
    switch (hit.kind) {
    case Kind::cell:
        m_model->cellClicked({ hit.row, hit.column });
        break;
    case Kind::rowHeader:
        m_model->selectRow(hit.row, modifiers());
        break;
    case Kind::columnHeader:
    case Kind::columnGrip:
        m_model->selectColumn(hit.column, modifiers());
        break;
    // A click on an edge was already reported at the press, and the corner and the resize handle
    // have no click action.
    case Kind::corner:
    case Kind::columnEdge:
    case Kind::rowEdge:
    case Kind::resizeHandle:
    case Kind::outside:
        break;
    case Kind::card:
    case Kind::title:
    case Kind::viewport:
        m_model->cardClicked();
        break;
    }
}

std::vector<TableMenuItem> TableCardView::menuItems(Point point)
{
    using Kind = Hit::Kind;
    // The point is tested again instead of using the stored press, because that belongs to the
    // primary button. An empty result, as for the title row or the bare card, makes `openMenu`
    // show nothing.
    const Hit hit = hitTest(point);
    switch (hit.kind) {
    case Kind::corner:
        return m_model->cornerMenu();
    case Kind::columnHeader:
    case Kind::columnGrip:
    case Kind::columnEdge:
        return m_model->columnMenu(hit.column);
    case Kind::rowHeader:
    case Kind::rowEdge:
        return m_model->rowMenu(hit.row);
    case Kind::cell:
    case Kind::viewport:
        return m_model->gridMenu();
    default:
        return {};
    }
}

void TableCardView::openMenu(double x, double y)
{
    m_menuItems = menuItems({ x, y });
    if (m_menuItems.empty())
        return;
    m_menuActions = Gio::SimpleActionGroup::create();
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    for (size_t index = 0; index < m_menuItems.size(); ++index) {
        // A separator closes the current section and starts the next. It still uses up an index,
        // so the items A, separator, B become the actions `item0` and `item2`, which match their
        // places in `m_menuItems`.
        if (m_menuItems[index].isSeparator()) {
            menu->append_section(section);
            section = Gio::Menu::create();
            continue;
        }
        const std::string name = "item" + std::to_string(index);
        m_menuActions->add_action(name, [this, index] {
            // Run after the menu has closed; the items stay until the next menu.
            if (index < m_menuItems.size() && m_menuItems[index].action) {
                m_menuItems[index].action();
                refresh();
            }
        });
        section->append(m_menuItems[index].title, "tablemenu." + name);
    }
    menu->append_section(section);
    // The new group replaces the previous menu's group under the same prefix, so its names can
    // start from `item0` again.
    insert_action_group("tablemenu", m_menuActions);
    // The last popover stays attached after it closes and is removed here, just before the next
    // one is made.
    if (m_menu)
        m_menu->unparent();
    m_menu = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    m_menu->set_parent(*this);
    m_menu->set_has_arrow(false);
    m_menu->set_pointing_to(Gdk::Rectangle(int(x), int(y), 1, 1));
    m_menu->popup();
}

bool TableCardView::keyPressed(guint keyval, Gdk::ModifierType state)
{
    // Keys typed into a title field are the field's.
    if (Gtk::Widget* focus = get_root() ? get_root()->get_focus() : nullptr) {
        // The search climbs from the focused widget to the card, so focus on a widget nested
        // inside a title field counts as well.
        for (Gtk::Widget* widget = focus; widget && widget != this; widget = widget->get_parent())
            if (widget == m_titleField.get() || std::ranges::any_of(m_columnFields, [&](const auto& field) { return field.get() == widget; }))
                return false;
    }
    // A character typed on the selected cell starts its editor with it.
    const bool shortcut = (state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) != Gdk::ModifierType {};
    // Keys without a character, such as the arrows, convert to 0 and skip this block, and so do
    // combinations with Control or Alt.
    if (const gunichar character = gdk_keyval_to_unicode(keyval); character && g_unichar_isprint(character) && !shortcut) {
        char typed[8] = {};
        // The byte count is passed along because the buffer's text is not read as a terminated
        // string: "é" gives two bytes. If the model does not take the character, the key goes on
        // to the table keys below, where plus and minus have a meaning.
        if (m_model->typeIntoSelectedCell(std::string(typed, size_t(g_unichar_to_utf8(character, typed))))) {
            refresh();
            return true;
        }
    }
    const auto key = tableKey(keyval);
    if (!key)
        return false;
    const TableModifiers modifiers { (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK,
        (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK };
    const bool handled = m_model->handleKey(*key, modifiers);
    // An unhandled key returns false, so the widgets around the card can still use it.
    if (handled)
        refresh();
    return handled;
}

void TableCardView::motion(double x, double y)
{
    using Kind = Hit::Kind;
    const Hit hit = hitTest({ x, y });
    const auto& state = m_model->state();
    // When the pointer leaves the edges, the model's own record tells which one to clear. No
    // `refresh` is needed, because hovering does not alter the layout and the model's change
    // signal asks for the redraw.
    if (hit.kind == Kind::columnEdge)
        m_model->columnEdgeHovered(hit.column, true);
    else if (state.hoveredColumnEdge)
        m_model->columnEdgeHovered(*state.hoveredColumnEdge, false);
    if (hit.kind == Kind::rowEdge)
        m_model->rowEdgeHovered(hit.row, true);
    else if (state.hoveredRowEdge)
        m_model->rowEdgeHovered(*state.hoveredRowEdge, false);
    switch (hit.kind) {
    case Kind::columnEdge:
        set_cursor("col-resize");
        break;
    case Kind::rowEdge:
        set_cursor("row-resize");
        break;
    case Kind::resizeHandle:
        set_cursor("crosshair");
        break;
    default:
        // An empty cursor gives control back to the parent, so the card shows whatever cursor the
        // parent uses.
        set_cursor(Glib::RefPtr<Gdk::Cursor>());
        break;
    }
}

} // namespace tolvin::desktop
