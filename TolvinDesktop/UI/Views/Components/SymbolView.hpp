// One of the interface's symbols at a point size, in a colour, optionally turned: drawn
// through the render layer's `SymbolImages`, so it matches a card's picture exactly.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <string>

namespace tolvin::desktop {

class SymbolView final : public Gtk::Widget {
public:
    SymbolView(std::string symbolName, double pointSize, const Rgba& color);

    void setSymbol(std::string symbolName);
    void setColor(const Rgba& color);
    void setRotation(double radians);

    const std::string& symbolName() const { return m_symbolName; }
    const Rgba& color() const { return m_color; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    std::string m_symbolName;
    double m_pointSize;
    Rgba m_color;
    double m_rotation = 0;
};

} // namespace tolvin::desktop
