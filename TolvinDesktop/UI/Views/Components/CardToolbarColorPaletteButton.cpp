/*
 * Shows one colour as a swatch and lets the user replace it from a grid in a popover. The button
 * holds the only record of the current colour string, and both the swatch and the cells read it
 * through their reference to the button while drawing, so a change needs no more than a redraw. A
 * choice goes out through `chooseCell` to the callback, and the ring moves when the new string
 * comes back through `update`. The popover is made on first showing and kept until the button
 * goes.
 */
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/TolvinKeyPress.hpp"

#include <numbers>

namespace tolvin::desktop {

using Palette = CardToolbarColorPalette;

namespace {

// The border is stroked after the fill and inside the box, so it covers the fill's edge and adds
// nothing to the swatch's size.
void drawSwatch(cairo_t* cr, const Rect& box, const std::string& colorString, const Rgba& borderColor)
{
    fillContinuousRoundedRect(cr, box, Palette::swatchCornerRadius, Palette::parseColor(colorString));
    strokeContinuousRoundedRectInside(cr, box, Palette::swatchCornerRadius, Palette::swatchBorderWidth, borderColor);
}

// The bar is drawn flat around the origin, which has been moved to the cell's centre. Cairo's y
// axis points down, so the turn of minus 45 degrees makes it rise from bottom left to top right.
// Save and restore keep the turned coordinates from reaching the ring, which is drawn next.
void drawNoneSlash(cairo_t* cr, const Rect& cell)
{
    cairo_save(cr);
    cairo_translate(cr, cell.midX(), cell.midY());
    cairo_rotate(cr, -std::numbers::pi / 4);
    cairo_rectangle(cr, -Palette::noneSlashLength / 2, -Palette::noneSlashThickness / 2, Palette::noneSlashLength, Palette::noneSlashThickness);
    setSourceColor(cr, Palette::noneSlashColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

// The 14 × 14 swatch of the current colour in the button.
class CardToolbarColorPaletteButton::Swatch final : public Gtk::Widget {
public:
    // The button owns its swatch, so the reference stays good for the swatch's whole life.
    explicit Swatch(const CardToolbarColorPaletteButton& owner)
        : Glib::ObjectBase("TolvinColorPaletteSwatch")
        , m_owner(owner)
    {
        set_size_request(int(Palette::buttonSwatchSize), int(Palette::buttonSwatchSize));
        set_valign(Gtk::Align::CENTER);
        // The pointer passes through the swatch to the control, which handles the click.
        set_can_target(false);
    }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        const Rect box { 0, 0, Palette::buttonSwatchSize, Palette::buttonSwatchSize };
        drawWithCairo(snapshot, box, [&](cairo_t* cr) { drawSwatch(cr, box, m_owner.colorString(), Palette::buttonSwatchBorderColor); });
    }

private:
    const CardToolbarColorPaletteButton& m_owner;
};

// One preset in the grid: its swatch (slashed for "None"), ringed while current; its
// name is the tool-tip and the name assistive technology reads.
class CardToolbarColorPaletteButton::PaletteCell final : public Gtk::Widget {
public:
    // The index is what a choice reports, and the entry taken here supplies the name and the
    // colour to draw.
    PaletteCell(CardToolbarColorPaletteButton& owner, size_t index)
        : Glib::ObjectBase("TolvinColorPaletteCell")
        , m_owner(owner)
        , m_index(index)
        , m_entry(Palette::entries()[index])
    {
        set_size_request(int(Palette::columnWidth), int(Palette::cellSwatchSize));
        set_tooltip_text(std::string(m_entry.name));
        g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_BUTTON, nullptr);
        gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, std::string(m_entry.name).c_str(), -1);
        // Focusable, so the keyboard can pick a colour too.
        set_focusable(true);
        // Return and Space take the same path as a click, through `chooseCell`.
        for (const KeyEquivalent key : { KeyEquivalent::returnKey(), KeyEquivalent::space() }) {
            tolvinOnKeyPress(*this, key, [this] {
                m_owner.chooseCell(m_index);
                return TolvinKeyPressResult::handled;
            });
        }
        auto click = Gtk::GestureClick::create();
        click->set_button(GDK_BUTTON_PRIMARY);
        // The choice is made on release, and a pointer that has left the cell by then chooses
        // nothing.
        click->signal_released().connect([this](int, double x, double y) {
            if (contains(x, y))
                m_owner.chooseCell(m_index);
        });
        add_controller(click);
    }

    std::string_view colorString() const { return m_entry.colorString; }
    bool isCurrent() const { return m_owner.isCurrentColor(m_entry.colorString); }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        // Half the difference in size goes on each side: a ring 2 points wider than the swatch
        // gives an inset of 1, so its box starts at (-1, -1). The drawing area has to be that
        // larger box, since one the size of the cell would cut the ring off.
        const double inset = (Palette::currentRingSize - Palette::cellSwatchSize) / 2;
        const Rect cell { 0, 0, Palette::cellSwatchSize, Palette::cellSwatchSize };
        // The ring reaches a point past the cell on every side.
        drawWithCairo(snapshot, { -inset, -inset, Palette::currentRingSize, Palette::currentRingSize }, [&](cairo_t* cr) {
            drawSwatch(cr, cell, std::string(m_entry.colorString), Palette::cellSwatchBorderColor);
            if (m_entry.colorString == "transparent")
                drawNoneSlash(cr, cell);
            if (isCurrent()) {
                strokeContinuousRoundedRectInside(cr, { -inset, -inset, Palette::currentRingSize, Palette::currentRingSize },
                    Palette::currentRingCornerRadius, Palette::currentRingLineWidth, CardToolbarMetrics::selectionRingColor);
            }
        });
    }

private:
    CardToolbarColorPaletteButton& m_owner;
    size_t m_index;
    Palette::Entry m_entry;
};

CardToolbarColorPaletteButton::CardToolbarColorPaletteButton(std::string label, std::string colorString,
    std::function<void(const std::string&)> onSelect)
    : Glib::ObjectBase("TolvinCardToolbarColorPaletteButton")
    , CardToolbarControl(CardToolbarMetrics::dropdownHorizontalPadding, static_cast<int>(Palette::buttonSpacing))
    , m_swatch(std::make_unique<Swatch>(*this))
{
    styleLabel(m_caption, TextFont::system(CardToolbarMetrics::captionFontSize, TextFont::medium), CardToolbarMetrics::secondaryForegroundColor);
    content().append(*m_swatch);
    content().append(m_caption);
    update(std::move(label), std::move(colorString), std::move(onSelect));
}

// The popover was attached by hand with `set_parent`, so it has to be detached by hand before the
// button is finalized. The body of the destructor runs while both still exist.
CardToolbarColorPaletteButton::~CardToolbarColorPaletteButton()
{
    if (m_palette)
        m_palette->unparent();
}

void CardToolbarColorPaletteButton::update(std::string label, std::string colorString, std::function<void(const std::string&)> onSelect)
{
    if (m_caption.get_text().raw() != label) {
        m_caption.set_text(label);
        setAccessibleName(label);
    }
    // The callback is stored before the early return, so a new one takes effect even when the
    // colour is the same.
    m_onSelect = std::move(onSelect);
    if (colorString == m_colorString)
        return;
    m_colorString = std::move(colorString);
    m_swatch->queue_draw();
    // The ring may have to leave one cell and appear on another, so the whole grid is redrawn.
    // Before the first showing the list is empty and the loop does nothing.
    for (Gtk::Widget* cell : m_cells)
        cell->queue_draw();
}

bool CardToolbarColorPaletteButton::isCurrentColor(std::string_view paletteColor) const
{
    return Palette::isCurrentColor(paletteColor, m_colorString);
}

// The fill stays while the popover is open, even after the pointer has moved off the button to the
// grid. The base class asks for it on each draw.
Rgba CardToolbarColorPaletteButton::backgroundColor() const
{
    return isHovered() || m_isPaletteShown ? CardToolbarMetrics::hoverFill : CardToolbarMetrics::clear;
}

void CardToolbarColorPaletteButton::clicked(double, double)
{
    setPaletteShown(!m_isPaletteShown);
}

void CardToolbarColorPaletteButton::setPaletteShown(bool isShown)
{
    if (isShown == m_isPaletteShown)
        return;
    // The flag changes before the popover does, so the handler of its `closed` signal merely
    // repeats a value already set when the closing starts here.
    m_isPaletteShown = isShown;
    queue_draw();
    if (isShown) {
        buildPalette();
        m_palette->popup();
    } else if (m_palette) {
        m_palette->popdown();
    }
}

// Builds the grid once; later showings reuse it, and `m_cells` would hold each cell twice if this
// ran to the end again.
void CardToolbarColorPaletteButton::buildPalette()
{
    if (m_palette)
        return;
    m_palette = std::make_unique<Gtk::Popover>();
    m_palette->set_parent(*this);
    m_palette->set_position(Gtk::PositionType::BOTTOM);
    m_palette->set_autohide(true);
    // Autohide closes the popover without going through `setPaletteShown`. Without this handler
    // the flag would stay true, and the next click would try to close a popover already gone from
    // view.
    m_palette->signal_closed().connect([this] {
        m_isPaletteShown = false;
        queue_draw();
    });

    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_column_spacing(static_cast<unsigned>(Palette::gridSpacing));
    grid->set_row_spacing(static_cast<unsigned>(Palette::gridSpacing));
    grid->set_halign(Gtk::Align::CENTER);
    const int padding = static_cast<int>(Palette::gridPadding);
    grid->set_margin(padding);
    const auto entries = Palette::entries();
    for (size_t index = 0; index < entries.size(); ++index) {
        // The grid owns its managed cells; `m_cells` holds plain pointers, good for as long as the
        // popover lives.
        auto* cell = Gtk::make_managed<PaletteCell>(*this, index);
        // Fills row by row: were there six columns, entry 8 would land in column 2 of row 1, both
        // counted from 0.
        grid->attach(*cell, int(index % Palette::columnCount), int(index / Palette::columnCount));
        m_cells.push_back(cell);
    }
    // The margin lies outside the requested size, so both sides are taken off to make grid and
    // margins come to `contentWidth` together.
    grid->set_size_request(static_cast<int>(Palette::contentWidth) - 2 * padding, -1);
    m_palette->set_child(*grid);
}

// Cells reach this by pointer and by key, and it can be called directly with an index, so one past
// the end is ignored. The button's own colour is left as it is here; `update` changes it.
void CardToolbarColorPaletteButton::chooseCell(size_t index)
{
    const auto entries = Palette::entries();
    if (index >= entries.size())
        return;
    // The colour is reported before the popover closes.
    if (m_onSelect)
        m_onSelect(std::string(entries[index].colorString));
    setPaletteShown(false);
}

} // namespace tolvin::desktop
