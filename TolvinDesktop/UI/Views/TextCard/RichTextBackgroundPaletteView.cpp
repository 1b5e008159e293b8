/*
 * Lays the card background swatches out in a grid of round cells and reports the one the user
 * picks. A cell's index is also its swatch's index in RichTextBackgroundSwatch::all(), and the
 * grid position, the ring and the choice all rest on that. A click goes from the cell to
 * chooseCell() and on to the stored callback. The click itself moves no ring: rings change in
 * update(), which the host calls with the new selection.
 */
#include "UI/Views/TextCard/RichTextBackgroundPaletteView.hpp"

#include "Model/Components/RichTextToolbarMetrics.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"

#include <numbers>

namespace tolvin::desktop {

namespace {

using Metrics = RichTextToolbarMetrics;

} // namespace

// One swatch inside its 2-point selection ring; the whole circle takes the click.
class RichTextBackgroundPaletteView::Cell final : public Gtk::Widget {
public:
    Cell(RichTextBackgroundPaletteView& palette, size_t index)
        : Glib::ObjectBase("TolvinRichTextPaletteCell")
        , m_swatch(Metrics::paletteSwatchDiameter, 16)
    {
        const auto& swatch = RichTextBackgroundSwatch::all()[index];
        // Assistive technology knows the swatch as a button named by its colour's id.
        g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_BUTTON, nullptr);
        gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, swatch.id.c_str(), -1);
        // The swatch without a colour gets a border colour of its own.
        m_swatch.setColor(swatch.color, swatch.color ? Metrics::swatchBorderColor : Metrics::swatchTransparentBorderColor);
        m_swatch.set_parent(*this);
        auto click = Gtk::GestureClick::create();
        // The release point is tested against the circle, so a press dragged off the swatch before
        // release chooses nothing.
        click->set_button(GDK_BUTTON_PRIMARY);
        click->signal_released().connect([&palette, index, this](int, double x, double y) {
            if (contains(x, y))
                palette.chooseCell(index);
        });
        add_controller(click);
    }
    // A GTK widget must let go of children added with set_parent() before it is finalized.
    ~Cell() override { m_swatch.unparent(); }

    bool isRinged = false;

    void setRinged(bool ringed)
    {
        // update() calls this on every cell each time, so only the cells whose ring really changes
        // are redrawn.
        if (ringed != isRinged) {
            isRinged = ringed;
            queue_draw();
        }
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const override
    {
        // The ring's room is counted whether or not it is drawn, so selecting a swatch shifts
        // nothing: a 2-point ring adds 4 points to the diameter.
        minimum = natural = static_cast<int>(Metrics::paletteSwatchDiameter + 2 * Metrics::paletteRingWidth);
        minimumBaseline = naturalBaseline = -1;
    }
    void size_allocate_vfunc(int width, int height, int) override
    {
        const int size = static_cast<int>(Metrics::paletteSwatchDiameter);
        m_swatch.size_allocate(Gtk::Allocation((width - size) / 2, (height - size) / 2, size, size), -1);
    }
    bool contains_vfunc(double x, double y) const override
    {
        const double radius = get_width() / 2.0;
        // Corners of the cell's square miss. With a width of 24 the radius is 12: (12, 0) hits, as
        // 144 <= 144, while (2, 2) gives 100 + 100 = 200 and misses. The radius comes from the
        // width alone, so the cell has to be square.
        return (x - radius) * (x - radius) + (y - radius) * (y - radius) <= radius * radius;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        if (isRinged) {
            const double size = get_width();
            drawWithCairo(snapshot, Rect { 0, 0, size, size }, [size](cairo_t* cr) {
                const double width = Metrics::paletteRingWidth;
                // Cairo centres a stroke on its path, so the radius gives up half the line width.
                // At size 24 and width 2 it is 11, and the ring covers 10 to 12 without leaving
                // the cell.
                cairo_arc(cr, size / 2, size / 2, size / 2 - width / 2, 0, 2 * std::numbers::pi);
                cairo_set_line_width(cr, width);
                setSourceColor(cr, Metrics::selectionRingColor);
                cairo_stroke(cr);
            });
        }
        snapshot_child(m_swatch, snapshot);
    }

private:
    RichTextSwatchCircle m_swatch;
};

RichTextBackgroundPaletteView::RichTextBackgroundPaletteView(
    std::optional<CodableColor> selectedColor, std::function<void(std::optional<CodableColor>)> onSelect)
    : Glib::ObjectBase("TolvinRichTextBackgroundPaletteView")
{
    // Always its own size, wherever its host puts it.
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);
    // The cells' fixed 24-point columns lie 8 apart; their rings spill into that room.
    const int spacing = static_cast<int>(Metrics::paletteSpacing - 2 * Metrics::paletteRingWidth);
    // Each cell brings a ring's width on either side, so the gap between neighbouring swatches in
    // a row comes to the full paletteSpacing.
    m_grid.set_column_spacing(spacing);
    m_grid.set_row_spacing(static_cast<int>(Metrics::paletteSpacing));
    // Less the ring's width, so that the first swatch, not its cell, begins at palettePadding.
    m_grid.set_margin_start(static_cast<int>(Metrics::palettePadding - Metrics::paletteRingWidth));
    m_grid.set_margin_end(static_cast<int>(Metrics::palettePadding - Metrics::paletteRingWidth));
    m_grid.set_margin_top(static_cast<int>(Metrics::palettePadding));
    m_grid.set_margin_bottom(static_cast<int>(Metrics::palettePadding));
    m_grid.set_parent(*this);
    const auto& swatches = RichTextBackgroundSwatch::all();
    for (size_t index = 0; index < swatches.size(); ++index) {
        m_cells.push_back(std::make_unique<Cell>(*this, index));
        // Fills row by row: with five columns, index 7 lands in column 2 of row 1.
        m_grid.attach(*m_cells.back(), static_cast<int>(index % Metrics::paletteColumns), static_cast<int>(index / Metrics::paletteColumns));
    }
    // Comes last because it rings cells that must already exist.
    update(selectedColor, std::move(onSelect));
}

RichTextBackgroundPaletteView::~RichTextBackgroundPaletteView()
{
    // The cells go before the grid that holds them, as m_cells is declared after m_grid.
    m_grid.unparent();
}

void RichTextBackgroundPaletteView::update(std::optional<CodableColor> selectedColor, std::function<void(std::optional<CodableColor>)> onSelect)
{
    // Replaces the callback along with the selection, so an empty `onSelect` turns choosing off.
    m_selectedColor = selectedColor;
    m_onSelect = std::move(onSelect);
    const auto& swatches = RichTextBackgroundSwatch::all();
    for (size_t index = 0; index < m_cells.size(); ++index)
        m_cells[index]->setRinged(swatches[index].isSelected(m_selectedColor));
}

// Calls a copy of the callback, because update() run from inside it would replace m_onSelect and
// destroy the function while it is still executing. An index out of range or an empty callback
// does nothing.
void RichTextBackgroundPaletteView::chooseCell(size_t index)
{
    // The host refreshes the palette from inside its action.
    if (const auto onSelect = m_onSelect; index < m_cells.size() && onSelect)
        onSelect(RichTextBackgroundSwatch::all()[index].color);
}

Gtk::Widget& RichTextBackgroundPaletteView::cell(size_t index)
{
    // Unlike chooseCell(), at() throws std::out_of_range for a bad index.
    return *m_cells.at(index);
}

bool RichTextBackgroundPaletteView::isRinged(size_t index) const
{
    return m_cells.at(index)->isRinged;
}

void RichTextBackgroundPaletteView::measure_vfunc(
    Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    m_grid.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    minimumBaseline = naturalBaseline = -1;
}

void RichTextBackgroundPaletteView::size_allocate_vfunc(int width, int height, int)
{
    m_grid.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
}

void RichTextBackgroundPaletteView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, double(get_width()), double(get_height()) };
    // The surface is drawn before the grid so that the swatches lie on top of it.
    drawWithCairo(snapshot, bounds, [&bounds](cairo_t* cr) {
        fillContinuousRoundedRect(cr, bounds, Metrics::paletteCornerRadius, Metrics::paletteSurfaceColor);
        strokeContinuousRoundedRectInside(cr, bounds, Metrics::paletteCornerRadius, 1, Metrics::paletteBorderColor);
    });
    snapshot_child(m_grid, snapshot);
}

} // namespace tolvin::desktop
