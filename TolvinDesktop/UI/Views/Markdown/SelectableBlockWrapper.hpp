// One block of a selectable block stack: its content inset by the block's paddings, a
// steady blue tint while selected, a faint tint that flashes when the pointer enters an
// unselected block and fades from 0.2 seconds on, and, with the debug chrome on, an orange
// border and an "ID: " badge while hovered. The gap below the block is its bottom margin,
// outside the frame the block reports.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class SelectableBlockWrapper final : public Gtk::Widget {
public:
    static constexpr double blockGap = 4;
    static constexpr double cornerRadius = 4;
    static constexpr double highlightOpacity = 0.12;
    static constexpr double hoveredHighlightOpacity = 0.05;
    // The flash holds this long, then fades out over `flashFadeSeconds`.
    static constexpr double flashHoldSeconds = 0.2;
    static constexpr double flashFadeSeconds = 1.0;
    static constexpr Rgba selectionTintColor { 83.0 / 255, 146.0 / 255, 247.0 / 255, 1 };
    static constexpr Rgba hoverBorderColor { 1, 149.0 / 255, 0, 1 };

    // `idText` is the id as the debug badge shows it.
    SelectableBlockWrapper(std::unique_ptr<Gtk::Widget> content, std::string idText, double horizontalPadding, double verticalPadding);
    ~SelectableBlockWrapper() override;

    Gtk::Widget& content() { return *m_content; }

    void setSelected(bool selected);
    // The stack's hovered block is this one.
    void setHovered(bool hovered);
    void setShowsDebugChrome(bool shows);

    bool isSelected() const { return m_isSelected; }
    // Hovered by the stack or by the pointer.
    bool effectiveHover() const { return m_isHovered || m_isPointerHovering; }
    // The tint drawn now: the selected tint, else the flash, else none.
    double selectedBackgroundOpacity() const { return m_isSelected ? highlightOpacity : 0; }
    double hoverOverlayOpacity() const;
    bool showsDebugBadge() const;

    // The flash's opacity so long after the pointer entered.
    static double flashOpacity(double secondsSinceEntered);

    // What the pointer controller reports; public so a stack can be driven without one.
    void pointerEntered();
    void pointerLeft();

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_unmap() override;

private:
    double secondsSinceFlash() const;
    void updateDebugBadge();

    std::unique_ptr<Gtk::Widget> m_content;
    Gtk::Label m_badge;
    bool m_isSelected = false;
    bool m_isHovered = false;
    bool m_isPointerHovering = false;
    bool m_showsDebugChrome = false;
    // Monotonic time (microseconds) of the last flash, while it shows.
    std::optional<int64_t> m_flashStart;
    guint m_flashTick = 0;
};

} // namespace tolvin::desktop
