// The look the canvas chrome shares (the quick-add menu, the chips and the pickers at the
// board's bottom edge, and the search panel): label colours, the chip and panel fills
// and shadows, and the surface box every piece of it is drawn on.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

struct CanvasChromeStyle {
    CanvasChromeStyle() = delete;

    static constexpr Rgba primaryLabel { 0, 0, 0, 0.85 };
    static constexpr Rgba secondaryLabel { 0, 0, 0, 0.5 };
    static constexpr Rgba tertiaryLabel { 0, 0, 0, 0.26 };
    static constexpr Rgba quaternaryFill { 0, 0, 0, 0.1 };
    static constexpr Rgba accent { 0, 0.478, 1, 1 };
    static constexpr Rgba checkmarkBlue { 0, 0.478, 1, 1 };
    static constexpr Rgba rowHighlight { 0, 0, 0, 0.05 };
    static constexpr double cornerRadius = 5;
};

struct ChromeShadow {
    Rgba color;
    double radius = 0;
    double offsetY = 0;

    // Chips and triggers: black at 8 %, radius 4, offset (0, 1).
    static constexpr ChromeShadow chip() { return { { 0, 0, 0, 0.08 }, 4, 1 }; }
    // Open panels: black at 15 %, radius 8, offset (0, 2).
    static constexpr ChromeShadow panel() { return { { 0, 0, 0, 0.15 }, 8, 2 }; }
};

// A box drawn as a rounded rectangle with continuous corners, filled and optionally
// shadowed, its children clipped to the shape when asked.
class ChromeSurfaceBox : public Gtk::Box {
public:
    explicit ChromeSurfaceBox(Gtk::Orientation orientation = Gtk::Orientation::HORIZONTAL, int spacing = 0);

    void setFill(const Rgba& fill);
    const Rgba& fill() const { return m_fill; }
    void setCornerRadius(double radius);
    void setShadow(std::optional<ChromeShadow> shadow);
    void setClipsChildren(bool clips);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Rgba m_fill { 0, 0, 0, 0 };
    double m_cornerRadius = CanvasChromeStyle::cornerRadius;
    std::optional<ChromeShadow> m_shadow;
    bool m_clipsChildren = false;
};

// A plain-style button of the chrome: its whole rectangle takes the click (run on release
// over it) and reports the pointer entering and leaving. Without `onClick` a click goes on
// to the parents.
class ChromeButtonBox : public ChromeSurfaceBox {
public:
    explicit ChromeButtonBox(Gtk::Orientation orientation = Gtk::Orientation::HORIZONTAL, int spacing = 0);

    std::function<void()> onClick;
    std::function<void(bool isHovering)> onHover;

    // What a click does, for keyboard access and tests.
    void click();
};

// A label in `font` and `color` on one line, truncated at the end when it must be.
void styleChromeLabel(Gtk::Label& label, const TextFont& font, const Rgba& color);

} // namespace tolvin::desktop
