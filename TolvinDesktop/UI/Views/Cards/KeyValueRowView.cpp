/*
 * Shows one card row as a caption with either a value text or a small control, and edits it in
 * place. update() is the way in for new state: it ends editing on deselection, then refreshes the
 * texts, the control and the list entries from the item. Labels and text editors lie on top of
 * each other and swap by focus; a change in an editor or control builds a changed item and sends
 * it out through write(), leaving the row's own item as it was until the next update(). Allocation
 * then has two layouts, one for key-value rows and one for the single-line kinds.
 */
#include "UI/Views/Cards/KeyValueRowView.hpp"

#include "Model/Components/KeyValueRowEdits.hpp"
#include "Model/Components/LinkCardLayout.hpp"
#include "Platform/Unicode.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Views/Components/InteractiveZoneHost.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace tolvin::desktop {

namespace {

using Metrics = KeyValueRowMetrics;
// The space the handle takes from the row, for the caption as well as the list entries, whatever
// width the handle widget measures.
constexpr double handleWidth = 14;

// The width is the natural one with no limit given; forWidth shapes only the height, which matters
// for labels that wrap.
Size naturalSize(const Gtk::Widget& widget, int forWidth = -1)
{
    int minimum = 0;
    int natural = 0;
    int ignored = 0;
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    const double width = natural;
    widget.measure(Gtk::Orientation::VERTICAL, forWidth, minimum, natural, ignored, ignored);
    return { width, double(natural) };
}

void allocate(Gtk::Widget& widget, const Rect& frame)
{
    // Position and size are rounded separately, so x = 10.5 with width 20.4 becomes 11 and 20.
    // Negative sizes, possible in a very narrow row, are raised to 0.
    widget.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
        std::max(0, int(std::lround(frame.width()))), std::max(0, int(std::lround(frame.height())))), -1);
}

// Only the first press of a series runs the action, so a double click runs it once. The press is
// not claimed here, so other gestures on it can still run.
void onClick(Gtk::Widget& widget, std::function<void()> action, Gtk::PropagationPhase phase = Gtk::PropagationPhase::BUBBLE)
{
    auto click = Gtk::GestureClick::create();
    click->set_propagation_phase(phase);
    click->signal_pressed().connect([action = std::move(action)](int presses, double, double) {
        if (presses == 1)
            action();
    });
    widget.add_controller(click);
}

} // namespace

KeyValueRowView::KeyValueRowView(Configuration configuration)
    : Glib::ObjectBase("TolvinKeyValueRowView")
    , m_configuration(std::move(configuration))
    , m_handle([this] {
        if (m_configuration.onDragHandleTap)
            m_configuration.onDragHandleTap();
    })
{
    // The order matters: snapshot_vfunc draws children in this order, so each editor comes out
    // above the label it covers.
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_handle, &m_caption, &m_value, &m_captionEditor, &m_valueEditor })
        child->set_parent(*this);
    m_caption.set_single_line_mode(true);
    m_caption.set_ellipsize(Pango::EllipsizeMode::END);
    m_caption.set_xalign(0);
    m_value.set_wrap(true);
    m_value.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    m_value.set_lines(Metrics::valueLineLimit);
    m_value.set_ellipsize(Pango::EllipsizeMode::END);
    m_value.set_xalign(0);
    m_value.set_yalign(0);
    setUpEditor(m_captionEditor, m_caption, true);
    setUpEditor(m_valueEditor, m_value, false);
    m_captionEditor.set_placeholder_text("Label");
    m_valueEditor.set_placeholder_text("Value");
    onClick(m_caption, [this] { focusLabelEditor(); });
    onClick(m_value, [this] { focusValueEditor(); });
    // Every click in the row selects it, alongside whatever the click does inside.
    onClick(*this, [this] {
        if (m_configuration.onRowSelect)
            m_configuration.onRowSelect();
    }, Gtk::PropagationPhase::CAPTURE);
    update(m_configuration);
}

KeyValueRowView::~KeyValueRowView()
{
    m_handle.unparent();
    m_caption.unparent();
    m_value.unparent();
    m_captionEditor.unparent();
    m_valueEditor.unparent();
    if (m_control)
        m_control->unparent();
    for (auto& item : m_items)
        item->unparent();
}

bool KeyValueRowView::isKeyValue() const
{
    return std::holds_alternative<CardRowContent::KeyValue>(m_configuration.item.content.value);
}

double KeyValueRowView::horizontalPadding() const
{
    return m_configuration.isSelected ? Metrics::selectedPadding : Metrics::unselectedHorizontalPadding;
}

void KeyValueRowView::write(const CardRowItem& item)
{
    if (m_configuration.onItemChange)
        m_configuration.onItemChange(item);
}

// The editor starts invisible and lets clicks through to the label beneath, whose click handler
// moves the focus here. Each change of text is written at once; there is no separate step that
// confirms the edit.
void KeyValueRowView::setUpEditor(Gtk::Text& editor, Gtk::Label& display, bool isLabel)
{
    editor.set_opacity(0);
    editor.set_can_target(false);
    editor.signal_changed().connect([this, &editor, isLabel] {
        // set_text() emits this signal too. refreshTexts() raises the flag around its own calls,
        // otherwise each refresh would be written back as if it had been typed.
        if (m_updating)
            return;
        const std::string text = editor.get_text();
        const CardRowItem& item = m_configuration.item;
        if (isLabel)
            write(isKeyValue() ? KeyValueRowEdits::withUppercasedLabel(item, text) : KeyValueRowEdits::withLabel(item, text));
        else
            write(KeyValueRowEdits::withValueText(item, text));
    });
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this, &editor, &display] { editorFocusChanged(editor, display, true); });
    focus->signal_leave().connect([this, &editor, &display] { editorFocusChanged(editor, display, false); });
    editor.add_controller(focus);
}

void KeyValueRowView::editorFocusChanged(Gtk::Text& editor, Gtk::Label& display, bool focused)
{
    // The two swap by opacity and not by visibility, because GTK gives no focus to a hidden widget
    // and the editor must be able to take it before it is seen.
    editor.set_opacity(focused ? 1 : 0);
    editor.set_can_target(focused && m_configuration.isSelected);
    display.set_opacity(focused ? 0 : 1);
    if (m_configuration.onEditingChange)
        m_configuration.onEditingChange(focused);
}

void KeyValueRowView::focusLabelEditor()
{
    // Editing needs an interactive row in a selected card and somewhere to write to; without these
    // a click on the caption opens nothing.
    if (!m_configuration.isInteractive || !m_configuration.isSelected || !m_configuration.onItemChange)
        return;
    if (!m_configuration.isRowSelected && m_configuration.onRowSelect)
        m_configuration.onRowSelect();
    m_captionEditor.grab_focus();
}

void KeyValueRowView::focusValueEditor()
{
    // Other kinds of row hide the value editor, so there would be nothing to focus.
    if (!m_configuration.isInteractive || !m_configuration.isSelected || !m_configuration.onItemChange || !isKeyValue())
        return;
    if (!m_configuration.isRowSelected && m_configuration.onRowSelect)
        m_configuration.onRowSelect();
    m_valueEditor.grab_focus();
}

void KeyValueRowView::refreshTexts()
{
    const CardRowItem& item = m_configuration.item;
    m_updating = true;
    m_caption.set_text(unicode::uppercased(item.label));
    {
        auto attributes = textAttributes(Metrics::labelFont(), Metrics::labelColor);
        m_caption.set_attributes(attributes);
    }
    // A key-value row's label is edited in upper case, as it is shown. The other kinds keep the
    // stored letters in the editor and only the caption is drawn in upper case.
    const std::string labelText = isKeyValue() ? unicode::uppercased(item.label) : item.label;
    // Text that already matches is left alone, so an update that merely echoes what was typed does
    // not reset the caret.
    if (m_captionEditor.get_text().raw() != labelText)
        m_captionEditor.set_text(labelText);
    {
        auto attributes = textAttributes(Metrics::labelFont(), Metrics::labelColor);
        m_captionEditor.set_attributes(attributes);
    }
    const std::string value = KeyValueRowEdits::valueText(item);
    const bool placeholder = item.showsMissingValuePlaceholder();
    // The dash is for display only: the editor below gets the value itself, so the dash does not
    // turn into text that can be edited and stored.
    m_value.set_text(placeholder ? "\u2014" : value);
    {
        auto attributes = textAttributes(Metrics::valueFont(), { 0, 0, 0, placeholder || value == "Not found" ? 0.5 : 1.0 });
        m_value.set_attributes(attributes);
    }
    if (m_valueEditor.get_text().raw() != value)
        m_valueEditor.set_text(value);
    {
        auto attributes = textAttributes(Metrics::valueFont(), { 0, 0, 0, 1 });
        m_valueEditor.set_attributes(attributes);
    }
    m_updating = false;
    m_value.set_visible(isKeyValue());
    m_valueEditor.set_visible(isKeyValue() && m_configuration.isInteractive);
    m_captionEditor.set_visible(m_configuration.isInteractive && bool(m_configuration.onItemChange));
}

// Keeps the present control when the item is still of the same kind and only updates it. In that
// case the return leaves just the visitor with `control` still empty, and the replacement at the
// end is skipped. A new control is made when the kind has changed or there was none.
void KeyValueRowView::rebuildControl()
{
    const CardRowItem& item = m_configuration.item;
    const bool interactive = m_configuration.isInteractive && bool(m_configuration.onItemChange);
    const std::string id = item.id.uppercaseString();
    std::unique_ptr<RowControlView> control;
    std::string zone;
    std::visit(
        [&](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, CardRowContent::Todo>) {
                std::function<void()> toggle;
                // The callback holds a copy of the item and the state shown with it, so a click
                // acts on what was on screen. It is replaced on each update, and stays empty when
                // the row can't be changed.
                if (interactive)
                    toggle = [this, item, shown = content.isChecked] { write(KeyValueRowEdits::toggledTodo(item, shown)); };
                if (auto* existing = dynamic_cast<TodoCheckbox*>(m_control.get())) {
                    existing->update(content.isChecked, std::move(toggle));
                    return;
                }
                control = std::make_unique<TodoCheckbox>(content.isChecked, std::move(toggle));
                zone = "todo-" + id;
            } else if constexpr (std::is_same_v<Content, CardRowContent::Rating>) {
                std::function<void(int)> change;
                if (interactive)
                    change = [this, item](int rating) { write(KeyValueRowEdits::withRating(item, rating)); };
                // Clamped before narrowing, so a large stored number can't wrap: 9 becomes 6 and
                // -4 becomes -1, while both ends stay outside 0 to 5.
                const int rating = int(std::clamp<int64_t>(content.value, -1, 6));
                if (auto* existing = dynamic_cast<RatingView*>(m_control.get())) {
                    existing->update(rating, std::move(change));
                    return;
                }
                control = std::make_unique<RatingView>(rating, std::move(change));
                zone = "rating-" + id;
            } else if constexpr (std::is_same_v<Content, CardRowContent::ExpandableList>) {
                std::function<void()> toggle;
                if (interactive)
                    toggle = [this, item, items = content.items, shown = content.isExpanded] {
                        write(KeyValueRowEdits::toggledExpansion(item, items, shown));
                    };
                if (auto* existing = dynamic_cast<ExpandArrow*>(m_control.get())) {
                    existing->update(content.isExpanded, std::move(toggle));
                    return;
                }
                control = std::make_unique<ExpandArrow>(content.isExpanded, std::move(toggle));
                zone = "expand-" + id;
            }
        },
        item.content.value);
    // A key-value row makes no control, so reaching here with none means an old one has to go. It
    // is unparented before the assignment destroys it.
    if (control || isKeyValue()) {
        if (m_control)
            m_control->unparent();
        m_control = std::move(control);
        if (m_control) {
            markInteractiveZone(*m_control, zone);
            m_control->set_parent(*this);
        }
    }
}

// Drops the entry widgets and builds them again, unless one has the focus. Typing in an entry
// writes the item, and if that comes back through update(), a rebuild would destroy the editor
// being typed in.
void KeyValueRowView::rebuildItems()
{
    for (const auto& item : m_items) {
        if (item->has_focus() || (dynamic_cast<Gtk::Text*>(item.get()) && item->is_focus()))
            return; // an item is being edited: keep the editors as they are
    }
    for (auto& item : m_items)
        item->unparent();
    m_items.clear();
    const auto* list = std::get_if<CardRowContent::ExpandableList>(&m_configuration.item.content.value);
    // Other kinds of row, collapsed lists and lists still loading end up with no entries.
    if (!list || !list->isExpanded || KeyValueRowEdits::isExpandableListLoading(list->items))
        return;
    const bool editable = m_configuration.isInteractive && m_configuration.isSelected && m_configuration.onItemChange;
    for (size_t index = 0; index < list->items.size(); ++index) {
        if (editable) {
            auto field = std::make_unique<Gtk::Text>();
            // Filled before the changed signal is connected, so building the field writes nothing.
            field->set_text(list->items[index]);
            field->set_placeholder_text("Item");
            {
                auto attributes = textAttributes(Metrics::valueFont(), { 0, 0, 0, 1 });
                field->set_attributes(attributes);
            }
            field->signal_changed().connect([this, field = field.get(), index] {
                // The edit is applied to the item as configured at that moment, so changes made to
                // other entries since the field was built are kept.
                write(KeyValueRowEdits::withListItem(m_configuration.item, int64_t(index), field->get_text()));
            });
            auto focus = Gtk::EventControllerFocus::create();
            focus->signal_enter().connect([this] {
                if (m_configuration.onEditingChange)
                    m_configuration.onEditingChange(true);
            });
            focus->signal_leave().connect([this] {
                if (m_configuration.onEditingChange)
                    m_configuration.onEditingChange(false);
            });
            field->add_controller(focus);
            m_items.push_back(std::move(field));
        } else {
            auto label = std::make_unique<Gtk::Label>();
            styleLabel(*label, Metrics::valueFont(), { 0, 0, 0, 1 });
            label->set_text(list->items[index]);
            label->set_wrap(true);
            label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
            m_items.push_back(std::move(label));
        }
        m_items.back()->set_parent(*this);
    }
}

void KeyValueRowView::update(Configuration configuration)
{
    // The old flags are read before the configuration is replaced, as both are needed to notice a
    // deselection. The new configuration is in place before the focus is dropped, so the resulting
    // onEditingChange(false) goes to the new callback.
    const bool wasSelected = m_configuration.isSelected;
    const bool wasRowSelected = m_configuration.isRowSelected;
    m_configuration = std::move(configuration);
    // Deselecting the card or the row ends editing in it.
    if (m_configuration.isInteractive && ((wasSelected && !m_configuration.isSelected) || (wasRowSelected && !m_configuration.isRowSelected))) {
        for (Gtk::Text* editor : { &m_captionEditor, &m_valueEditor }) {
            if (editor->has_focus()) {
                // There is no root while the row is outside a window.
                if (auto* root = get_root())
                    root->unset_focus();
            }
        }
    }
    refreshTexts();
    rebuildControl();
    rebuildItems();
    const bool selectedLook = showSelectedStyling();
    m_handle.set_visible(selectedLook);
    m_caption.set_can_target(m_configuration.isSelected);
    m_value.set_can_target(m_configuration.isSelected);
    set_opacity(m_configuration.isDragging ? 0.3 : 1);
    queue_resize();
    queue_draw();
}

Gtk::SizeRequestMode KeyValueRowView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void KeyValueRowView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = 0;
        natural = 336;
        return;
    }
    const double rowWidth = forSize < 0 ? 336 : forSize;
    // The list takes its row heights from the same function, with the same padding added, so a row
    // measures what the list allots it, apart from rounding.
    minimum = natural = int(std::ceil(linkCardRowHeight(m_configuration.item, rowWidth + 2 * LinkCardLayout::padding)));
}

void KeyValueRowView::size_allocate_vfunc(int width, int height, int)
{
    const double padding = horizontalPadding();
    double x = padding;
    const double trailing = width - padding;
    if (m_handle.get_visible()) {
        const Size handle = naturalSize(m_handle);
        const double handleY = isKeyValue() ? Metrics::verticalPadding : (Metrics::todoRowHeight - handle.height) / 2;
        allocate(m_handle, { x, handleY, handle.width, handle.height });
        x += handleWidth;
    }
    const double textWidth = std::max(trailing - x, 1.0);
    if (isKeyValue()) {
        const double captionHeight = naturalSize(m_caption).height;
        const Rect caption { x, Metrics::verticalPadding, textWidth, captionHeight };
        allocate(m_caption, caption);
        allocate(m_captionEditor, caption);
        const double valueTop = caption.maxY() + Metrics::labelValueSpacing;
        // The value gets what height the caption leaves, with at least 1 point in a row that is
        // too low; its editor takes only its own natural height.
        const Rect value { x, valueTop, textWidth, std::max(height - Metrics::verticalPadding - valueTop, 1.0) };
        allocate(m_value, value);
        allocate(m_valueEditor, { x, valueTop, textWidth, naturalSize(m_valueEditor).height });
        return;
    }
    const auto* list = std::get_if<CardRowContent::ExpandableList>(&m_configuration.item.content.value);
    // Height of the first line, in which caption and control are centred; list entries start right
    // below it.
    const double line = list ? Metrics::expandableRowHeight
        : std::holds_alternative<CardRowContent::Rating>(m_configuration.item.content.value) ? Metrics::ratingRowHeight
                                                                                               : Metrics::todoRowHeight;
    double captionTrailing = trailing;
    if (m_control) {
        const Size control = naturalSize(*m_control);
        allocate(*m_control, { trailing - control.width, line / 2 - control.height / 2, control.width, control.height });
        // Leaves 12 points between caption and control: with trailing at 300 and a control 20
        // wide, the control starts at 280 and the caption must end by 268.
        captionTrailing = trailing - control.width - 12;
    }
    const Size caption = naturalSize(m_caption);
    // The caption is no wider than its text, so a click beside it does not open the editor. The
    // editor itself gets the full space up to the control, leaving room to type.
    const Rect captionFrame { x, line / 2 - caption.height / 2, std::min(caption.width, std::max(captionTrailing - x, 0.0)), caption.height };
    allocate(m_caption, captionFrame);
    allocate(m_captionEditor, { x, captionFrame.minY(), std::max(captionTrailing - x, 1.0), caption.height });
    double y = line;
    const double itemsX = padding + (showSelectedStyling() ? handleWidth : 0);
    const double itemsWidth = std::max(trailing - itemsX, 1.0);
    for (auto& item : m_items) {
        // Measured for the width it will get, since a wrapped label grows taller as it narrows.
        const double itemHeight = naturalSize(*item, int(itemsWidth)).height;
        allocate(*item, { itemsX, y, itemsWidth, itemHeight });
        y += itemHeight + Metrics::expandedItemSpacing;
    }
}

void KeyValueRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    const bool highlighted = m_configuration.isInteractive && m_configuration.isRowSelected;
    if (showSelectedStyling() || highlighted) {
        // The drawing area reaches 8 points past the row on each side, because the shadow and the
        // outline lie partly outside its bounds.
        drawWithCairo(snapshot, bounds.insetBy(-8, -8), [&](cairo_t* cr) {
            if (showSelectedStyling()) {
                // Painted from back to front. For a row of 300 by 40 the shadow sits 1 point
                // lower, the outline is 301 by 41, and the white fill on top leaves a half-point
                // ring and the shadow's lower edge showing.
                fillContinuousRoundedRect(cr, bounds.offsetBy(0, 1), Metrics::cornerRadius, { 0, 0, 0, 0.05 });
                fillContinuousRoundedRect(cr, bounds.insetBy(-0.5, -0.5), Metrics::cornerRadius, { 0, 0, 0, 0.1 });
                fillContinuousRoundedRect(cr, bounds, Metrics::cornerRadius, { 1, 1, 1, 1 });
            }
            if (highlighted)
                strokeContinuousRoundedRectInside(cr, bounds, Metrics::cornerRadius, 2, Metrics::highlightColor);
        });
    }
    for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
        snapshot_child(*child, snapshot);
}

} // namespace tolvin::desktop
