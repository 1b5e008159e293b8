// The grid of the twenty text card backgrounds, five to a row, the card's current one
// ringed; a click hands the swatch's colour (none for "transparent") to `onSelect`.
#pragma once

#include "Model/Components/RichTextBackgroundSwatch.hpp"
#include "UI/Views/TextCard/RichTextToolbarControls.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class RichTextBackgroundPaletteView final : public Gtk::Widget {
public:
    RichTextBackgroundPaletteView(std::optional<CodableColor> selectedColor, std::function<void(std::optional<CodableColor>)> onSelect);
    ~RichTextBackgroundPaletteView() override;

    // The host refreshes it from the card after every change.
    void update(std::optional<CodableColor> selectedColor, std::function<void(std::optional<CodableColor>)> onSelect);

    // A click on cell `index` (swatch order).
    void chooseCell(size_t index);
    size_t cellCount() const { return m_cells.size(); }
    Gtk::Widget& cell(size_t index);
    bool isRinged(size_t index) const;

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    class Cell;

    std::optional<CodableColor> m_selectedColor;
    std::function<void(std::optional<CodableColor>)> m_onSelect;
    Gtk::Grid m_grid;
    std::vector<std::unique_ptr<Cell>> m_cells;
};

} // namespace tolvin::desktop
