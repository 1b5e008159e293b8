// One block of a selectable block stack: its content inset by the block's paddings, a
// steady blue tint while selected, a faint tint that flashes when the pointer enters an
// unselected block and fades from 0.2 seconds on, and, with the debug chrome on, an orange
// border and an "ID: " badge while hovered. Both tints fade in and out over 0.1 seconds
// (ease-in-out); the flash's fade after its hold takes 1 second (ease-out). Times are read
// from the clock given. The gap below the block is its bottom margin, outside the frame the
// block reports.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Clock.hpp"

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
    // How long a tint takes to reach a new opacity.
    static constexpr double tintFadeSeconds = 0.1;
    // The flash holds this long from the pointer's entry, then fades out over
    // `flashFadeSeconds`.
    static constexpr double flashHoldSeconds = 0.2;
    static constexpr double flashFadeSeconds = 1.0;
    static constexpr Rgba selectionTintColor { 83.0 / 255, 146.0 / 255, 247.0 / 255, 1 };
    static constexpr Rgba hoverBorderColor { 1, 149.0 / 255, 0, 1 };

    // `idText` is the id as the debug badge shows it; `clock` must outlive the wrapper.
    SelectableBlockWrapper(std::unique_ptr<Gtk::Widget> content, std::string idText, double horizontalPadding, double verticalPadding,
        const Clock& clock = SystemClock::shared());
    ~SelectableBlockWrapper() override;

    Gtk::Widget& content() { return *m_content; }

    void setSelected(bool selected);
    // The stack's hovered block is this one.
    void setHovered(bool hovered);
    void setShowsDebugChrome(bool shows);

    bool isSelected() const { return m_isSelected; }
    // Hovered by the stack or by the pointer.
    bool effectiveHover() const { return m_isHovered || m_isPointerHovering; }
    // The tints drawn now: the selected one (fading to its new opacity for
    // `tintFadeSeconds` after a change), and the flash (none on a selected block).
    double selectedBackgroundOpacity() const;
    double hoverOverlayOpacity() const;
    bool showsDebugBadge() const;

    // The flash's opacity so long after the pointer entered, when it showed
    // `startOpacity` then (a flash restarted before the last one ended).
    static double flashOpacity(double secondsSinceEntered, double startOpacity = 0);

    // What the pointer controller reports; public so a stack can be driven without one.
    void pointerEntered();
    void pointerLeft();

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_unmap() override;

private:
    double secondsSince(Clock::TimePoint start) const;
    bool isFading() const;
    // Redraws on every frame while a tint fades.
    void animate();
    void updateDebugBadge();

    const Clock& m_clock;
    std::unique_ptr<Gtk::Widget> m_content;
    Gtk::Label m_badge;
    bool m_isSelected = false;
    bool m_isHovered = false;
    bool m_isPointerHovering = false;
    bool m_showsDebugChrome = false;
    // The selected tint fades from this opacity since this time.
    double m_selectedFadeFrom = 0;
    std::optional<Clock::TimePoint> m_selectedFadeStart;
    // The last flash, while it shows, and the opacity it started from.
    std::optional<Clock::TimePoint> m_flashStart;
    double m_flashFrom = 0;
    guint m_tick = 0;
};

} // namespace tolvin::desktop
