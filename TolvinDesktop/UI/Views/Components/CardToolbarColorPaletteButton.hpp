// The toolbar control for a colour: a swatch of the current colour beside a caption;
// clicking opens a popover grid of the 36 preset colours below it, with the current one
// ringed; clicking a cell hands its colour string to `onSelect` and closes the popover.
// The toolbar stores the choice and passes the new colour string back in, which the
// swatch and the ring show without closing an open popover.
#pragma once

#include "Model/Components/CardToolbarColorPalette.hpp"
#include "UI/Views/Components/CardToolbarControl.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class CardToolbarColorPaletteButton final : public CardToolbarControl {
public:
    class Swatch;
    class PaletteCell;

    CardToolbarColorPaletteButton(std::string label, std::string colorString, std::function<void(const std::string&)> onSelect);
    ~CardToolbarColorPaletteButton() override;

    void update(std::string label, std::string colorString, std::function<void(const std::string&)> onSelect);

    // The drawable colour of a colour string (see `CardToolbarColorPalette`).
    static Rgba parseColor(std::string_view colorString) { return CardToolbarColorPalette::parseColor(colorString); }
    // Whether the palette entry `paletteColor` is the button's current colour.
    bool isCurrentColor(std::string_view paletteColor) const;

    bool isPaletteShown() const { return m_isPaletteShown; }
    void setPaletteShown(bool isShown);
    // The popover, built when it is first shown; null before.
    Gtk::Popover* palette() const { return m_palette.get(); }
    // The grid's cells in palette order (empty before the popover is first shown).
    const std::vector<Gtk::Widget*>& cells() const { return m_cells; }
    // A click on cell `index`.
    void chooseCell(size_t index);

    const std::string& colorString() const { return m_colorString; }

protected:
    Rgba backgroundColor() const override;
    void clicked(double x, double y) override;

private:
    void buildPalette();

    std::unique_ptr<Swatch> m_swatch;
    Gtk::Label m_caption;
    std::string m_colorString;
    std::function<void(const std::string&)> m_onSelect;
    bool m_isPaletteShown = false;
    std::unique_ptr<Gtk::Popover> m_palette;
    std::vector<Gtk::Widget*> m_cells;
};

} // namespace tolvin::desktop
