// The bubbles of delegated agent tasks, as sizes and states the view draws: a regular
// bubble is 96 × 34 (radius 10) on a small ellipse while its task is in progress, led by
// a pointer symbol when the task works at a cursor point rather than on cards; a bubble
// docked at a viewport edge is a bar 6 points thick, 34 long while in progress and 28
// once done or failed. The stack of one group's bubbles is 6 points apart. The view and
// the placement both take their sizes from here, so what is placed is what is drawn.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/Rgba.hpp"
#include "Model/ViewModels/Input/FloatingOverlayPlacement.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct DelegatedActionTaskBubbleLayout {
    DelegatedActionTaskBubbleLayout() = delete;

    static constexpr double bubbleWidth = 96;
    static constexpr double bubbleHeight = 34;
    static constexpr double bubbleCornerRadius = 10;
    static constexpr double stackSpacing = 6;
    // Around the orbiting content, and around the orbit view.
    static constexpr double orbitPadding = 4;
    static constexpr double statusPadding = 4;
    static constexpr double pointerSymbolSize = 22;
    static constexpr double pointerSpacing = 8;
    static constexpr double compactThickness = 6;
    static constexpr double compactLengthInProgress = 34;
    static constexpr double compactLengthFinished = 28;
    static constexpr double compactPadding = 4;
    static constexpr double compactCornerRadius = 3;
    static constexpr double controlCornerRadius = 9;
    // Over the canvas, just below the action composer (31000).
    static constexpr double zPosition = 30999;

    static bool isInProgress(DelegatedActionTaskVisualState::Phase phase);
    static std::string_view label(DelegatedActionTaskVisualState::Phase phase);
    // On a cursor point and on no cards: the bubble is led by a pointer symbol.
    static bool isCursorAnchored(const DelegatedActionTaskVisualState& state);
    // The preset named by the state's accent id; purple when there is none or it names none.
    static Rgba accent(const DelegatedActionTaskVisualState& state);
    // Where the orbit of a chat's bubble starts, in radians: the sum of each character's
    // code × (its position + 1) over the id's upper-case form, mod 628, / 100 (0 … 6.27).
    static double orbitalPhaseSeed(const Uuid& chatId);

    // One status view's size in the mode; the stack's size for a group's states.
    static Size statusSize(const DelegatedActionTaskVisualState& state, const OverlayDisplayMode& mode);
    static Size stackSize(const std::vector<DelegatedActionTaskVisualState>& states, const OverlayDisplayMode& mode);
    // The docked bar's size (without its padding).
    static Size compactBarSize(const DelegatedActionTaskVisualState& state, OverlayCompactEdge edge);
};

// The drift of one regular bubble: while active it runs round an ellipse of radii 3.5 ×
// 2.5 from its seed, one lap in 2.1 s, for ever; made inactive it eases back to the seed
// over 0.14 s (ease-out) and rests at its laid-out place. Times come from the caller's
// clock, so the view's tick callback and a test's fake clock drive it alike.
class DelegatedActionTaskOrbit {
public:
    static constexpr double radiusX = 3.5;
    static constexpr double radiusY = 2.5;
    static constexpr double lapSeconds = 2.1;
    static constexpr double settleSeconds = 0.14;

    explicit DelegatedActionTaskOrbit(double seed) : m_seed(seed), m_phase(seed) { }

    // Run when the view first shows and whenever its task's activity changes.
    void setActive(bool active, Clock::TimePoint now);
    // The content's translation now (no layout change).
    Point offset(Clock::TimePoint now) const;
    double phase(Clock::TimePoint now) const;
    bool isOrbiting() const { return m_isOrbiting; }
    // Still moving: orbiting, or easing back.
    bool isAnimating(Clock::TimePoint now) const;
    double seed() const { return m_seed; }

private:
    double m_seed;
    double m_phase;
    bool m_isOrbiting = false;
    bool m_active = false;
    std::optional<Clock::TimePoint> m_start;
    // Easing back: from this phase at m_start.
    double m_settleFrom = 0;
};

} // namespace tolvin::desktop
