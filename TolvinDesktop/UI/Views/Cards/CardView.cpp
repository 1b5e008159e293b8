/*
 * Keeps a link card's widgets in step with one stored configuration. update() replaces the
 * configuration, and rebuild() makes, updates or drops the parts to fit it; Body then measures and
 * places them from one LinkCardLayout. Edits travel the other way: a part's callback changes a
 * copy of the card and passes it to write(), and the stored card stays as it was until the host
 * calls update(). The row selection and the opened note editor are state of the view itself, as is
 * the image selection when the host keeps none. A static view leaves the parts out and hands the
 * whole card to the painter.
 */
#include "UI/Views/Cards/CardView.hpp"

#include "Model/Components/LinkCardLayout.hpp"
#include "Model/Components/RichTextStyle.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Layers/LayerAppearance.hpp"
#include "Render/Painters/LinkCardPainter.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/TolvinKeyPress.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// GTK allocates in whole pixels, so x, y, width and height are rounded one by one: x 12.4 with
// width 335.6 becomes 12 and 336. A negative width or height is raised to 0, and -1 means no
// baseline.
void allocate(Gtk::Widget& widget, const Rect& frame)
{
    widget.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
        std::max(0, int(std::lround(frame.width()))), std::max(0, int(std::lround(frame.height())))), -1);
}

// The action runs on release, for the primary button, which is the gesture's default. The second
// release of a double click reports 2 presses and is skipped, so a double click runs the action
// once.
void onTap(Gtk::Widget& widget, std::function<void()> action)
{
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([action = std::move(action)](int presses, double, double) {
        if (presses == 1)
            action();
    });
    widget.add_controller(click);
}

LinkCardPainter::ImageLookup lookupOf(const std::optional<SnapshotImageProvider>& images)
{
    return images ? images->image : LinkCardPainter::ImageLookup {};
}

} // namespace

// The card's parts, placed where `LinkCardLayout` puts them, over the white card.
class CardView::Body final : public Gtk::Widget {
public:
    explicit Body(CardView& view)
        : Glib::ObjectBase("TolvinLinkCardBody")
        , m_view(view)
    {
    }

    // Measuring, placing and layoutHeight() share this call, so they agree for the same width. The
    // result is computed afresh each time, because the first image's ratio comes from the lookup
    // and the note's place depends on m_showNoteField.
    LinkCardLayout layout(double width) const
    {
        const auto& configuration = m_view.m_configuration;
        return LinkCardLayout::make(configuration.card, width,
            LinkCardPainter::firstImageAspectRatio(configuration.card, lookupOf(configuration.images)), m_view.m_showNoteField);
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }

    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override
    {
        minimumBaseline = naturalBaseline = -1;
        const double width = m_view.m_configuration.cardWidth;
        if (orientation == Gtk::Orientation::HORIZONTAL) {
            minimum = natural = int(std::ceil(width));
            return;
        }
        // A negative forSize means GTK gave no width, so the card's own width is used. Rounding up
        // leaves room for a fractional height: 211.2 is requested as 212.
        minimum = natural = int(std::ceil(layout(forSize < 0 ? width : forSize).height));
    }

    void size_allocate_vfunc(int width, int, int) override
    {
        const LinkCardLayout placed = layout(width);
        CardView& view = m_view;
        // The image view gets the full width from the card's top edge, not the inset picture box,
        // because it keeps the margin of 12 inside itself.
        if (view.m_image)
            allocate(*view.m_image, { 0, 0, double(width), LinkCardLayout::makeImageStrip(view.m_configuration.card, width,
                LinkCardPainter::firstImageAspectRatio(view.m_configuration.card, lookupOf(view.m_configuration.images))).height });
        if (view.m_title && placed.title)
            allocate(*view.m_title, *placed.title);
        // One frame serves either the editor or the tap strip. If the layout was made for the
        // strip, the strip gets it even while an editor exists.
        if (placed.note) {
            if (view.m_note && !placed.isNotePlaceholder)
                allocate(*view.m_note, *placed.note);
            else
                allocate(view.m_notePlaceholder, *placed.note);
        }
        // The list is a single widget, so it gets the span from the first row's frame to the last
        // one's; with one row both are the same frame.
        if (view.m_rows && !placed.rows.empty())
            allocate(*view.m_rows, placed.rows.front().frame.unionWith(placed.rows.back().frame));
        if (placed.link) {
            allocate(view.m_link, *placed.link);
        }
    }

    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
        // The white card goes down first so that the children, drawn next in sibling order, lie on
        // top of it.
        drawWithCairo(snapshot, bounds, [&](cairo_t* cr) { fillContinuousRoundedRect(cr, bounds, cardCornerRadius, { 1, 1, 1, 1 }); });
        for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling()) {
            if (child->get_visible())
                snapshot_child(*child, snapshot);
        }
    }

private:
    CardView& m_view;
};

// The gestures and the key handler are connected once, here; their handlers check the interactive
// and selected state when they run, so a new configuration needs no reconnecting. rebuild() comes
// last because it sets up the strip and the link line parented above it.
CardView::CardView(Configuration configuration)
    : Glib::ObjectBase("TolvinLinkCardView")
    , m_configuration(std::move(configuration))
    , m_body(std::make_unique<Body>(*this))
{
    // Lets the card itself hold the keyboard focus, so that Delete can reach it when no editor
    // inside has the focus.
    set_focusable(true);
    m_zones.set_parent(*this);
    m_zones.setChild(*m_body);
    m_notePlaceholder.set_parent(*m_body);
    m_link.set_parent(*m_body);
    m_link.append(m_linkText);
    m_linkText.set_margin_top(LinkCardLayout::linkLineVerticalPadding);
    m_linkText.set_margin_bottom(LinkCardLayout::linkLineVerticalPadding);
    m_linkText.set_xalign(0);
    m_linkText.set_ellipsize(Pango::EllipsizeMode::END);
    m_linkText.set_hexpand(true);
    markInteractiveZone(m_link, "link");
    onTap(m_notePlaceholder, [this] { notePlaceholderTapped(); });
    onTap(m_link, [this] { linkTapped(); });
    onTap(*this, [this] { cardTapped(); });
    tolvinOnKeyPress(*this, KeyEquivalent::deleteKey(), [this] { return handleDeleteKey(); });
    rebuild();
}

// The parts are C++ members with parents set by hand, so they are detached here, before the
// members are destroyed; GTK complains about a widget that is finalized with children still
// attached.
CardView::~CardView()
{
    for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*> { m_image.get(), m_title.get(), m_note.get(), m_rows.get() }) {
        if (part)
            part->unparent();
    }
    m_notePlaceholder.unparent();
    m_link.remove(m_linkText);
    m_link.unparent();
    m_zones.unparent();
}

// Not rounded, and taken at the configured width, so it can be up to a pixel less than the height
// measure_vfunc() asks for.
double CardView::layoutHeight() const
{
    return m_body->layout(m_configuration.cardWidth).height;
}

void CardView::write(const CardData& card)
{
    if (m_configuration.onCardChange)
        m_configuration.onCardChange(card);
}

void CardView::update(Configuration configuration)
{
    const bool wasSelected = m_configuration.isSelected;
    m_configuration = std::move(configuration);
    // Only the step from selected to unselected clears this state; an update that leaves the card
    // selected keeps it. An image selection held by the host is not touched. A note editor that
    // was opened and left empty folds back into the strip.
    if (wasSelected && !m_configuration.isSelected) {
        m_ownImageSelection = false;
        m_selectedRowId.reset();
        if (m_configuration.card.note().empty())
            m_showNoteField = false;
    }
    rebuild();
}

// Safe to repeat: an existing part is updated in place and not made anew, so the editor being
// typed in survives the update that its own edit brings back. A part that is no longer wanted is
// unparented before its pointer is reset.
void CardView::rebuild()
{
    const CardData& card = m_configuration.card;
    const bool interactive = isInteractive();
    const bool selected = interactive && m_configuration.isSelected;
    m_zones.setRegisterZone(m_configuration.onRegisterZone);
    m_zones.set_visible(interactive);
    const double contentWidth = LinkCardLayout::contentWidth(m_configuration.cardWidth);

    if (interactive && !card.isImageHidden()) {
        CardImageView::Configuration image {
            .card = card,
            .onCurrentIndexChange =
                [this](int64_t index) {
                    // The card is read when the callback runs, not captured when it is made, so
                    // the write starts from the latest stored card and does not bring back old
                    // values of its other fields. The title, note and row callbacks do the same.
                    CardData changed = m_configuration.card;
                    changed.setCurrentImageIndex(index);
                    write(changed);
                },
            .isSelected = selected,
            .isImageSelected = selected && isImageSelected(),
            .onImageClick = [this] { imageTapped(); },
            .images = m_configuration.images,
        };
        if (m_image)
            m_image->update(std::move(image));
        else {
            m_image = std::make_unique<CardImageView>(std::move(image));
            // The strip and the link line are already children of the body, so the image is put at
            // the start to be drawn beneath the other parts, even when it is made again later.
            m_image->insert_at_start(*m_body);
        }
    } else if (m_image) {
        m_image->unparent();
        m_image.reset();
    }

    // Settings shared by the title and the note. forceResignFocus is true while the image or a row
    // is selected, so text editing and those selections do not go on together.
    const auto fieldConfiguration = [&](std::string text, std::function<void(const std::string&)> onTextChange) {
        return TextFieldConfiguration {
            .text = std::move(text),
            .onTextChange = std::move(onTextChange),
            .isSelected = m_configuration.isSelected,
            .onFocusChange = m_configuration.onEditingChange,
            .onCommit = m_configuration.onDeselect,
            .availableWidth = contentWidth,
            .forceResignFocus = shouldResignTextFocus(),
        };
    };
    if (interactive && !card.isTitleHidden()) {
        TextFieldConfiguration title = fieldConfiguration(card.title, [this](const std::string& text) {
            CardData changed = m_configuration.card;
            changed.title = text;
            write(changed);
        });
        title.shouldAutoFocus = m_configuration.autoFocusTitle;
        title.onAutoFocus = m_configuration.onTitleFocused;
        if (m_title)
            m_title->update(std::move(title));
        else {
            m_title = std::make_unique<TitleField>(std::move(title));
            m_title->set_parent(*m_body);
        }
        // On an unselected card the field lets clicks through, so the first click selects the card
        // and does not start an edit.
        m_title->set_can_target(m_configuration.isSelected);
    } else if (m_title) {
        m_title->unparent();
        m_title.reset();
    }

    // An empty note shows the strip until m_showNoteField is set, then the editor; a note with
    // text shows the editor whatever the flag says. A hidden note or a static view shows neither.
    const bool showsNote = interactive && !card.isNoteHidden() && (!card.note().empty() || m_showNoteField);
    if (showsNote) {
        TextFieldConfiguration note = fieldConfiguration(card.note(), [this](const std::string& text) {
            CardData changed = m_configuration.card;
            changed.setNote(text);
            write(changed);
        });
        if (m_note)
            m_note->update(std::move(note));
        else {
            m_note = std::make_unique<NoteField>(std::move(note));
            m_note->set_parent(*m_body);
        }
        m_note->set_can_target(m_configuration.isSelected);
    } else if (m_note) {
        m_note->unparent();
        m_note.reset();
    }
    m_notePlaceholder.set_visible(interactive && !card.isNoteHidden() && !showsNote);
    m_notePlaceholder.set_can_target(selected);

    const auto rows = card.rowItems();
    if (interactive && !rows.empty()) {
        KeyValueListView::Configuration list {
            .items = rows,
            .onItemsChange =
                [this](const std::vector<CardRowItem>& items) {
                    CardData changed = m_configuration.card;
                    changed.setRowItems(items);
                    write(changed);
                },
            .selectedRowId = m_selectedRowId,
            .onSelectedRowIdChange = [this](std::optional<Uuid> id) { selectRow(id); },
            .isSelected = m_configuration.isSelected,
            .isInteractive = true,
            .onEditingChange = m_configuration.onEditingChange,
        };
        if (m_rows)
            m_rows->update(std::move(list));
        else {
            m_rows = std::make_unique<KeyValueListView>(std::move(list));
            m_rows->set_parent(*m_body);
        }
    } else if (m_rows) {
        m_rows->unparent();
        m_rows.reset();
    }

    m_link.set_visible(interactive && !card.isLinkHidden());
    m_link.set_can_target(selected);
    m_linkText.set_text(card.displayDomain());
    {
        auto attributes = textAttributes(TextFont::system(14), { 0, 0, 0, 0.4 }, -0.42);
        m_linkText.set_attributes(attributes);
    }
    // A changed card can need another height, and may also need new drawing at the same height, so
    // both are queued.
    queue_resize();
    queue_draw();
}

// A selected row goes before a selected image, and one press removes at most one of them. The
// result is ignored when nothing was removed from a row and no image is selected, which leaves the
// key to other handlers.
TolvinKeyPressResult CardView::handleDeleteKey()
{
    if (!isInteractive() || !m_configuration.isSelected)
        return TolvinKeyPressResult::ignored;
    CardData card = m_configuration.card;
    if (m_selectedRowId) {
        auto rows = card.rowItems();
        // The row may have gone from the card since it was selected; an id that is not found falls
        // through to the image.
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const CardRowItem& row) { return row.id == *m_selectedRowId; });
        if (found != rows.end()) {
            rows.erase(found);
            card.setRowItems(std::move(rows));
            // Cleared before the write, because the host may call update() from inside the
            // callback and rebuild() would then pass the removed row's id to the list. The image
            // selection below is cleared first for the same reason.
            m_selectedRowId.reset();
            write(card);
            return TolvinKeyPressResult::handled;
        }
    }
    auto images = card.images();
    if (isImageSelected() && !images.empty()) {
        // An index outside the list (an outside writer's) removes nothing; it is clamped below.
        const int64_t current = card.currentImageIndex();
        if (current >= 0 && size_t(current) < images.size())
            images.erase(images.begin() + current);
        // The index stays where it was unless it now lies past the end. Deleting index 0 of 3
        // keeps 0, which is now the next image; deleting index 2 of 3 leaves 2 images and moves to
        // 1; deleting the sole image gives 0.
        const int64_t count = int64_t(images.size());
        card.setImages(std::move(images));
        if (card.currentImageIndex() >= count)
            card.setCurrentImageIndex(count > 0 ? count - 1 : 0);
        setImageSelected(false);
        write(card);
        return TolvinKeyPressResult::handled;
    }
    return TolvinKeyPressResult::ignored;
}

// The host's getter wins over the view's own flag and is asked on each call, so the answer can
// change without an update().
bool CardView::isImageSelected() const
{
    return m_configuration.isImageSelected ? m_configuration.isImageSelected() : m_ownImageSelection;
}

void CardView::setImageSelected(bool selected)
{
    if (m_configuration.setImageSelected)
        m_configuration.setImageSelected(selected);
    else
        m_ownImageSelection = selected;
}

// A second tap takes the selection off again. The row selection is dropped first, so Delete has
// one target, and rebuild() passes the new state to the image, the editors and the list.
void CardView::imageTapped()
{
    if (!isInteractive() || !m_configuration.isSelected)
        return;
    m_selectedRowId.reset();
    setImageSelected(!isImageSelected());
    rebuild();
}

// Choosing a row drops the image selection; clearing the row with no id leaves the image selection
// as it is.
void CardView::selectRow(std::optional<Uuid> rowId)
{
    m_selectedRowId = rowId;
    if (rowId)
        setImageSelected(false);
    rebuild();
}

// The note is still empty here, so the flag alone makes rebuild() replace the strip with an
// editor, and nothing is written to the card.
void CardView::notePlaceholderTapped()
{
    if (!isInteractive() || !m_configuration.isSelected)
        return;
    m_showNoteField = true;
    rebuild();
}

void CardView::linkTapped()
{
    if (isInteractive() && m_configuration.isSelected && m_configuration.onLinkClick)
        m_configuration.onLinkClick();
}

// Acts only on an unselected card. The gesture sits on the whole view and also hears clicks on its
// parts, so on a selected card it must stay quiet.
void CardView::cardTapped()
{
    if (isInteractive() && !m_configuration.isSelected && m_configuration.onSelect)
        m_configuration.onSelect();
}

Gtk::SizeRequestMode CardView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

// The same sums as the body's, so the view and the body inside it ask for equal sizes. They also
// hold for a static view, whose body is hidden but can still compute a layout.
void CardView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    minimumBaseline = naturalBaseline = -1;
    const double width = m_configuration.cardWidth;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = natural = int(std::ceil(width));
        return;
    }
    minimum = natural = int(std::ceil(m_body->layout(forSize < 0 ? width : forSize).height));
}

void CardView::size_allocate_vfunc(int width, int height, int)
{
    m_zones.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
}

// A static view has its zone host hidden, so the painter draws the card from the data alone, at
// the origin and over the widget's current size.
void CardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    if (isInteractive()) {
        snapshot_child(m_zones, snapshot);
        return;
    }
    const Size size { double(get_width()), double(get_height()) };
    const LinkCardPainter painter(lookupOf(m_configuration.images));
    const CanvasCard card(m_configuration.card, { 0, 0 });
    drawWithCairo(snapshot, { 0, 0, size.width, size.height }, [&](cairo_t* cr) { painter.paint(cr, card, size); });
}

} // namespace tolvin::desktop
