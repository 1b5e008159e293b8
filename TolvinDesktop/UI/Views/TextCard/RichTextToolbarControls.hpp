// The text card toolbar's own controls, on the card toolbars' hover chrome: the 42-point
// symbol button, the 60-point heading control with its title and chevron, and the round
// button showing the card's background colour (an empty circle with a slash for none).
#pragma once

#include "Model/Markdown/RichTextHeadingOption.hpp"
#include "Model/Models/CodableColor.hpp"
#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

class RichTextToolbarButton final : public CardToolbarControl {
public:
    // `title` is the tooltip.
    RichTextToolbarButton(std::string icon, std::string title, std::function<void()> action);

    const std::string& icon() const { return m_icon.symbolName(); }
    std::string title() const { return get_tooltip_text(); }

protected:
    void clicked(double x, double y) override;

private:
    SymbolView m_icon;
    std::function<void()> m_action;
};

class RichTextHeadingControl final : public CardToolbarControl {
public:
    explicit RichTextHeadingControl(std::function<void()> action);

    void setOption(RichTextHeadingOption option);
    std::string title() const { return m_title.get_text(); }

protected:
    void clicked(double x, double y) override;

private:
    Gtk::Label m_title;
    Gtk::Box m_spacer;
    SymbolView m_chevron;
    std::function<void()> m_action;
};

// A colour swatch: a circle with a 1-point border inside its edge, and for no colour a
// diagonal bar across it. Drawn at its allocated size.
class RichTextSwatchCircle final : public Gtk::Widget {
public:
    RichTextSwatchCircle(double diameter, double slashLength);

    void setColor(std::optional<CodableColor> color, const Rgba& borderColor);
    const std::optional<CodableColor>& color() const { return m_color; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    double m_diameter;
    double m_slashLength;
    std::optional<CodableColor> m_color;
    Rgba m_borderColor;
};

class RichTextBackgroundColorButton final : public CardToolbarControl {
public:
    RichTextBackgroundColorButton(std::optional<CodableColor> color, std::function<void()> onTap);

    void update(std::optional<CodableColor> color, std::function<void()> onTap);
    const std::optional<CodableColor>& color() const { return m_swatch.color(); }

protected:
    void clicked(double x, double y) override;

private:
    RichTextSwatchCircle m_swatch;
    std::function<void()> m_onTap;
};

} // namespace tolvin::desktop
